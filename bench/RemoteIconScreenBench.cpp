// A screen of 300 rounded remote icons (30 x 30, corner radius 6, as the item icons of the
// builds' screens), 20 columns by 15 rows in a window of 1024 x 622, their pictures (64 x
// 64 PNG, 30 different ones) from a loopback server through a loader without a disk
// cache. Figures:
// - the time from making the screen to the first frame drawn after every icon shows its
//   picture and its fade has ended (iteration time);
// - "frame_ms": the mean time of a frame while the whole grid moves by a pixel a frame
//   (20 frames), what scrolling such a screen costs;
// - "rss_MB": the process's resident memory with the screen up, "rss_growth_MB" what the
//   screen added to it.
// On the offscreen platform: with a DISPLAY it draws through OpenGL (GLX), without one
// with Qt Quick's software renderer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>

#include "app/ui/LumarokKit.h"
#include "app/ui/RemoteImageLoader.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchLibrary.h"
#include "tests/support/StaticFileServer.h"

namespace {

using namespace lumarok;

constexpr int iconCount = 300;
constexpr int pictureCount = 30;

double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_RemoteIconScreen(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    testsupport::StaticFileServer server;
    for (int i = 0; i < pictureCount; ++i)
        server.serve("/icon" + std::to_string(i) + ".png", bench::iconPicture(i, pictureCount));
    RemoteImageLoader loader{QString()};

    QQmlEngine engine;
    kit::install(engine);
    const QString provider = QString::fromLatin1(RemoteImageLoader::providerId);
    engine.removeImageProvider(provider);
    engine.addImageProvider(provider, new RemoteImageProvider(loader));
    engine.rootContext()->setContextProperty(QStringLiteral("benchBase"), QString::fromStdString(server.baseUrl()));
    QQuickView view(&engine, nullptr);
    view.resize(1024, 622);
    view.show();
    QCoreApplication::processEvents();

    const QByteArray page = "import QtQuick\nimport Lumarok.Kit\n"
                            "Grid { x: 8; y: 8; columns: 20; spacing: 8\n"
                            "  Repeater { model: " + QByteArray::number(iconCount) + "\n"
                            "    DashboardRemoteImage { required property int index; objectName: \"icon\" + index;"
                            " width: 30; height: 30; cornerRadius: 6;"
                            " url: benchBase + \"/icon\" + (index % " + QByteArray::number(pictureCount) + ") + \".png\" } } }";

    // Runs the GUI thread until `done` holds and a frame was drawn after it.
    const auto runUntilDrawn = [&](const std::function<bool()>& done) {
        bool drawn = false;
        bool reached = false;
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { drawn = reached; });
        QElapsedTimer limit;
        limit.start();
        while (!drawn && limit.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (!reached && done()) {
                reached = true;
                view.update();
            }
        }
        QObject::disconnect(swapped);
        return drawn;
    };

    double rss = 0;
    double growth = 0;
    double frameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentMB();
        QQmlComponent component(&engine);
        component.setData(page, QUrl(QStringLiteral("qrc:/bench/RemoteIconScreen.qml")));
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QObject> screen(component.create());
        auto* grid = qobject_cast<QQuickItem*>(screen.get());
        if (!grid) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        grid->setParentItem(view.contentItem());
        QList<QQuickItem*> icons;
        for (QQuickItem* child : grid->childItems())
            if (child->objectName().startsWith(QLatin1String("icon")))
                icons << child;
        const auto pictures = [](QQuickItem* item, const auto& self, QList<QQuickItem*>& into) -> void {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName() == QLatin1String("remoteImage"))
                    into << child;
                self(child, self, into);
            }
        };
        const auto settled = [&] {
            if (icons.size() != iconCount)
                return false;
            for (QQuickItem* icon : icons) {
                if (icon->property("phase").toString() != QLatin1String("loaded"))
                    return false;
                QList<QQuickItem*> shown;
                pictures(icon, pictures, shown);
                for (QQuickItem* picture : shown)
                    if (picture->isVisible() && picture->opacity() < 1)
                        return false;
            }
            return true;
        };
        const bool drawn = runUntilDrawn(settled);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!drawn) {
            state.SkipWithError("the screen did not settle within 120 s");
            return;
        }

        state.PauseTiming();
        rss = residentMB();
        growth = rss - before;
        constexpr int frames = 20;
        QElapsedTimer frameClock;
        frameClock.start();
        for (int f = 1; f <= frames; ++f) {
            grid->setY(8 + f % 2);
            int shown = 0;
            const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { ++shown; });
            while (shown == 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            QObject::disconnect(swapped);
        }
        frameMs = static_cast<double>(frameClock.nsecsElapsed()) / 1e6 / frames;
        screen.reset();
        QCoreApplication::processEvents();
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rss;
    state.counters["rss_growth_MB"] = growth;
    state.counters["frame_ms"] = frameMs;
    state.SetLabel(view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "hardware");
}
BENCHMARK(BM_RemoteIconScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

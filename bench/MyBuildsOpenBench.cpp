// Opening My Builds on a library of 10, 500 and 1,500 builds (default pages and item
// sets, 50 champions): from making the page (MyBuildsView over the window's view model,
// in German at 1024 x 622, offscreen) to its first frame drawn with the builds, which the
// page reads at once when it opens. Counters: "heap_MB", the heap the open page holds
// (in use after the frame less in use before the page was made, the first open's);
// "resident_MB", the process's resident memory with the page up (run one size alone,
// --benchmark_filter=MyBuildsOpen/1500, for the figure of that size alone).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "app/builds/MyBuildsViewModel.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/ui/LumarokKit.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchLibrary.h"
#include "bench/BenchSignedOut.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

using bench::statusMegabytes;

double heapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

LeagueChampionBuild libraryBuild(int index)
{
    return bench::libraryBuild(index, 50);
}

void BM_MyBuildsOpen(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    const int buildCount = static_cast<int>(state.range(0));
    testsupport::TemporaryFolder folder;
    testsupport::FakeRiotGameSDK sdk;
    BackgroundRunner runner(4);
    auto collaborators = benchsupport::signedOutLibrary(folder.path(), runner, sdk);
    {
        std::vector<LeagueChampionBuild> builds;
        for (int index = 0; index < buildCount; ++index)
            builds.push_back(libraryBuild(index));
        if (collaborators.buildStore->save(builds) != LeagueBuildWriteResult::written) {
            state.SkipWithError("library not written");
            return;
        }
    }
    MyBuildsViewModel viewModel(std::move(collaborators));

    buildscreens::registerTypes();
    AppLocaleManager locales(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("de_DE"); });
    LocalizedTexts texts(&locales);
    QQmlEngine engine;
    kit::install(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("L"), &texts);
    engine.rootContext()->setContextProperty(QStringLiteral("localeManager"), &locales);
    engine.rootContext()->setContextProperty(QStringLiteral("benchViewModel"), &viewModel);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                      "MyBuildsView { width: 1024; height: 622; viewModel: benchViewModel }",
                      QUrl(QStringLiteral("qrc:/bench/MyBuildsOpen.qml")));
    if (!component.isReady()) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickView view(&engine, nullptr);
    view.resize(1024, 622);
    view.show();

    double heap = -1;
    double resident = 0;
    for (auto _ : state) {
        const double heapBefore = heapInUseMegabytes();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QObject> page(component.create());
        auto* item = qobject_cast<QQuickItem*>(page.get());
        if (!item) {
            state.SkipWithError("the page did not load");
            return;
        }
        item->setParentItem(view.contentItem());
        bool drawn = false;
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        view.update();
        while (!drawn && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        QObject::disconnect(swapped);
        if (!drawn) {
            state.SkipWithError("no frame within 120 s");
            return;
        }
        if (heap < 0) {
            heap = heapInUseMegabytes() - heapBefore;
            resident = statusMegabytes("VmRSS");
        }
        state.PauseTiming();
        page.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heap;
    state.counters["resident_MB"] = resident;
    runner.waitForDone();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_MyBuildsOpen)->Arg(10)->Arg(500)->Arg(1500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

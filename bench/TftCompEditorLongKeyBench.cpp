// Opening the composition editor (TftCompEditorView at 1000 x 740, English, offscreen) on
// a stored composition whose one unit has a champion key of 500,000 characters and an
// item of 500,000, beside two ordinary units: from making the sheet to its first frame
// drawn. What the sheet shows of such a key is cut in the models before a Text lays it
// out, so the figure stays that of an ordinary composition.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftCompEditorQmlTypes.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "app/ui/LumarokKit.h"
#include "bench/BenchGuiApplication.h"
#include "tests/support/FakeOverlay.h"

namespace {

using namespace lumarok;

// Only the long unit gets a board position; the two ordinary units keep the field's default, as
// the long one and jinx do for the star level.
TftCompSnapshot longKeyComp()
{
    TftCompSnapshot comp;
    comp.id = "C-LONG";
    comp.name = "Long key";
    comp.patchVersion = "14.1";
    TftCompUnitSnapshot longUnit;
    longUnit.championKey = std::string(500'000, 'K');
    longUnit.itemKeys = {std::string(500'000, 'I')};
    longUnit.boardPosition = TftBoardPosition{0, 3};
    TftCompUnitSnapshot vi;
    vi.championKey = "TFT13_Vi";
    vi.starLevel = 2;
    TftCompUnitSnapshot jinx;
    jinx.championKey = "TFT13_Jinx";
    comp.units = {longUnit, vi, jinx};
    return comp;
}

// Times one opening by hand: the model and the compiled page are made before the clock starts,
// then the clock runs over creating the sheet, placing it in the window and waiting for a swapped
// frame.
void BM_TftCompEditorOpenLongKey(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    tftscreens::registerTypes();
    tftscreens::registerEditorTypes();
    // Declared before the engine and so destroyed after it, as the root context keeps plain
    // pointers to both objects.
    AppLocaleManager locales(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("en_US"); });
    LocalizedTexts texts(&locales);
    QQmlEngine engine;
    kit::install(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("L"), &texts);
    engine.rootContext()->setContextProperty(QStringLiteral("localeManager"), &locales);
    QQuickView view(&engine, nullptr);
    view.resize(1000, 740);
    view.show();

    for (auto _ : state) {
        TftCompEditorModel editor(longKeyComp(), QSizeF(520, 360),
                                  [](const TftCompSnapshot&) -> std::optional<QString> { return std::nullopt; });
        // Has to be set before create(), because the page binds its editor to this name.
        engine.rootContext()->setContextProperty(QStringLiteral("benchEditor"), &editor);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                          "TftCompEditorView { width: 1000; height: 740; editor: benchEditor }",
                          QUrl(QStringLiteral("qrc:/bench/TftCompEditorLongKey.qml")));
        // Nothing waits for a component that is still loading, so that ends the benchmark just as
        // an error does.
        if (!component.isReady()) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QObject> sheet(component.create());
        auto* item = qobject_cast<QQuickItem*>(sheet.get());
        if (!item) {
            state.SkipWithError("the editor did not load");
            return;
        }
        // Sets the visual parent only, which puts the sheet into the window's scene; the
        // unique_ptr still owns it.
        item->setParentItem(view.contentItem());
        bool drawn = false;
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        view.update();
        // The limit counts from before create(), so a sheet that took 300 s to make gets no turn
        // of the event loop and ends as not drawn.
        while (!drawn && clock.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // Seconds are expected here: 250,000,000 ns become 0.25, shown as 250 ms.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // The lambda refers to a local of this iteration, so the connection ends before either way
        // out.
        QObject::disconnect(swapped);
        if (!drawn) {
            state.SkipWithError("no frame within 300 s");
            return;
        }
        state.PauseTiming();
        // The sheet goes first, while the model it is bound to still lives; then the context lets
        // go of the model, which dies with the iteration.
        sheet.reset();
        engine.rootContext()->setContextProperty(QStringLiteral("benchEditor"), nullptr);
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
// A single iteration, so the figure is one opening, not a mean.
BENCHMARK(BM_TftCompEditorOpenLongKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The build editor sheet (LeagueBuildEditorSheet in a window of 1024 x 622, German,
// offscreen, over a loaded item catalog) on three stored builds: an ordinary one (6 item
// blocks of 6 items), one at the bounds a share code takes (32 blocks of 64 items) and one
// stored past them (100 blocks of 64 items).
// - Open: from making the sheet to its first frame drawn.
// - Key: a character typed into the name field after the sheet is open and settled, from
//   the key press to the next frame drawn.
// Counters of the open: "heap_MB", the heap the open sheet holds (in use after its frame
// less in use before it was made); "resident_MB", the process's resident memory with the
// sheet up (run one build alone, --benchmark_filter=LeagueBuildEditorOpen/100, for the
// figure of that build alone).
// - Scroll: the sheet scrolled to its end and back by steps of half its visible height
//   (what a few turns of the wheel move), each step from the change of the scroll position
//   to the next frame drawn and the deletion of what the step let go; the figure is a
//   step's mean over the way there and back.
//   Counters: "longest_step_ms"; "rows_made_most", the most slot rows made at once;
//   "resident_MB", the process's resident memory after the way back (the engine's garbage
//   collected and the heap's free pages given back, as for the next figure), and
//   "over_ordinary_MB", that less the resident memory with the ordinary build open (opened
//   first in the same run); "close_ms", the sheet closed by Cancel after the way there and
//   back (its owner clears the editor, as the library does), from the cancel to the next
//   frame drawn and the deletion of what the close let go, and "ordinary_close_ms", the
//   same for the ordinary build in the same run, closed after its open.
// The sheet makes the blocks and slot rows near its visible area, lets go of those that
// leave it, and makes a slot's picker only once the slot is worked in, so the figures at
// and past the bounds stay within twice those of the ordinary build, also after a scroll
// through all of it.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QQuickItem>

#include "app/buildscreens/LeagueBuildEditorModel.h"
#include "app/buildscreens/LeagueBuildEditorQmlTypes.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/ui/LumarokKit.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchLibrary.h"
#include "bench/BenchSheetWindow.h"
#include "tests/app/buildscreens/BuildScreensTestSupport.h"
#include "tests/support/FakeOverlay.h"

namespace {

using namespace lumarok;

using bench::statusMegabytes;

// The longest a step may take before the figure is given up.
constexpr qint64 waitLimitMs = 120000;

double heapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A stored build of `blocks` item blocks of `items` items each, the items taken in turn
// from the catalog's.
LeagueChampionBuild buildOf(int blocks, int items)
{
    static const char* const itemIds[] = {"3006", "3047", "1001", "3031", "1055", "3020"};
    LeagueChampionBuild build = bench::defaultBuild(102, 200);
    build.itemSet.blocks.clear();
    for (int block = 0; block < blocks; ++block) {
        vedaziv::ItemBlock entries;
        entries.type = "Block " + std::to_string(block + 1);
        for (int item = 0; item < items; ++item)
            entries.items.push_back({itemIds[(block + item) % 6], 1});
        build.itemSet.blocks.push_back(std::move(entries));
    }
    return build;
}

// One sheet in a window of its own.
class EditorScene {
public:
    EditorScene()
        : catalog_(buildscreentests::sampleItems())
        , locales_(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("de_DE"); })
        , texts_(&locales_)
        , window_(QSize(1024, 622), waitLimitMs)
    {
        buildscreens::registerEditorTypes();
        kit::install(window_.engine());
        window_.context()->setContextProperty(QStringLiteral("L"), &texts_);
        window_.context()->setContextProperty(QStringLiteral("localeManager"), &locales_);
        window_.context()->setContextProperty(QStringLiteral("benchAssets"), catalog_.catalog.get());
    }

    ~EditorScene() { close(); }

    // Makes the sheet; the time from making it to its first frame, or an error.
    std::optional<double> open(const LeagueChampionBuild& build, std::string& error)
    {
        editor_ = std::make_unique<LeagueBuildEditorModel>(
            LeagueBuildEditorDraft(build), QList<LeagueChampionOption>{},
            [](const LeagueChampionBuild&) -> std::optional<QString> { return std::nullopt; });
        window_.context()->setContextProperty(QStringLiteral("benchEditor"), editor_.get());
        // The owner drops the editor when it asks to close, and the sheet closes.
        QObject::connect(editor_.get(), &LeagueBuildEditorModel::closeRequested, editor_.get(), [this] {
            window_.context()->setContextProperty(QStringLiteral("benchEditor"), nullptr);
        });
        return window_.open("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                            "Item { width: 1024; height: 622\n"
                            "  LeagueBuildEditorSheet { objectName: \"sheet\"; editor: benchEditor;"
                            " assets: benchAssets } }",
                            QUrl(QStringLiteral("qrc:/bench/LeagueBuildEditor.qml")), error);
    }

    // Lets what the open started run out, then gives the name field the focus.
    QQuickItem* settledNameField() { return window_.settledField(QStringLiteral("buildEditorNameField")); }
    std::optional<double> typeCharacter(QChar character) { return window_.typeCharacter(character); }

    LeagueBuildEditorModel* editor() const { return editor_.get(); }

    // The editor's scrolling area, or null.
    QQuickItem* scroller() const { return window_.find(QStringLiteral("buildEditorScroll")); }

    // Moves the editor's scroll position to `contentY`; the time to the next frame and the
    // deletion of what the step let go.
    std::optional<double> scrollTo(double contentY)
    {
        QQuickItem* area = scroller();
        return frameAndDeletionsAfter([&] { area->setProperty("contentY", contentY); });
    }

    // Cancels the editor, which its owner then drops: the time from the cancel to the
    // next frame drawn and the deletion of what the close let go.
    std::optional<double> cancel()
    {
        return frameAndDeletionsAfter([&] { editor_->cancel(); });
    }

    // The slot rows the sheet has made: their holders that hold a row.
    int slotRowsMade() const { return rowsBelow(scroller()); }

    // The process's resident memory once the engine has collected what the sheet let go
    // and the heap has given its free pages back.
    double settledResidentMegabytes()
    {
        window_.engine().collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
        return statusMegabytes("VmRSS");
    }

    void close()
    {
        window_.close();
        editor_.reset();
    }

private:
    // Runs `change`; the time from it to the next frame and the deletion of what it let go
    // (the application's event loop deletes that after the frame; the bench's waits do not
    // run that loop).
    template <typename Change>
    std::optional<double> frameAndDeletionsAfter(Change&& change)
    {
        QElapsedTimer clock;
        clock.start();
        if (!window_.frameAfter(std::forward<Change>(change)))
            return std::nullopt;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    static int rowsBelow(const QQuickItem* item)
    {
        int made = 0;
        for (const QQuickItem* child : item ? item->childItems() : QList<QQuickItem*>{}) {
            if (child->objectName().startsWith(QLatin1String("itemSlot:")) && child->property("item").value<QQuickItem*>())
                ++made;
            made += rowsBelow(child);
        }
        return made;
    }

    buildscreentests::LoadedCatalog catalog_;
    AppLocaleManager locales_;
    LocalizedTexts texts_;
    benchsupport::SheetWindow window_;
    std::unique_ptr<LeagueBuildEditorModel> editor_;
};

void BM_LeagueBuildEditorOpen(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    const LeagueChampionBuild build = buildOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    EditorScene scene;
    // The engine's first sheet compiles the views: not the figure of a build.
    std::string warmUp;
    if (!scene.open(buildOf(6, 6), warmUp)) {
        state.SkipWithError(warmUp.c_str());
        return;
    }
    scene.close();
    double heap = -1;
    double resident = 0;
    for (auto _ : state) {
        const double heapBefore = heapInUseMegabytes();
        std::string error;
        const auto seconds = scene.open(build, error);
        if (!seconds) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(*seconds);
        state.PauseTiming();
        if (heap < 0) {
            heap = heapInUseMegabytes() - heapBefore;
            resident = statusMegabytes("VmRSS");
        }
        scene.close();
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heap;
    state.counters["resident_MB"] = resident;
}

void BM_LeagueBuildEditorKey(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    EditorScene scene;
    std::string error;
    if (!scene.open(buildOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!scene.settledNameField()) {
        state.SkipWithError("the name field took no focus");
        return;
    }
    const QString before = scene.editor()->buildName();
    for (auto _ : state) {
        const auto seconds = scene.typeCharacter(u'x');
        if (!seconds) {
            state.SkipWithError("no frame within the limit after the key");
            return;
        }
        state.SetIterationTime(*seconds);
    }
    // The sheet opens with the name selected: the first key replaces it.
    if (scene.editor()->buildName() == before)
        state.SkipWithError("the typed characters did not reach the name");
}

void BM_LeagueBuildEditorScroll(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    EditorScene scene;
    // The ordinary build open, the measure of what the scroll-through may hold beyond it.
    std::string error;
    if (!scene.open(buildOf(6, 6), error) || !scene.settledNameField()) {
        state.SkipWithError(error.empty() ? "the ordinary build did not settle" : error.c_str());
        return;
    }
    const double ordinary = scene.settledResidentMegabytes();
    const auto ordinaryClose = scene.cancel();
    if (!ordinaryClose) {
        state.SkipWithError("no frame within the limit after the ordinary build's cancel");
        return;
    }
    scene.close();
    if (!scene.open(buildOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), error)
        || !scene.settledNameField()) {
        state.SkipWithError(error.empty() ? "the build did not settle" : error.c_str());
        return;
    }
    QQuickItem* area = scene.scroller();
    double longest = 0;
    int mostRows = 0;
    for (auto _ : state) {
        double total = 0;
        int steps = 0;
        // To the end and back: the way down's positions, then the same upwards.
        for (const bool down : {true, false}) {
            for (;;) {
                const double step = area->height() / 2;
                const double most = std::max(0.0, area->property("contentHeight").toDouble() - area->height());
                const double at = area->property("contentY").toDouble();
                if (down ? at >= most : at <= 0)
                    break;
                const auto seconds = scene.scrollTo(down ? std::min(most, at + step) : std::max(0.0, at - step));
                if (!seconds) {
                    state.SkipWithError("no frame within the limit after a step");
                    return;
                }
                total += *seconds;
                longest = std::max(longest, *seconds);
                ++steps;
                state.PauseTiming();
                mostRows = std::max(mostRows, scene.slotRowsMade());
                state.ResumeTiming();
            }
        }
        state.SetIterationTime(steps > 0 ? total / steps : 0);
    }
    const double resident = scene.settledResidentMegabytes();
    const auto close = scene.cancel();
    if (!close) {
        state.SkipWithError("no frame within the limit after the cancel");
        return;
    }
    state.counters["longest_step_ms"] = longest * 1000;
    state.counters["rows_made_most"] = mostRows;
    state.counters["resident_MB"] = resident;
    state.counters["over_ordinary_MB"] = resident - ordinary;
    state.counters["close_ms"] = *close * 1000;
    state.counters["ordinary_close_ms"] = *ordinaryClose * 1000;
}

BENCHMARK(BM_LeagueBuildEditorOpen)
    ->Args({6, 6})
    ->Args({32, 64})
    ->Args({100, 64})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LeagueBuildEditorKey)
    ->Args({6, 6})
    ->Args({32, 64})
    ->Args({100, 64})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_LeagueBuildEditorScroll)
    ->Args({6, 6})
    ->Args({32, 64})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

// The composition editor (TftCompEditorView at 1000 x 740, English, offscreen, over the
// shared item catalog) on three compositions: an ordinary one (eight units with items,
// three augments, a short note); one whose unit has a champion key and an item of
// 500,000 characters beside two ordinary units; and one stored past every bound (40
// units, a champion key on the board, one on the bench and an item key of 500,000
// characters each, 50,000 augments and a note of a mebibyte); and the ordinary one with a
// note of one character past its size (a letter and 95,990 combining marks, 192 kB), which
// the sheet shows as its letter and "…".
// - Open: from making the sheet to its first frame drawn.
// - Key: a character typed into the name field after the sheet is open and settled, from
//   the key press to the next frame drawn.
// What the sheet shows of stored fields is cut in the models before a Text lays it out,
// and a step of the sheet reads none of them whole, so the figures of the long and the
// past-bounds compositions stay within twice those of the ordinary one.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>


#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftCompEditorQmlTypes.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "app/ui/LumarokKit.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchSheetWindow.h"
#include "tests/support/FakeOverlay.h"

namespace {

using namespace lumarok;

constexpr std::size_t longText = 500'000;
const char* const champions[] = {"TFT13_Vi", "TFT13_Jinx", "TFT13_Ekko", "TFT13_Caitlyn",
                                 "TFT13_Jayce", "TFT13_Silco", "TFT13_Zeri", "TFT13_Ambessa"};
const char* const items[] = {"TFT_Item_InfinityEdge", "TFT_Item_GuinsoosRageblade", "TFT_Item_Bloodthirster"};

TftCompSnapshot ordinaryComp()
{
    TftCompSnapshot comp;
    comp.id = "C-ORDINARY";
    comp.name = "Ordinary";
    comp.patchVersion = "14.1";
    for (int i = 0; i < 8; ++i) {
        TftCompUnitSnapshot unit;
        unit.championKey = champions[i];
        unit.starLevel = 1 + i % 3;
        unit.itemKeys = {items[i % 3], items[(i + 1) % 3]};
        if (i < 7)
            unit.boardPosition = TftBoardPosition{i % 4, i % 7};
        comp.units.push_back(unit);
    }
    comp.augmentKeys = {"TFT_Augment_Pandora", "TFT_Augment_Cybernetic", "TFT_Augment_Thrill"};
    comp.notes = "Vi front, Jinx carries; slam Guinsoo early.";
    return comp;
}

TftCompSnapshot longKeyComp()
{
    TftCompSnapshot comp;
    comp.id = "C-LONG";
    comp.name = "Long key";
    comp.patchVersion = "14.1";
    TftCompUnitSnapshot longUnit;
    longUnit.championKey = std::string(longText, 'K');
    longUnit.itemKeys = {std::string(longText, 'I')};
    longUnit.boardPosition = TftBoardPosition{0, 3};
    TftCompUnitSnapshot vi;
    vi.championKey = "TFT13_Vi";
    vi.starLevel = 2;
    TftCompUnitSnapshot jinx;
    jinx.championKey = "TFT13_Jinx";
    comp.units = {longUnit, vi, jinx};
    return comp;
}

TftCompSnapshot pastBoundsComp()
{
    TftCompSnapshot comp = ordinaryComp();
    comp.id = "C-PAST";
    comp.name = "Past bounds";
    comp.units.clear();
    for (int i = 0; i < 40; ++i) {
        TftCompUnitSnapshot unit;
        unit.championKey = std::string(champions[i % 8]) + "_" + std::to_string(i);
        unit.starLevel = 1 + i % 3;
        unit.itemKeys = {items[i % 3], items[(i + 1) % 3], items[(i + 2) % 3]};
        if (i < 28)
            unit.boardPosition = TftBoardPosition{i / 7, i % 7};
        comp.units.push_back(unit);
    }
    comp.units[3].championKey = std::string(longText, 'K');
    comp.units[30].championKey = std::string(longText, 'B');
    comp.units[5].itemKeys[1] = std::string(longText, 'I');
    comp.augmentKeys.assign(50'000, "TFT_Augment_Pandora");
    comp.notes = std::string(1 << 20, 'n');
    return comp;
}

TftCompSnapshot oneCharacterNoteComp()
{
    TftCompSnapshot comp = ordinaryComp();
    comp.id = "C-NOTE";
    comp.notes = "a";
    for (int i = 0; i < 95'990; ++i)
        comp.notes += "\u0301";
    return comp;
}

// One sheet in a window of its own, over the shared item catalog with its fallback entries.
class EditorScene {
public:
    EditorScene()
        : locales_(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("en_US"); })
        , texts_(&locales_)
        , window_(QSize(1000, 740), 300000)
    {
        tftscreens::registerTypes();
        tftscreens::registerEditorTypes();
        kit::install(window_.engine());
        window_.context()->setContextProperty(QStringLiteral("L"), &texts_);
        window_.context()->setContextProperty(QStringLiteral("localeManager"), &locales_);
        window_.context()->setContextProperty(QStringLiteral("benchCatalog"), &TftItemCatalog::shared());
    }

    ~EditorScene() { close(); }

    // Makes the sheet; the time from making it to its first frame, or an error.
    std::optional<double> open(TftCompSnapshot comp, std::string& error)
    {
        editor_ = std::make_unique<TftCompEditorModel>(
            std::move(comp), QSizeF(520, 360), [](const TftCompSnapshot&) -> std::optional<QString> { return std::nullopt; });
        window_.context()->setContextProperty(QStringLiteral("benchEditor"), editor_.get());
        return window_.open("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                            "TftCompEditorView { width: 1000; height: 740; editor: benchEditor;"
                            " itemCatalog: benchCatalog }",
                            QUrl(QStringLiteral("qrc:/bench/TftCompEditor.qml")), error);
    }

    // Lets what the open started run out (catalog, late bindings), then gives the name
    // field the focus.
    QQuickItem* settledNameField() { return window_.settledField(QStringLiteral("tftEditorNameField")); }
    std::optional<double> typeCharacter(QChar character) { return window_.typeCharacter(character); }

    TftCompEditorModel* editor() const { return editor_.get(); }

    void close()
    {
        window_.close();
        editor_.reset();
    }

private:
    AppLocaleManager locales_;
    LocalizedTexts texts_;
    benchsupport::SheetWindow window_;
    std::unique_ptr<TftCompEditorModel> editor_;
};

void openEditor(benchmark::State& state, const std::function<TftCompSnapshot()>& comp)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    EditorScene scene;
    // The engine's first sheet compiles the views: not the figure of a composition.
    std::string warmUp;
    if (!scene.open(ordinaryComp(), warmUp)) {
        state.SkipWithError(warmUp.c_str());
        return;
    }
    scene.close();
    for (auto _ : state) {
        std::string error;
        const auto seconds = scene.open(comp(), error);
        if (!seconds) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(*seconds);
        state.PauseTiming();
        scene.close();
        state.ResumeTiming();
    }
}

void typeIntoName(benchmark::State& state, const std::function<TftCompSnapshot()>& comp)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    EditorScene scene;
    std::string error;
    if (!scene.open(comp(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!scene.settledNameField()) {
        state.SkipWithError("the name field took no focus");
        return;
    }
    const QString before = scene.editor()->name();
    for (auto _ : state) {
        const auto seconds = scene.typeCharacter(u'x');
        if (!seconds) {
            state.SkipWithError("no frame within 300 s of the key");
            return;
        }
        state.SetIterationTime(*seconds);
    }
    if (scene.editor()->name().size() <= before.size())
        state.SkipWithError("the typed characters did not reach the name");
}

void BM_TftCompEditorOpenOrdinary(benchmark::State& state)
{
    openEditor(state, ordinaryComp);
}
void BM_TftCompEditorOpenLongKey(benchmark::State& state)
{
    openEditor(state, longKeyComp);
}
void BM_TftCompEditorOpenPastBounds(benchmark::State& state)
{
    openEditor(state, pastBoundsComp);
}
void BM_TftCompEditorOpenOneCharacterNote(benchmark::State& state)
{
    openEditor(state, oneCharacterNoteComp);
}
void BM_TftCompEditorKeyOrdinary(benchmark::State& state)
{
    typeIntoName(state, ordinaryComp);
}
void BM_TftCompEditorKeyPastBounds(benchmark::State& state)
{
    typeIntoName(state, pastBoundsComp);
}

BENCHMARK(BM_TftCompEditorOpenOrdinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TftCompEditorOpenLongKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TftCompEditorOpenPastBounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TftCompEditorOpenOneCharacterNote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TftCompEditorKeyOrdinary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TftCompEditorKeyPastBounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// Compositions stored before the bounds of TftCompLimits.h in the composition editor's
// real Qt Quick scene: keys of 500,000 characters, texts at their bounds in wide
// characters, 40 units, a note of one character past its size. Each opens, and no text of
// the scene holds more of a field than its bound.

#include <algorithm>

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/core/UserPerceivedText.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftCompEditorQmlTypes.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/tftscreens/TftScreensTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/WideTexts.h"
#include "tests/x11/SceneTexts.h"

using namespace lumarok;

TEST(TftLongFieldsEditorScene, KeysStoredPastTheirBoundShowTheirFirstPart)
{
    tftscreens::registerTypes();
    tftscreens::registerEditorTypes();
    tftscreenstest::ItemCatalogSource source;
    vedaziv::StaticDataSettings::setDataDragonBaseURL(source.server.baseUrl());
    const auto catalog = source.loadedCatalog();
    testsupport::QmlSceneFixture fixture;

    const std::size_t longKey = 500'000;
    TftCompSnapshot comp;
    comp.id = "C-LONG";
    comp.name = "Long keys";
    comp.patchVersion = "14.1";
    TftCompUnitSnapshot onBoard;
    onBoard.championKey = std::string(longKey, 'K');
    onBoard.itemKeys = {std::string(longKey, 'i')};
    onBoard.boardPosition = TftBoardPosition{0, 3};
    TftCompUnitSnapshot onBench;
    onBench.championKey = std::string(longKey, 'B');
    comp.units = {onBoard, onBench};
    comp.augmentKeys.assign(50'000, "TFT_Augment_Pandora");
    comp.augmentKeys.front() = std::string(longKey, 'a');
    TftCompEditorModel editor(comp, QSizeF(520, 360), [](const TftCompSnapshot&) -> std::optional<QString> { return std::nullopt; }, catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                      "TftCompEditorView { width: 1000; height: 740; editor: testEditor;"
                                      " itemCatalog: testCatalog }",
                                      QSize(1000, 740)));
    const QStringList texts = scenetexts::allTexts(fixture.rootItem());
    const QString cutKey = QString(static_cast<qsizetype>(tftCompKeyLimit) - 1, u'K') + QStringLiteral("…");
    const QString cutBench = QString(static_cast<qsizetype>(tftCompKeyLimit) - 1, u'B') + QStringLiteral("…");
    EXPECT_TRUE(texts.contains(cutKey)) << "the unit on the board by its name's first part";
    EXPECT_TRUE(texts.contains(cutBench)) << "the unit on the bench by its name's first part";
    for (const auto& text : texts)
        EXPECT_LE(text.size(), static_cast<qsizetype>(tftCompKeyLimit)) << text.left(40).toStdString();
    // The stored copy is the editor's as it came.
    EXPECT_EQ(editor.comp().units.at(0).championKey.size(), longKey);
    EXPECT_EQ(editor.comp().units.at(0).itemKeys.at(0).size(), longKey);
    fixture.saveShot("tft-editor-long-keys.png");
    vedaziv::StaticDataSettings::setDataDragonBaseURL("");
}

namespace {

class TftWideTextsEditorScene : public testing::TestWithParam<testsupport::WideTextKind> {};

} // namespace

// The editor in a 1024 x 622 window, in German, over a composition whose name, set
// version, traits, augments, notes and its units' champion and item keys stand at their
// bounds in wide characters: no text paints past its box or its holder, and every button
// lies inside the window, at the top of the sheet and scrolled to its end.
TEST_P(TftWideTextsEditorScene, EveryTextAtItsBoundStaysInsideTheSheet)
{
    const auto kind = GetParam();
    const auto key = testsupport::wideText(kind, tftCompKeyLimit);
    tftscreens::registerTypes();
    tftscreens::registerEditorTypes();
    tftscreenstest::ItemCatalogSource source;
    vedaziv::StaticDataSettings::setDataDragonBaseURL(source.server.baseUrl());
    const auto catalog = source.loadedCatalog();
    testsupport::QmlSceneFixture fixture(QStringLiteral("de"));

    TftCompSnapshot comp;
    comp.id = "C-WIDE";
    comp.name = testsupport::wideText(kind, tftCompNameLimit);
    comp.patchVersion = "14.1";
    comp.setVersion = key;
    comp.notes = testsupport::wideText(kind, tftCompNotesLimit);
    comp.traits = {{std::nullopt, testsupport::wideText(kind, tftTraitNameLimit)}};
    comp.augmentKeys = {key, key};
    for (int i = 0; i < 3; ++i) {
        TftCompUnitSnapshot unit;
        unit.championKey = testsupport::wideText(kind, tftCompKeyLimit - 1) + std::to_string(i);
        unit.itemKeys = {key, key, key};
        if (i < 2)
            unit.boardPosition = TftBoardPosition{i, 6 * i};
        comp.units.push_back(unit);
    }
    TftCompEditorModel editor(comp, QSizeF(520, 360),
                              [](const TftCompSnapshot&) -> std::optional<QString> { return std::nullopt; }, catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                      "TftCompEditorView { width: 1024; height: 622; editor: testEditor;"
                                      " itemCatalog: testCatalog }",
                                      QSize(1024, 622)));
    fixture.settle();
    auto* scroll = fixture.findByObjectName("tftEditorScroll");
    ASSERT_NE(scroll, nullptr);
    // Names on the board may reach into the spacing beside their cell.
    const QStringList spills{QStringLiteral("tftBoardName:")};
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "at the end" : "at the top");
        if (atTheEnd) {
            scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
            fixture.settle();
        }
        EXPECT_TRUE(testsupport::QmlSceneFixture::partsPastTheirEdges(fixture.rootItem(), spills).isEmpty())
        << testsupport::QmlSceneFixture::partsPastTheirEdges(fixture.rootItem(), spills).join(QLatin1Char('\n')).toStdString();
        fixture.saveShot(QStringLiteral("tft-editor-wide-%1-%2.png")
                             .arg(QString::fromStdString(testsupport::wideTextKindName(kind)))
                             .arg(atTheEnd ? "end" : "top"));
    }
    vedaziv::StaticDataSettings::setDataDragonBaseURL("");
}

INSTANTIATE_TEST_SUITE_P(WideTexts, TftWideTextsEditorScene, testing::ValuesIn(testsupport::wideTextKinds()),
                         [](const auto& info) { return testsupport::wideTextKindName(info.param); });

// A composition stored past the unit bound (40 units) opens with the unit rows the sheet
// draws and those within a screen of them, not all forty; scrolled to its end, the sheet
// makes the last rows there and keeps the first ones.
TEST(TftLongFieldsEditorScene, ManyUnitsMakeTheRowsInViewAndTheRestAsTheyComeNear)
{
    tftscreens::registerTypes();
    tftscreens::registerEditorTypes();
    tftscreenstest::ItemCatalogSource source;
    vedaziv::StaticDataSettings::setDataDragonBaseURL(source.server.baseUrl());
    const auto catalog = source.loadedCatalog();
    testsupport::QmlSceneFixture fixture;

    constexpr int unitCount = 40;
    TftCompSnapshot comp;
    comp.id = "C-MANY";
    comp.name = "Many units";
    for (int i = 0; i < unitCount; ++i) {
        TftCompUnitSnapshot unit;
        unit.championKey = "TFT13_Unit" + std::to_string(i);
        unit.itemKeys = {"TFT_Item_InfinityEdge"};
        if (i < 28)
            unit.boardPosition = TftBoardPosition{i / 7, i % 7};
        comp.units.push_back(unit);
    }
    TftCompEditorModel editor(comp, QSizeF(520, 360), [](const TftCompSnapshot&) -> std::optional<QString> { return std::nullopt; }, catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                      "TftCompEditorView { width: 1024; height: 622; editor: testEditor;"
                                      " itemCatalog: testCatalog }",
                                      QSize(1024, 622)));
    fixture.settle();
    const auto row = [&](int index) { return fixture.findByObjectName(QStringLiteral("tftEditorUnitRow:%1").arg(index)); };
    const auto madeRows = [&] {
        int made = 0;
        for (int i = 0; i < unitCount; ++i)
            made += row(i) ? 1 : 0;
        return made;
    };
    ASSERT_NE(row(0), nullptr) << "the first row, in reach of the open sheet";
    const int madeAtOpen = madeRows();
    EXPECT_LT(madeAtOpen, unitCount / 2) << "rows far below the visible area wait";

    auto* scroller = fixture.findByObjectName(QStringLiteral("tftEditorScroll"));
    ASSERT_NE(scroller, nullptr);
    // Scrolled to the end, step by step as the content grows with the rows made.
    ASSERT_TRUE(fixture.waitUntil([&] {
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        if (scroller->property("contentY").toDouble() < end)
            scroller->setProperty("contentY", end);
        return row(unitCount - 1) != nullptr;
    })) << "the last row, made once the sheet is scrolled to it";
    EXPECT_NE(row(0), nullptr) << "a row made is kept";
    EXPECT_GT(madeRows(), madeAtOpen);
    vedaziv::StaticDataSettings::setDataDragonBaseURL("");
}

// A composition stored with a note of one character of a letter and 95,990 combining
// marks (192 kB, within the notes' ceiling of bytes, past the size of one character) opens
// with the note as its letter and "…", and keeps the stored note whole; an ordinary note
// opens whole. How long the open takes beside an ordinary note's is the figure of
// BM_TftCompEditorOpenOneCharacterNote.
TEST(TftLongFieldsEditorScene, ANoteOfOneCharacterPastItsSizeOpensAsItsLetterAndIsKeptWhole)
{
    tftscreens::registerTypes();
    tftscreens::registerEditorTypes();
    tftscreenstest::ItemCatalogSource source;
    vedaziv::StaticDataSettings::setDataDragonBaseURL(source.server.baseUrl());
    const auto catalog = source.loadedCatalog();

    std::string ordinary;
    while (ordinary.size() < 600)
        ordinary += "Früh zwei Kosten, dann aufleveln. ";
    std::string oneCharacter = "a";
    for (int i = 0; i < 95'990; ++i)
        oneCharacter += "\u0301";
    ASSERT_LE(oneCharacter.size(), codeUnitCeiling(tftCompNotesLimit));

    // What the notes field shows once the scene is up.
    const auto open = [&](const std::string& notes) {
        testsupport::QmlSceneFixture fixture;
        TftCompSnapshot comp;
        comp.id = "C-NOTE";
        comp.name = "Notes";
        comp.patchVersion = "14.1";
        comp.notes = notes;
        TftCompUnitSnapshot vi;
        vi.championKey = "TFT13_Vi";
        vi.boardPosition = TftBoardPosition{0, 3};
        comp.units = {vi};
        TftCompEditorModel editor(comp, QSizeF(520, 360),
                                  [](const TftCompSnapshot&) -> std::optional<QString> { return std::nullopt; },
                                  catalog.get());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testEditor"), &editor);
        EXPECT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/tftscreens\"\n"
                                          "TftCompEditorView { width: 1024; height: 622; editor: testEditor;"
                                          " itemCatalog: testCatalog }",
                                          QSize(1024, 622)));
        auto* notesArea = fixture.findByObjectName(QStringLiteral("tftEditorNotes"));
        // The stored note is kept while the field shows its first part.
        EXPECT_EQ(editor.keepsLongerStoredNotes(), notes != ordinary);
        return notesArea ? notesArea->property("text").toString() : QString();
    };
    const QString ordinaryShown = open(ordinary);
    EXPECT_TRUE(ordinaryShown == QString::fromStdString(ordinary)) << ordinaryShown.size() << " UTF-16 units";
    const QString oneCharacterShown = open(oneCharacter);
    EXPECT_TRUE(oneCharacterShown == QStringLiteral("a…")) << oneCharacterShown.size() << " UTF-16 units";
    vedaziv::StaticDataSettings::setDataDragonBaseURL("");
}

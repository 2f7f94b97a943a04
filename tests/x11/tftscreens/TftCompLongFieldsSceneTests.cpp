// A composition stored before the bounds of TftCompLimits.h, with a champion key and an
// item key of 500,000 characters each, in the composition editor's real Qt Quick scene:
// it opens, and no text of the scene holds more of a key than the bound.

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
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

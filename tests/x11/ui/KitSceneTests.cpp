// The UI kit's components in real Qt Quick scenes on the test process's X server: each
// loads without QML warnings and shows its texts; sizes, language changes, the account
// slot and the retry button behave as the pages rely on.

#include <functional>

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/ui/LumarokAsyncUIState.h"
#include "app/ui/LumarokKit.h"
#include "app/ui/LumarokShellEnvironment.h"
#include "tests/support/OffscreenTextures.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using lumarok::LumarokAsyncUIState;
using testsupport::QmlSceneFixture;

namespace {

// Puts the two imports in front of a body, so a body can begin with its root element. A body may
// also begin with an import of its own, as the gallery's does, because that line still lands
// before the root element.
QByteArray scene(const QByteArray& body)
{
    return "import QtQuick\nimport Lumarok.Kit\n" + body;
}

// Works on the object named "card", so a scene that uses it must name its status card that way.
// The ASSERT returns from this helper and not from the calling test: with no card found, the test
// is marked failed but runs on.
void setUiState(QmlSceneFixture& fixture, const LumarokAsyncUIState& state)
{
    // findChild looks through the descendants and not at the root itself, so the card has to sit
    // inside another item, here the Item of statusCardScene or the Column of the idle test.
    QObject* card = fixture.root()->findChild<QObject*>(QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    card->setProperty("uiState", QVariant::fromValue(state));
    // Settled here so that callers can read texts and look for the retry button straight after the
    // call.
    fixture.settle();
}

// A status card inside a page, with a retry action that counts its calls.
QByteArray statusCardScene(const QByteArray& retryTitleKey, bool withAction)
{
    // The action is spliced in as QML source: either a function that raises `retries` or the
    // literal null. The counter is a property of the root item, which lets a test read it through
    // fixture.root() without reaching into the card.
    return scene("Item { id: page; width: 500; height: 240; property int retries: 0\n"
                 "  LumarokAsyncStatusCard { objectName: \"card\"; x: 20; y: 20; loadingTitleKey: \"common.loading\";\n"
                 "    retryTitleKey: \"" + retryTitleKey + "\"; retryAction: " + (withAction ? "function() { page.retries++ }" : "null") + " } }");
}

} // namespace

// Runs each row in a scene of its own and compares the exact list of visible texts, then the size,
// then the collected warnings. A new component of the kit needs a row here to be covered.
TEST(KitScene, EveryComponentLoadsWithoutWarningsAndShowsItsTexts)
{
    const struct {
        const char* name;
        QByteArray qml;
        // Runs after loading and before the checks. The status card rows use it to set a state;
        // the other rows leave it empty.
        std::function<void(QmlSceneFixture&)> prepare;
        // Must match visibleTexts() in order and number: the header lists its title, the trailing
        // "+", its subtitle and then the tabs. An empty list means that the component may show no
        // text at all, not that its texts go unchecked.
        QStringList texts;
    } cases[] = {
        {"LocalizedText", scene("LocalizedText { key: \"league.map.howling_abyss\"; color: LumarokPalette.textPrimary }"), {}, {"Howling Abyss"}},
        {"LocalizedText of a missing key", scene("LocalizedText { key: \"kit.no_such_key\" }"), {}, {"kit.no_such_key"}},
        {"AppGlassCard", scene("AppGlassCard { Text { text: \"Inside\"; color: LumarokPalette.textPrimary } }"), {}, {"Inside"}},
        {"LumarokFeatureHeader",
         scene("Item { width: 700; height: 200\n"
               "  LumarokFeatureHeader { width: parent.width; titleKey: \"dashboard.match_detail.section.overview\";\n"
               "    subtitleKey: \"dashboard.match_detail.section.combat\"; ornamentStyle: CrystalOrnamentView.Muted;\n"
               "    trailing: Component { LumarokToolbarIconButton { text: \"+\" } }\n"
               "    tabs: Component { Text { text: \"Tab row\"; color: LumarokPalette.textSecondary } } } }"),
         {}, {"Overview", "+", "Combat", "Tab row"}},
        {"LumarokWordmarkView", scene("LumarokWordmarkView { maxHeight: 40 }"), {}, {}},
        {"CrystalGlassBackground", scene("CrystalGlassBackground { width: 300; height: 120; fillOpacity: 0; shadowEnabled: false }"), {}, {}},
        {"CrystalOrnamentView", scene("CrystalOrnamentView { width: 520; style: CrystalOrnamentView.Hero }"), {}, {}},
        {"LumarokAppBackground", scene("LumarokAppBackground { width: 640; height: 400 }"), {}, {}},
        {"LumarokGoldButton", scene("LumarokGoldButton { text: L.t(\"common.retry\") }"), {}, {"Try again"}},
        {"LumarokGhostButton", scene("LumarokGhostButton { text: \"Details\" }"), {}, {"Details"}},
        {"LumarokToolbarIconButton", scene("LumarokToolbarIconButton { symbol: \"qrc:/resources/images/checkmark.circle.fill.svg\" }"), {}, {}},
        {"LumarokHeaderAccountButton", scene("LumarokHeaderAccountButton { text: \"Summoner\" }"), {}, {"Summoner"}},
        {"LumarokAsyncStatusCard loading", statusCardScene("common.retry", true),
         [](QmlSceneFixture& f) { setUiState(f, LumarokAsyncUIState::loading()); }, {"Loading …"}},
        {"LumarokAsyncStatusCard success", statusCardScene("common.retry", true),
         [](QmlSceneFixture& f) { setUiState(f, LumarokAsyncUIState::success(QStringLiteral("3 builds synced"))); }, {"3 builds synced"}},
        {"LumarokAsyncStatusCard failed", statusCardScene("common.retry", true),
         [](QmlSceneFixture& f) { setUiState(f, LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.failed"))); },
         {"Sync failed. Please try again later.", "Try again"}},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, which would otherwise name just the shared
        // line below.
        SCOPED_TRACE(c.name);
        QmlSceneFixture fixture;
        // Fatal for the whole test: a component that does not load also ends the rows after it,
        // while a failed EXPECT further down lets the loop go on.
        ASSERT_TRUE(fixture.loadComponent(c.qml)) << fixture.takeWarnings().join('\n').toStdString();
        // An empty std::function must not be called, since that throws std::bad_function_call.
        if (c.prepare)
            c.prepare(fixture);
        EXPECT_EQ(fixture.visibleTexts(), c.texts);
        QQuickItem* root = fixture.rootItem();
        // Several rows set no width or height, the wordmark for one with its maxHeight alone, so
        // this also catches a component that loads quietly but has no size of its own.
        EXPECT_GT(root->width(), 0);
        EXPECT_GT(root->height(), 0);
        // Checked last, so a warning raised by the state change in `prepare` counts as well as one
        // raised while loading.
        EXPECT_EQ(fixture.warnings(), QStringList());
    }
}

// The card has to take its size from its content and not from the column around it, both for a
// child of fixed size and for a text that sizes itself.
TEST(KitScene, GlassCardIs32PixelsLargerThanItsContentInAnyContainer)
{
    // One container is little wider than the card and one far wider: a card that stretched would
    // measure 300 and then 900 instead of 232 both times.
    for (const int containerWidth : {300, 900}) {
        SCOPED_TRACE(containerWidth);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(scene(
            "Column { width: " + QByteArray::number(containerWidth) + "\n"
            "  AppGlassCard { objectName: \"card\"; Rectangle { width: 200; height: 50; color: \"transparent\" } }\n"
            "  AppGlassCard { objectName: \"textCard\"; Text { id: label; objectName: \"label\"; text: \"Sized by its text\" } } }")));
        QQuickItem* card = fixture.findByObjectName(QStringLiteral("card"));
        ASSERT_NE(card, nullptr);
        // 200 + 32 wide, and 50 + 32 high below.
        EXPECT_EQ(card->width(), 232);
        EXPECT_EQ(card->height(), 82);
        QQuickItem* textCard = fixture.findByObjectName(QStringLiteral("textCard"));
        QQuickItem* label = fixture.findByObjectName(QStringLiteral("label"));
        ASSERT_NE(textCard, nullptr);
        ASSERT_NE(label, nullptr);
        // The text's size depends on the font, so it is measured instead of written as a number.
        // The comparison is exact, which means the card may not round a fractional text width.
        EXPECT_EQ(textCard->width(), label->implicitWidth() + 32);
        EXPECT_EQ(textCard->height(), label->implicitHeight() + 32);
    }
}

// Reads the same loaded scene in two languages. Nothing is loaded again in between, so the texts
// have to follow through their bindings, in the header as well as in a plain LocalizedText.
TEST(KitScene, TextsFollowTheLanguage)
{
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(scene(
        "Column { width: 600\n"
        "  LocalizedText { key: \"league.map.howling_abyss\" }\n"
        "  LumarokFeatureHeader { width: 600; titleKey: \"dashboard.match_detail.section.overview\";\n"
        "    subtitleKey: \"dashboard.match_detail.section.damage\" } }")));
    EXPECT_EQ(fixture.visibleTexts(), (QStringList{"Heulende Schlucht", "Überblick", "Schaden"}));
    fixture.setLocale(QStringLiteral("en"));
    EXPECT_EQ(fixture.visibleTexts(), (QStringList{"Howling Abyss", "Overview", "Damage"}));
}

// The four rows are all combinations of flag and action, and the slot is expected in the one row
// where both are there.
TEST(KitScene, HeaderShowsTheAccountSlotOnlyWithTheFlagAndAnAction)
{
    const struct {
        bool showsShellAccount;
        bool withAction;
        bool slotShown;
    } cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false},
        {false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.showsShellAccount << " action " << c.withAction);
        QmlSceneFixture fixture;
        lumarok::LumarokOpenAccountAction action;
        ASSERT_TRUE(fixture.loadComponent(scene(
            "LumarokFeatureHeader { width: 600; titleKey: \"dashboard.match_detail.section.overview\" }")));
        // The environment is looked up by engine, and each row has a fixture of its own, so the
        // values set in one row do not carry over to the next.
        auto* environment = lumarok::kit::shellEnvironment(fixture.engine());
        ASSERT_NE(environment, nullptr);
        // Outside a shell: no action, so no slot, whatever the flag.
        EXPECT_TRUE(environment->showsShellAccount());
        // The flag is already true here, so the missing slot comes from the missing action alone.
        EXPECT_EQ(fixture.findByObjectName(QStringLiteral("shellAccountSlot")), nullptr);

        // Both values change after the header was loaded, so the header has to react to them while
        // it is shown, and not just read them when it is built.
        environment->setShowsShellAccount(c.showsShellAccount);
        environment->setOpenAccount(c.withAction ? &action : nullptr);
        fixture.settle();
        // Compares presence with the expected value, so a slot that shows when it should not fails
        // just like one that is missing.
        EXPECT_EQ(fixture.findByObjectName(QStringLiteral("shellAccountSlot")) != nullptr, c.slotShown);
    }
}

// Every row shows the same failure, so title key and action alone decide about the button. Where
// there is one, a click on it must reach the action and leave the card's state as it was.
TEST(KitScene, StatusCardOffersRetryOnlyWithTitleAndActionAndARealClickCallsIt)
{
    const struct {
        QByteArray retryTitleKey;
        bool withAction;
        bool buttonShown;
    } cases[] = {
        {"common.retry", true, true},
        {"common.retry", false, false},
        {"", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key '" << c.retryTitleKey.constData() << "' action " << c.withAction);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(statusCardScene(c.retryTitleKey, c.withAction)));
        // A plain message and not a translation key: it has to appear word for word, whereas
        // "builds.sync.error.failed" in the first test appears as its translation.
        setUiState(fixture, LumarokAsyncUIState::failed(QStringLiteral("Netzwerkfehler: Zeitüberschreitung")));
        EXPECT_NE(fixture.findByText(QStringLiteral("Netzwerkfehler: Zeitüberschreitung")), nullptr);
        QQuickItem* retry = fixture.findByObjectName(QStringLiteral("statusCardRetry"));
        EXPECT_EQ(retry != nullptr, c.buttonShown);
        // No button is the expected result in three of the four rows, and a wrong one was already
        // recorded above. Going on to the next row also keeps a null item away from the click.
        if (!retry)
            continue;
        // Showing the failure must not call the action by itself; without this check the count of
        // 1 below could have come from somewhere other than the click.
        EXPECT_EQ(fixture.root()->property("retries").toInt(), 0);
        fixture.click(retry);
        // The click reaches the scene as an event, so the count is polled instead of read once.
        EXPECT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("retries").toInt() == 1; }));
        // The card leaves the state to its owner.
        EXPECT_EQ(fixture.root()->findChild<QObject*>(QStringLiteral("card"))->property("uiState").value<LumarokAsyncUIState>(),
                  LumarokAsyncUIState::failed(QStringLiteral("Netzwerkfehler: Zeitüberschreitung")));
    }
}

// Uses the text under the card as a gauge: with a spacing of 0, its y is the space that the card
// takes up in the column.
TEST(KitScene, IdleStatusCardTakesNoSpace)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "Column { objectName: \"stack\"; spacing: 0\n"
        "  LumarokAsyncStatusCard { objectName: \"card\" }\n"
        "  Text { text: \"Below\" } }")));
    QQuickItem* below = fixture.findByText(QStringLiteral("Below"));
    ASSERT_NE(below, nullptr);
    // No state has been set yet, so this covers the state in which a card starts; the change back
    // to idle is checked at the end.
    EXPECT_EQ(below->y(), 0);
    // The column places its children when the window polishes it, on a frame of its own.
    setUiState(fixture, LumarokAsyncUIState::loading());
    EXPECT_TRUE(fixture.waitUntil([&] { return below->y() > 32; })) << below->y();
    // The space must also be given back after the card has been shown, not merely left free at the
    // start.
    setUiState(fixture, LumarokAsyncUIState::idle());
    EXPECT_TRUE(fixture.waitUntil([&] { return below->y() == 0; })) << below->y();
}

// Every component together on the window background, as a page would show them. With
// LUMAROK_SCENE_SHOTS set to a folder, the scene is saved there as a PNG for a look.
TEST(KitScene, GalleryOfTheKitLoadsWithoutWarnings)
{
    QmlSceneFixture fixture;
    lumarok::LumarokOpenAccountAction action;
    // Set before loading, so the header is built with the action in place; the account slot test
    // covers the other order.
    lumarok::kit::shellEnvironment(fixture.engine())->setOpenAccount(&action);
    ASSERT_TRUE(fixture.loadComponent(scene(
        "import QtQuick.Layouts\n"
        "LumarokAppBackground { width: 1024; height: 622\n"
        "  ColumnLayout { x: 32; y: 24; width: 960; spacing: 18\n"
        "    RowLayout { spacing: 16\n"
        "      LumarokWordmarkView { maxHeight: 34 }\n"
        "      Item { Layout.fillWidth: true }\n"
        "      LumarokHeaderAccountButton { text: \"Summoner#EUW\" } }\n"
        "    LumarokFeatureHeader { Layout.fillWidth: true; titleKey: \"dashboard.match_detail.section.overview\";\n"
        "      subtitleKey: \"dashboard.match_history.lcu_only_hint\";\n"
        "      trailing: Component { RowLayout { spacing: 8\n"
        "        LumarokToolbarIconButton { symbol: \"qrc:/resources/images/checkmark.circle.fill.svg\" }\n"
        "        LumarokToolbarIconButton { text: \"+\" } } } }\n"
        "    RowLayout { spacing: 16\n"
        "      LumarokAsyncStatusCard { objectName: \"loadingCard\"; loadingTitleKey: \"common.loading\" }\n"
        "      LumarokAsyncStatusCard { objectName: \"successCard\" }\n"
        "      LumarokAsyncStatusCard { objectName: \"failedCard\"; retryTitleKey: \"common.retry\"; retryAction: function() {} } }\n"
        "    RowLayout { spacing: 16\n"
        "      AppGlassCard { ColumnLayout { spacing: 8\n"
        "        LocalizedText { key: \"league.map.summoners_rift\"; color: LumarokPalette.textPrimary; font.pixelSize: 15 }\n"
        "        LocalizedText { key: \"league.queue.ranked_solo\"; color: LumarokPalette.textSecondary; font.pixelSize: 11 }\n"
        "        RowLayout { spacing: 10\n"
        "          LumarokGoldButton { text: L.t(\"common.retry\") }\n"
        "          LumarokGhostButton { text: \"Details\" } } } }\n"
        "      CrystalGlassBackground { Layout.preferredWidth: 220; Layout.preferredHeight: 110; fillOpacity: 0.4 } }\n"
        "    CrystalOrnamentView { Layout.preferredWidth: 520; style: CrystalOrnamentView.Hero } } }"),
        QSize(1024, 622)));
    // Sets the states by name because setUiState knows just the one called "card". One settle
    // after the loop then serves all three cards.
    for (const auto& [name, state] : {std::pair{"loadingCard", LumarokAsyncUIState::loading()},
                                      std::pair{"successCard", LumarokAsyncUIState::success(QStringLiteral("12 builds synced"))},
                                      std::pair{"failedCard", LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.failed"))}}) {
        QObject* card = fixture.root()->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(card, nullptr);
        card->setProperty("uiState", QVariant::fromValue(state));
    }
    fixture.settle();
    EXPECT_NE(fixture.findByText(QStringLiteral("Sync failed. Please try again later.")), nullptr);
    // The flag is left at its initial true, so the action set above is enough for the slot to
    // appear.
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("shellAccountSlot")), nullptr);
    fixture.saveShot(QStringLiteral("kit-gallery.png"));
}

// At twice the design size the end dots double while the strokes keep 1 and 1.2 px.
TEST(KitScene, OrnamentScalesItsDotsButNotItsLines)
{
    QmlSceneFixture fixture;
    // Sets the width alone. 1040 is twice the design width of 520, so the height has to follow
    // from it: 56, twice 28.
    ASSERT_TRUE(fixture.loadComponent(scene("CrystalOrnamentView { width: 1040 }"), QSize(1040, 56)));
    EXPECT_EQ(fixture.rootItem()->height(), 56);
    QList<double> strokeWidths;
    double dotRadius = 0;
    // Reads the geometry from the live objects instead of from pixels. The classes are matched by
    // name, so renaming CrystalOrnamentLayout or its dotRadius leaves the radius at 0 and fails
    // the check below.
    for (QObject* object : fixture.root()->findChildren<QObject*>()) {
        if (object->inherits("lumarok::CrystalOrnamentLayout"))
            dotRadius = object->property("dotRadius").toDouble();
        // A path with a fully transparent stroke draws no line, so its width is left out of the
        // list.
        if (object->inherits("QQuickShapePath") && object->property("strokeColor").value<QColor>().alpha() > 0)
            strokeWidths.append(object->property("strokeWidth").toDouble());
    }
    // Twice the 2.5 of the design size.
    EXPECT_EQ(dotRadius, 5);
    // Compared in the order in which findChildren returns the paths, so reordering them in the
    // component fails here even when the widths are the same.
    EXPECT_EQ(strokeWidths, (QList<double>{1, 1, 1.2}));
}

// An ordinary card (400 x 200) on the window's background, drawn with its sheen and
// without: the sheen lights the upper-left corner inside the card (to its edges) and
// fades along the diagonal, leaves the other half and every pixel outside the rounded
// corner as they were, and is drawn without a layer or a texture of the card's size.
TEST(KitScene, TheGlassSheenLightsACardsUpperLeftInsideItsRoundedEdge)
{
    // Grabs one scene twice, with the sheen shown and hidden. Background, fill and edge are the
    // same in both pictures, so the difference at a point is what the sheen adds there.
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene("Rectangle { width: 480; height: 240; color: LumarokPalette.background\n"
                                            "  AppGlassCard { objectName: \"card\"; x: 40; y: 20; width: 400; height: 200 } }"),
                                      QSize(480, 240)));
    QQuickItem* card = fixture.findByObjectName(QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    QQuickItem* sheen = nullptr;
    for (QQuickItem* item : card->findChildren<QQuickItem*>())
        if (item->objectName() == QLatin1String("glassSheen"))
            sheen = item;
    // Stops here if the card has no item of that name, since the sheen is switched off through
    // this pointer below.
    ASSERT_NE(sheen, nullptr);
    fixture.settle();
    const QImage with = fixture.grab();
    fixture.saveShot(QStringLiteral("glass-card-sheen.png"));
    sheen->setVisible(false);
    // The hidden sheen has to be gone from the drawn frame before the second grab, or both
    // pictures would be alike and every lift 0.
    fixture.settle();
    const QImage without = fixture.grab();
    // How much the sheen lightens a point of the card (its green, the fill's darkest).
    const auto lift = [&](QPoint inCard) {
        // From the card's coordinates to the window's, by the x and y given to the card in the
        // scene: {4, 4} is read at (44, 24), and {-1, 40} at (39, 60), just left of the card.
        // Moving the card means changing this offset too.
        const QPoint p = inCard + QPoint(40, 20);
        return with.pixelColor(p).green() - without.pixelColor(p).green();
    };
    // Lifts are steps of an 8-bit colour channel, from 0 to 255.
    EXPECT_GE(lift({4, 4}), 12) << "at the upper-left corner";
    // x is 0, the card's outermost column of pixels: a sheen that was inset from the edge would
    // fail here and on the top edge below.
    EXPECT_GE(lift({0, 40}), 8) << "on the left edge";
    EXPECT_GE(lift({40, 0}), 8) << "on the top edge";
    // Fading along the diagonal to nothing before the card's middle.
    const QPoint diagonal[] = {{4, 4}, {40, 20}, {80, 40}, {120, 60}, {160, 80}};
    // Starts at 1 because each point is compared with the one before it. The fall is strict, so
    // two neighbours with the same lift fail as well.
    for (std::size_t i = 1; i < std::size(diagonal); ++i)
        EXPECT_LT(lift(diagonal[i]), lift(diagonal[i - 1])) << "at " << diagonal[i].x() << "," << diagonal[i].y();
    // The falling order alone would also accept a lift of 0 or less at this point; the sheen still
    // has to be visible here.
    EXPECT_GT(lift({80, 40}), 0);
    // A point just past the middle, two near the right-hand corners and one near the middle of the
    // lower edge. A difference of one step is let through as rounding.
    for (const QPoint untouched : {QPoint(240, 120), QPoint(395, 4), QPoint(395, 195), QPoint(200, 195)})
        EXPECT_LE(std::abs(lift(untouched)), 1) << "at " << untouched.x() << "," << untouched.y();
    // Outside the card's rounded corner and beside its edges the page is as it was.
    for (const QPoint outside : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(-1, 40), QPoint(40, -1)})
        EXPECT_LE(std::abs(lift(outside)), 1) << "at " << outside.x() << "," << outside.y();
    // Each texture found under the card is reported with its size as a failure of its own, and
    // since ADD_FAILURE does not return, one run lists them all.
    for (const auto& texture : testsupport::offscreenTextures(card))
        ADD_FAILURE() << texture.what.toStdString() << " (" << texture.size.width() << " x " << texture.size.height() << ")";
}

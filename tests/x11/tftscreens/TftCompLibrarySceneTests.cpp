// The TFT composition library screen with its set cards in a real Qt Quick scene: it
// loads without QML warnings and shows its texts; a card's load button asks first, and
// confirming activates the set; creating a set opens its card; every card's buttons end
// at its right edge; the load confirmation and the editor's sheet own the keyboard.

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include <QClipboard>
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>

#include <QQmlContext>
#include <QQuickItem>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUTftPlannerRecord.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/core/AppStringCatalog.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/PasteWays.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/WideTexts.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

class TftLibraryScene : public tfttest::SyncFixture {
protected:
    TftLibraryScene()
    {
        tftscreens::registerTypes();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        TftLocalSet set;
        set.id = "S";
        set.name = "Reroll Nights";
        set.comps = {tfttest::comp("A"), tfttest::comp("B")};
        set.comps[0].traits = {{std::nullopt, "Duelist"}, {std::nullopt, "Mage"}};
        store->upsertSet(set);
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &catalogs.tftItems,
                                                    &catalogs.champions});
        coordinator->startUp();
        services.tftCompCoordinator = coordinator.get();
        services.makeTftSetBuilder = [this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        };
        scene.engine().rootContext()->setContextProperty(QStringLiteral("testServices"), &services);
    }
    ~TftLibraryScene() override { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    bool shows(const QString& text) const { return scene.visibleTexts().contains(text); }

    // The library page named "library", 20 inside a window of `size` on every side, so that
    // it follows the window's width.
    bool loadLibraryFollowingTheWidth(QSize size)
    {
        return scene.loadComponent(QStringLiteral("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                                  "LumarokAppBackground { width: %1; height: %2\n"
                                                  " TftCompLibraryView { objectName: 'library'; x: 20; y: 20;"
                                                  " width: parent.width - 40; services: testServices } }")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toUtf8(),
                                   size);
    }

    // The library page, 760 wide, named "library".
    bool loadLibrary()
    {
        return scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                   "LumarokAppBackground { width: 800; height: 640\n"
                                   " TftCompLibraryView { objectName: 'library'; x: 20; y: 20; width: 760;"
                                   "  services: testServices } }",
                                   QSize(800, 640));
    }

    testsupport::StaticFileServer mirror;
    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    ShellServices services;
    // The account's world of the whole shell, for a test that loads it.
    std::unique_ptr<shelltest::AccountWorld> world;
    QmlSceneFixture scene;
};

} // namespace

TEST_F(TftLibraryScene, LoadThenConfirmActivatesTheSet)
{
    ASSERT_TRUE(loadLibrary());
    for (const char* text : {"TFT SETS", "Create set", "Reroll Nights", "2 comps", "Load"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(shows("Loaded set")); // no active set summary stored
    scene.saveShot("tft-library.png");

    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Comp A"); }));
    EXPECT_TRUE(shows(QString::fromUtf8("Duelist · Mage")));
    EXPECT_TRUE(shows("Import"));
    EXPECT_TRUE(shows("Edit"));
    scene.saveShot("tft-library-expanded.png");

    scene.click(scene.findByObjectName("tftSetLoad:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Load set?"); }));
    EXPECT_TRUE(shows("2 comps will be written into the League client's TFT team planner."
                      " They replace the teams the app made there for this TFT set; your own teams stay."));
    scene.saveShot("tft-library-confirm.png");
    scene.click(scene.findByObjectName("tftConfirmLoad"));
    ASSERT_TRUE(scene.waitUntil([&] { return coordinator->activeSetId() == std::optional<std::string>("S"); }));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Loaded set") && shows("Reload"); }));
    EXPECT_TRUE(shows("ACTIVE"));
    EXPECT_FALSE(shows("Load set?"));
}

// The load confirmation and the composition editor's sheet, each opened by keys and by a
// click in German: the focus is inside (the confirmation's on Cancel), Tab and Shift+Tab
// stay inside, Escape closes it and the focus returns to its opener. Tab and Space pressed
// inside the confirmation (Cancel, after a round over Load) leave every stored set as it
// was and load none.
TEST_F(TftLibraryScene, TheLoadConfirmationAndTheEditorSheetOwnTheKeys)
{
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetNewComp:S") != nullptr; }));
    const auto storedBefore = store->loadSets();
    const struct {
        const char* popup;
        const char* opener;
        testsupport::OpenedBy by;
        const char* firstFocus;
    } cases[] = {
        {"tftLoadConfirmation", "tftSetLoad:S", testsupport::OpenedBy::keys, "tftConfirmCancel"},
        {"tftLoadConfirmation", "tftSetLoad:S", testsupport::OpenedBy::click, "tftConfirmCancel"},
        {"tftEditorSheet", "tftSetNewComp:S", testsupport::OpenedBy::keys, "tftEditorNameField"},
        {"tftEditorSheet", "tftSetNewComp:S", testsupport::OpenedBy::click, "tftEditorNameField"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + testsupport::nameOf(c.by));
        QQuickItem* opener = scene.findByObjectName(QString::fromLatin1(c.opener));
        testsupport::openFrom(scene, opener, c.by);
        testsupport::expectPopupOwnsTheKeys(scene, QString::fromLatin1(c.popup), opener,
                                            QString::fromLatin1(c.firstFocus));
        EXPECT_FALSE(coordinator->isEditorPresented());
    }
    EXPECT_FALSE(coordinator->activeSetId());

    // By keys, as a user walks to the buttons: Tab to Load, Tab back to Cancel, Space.
    QQuickItem* load = scene.findByObjectName("tftSetLoad:S");
    testsupport::openFrom(scene, load, testsupport::OpenedBy::keys);
    QQuickItem* confirmation = testsupport::awaitOpenPopup(scene, "tftLoadConfirmation");
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmCancel")->hasActiveFocus(); }));
    scene.saveShot("tft-load-confirmation-by-keys-de.png");
    testsupport::KeyArrivals keys(scene.window());
    testsupport::pressAndAwait(scene, keys, {XK_Tab});
    EXPECT_TRUE(scene.findByObjectName("tftConfirmLoad")->hasActiveFocus());
    testsupport::pressAndAwait(scene, keys, {XK_Tab});
    EXPECT_TRUE(scene.findByObjectName("tftConfirmCancel")->hasActiveFocus());
    testsupport::pressAndAwait(scene, keys, {XK_space});
    ASSERT_TRUE(scene.waitUntil([&] { return !testsupport::openPopupItem(scene, "tftLoadConfirmation"); }));
    EXPECT_TRUE(scene.waitUntil([&] { return load->hasActiveFocus(); }));
    EXPECT_EQ(store->loadSets(), storedBefore);
    EXPECT_FALSE(coordinator->activeSetId());
}

// By keys: a set loaded by its confirmation leaves the focus on "Reload", which took the
// place of "Load"; a composition imported into a set by its button (which the emptied field
// then disables) and saved in its sheet leaves it on the set's import field beside the
// button. Each focus shows its mark.
TEST_F(TftLibraryScene, KeyActionsLeaveTheFocusMarkedWhereTheUserActed)
{
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetImportField:S") != nullptr; }));

    testsupport::openFrom(scene, scene.findByObjectName("tftSetLoad:S"), testsupport::OpenedBy::keys);
    ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftLoadConfirmation"), nullptr);
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmCancel")->hasActiveFocus(); }));
    scene.pressChord({XK_Tab});
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmLoad")->hasActiveFocus(); }));
    scene.pressChord({XK_space});
    ASSERT_TRUE(scene.waitUntil([&] { return coordinator->activeSetId() == std::optional<std::string>("S"); }));
    EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
    QQuickItem* reload = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] { return (reload = scene.findByObjectName("tftSetReload:S")) && reload->hasActiveFocus(); }))
        << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
    EXPECT_TRUE(testsupport::focusLandsMarked(scene, reload));

    coordinator->setImportURLText(QStringLiteral(R"({"name":"Night Watch","units":[{"championKey":"TFT13_Jinx"}]})"));
    QQuickItem* import = scene.findByObjectName("tftSetImport:S");
    ASSERT_TRUE(scene.waitUntil([&] { return import->isEnabled(); }));
    testsupport::openFrom(scene, import, testsupport::OpenedBy::keys);
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return coordinator->isEditorPresented() && scene.findByObjectName("tftEditorSave");
    }));
    ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftEditorSheet"), nullptr);
    QQuickItem* save = scene.findByObjectName("tftEditorSave");
    ASSERT_TRUE(scene.waitUntil([&] { return save->isEnabled(); }));
    save->forceActiveFocus(Qt::TabFocusReason);
    scene.pressChord({XK_space});
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return !coordinator->isEditorPresented() && !testsupport::openPopupItem(scene, "tftEditorSheet");
    }));
    EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
    const auto set = store->findSet("S");
    ASSERT_TRUE(set);
    EXPECT_TRUE(std::any_of(set->comps.begin(), set->comps.end(),
                            [](const TftCompSnapshot& comp) { return comp.name == "Night Watch"; }));
    EXPECT_FALSE(import->isEnabled());
    QQuickItem* field = scene.findByObjectName("tftSetImportField:S");
    ASSERT_TRUE(scene.waitUntil([&] { return field->hasActiveFocus(); }))
        << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
    EXPECT_TRUE(testsupport::focusLandsMarked(scene, field));
}

// Controls that disable themselves when pressed by keys hand the focus on, marked, to the
// other control of their pair: "Erstellen", once the name field clears, to the field; the
// editor's star steps at their ends to the other step (+ at three stars to −, − at one to
// +); a step before its end keeps the focus.
TEST_F(TftLibraryScene, ControlsThatDisableThemselvesByKeysHandTheFocusToTheirPair)
{
    TftLocalSet set = *store->findSet("S");
    TftCompUnitSnapshot unit;
    unit.championKey = "TFT13_Jinx";
    unit.starLevel = 2;
    set.comps[0].units = {unit};
    store->upsertSet(set);
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    // The focus comes to the control named, in view, with its mark.
    const auto expectFocusOn = [&](const char* name) {
        SCOPED_TRACE(name);
        QQuickItem* target = nullptr;
        ASSERT_TRUE(scene.waitUntil([&] { return (target = scene.findByObjectName(name)) && target->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
        EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
        EXPECT_TRUE(testsupport::comesIntoView(scene, target));
        EXPECT_TRUE(testsupport::focusLandsMarked(scene, target));
    };

    const std::size_t sets = store->loadSets().size();
    ASSERT_TRUE(testsupport::focusAsByTab(scene, scene.findByObjectName("tftNewSetName")));
    scene.typeText(QStringLiteral("Neues Set"));
    scene.pressChord({XK_Tab});
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCreateSet")->hasActiveFocus(); }));
    scene.pressChord({XK_space});
    ASSERT_TRUE(scene.waitUntil([&] { return store->loadSets().size() == sets + 1; }));
    EXPECT_FALSE(scene.findByObjectName("tftCreateSet")->isEnabled());
    expectFocusOn("tftNewSetName");

    scene.click(scene.findByObjectName("tftSetExpand:S"));
    QQuickItem* edit = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] { return (edit = scene.findByObjectName("tftCompEdit:A")) != nullptr; }));
    scene.click(edit);
    ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftEditorSheet"), nullptr);
    QQuickItem* plus = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] { return (plus = scene.findByObjectName("tftEditorStarStep:0:1")) != nullptr; }));
    ASSERT_TRUE(testsupport::focusAsByTab(scene, plus));
    const auto stars = [&] { return scene.findByObjectName("tftEditorStars:0")->property("text").toString().size(); };
    const struct {
        int stars;
        const char* focusOn;
    } presses[] = {{3, "tftEditorStarStep:0:-1"}, {2, "tftEditorStarStep:0:-1"}, {1, "tftEditorStarStep:0:1"}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.stars);
        // A step of its own: past the double-click interval after the last one.
        scene.pausePastADoubleClick();
        scene.pressChord({XK_space});
        ASSERT_TRUE(scene.waitUntil([&] { return stars() == press.stars; })) << stars();
        expectFocusOn(press.focusOn);
    }
}

// A set's delete button pressed by keys, then the same key again 150 ms later, as a user
// presses who thinks the first did not take (Return twice, Space twice, in German): the
// first deletes the set, and the focus that stands in for its button is not the next
// set's delete button, which moved up into its place: the second deletes nothing. Each
// stop is a control.
TEST_F(TftLibraryScene, ASetDeletedByKeysLeavesTheSameKeyAgainNoSetToDelete)
{
    for (const char* id : {"T", "U", "V"}) {
        TftLocalSet set;
        set.id = id;
        set.name = std::string("Set ") + id;
        set.comps = {tfttest::comp(std::string("C") + id)};
        store->upsertSet(set);
    }
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    for (const unsigned long key : {XK_Return, XK_space}) {
        SCOPED_TRACE(key == XK_Return ? "Return twice" : "Space twice");
        const std::size_t before = store->loadSets().size();
        const std::string gone = store->loadSets().front().id;
        QQuickItem* trash = scene.findByObjectName(QStringLiteral("tftSetDelete:") + QString::fromStdString(gone));
        ASSERT_NE(trash, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(scene, trash));
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        scene.pressChord({key});
        ASSERT_TRUE(scene.waitUntil([&] {
            settle();
            return store->loadSets().size() == before - 1 && !scene.findByObjectName(
                QStringLiteral("tftSetDelete:") + QString::fromStdString(gone));
        }));
        scene.settle();
        EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
        QQuickItem* focus = scene.window()->activeFocusItem();
        EXPECT_FALSE(focus && focus->objectName().startsWith(QStringLiteral("tftSetDelete:")))
            << "the focus is on " << testsupport::describeItem(focus);
        const auto setsAfterFirst = store->loadSets();
        scene.waitUntil([&] { return sinceFirst.elapsed() >= 150; });
        scene.pressChord({key});
        settle();
        scene.settle();
        settle();
        EXPECT_EQ(store->loadSets(), setsAfterFirst);
        EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
    }
}

// The set card's name is a Tab stop with the kit's mark; Return folds and unfolds the set
// as Space does.
TEST_F(TftLibraryScene, TheSetsNameIsMarkedAndFoldsTheSetByReturnAndSpace)
{
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    QQuickItem* name = scene.findByObjectName("tftSetExpand:S");
    ASSERT_NE(name, nullptr);
    const auto expanded = [&] {
        QQuickItem* body = scene.findByObjectName("tftSetBody:S");
        return body && body->isVisible();
    };
    ASSERT_FALSE(expanded());
    ASSERT_TRUE(testsupport::focusAsByTab(scene, name));
    EXPECT_TRUE(testsupport::focusLandsMarked(scene, name));
    const struct {
        unsigned long key;
        bool expanded;
    } presses[] = {{XK_Return, true}, {XK_Return, false}, {XK_KP_Enter, true}, {XK_space, false}};
    for (const auto& press : presses) {
        // Each a press of its own, past the double-click interval of the last (within it the
        // one-press rule swallows the same key again).
        scene.pausePastADoubleClick();
        scene.pressChord({press.key});
        EXPECT_TRUE(scene.waitUntil([&] { return expanded() == press.expanded; })) << press.key;
        EXPECT_TRUE(name->hasActiveFocus());
    }
}

// The composition editor opened by Return, on "Neue Komposition" or on a composition's
// edit button (also one whose note, stored past the notes limit, opens cut): its first
// focus is the name, and Return again 150 ms later (a user who thinks the first did not
// take) saves nothing, since nothing changed: the store keeps its sets as they were and
// the sheet stays open. Escape then cancels it as before.
TEST_F(TftLibraryScene, ReturnTwiceOnTheOpenerOfTheEditorSavesNothing)
{
    auto set = store->findSet("S");
    ASSERT_TRUE(set);
    set->comps.push_back(tfttest::comp("L", "Long notes"));
    set->comps.back().notes = std::string(tftCompNotesLimit + 300, 'n');
    store->upsertSet(*set);
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompEdit:L") != nullptr; }));
    // The start's uploads answered first.
    settle();
    scene.settle();
    const auto storedBefore = store->loadSets();
    for (const char* opener : {"tftSetNewComp:S", "tftCompEdit:A", "tftCompEdit:L"}) {
        SCOPED_TRACE(opener);
        QQuickItem* button = scene.findByObjectName(QString::fromLatin1(opener));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(scene, button));
        scene.pressChord({XK_Return});
        ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftEditorSheet"), nullptr);
        QQuickItem* name = nullptr;
        ASSERT_TRUE(scene.waitUntil([&] { return (name = scene.findByObjectName("tftEditorNameField")) && name->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
        scene.pauseAsAUser(150);
        scene.pressChord({XK_Return});
        settle();
        scene.settle();
        EXPECT_TRUE(coordinator->isEditorPresented());
        EXPECT_NE(testsupport::openPopupItem(scene, "tftEditorSheet"), nullptr);
        EXPECT_EQ(store->loadSets(), storedBefore);

        scene.pressChord({XK_Escape});
        ASSERT_TRUE(scene.waitUntil([&] {
            settle();
            return !coordinator->isEditorPresented() && !testsupport::openPopupItem(scene, "tftEditorSheet");
        }));
        EXPECT_EQ(store->loadSets(), storedBefore);
    }
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

// A click-opened editor's first focus is the composition's name, its default name
// selected: a name typed there with its spaces takes the default name's place, and the
// sheet stays open.
TEST_F(TftLibraryScene, TypingANameInAClickOpenedEditorNeverCancelsIt)
{
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetNewComp:S") != nullptr; }));
    scene.click(scene.findByObjectName("tftSetNewComp:S"));
    ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftEditorSheet"), nullptr);
    QQuickItem* field = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] { return (field = scene.findByObjectName("tftEditorNameField")) && field->hasActiveFocus(); }))
        << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
    EXPECT_FALSE(field->property("text").toString().isEmpty());
    EXPECT_EQ(field->property("selectedText"), field->property("text"));
    scene.typeText(QStringLiteral(" Late Game "));
    EXPECT_TRUE(scene.waitUntil([&] { return field->property("text").toString() == QStringLiteral(" Late Game "); }))
        << field->property("text").toString().toStdString();
    EXPECT_TRUE(coordinator->isEditorPresented());
    EXPECT_TRUE(field->hasActiveFocus());
}

// The shell's keyboard walk over My Builds' TFT tab with a set of compositions unfolded,
// in German at the window's least size: from the first sidebar row, Tab goes through the
// sidebar, the header and every control of the library, the set's card and each
// composition's row until the focus comes back, every stop in view with its mark painted,
// no control missed; Shift+Tab walks as many stops back.
TEST_F(TftLibraryScene, TheShellsKeyboardWalkOverASetWithCompositions)
{
    shell::registerTypes();
    world = std::make_unique<shelltest::AccountWorld>();
    services.makeAccountCollaborators = [this] { return world->collaborators(); };
    services.localeManager = &scene.localeManager();
    services.runner = &world->time.runner;
    scene.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                    "MainShellView { width: 1024; height: 622 }",
                                    QSize(1024, 622)));
    auto* shellModel = scene.root()->property("model").value<MainShellModel*>();
    ASSERT_NE(shellModel, nullptr);
    shellModel->select(AppSection::myBuilds);
    QQuickItem* tftTab = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] { return (tftTab = scene.findByText(QStringLiteral("TFT-Teams"))) != nullptr; }));
    scene.click(tftTab);
    QQuickItem* expand = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] { return (expand = scene.findByObjectName("tftSetExpand:S")) && expand->isVisible(); }));
    scene.settle();
    scene.click(expand);
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompEdit:B") != nullptr; }));
    scene.settle();
    const auto stops = testsupport::expectKeyboardRound(scene, scene.rootItem(),
                                                        scene.findByObjectName("sidebarRow_dashboard"),
                                                        {QStringLiteral("tftItemSuggestions")}, 160);
    EXPECT_GT(stops.size(), 20);
    scene.saveShot(QStringLiteral("keyboard-walk-MyBuildsTftFilled-de.png"));
}

namespace {

// A popup of the library walked by keys: the set card's button that opens it, and its name.
struct LibraryPopupWalk {
    const char* name;
    const char* opener;
    const char* popup;
};

class TftLibraryKeyboardWalk : public TftLibraryScene, public testing::WithParamInterface<LibraryPopupWalk> {};

const LibraryPopupWalk libraryPopupWalks[] = {
    {"LoadConfirmation", "tftSetLoad:S", "tftLoadConfirmation"},
    {"CompositionEditor", "tftSetNewComp:S", "tftEditorSheet"},
};

} // namespace

// Each popup of the library, opened by a click in German, walked by keys alone: it opens
// with the focus on one of its controls, Tab goes round its controls (each in view with its
// focus mark painted, none left out but an item search's suggestion rows) until the focus
// comes back, and Shift+Tab walks the same stops back. Nothing stored changes and no set is
// loaded.
TEST_P(TftLibraryKeyboardWalk, EveryControlIsATabStopInViewAndMarked)
{
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetNewComp:S") != nullptr; }));
    const auto storedBefore = store->loadSets();
    testsupport::openFrom(scene, scene.findByObjectName(QString::fromLatin1(GetParam().opener)),
                          testsupport::OpenedBy::click);
    testsupport::expectPopupRound(scene, QString::fromLatin1(GetParam().popup), {QStringLiteral("tftItemSuggestions")});
    scene.saveShot(QStringLiteral("keyboard-walk-%1-de.png").arg(QString::fromLatin1(GetParam().name)));
    EXPECT_EQ(store->loadSets(), storedBefore);
    EXPECT_FALSE(coordinator->activeSetId());
}

INSTANTIATE_TEST_SUITE_P(EveryPopup, TftLibraryKeyboardWalk, testing::ValuesIn(libraryPopupWalks),
                         [](const testing::TestParamInfo<LibraryPopupWalk>& info) { return info.param.name; });

TEST_F(TftLibraryScene, CreatingASetOpensItsCardAndEditOpensTheSheet)
{
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                    "LumarokAppBackground { width: 800; height: 640\n"
                                    " TftCompLibraryView { x: 20; y: 20; width: 760; services: testServices } }",
                                    QSize(800, 640)));
    scene.click(scene.findByObjectName("tftNewSetName"));
    scene.typeText("Late game");
    scene.click(scene.findByObjectName("tftCreateSet"));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Late game") && shows("This set has no comps yet."); }));

    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompEdit:A") != nullptr; }));
    scene.click(scene.findByObjectName("tftCompEdit:A"));
    ASSERT_TRUE(scene.waitUntil([&] { return coordinator->isEditorPresented(); }));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompEditor") != nullptr; }));
    EXPECT_EQ(coordinator->editingComp()->id, "A");
    scene.settle();
    scene.saveShot("tft-library-editor.png");
}

TEST_F(TftLibraryScene, TheDamageNoticeGoesWhenDismissed)
{
    // A second set that does not read: the notice shows beside what did.
    auto sets = QByteArray(*defaults.data(TftCompStore::setsKey));
    sets.chop(1);
    defaults.setData(TftCompStore::setsKey, sets + R"(,{"id":7}])");
    coordinator->startUp();
    ASSERT_TRUE(coordinator->libraryDamaged());
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                    "LumarokAppBackground { width: 800; height: 640\n"
                                    " TftCompLibraryView { x: 20; y: 20; width: 520; services: testServices } }",
                                    QSize(800, 640)));
    for (const char* locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        const bool german = locale == std::string("de");
        scene.setLocale(QString::fromLatin1(locale));
        ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftLibraryDamaged") != nullptr; }));
        auto* notice = scene.findByObjectName("tftLibraryDamaged");
        auto* text = scene.findByObjectName("tftLibraryDamagedText");
        ASSERT_NE(text, nullptr);
        // The whole notice is painted within its row of the card, in either language.
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(notice, QmlSceneFixture::sceneRect(notice)), QStringList());
        EXPECT_TRUE(text->property("text").toString().contains(german ? "Alles Lesbare wurde geladen"
                                                                      : "Everything readable was loaded"));
        EXPECT_TRUE(text->property("text").toString().contains("lumarok.tft.sets.library.unreadable"));
        EXPECT_TRUE(shows(german ? "Ausblenden" : "Dismiss"));
        EXPECT_TRUE(shows("Reroll Nights"));
        scene.saveShot(QStringLiteral("tft-library-damaged-%1.png").arg(QString::fromLatin1(locale)));
    }
    scene.click(scene.findByObjectName("tftLibraryDamagedDismiss"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftLibraryDamaged") == nullptr; }));
    EXPECT_FALSE(coordinator->libraryDamaged());
    // The next reads of the same damage do not bring it back.
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    scene.settle();
    EXPECT_EQ(scene.findByObjectName("tftLibraryDamaged"), nullptr);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// A team-planner code typed by hand, key by key, into a set's import field: the field
// holds every key and keeps the keyboard while the card around it changes (the import
// button follows the text, the set is loaded, uploaded, and another set joins the list
// before it), also after Select all and Backspace and typing again.
TEST_F(TftLibraryScene, TheImportFieldKeepsEveryTypedKeyAndTheKeyboard)
{
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary());
    auto* viewModel = scene.findByObjectName("library")->property("viewModel").value<QObject*>();
    ASSERT_NE(viewModel, nullptr);
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetImportField:S") != nullptr; }));
    const QPointer<QQuickItem> field = scene.findByObjectName("tftSetImportField:S");
    const QPointer<QQuickItem> importButton = scene.findByObjectName("tftSetImport:S");
    scene.click(field);
    ASSERT_TRUE(scene.waitUntil([&] { return field->hasActiveFocus(); }));
    EXPECT_FALSE(importButton->isEnabled());

    // What else happens to the card while the user types, after the key of that place.
    const std::map<int, std::pair<const char*, std::function<void()>>> meanwhile = {
        {4, {"the set is loaded", [&] { coordinator->activateSet(*store->findSet("S"), false); }}},
        {8, {"the set is uploaded", [&] { QMetaObject::invokeMethod(viewModel, "shareSet", Q_ARG(QString, "S")); }}},
        {12, {"another set comes before it", [&] {
                  TftLocalSet other;
                  other.id = "T";
                  other.name = "Fast 8";
                  store->saveSets({other, *store->findSet("S")});
                  QMetaObject::invokeMethod(viewModel, "reloadSets");
              }}},
    };
    const QString code = QStringLiteral("02001002003004005006TFTSet13");
    const auto typeKeyByKey = [&](bool withChanges) {
        for (int i = 0; i < code.size(); ++i) {
            SCOPED_TRACE(i);
            scene.typeText(code.mid(i, 1));
            scene.waitUntil([&] { return !field || field->property("text") == code.left(i + 1); });
            ASSERT_TRUE(field) << "the field was made anew after typing " << code.left(i + 1).toStdString();
            ASSERT_EQ(field->property("text").toString().toStdString(), code.left(i + 1).toStdString());
            ASSERT_TRUE(field->hasActiveFocus());
            const auto change = meanwhile.find(i);
            if (withChanges && change != meanwhile.end()) {
                SCOPED_TRACE(change->second.first);
                change->second.second();
                settle();
                scene.settle();
                ASSERT_TRUE(field) << "the field was made anew";
                ASSERT_TRUE(field->hasActiveFocus());
                EXPECT_EQ(field->property("text").toString().toStdString(), code.left(i + 1).toStdString());
            }
        }
        EXPECT_EQ(coordinator->importURLText().toStdString(), code.toStdString());
        EXPECT_TRUE(importButton->isEnabled());
    };
    typeKeyByKey(true);
    if (HasFatalFailure())
        return;
    // The changes reached the card and the list.
    EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    EXPECT_TRUE(shows("AKTIV"));
    EXPECT_TRUE(shows("Fast 8"));
    EXPECT_NE(viewModel->property("syncStatusKind").toString().toStdString(), "idle"); // the upload ran
    scene.saveShot("tft-import-typed-de.png");

    scene.pressChord({XK_Control_L, XK_a});
    scene.pressChord({XK_BackSpace});
    ASSERT_TRUE(scene.waitUntil([&] { return !field || field->property("text").toString().isEmpty(); }));
    ASSERT_TRUE(field) << "the field was made anew";
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(coordinator->importURLText().isEmpty());
    EXPECT_FALSE(importButton->isEnabled());

    typeKeyByKey(false);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// The import field and a text of about 1 MiB. A composition JSON of 1,000,000 characters,
// pasted with Ctrl+V, Shift+Insert or the middle button, goes to the coordinator whole: the
// field's own text stays empty and the field names the text's length instead; by keys
// its clear button comes after "Import"; "Import" imports it, and the line that names the composition (one long word) wraps inside the
// card. A JSON of 3 MB and a text of 700,309 characters that are 1.4 MB of UTF-8 are
// refused as they arrive, with a line that names the limit, and the field keeps what it had.
TEST_F(TftLibraryScene, ATextOfOneMebibyteStaysOutOfTheImportFieldAndImportsWhole)
{
    ASSERT_TRUE(loadLibrary());
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetImportField:S") != nullptr; }));
    QQuickItem* field = scene.findByObjectName("tftSetImportField:S");
    auto* summary = field->findChild<QQuickItem*>(QStringLiteral("longTextSummary"));
    ASSERT_NE(summary, nullptr);
    const QString name = QString(static_cast<qsizetype>(tftCompNameLimit), u'W');
    const auto json = [&](qsizetype size) {
        const QString head = QStringLiteral(R"({"name":"%1","units":[{"championKey":"TFT13_Jinx"}],"padding":")").arg(name);
        const QString tail = QStringLiteral(R"("})");
        return head + QString(size - head.size() - tail.size(), u'x') + tail;
    };
    const auto pastes = testsupport::pasteWays(scene, field, /*replacing=*/true);

    const QString kept = QStringLiteral("02001");
    const QString refusal = QStringLiteral("The text is too large to import (at most 1 MiB) and was not put into the field.");
    const std::pair<const char*, QString> refused[] = {
        {"a JSON of 3 MB", json(3'000'000)},
        {"700,309 characters, 1.4 MB of UTF-8", QString(700'309, u'\u00e4')},
    };
    for (const auto& [what, text] : refused) {
        SCOPED_TRACE(what);
        coordinator->setImportURLText(kept);
        coordinator->setImportState({});
        scene.settle();
        ASSERT_FALSE(shows(refusal));
        pastes[0].paste(text);
        ASSERT_TRUE(scene.waitUntil([&] { return shows(refusal); }))
            << scene.visibleTexts().filter("large").join("|").toStdString();
        scene.settle();
        EXPECT_EQ(field->property("text").toString(), kept);
        EXPECT_EQ(coordinator->importURLText(), kept);
        scene.saveShot("tft-import-refused-too-large.png");
        // A text the field takes afterwards ends the line.
        const QString taken = QStringLiteral("02002");
        pastes[0].paste(taken);
        ASSERT_TRUE(scene.waitUntil([&] { return coordinator->importURLText() == taken && !shows(refusal); }))
            << coordinator->importURLText().toStdString();
    }

    const QString large = json(1'000'000);
    for (const auto& paste : pastes) {
        SCOPED_TRACE(paste.way);
        coordinator->setImportURLText(QString());
        scene.settle();
        paste.paste(large);
        ASSERT_TRUE(scene.waitUntil([&] { return coordinator->importURLText() == large && summary->isVisible(); }))
            << coordinator->importURLText().size();
        scene.settle();
        EXPECT_EQ(field->property("text").toString(), QString());
        EXPECT_EQ(summary->property("text").toString(), QStringLiteral("Text pasted: 1,000,000 characters"));
    }
    scene.saveShot("tft-import-pasted.png");
    // By keys the clear button comes after "Import", both ways.
    QQuickItem* importButton = scene.findByObjectName("tftSetImport:S");
    QQuickItem* clear = field->findChild<QQuickItem*>(QStringLiteral("longTextClear"));
    ASSERT_TRUE(field->hasActiveFocus());
    for (const auto& [keys, next] : {std::pair{QList<unsigned long>{XK_Tab}, importButton},
                                     std::pair{QList<unsigned long>{XK_Tab}, clear},
                                     std::pair{QList<unsigned long>{XK_Shift_L, XK_Tab}, importButton},
                                     std::pair{QList<unsigned long>{XK_Shift_L, XK_Tab}, field}}) {
        scene.pressChord(keys);
        ASSERT_TRUE(scene.waitUntil([&, next = next] { return next->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
    }
    EXPECT_EQ(coordinator->importURLText(), large);
    scene.click(importButton);
    ASSERT_TRUE(scene.waitUntil([&] {
        const auto set = store->findSet("S");
        return set && std::any_of(set->comps.begin(), set->comps.end(),
                                  [&](const TftCompSnapshot& comp) { return comp.name == name.toStdString(); });
    }));
    EXPECT_FALSE(shows(refusal));
    auto* status = scene.findByObjectName("tftImportStatus");
    ASSERT_TRUE(scene.waitUntil([&] { return status->isVisible(); }));
    scene.settle();
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Imported: ") + name);
    // Inside the card: no line wider than the text's box, which ends in the library.
    EXPECT_LE(status->property("contentWidth").toReal(), status->width());
    EXPECT_LE(QmlSceneFixture::sceneRect(status).right(), QmlSceneFixture::sceneRect(scene.findByObjectName("library")).right());
    scene.saveShot("tft-import-long-name.png");
}

// The active card shows "Reload" (ghost) where the others show "Load" (gold); the hidden
// one of the two takes no room, so on every card the trash button ends at the card's
// right edge and the load button stands just before it. An empty set's "Load" is
// disabled and drawn so.
TEST_F(TftLibraryScene, EveryCardsButtonsEndAtItsRightEdge)
{
    TftLocalSet second;
    second.id = "T";
    second.name = "Fast 8";
    second.comps = {tfttest::comp("C")};
    store->upsertSet(second);
    TftLocalSet empty;
    empty.id = "U";
    empty.name = "Nothing yet";
    store->upsertSet(empty);
    coordinator->setActiveSetId("S");
    ASSERT_TRUE(loadLibraryFollowingTheWidth(QSize(800, 640)));
    ASSERT_TRUE(scene.waitUntil([&] { return shows("Nothing yet"); }));
    const auto rect = [&](const QString& name) {
        QQuickItem* item = scene.findByObjectName(name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        return item ? QmlSceneFixture::sceneRect(item) : QRectF();
    };
    for (const int width : {800, 460}) {
        SCOPED_TRACE(width);
        scene.rootItem()->setWidth(width);
        scene.settle();
        double cardRight = -1;
        for (const auto& [id, load] : {std::pair{"S", "tftSetReload:"}, std::pair{"T", "tftSetLoad:"},
                                       std::pair{"U", "tftSetLoad:"}}) {
            SCOPED_TRACE(id);
            const QString setId = QString::fromLatin1(id);
            QQuickItem* header = scene.findByObjectName("tftSetHeader:" + setId);
            ASSERT_NE(header, nullptr);
            EXPECT_FALSE(header->property("stacked").toBool());
            const QRectF trash = rect("tftSetDelete:" + setId);
            EXPECT_EQ(trash.right(), QmlSceneFixture::sceneRect(header).right());
            EXPECT_EQ(rect(QString::fromLatin1(load) + setId).right(), trash.left() - 10);
            if (cardRight < 0)
                cardRight = trash.right();
            EXPECT_EQ(trash.right(), cardRight);
        }
        EXPECT_TRUE(scene.findByObjectName("tftSetLoad:T")->isEnabled());
        EXPECT_FALSE(scene.findByObjectName("tftSetLoad:U")->isEnabled());
        scene.saveShot(QStringLiteral("tft-set-cards-%1.png").arg(width));
    }
}

// A composition of the longest name the editor takes: its row is shown when the card
// opens, its name (and on a narrow page its trait line, whose trait name stored past its
// bound shows its first part) are elided inside the card and nothing else is, at a wide
// and a narrow page, and its buttons stay on the card.
TEST_F(TftLibraryScene, ALongCompositionNameIsElidedInsideItsCard)
{
    TftLocalSet set;
    set.id = "L";
    set.name = "Long";
    set.comps = {tfttest::comp("W", std::string(tftCompNameLimit, 'W'))};
    set.comps[0].traits = {{std::nullopt, std::string(200, 'T')}};
    store->upsertSet(set);
    ASSERT_TRUE(loadLibraryFollowingTheWidth(QSize(800, 640)));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetExpand:L") != nullptr; }));
    scene.click(scene.findByObjectName("tftSetExpand:L"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompTitle:W") != nullptr; }));
    for (const int width : {800, 460}) {
        SCOPED_TRACE(width);
        scene.rootItem()->setWidth(width);
        scene.settle();
        QQuickItem* library = scene.findByObjectName("library");
        QQuickItem* title = scene.findByObjectName("tftCompTitle:W");
        ASSERT_NE(title, nullptr);
        const QString elided = QStringLiteral("\"%1\" is elided");
        // The trait line, cut, fits the wide page.
        const QString traits = QString(static_cast<qsizetype>(tftCompKeyLimit) - 1, QLatin1Char('T')) + QStringLiteral("…");
        EXPECT_NE(scene.findByText(traits), nullptr);
        QStringList expected{elided.arg(title->property("text").toString())};
        if (width == 460)
            expected.append(elided.arg(traits));
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), expected);
        EXPECT_LE(QmlSceneFixture::sceneRect(title).right(), QmlSceneFixture::sceneRect(library).right());
        EXPECT_LE(QmlSceneFixture::sceneRect(scene.findByObjectName("tftCompRemove:W")).right(),
                  QmlSceneFixture::sceneRect(library).right());
        scene.saveShot(QStringLiteral("tft-set-card-long-name-%1.png").arg(width));
    }
}

// A set stored with a name longer than set names may be (the new-set field's own length):
// its card shows the name's first part, elided inside the header where the page is too
// narrow for it, and Load and Delete stay on the card.
TEST_F(TftLibraryScene, ALongStoredSetNameIsCutAndElidedInsideItsCard)
{
    TftLocalSet set;
    set.id = "L";
    set.name = std::string(32'767, 'N');
    set.comps = {tfttest::comp("W")};
    store->upsertSet(set);
    ASSERT_TRUE(loadLibraryFollowingTheWidth(QSize(1600, 1000)));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetTitle:L") != nullptr; }));
    const QString shown = QString(static_cast<qsizetype>(tftSetNameLimit) - 1, u'N') + QStringLiteral("…");
    for (const int width : {1600, 1024, 460}) {
        SCOPED_TRACE(width);
        scene.rootItem()->setWidth(width);
        scene.settle();
        QQuickItem* library = scene.findByObjectName("library");
        QQuickItem* title = scene.findByObjectName("tftSetTitle:L");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString(), shown);
        const QRectF page = QmlSceneFixture::sceneRect(library);
        // Whole where the page is wide enough for it, else elided.
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, page),
                  width == 1600 ? QStringList() : QStringList{QStringLiteral("\"%1\" is elided").arg(shown)});
        for (const char* button : {"tftSetLoad:L", "tftSetDelete:L"}) {
            QQuickItem* item = scene.findByObjectName(QString::fromLatin1(button));
            ASSERT_NE(item, nullptr) << button;
            EXPECT_LE(QmlSceneFixture::sceneRect(item).right(), page.right()) << button;
        }
        scene.saveShot(QStringLiteral("tft-set-card-long-set-name-%1.png").arg(width));
    }
    EXPECT_EQ(store->findSet("L")->name.size(), 32'767u) << "stored unchanged";
}

namespace {

class TftLibraryWideTextScene : public TftLibraryScene, public testing::WithParamInterface<testsupport::WideTextKind> {};

} // namespace

// The page of a 1024 x 622 window, in German, with a set whose name and whose composition's
// name and trait stand at their bounds in wide characters, loaded by its button and
// unfolded: the loaded-set line, the status lines and the card keep inside the page, the
// loaded-set line elided, and every button lies inside the window.
TEST_P(TftLibraryWideTextScene, ALoadedSetAtItsBoundsKeepsThePageInsideTheWindow)
{
    const auto kind = GetParam();
    TftLocalSet set;
    set.id = "L";
    set.name = testsupport::wideText(kind, tftSetNameLimit);
    set.comps = {tfttest::comp("W", testsupport::wideText(kind, tftCompNameLimit))};
    set.comps[0].traits = {{std::nullopt, testsupport::wideText(kind, tftTraitNameLimit)}};
    store->upsertSet(set);
    scene.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadLibraryFollowingTheWidth(QSize(804, 622)));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetLoad:L") != nullptr; }));
    scene.click(scene.findByObjectName("tftSetLoad:L"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmLoad") != nullptr; }));
    scene.click(scene.findByObjectName("tftConfirmLoad"));
    ASSERT_TRUE(scene.waitUntil([&] { return coordinator->activeSetId() == std::optional<std::string>("L"); }));
    QQuickItem* summary = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] {
        summary = scene.findByObjectName("tftLoadedSetSummary");
        return summary != nullptr;
    }));
    scene.click(scene.findByObjectName("tftSetExpand:L"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompTitle:W") != nullptr; }));
    scene.settle();
    // The name as the card shows it: whole within its bound, the marks' character cut.
    EXPECT_EQ(summary->property("text").toString(),
              QString::fromStdString(boundedTftShownText(set.name)) + QString::fromUtf8(" · 1 Comp"));
    if (kind != testsupport::WideTextKind::combiningMarks) {
        EXPECT_TRUE(summary->property("truncated").toBool());
    }
    const QStringList problems = QmlSceneFixture::partsPastTheirEdges(scene.rootItem());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    scene.saveShot(
        QStringLiteral("tft-library-wide-%1.png").arg(QString::fromStdString(testsupport::wideTextKindName(kind))));
}

INSTANTIATE_TEST_SUITE_P(WideTexts, TftLibraryWideTextScene, testing::ValuesIn(testsupport::wideTextKinds()),
                         [](const auto& info) { return testsupport::wideTextKindName(info.param); });

namespace {

// The screen over the real team-planner bridge, with the League client a loopback fake.
class TftLibraryPlannerScene : public tfttest::SyncFixture, protected tfttest::PlannerWorld {
protected:
    TftLibraryPlannerScene()
    {
        tftscreens::registerTypes();
        store->upsertSet({"S", "Nächte", {tfttest::compWith("A", {"TFT13_Vi"}), tfttest::compWith("B", {"TFT13_Jinx"})},
                          std::nullopt, false});
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &catalogs.tftItems,
                                                    &catalogs.champions, bridge});
        coordinator->startUp();
        services.tftCompCoordinator = coordinator.get();
        services.makeTftSetBuilder = [this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        };
        scene.engine().rootContext()->setContextProperty(QStringLiteral("testServices"), &services);
    }
    ~TftLibraryPlannerScene() override { settle(); }

    bool shows(const QString& text) const { return scene.visibleTexts().contains(text); }
    bool load()
    {
        return scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                   "LumarokAppBackground { width: 560; height: 640\n"
                                   " TftCompLibraryView { objectName: 'library'; x: 20; y: 20; width: 520;"
                                   "  services: testServices } }",
                                   QSize(560, 640));
    }

    // The library page 20 inside a window of 1024 x 622 on every side.
    bool loadAtOrdinarySize()
    {
        return scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                   "LumarokAppBackground { width: 1024; height: 622\n"
                                   " TftCompLibraryView { objectName: 'library'; x: 20; y: 20; width: parent.width - 40;"
                                   "  services: testServices } }",
                                   QSize(1024, 622));
    }

    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    ShellServices services;
    QmlSceneFixture scene;
};

} // namespace

// The team planner's lines with names at their bound, at 1024 x 622 in both languages:
// "Load" of a set of four 8-unit compositions, two of which the planner cannot take, and
// then an import into the loaded set whose set the planner does not know, and one it takes,
// after which the set's line names the three compositions left out. Each line names what
// it must, in red, and wraps inside the library, below the window's top and above its
// bottom, with no text painted outside.
TEST_F(TftLibraryPlannerScene, ThePlannerLinesOfLongNamesWrapInsideTheLibrary)
{
    const std::vector<std::string> known = {"TFT13_Vi", "TFT13_Amumu", "TFT13_Jinx", "TFT13_Ekko",
                                            "TFT13_Twin", "TFT13_Vi", "TFT13_Jinx", "TFT13_Amumu"};
    const auto named = [](TftCompSnapshot comp, std::string name) {
        comp.name = std::move(name);
        return comp;
    };
    // One long word and a name of words, each at the bound.
    const std::string word(tftCompNameLimit, 'W');
    std::string words;
    while (words.size() < tftCompNameLimit)
        words += "Fremde Einheiten ";
    words.resize(tftCompNameLimit);
    store->upsertSet({"S", "Nächte",
                      {named(tfttest::compWith("A", known), "Vi und Jinx"), named(tfttest::compWith("B", {}), word),
                       named(tfttest::compWith("C", known), "Ekko Reroll"),
                       named(tfttest::compWith("D", std::vector<std::string>(8, "TFT42_Nobody")), words)},
                      std::nullopt, false});
    ASSERT_TRUE(loadAtOrdinarySize());
    scene.click(scene.findByObjectName("tftSetLoad:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmLoad") != nullptr; }));
    scene.click(scene.findByObjectName("tftConfirmLoad"));
    auto* library = scene.findByObjectName("library");
    // Shown once the push into the team planner has ended.
    QQuickItem* status = nullptr;
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return (status = scene.findByObjectName("tftImportStatus")) != nullptr;
    }, 10000));
    const auto checkTheLine = [&](const QString& shot) {
        EXPECT_EQ(status->property("color").value<QColor>(), QColor(224, 97, 97));
        EXPECT_LE(status->property("contentWidth").toReal(), status->width());
        const QRectF line = QmlSceneFixture::sceneRect(status);
        EXPECT_LE(line.right(), QmlSceneFixture::sceneRect(library).right());
        EXPECT_LE(line.bottom(), 622);
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
        scene.saveShot(shot);
    };
    const struct {
        const char* locale;
        QString loaded;
    } languages[] = {
        {"de", QString::fromUtf8("2 von 4 Comps stehen im Teamplaner des League-Clients. Nicht geschrieben (kein "
                                 "Champion, den der Teamplaner kennt): „%1“, „%2“")},
        {"en", QString::fromUtf8("2 of 4 comps are written into the League client's team planner. Not written (no "
                                 "champion the team planner knows): “%1”, “%2”")},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        scene.setLocale(QString::fromLatin1(language.locale));
        const QString expected = language.loaded.arg(QString::fromStdString(word), QString::fromStdString(words));
        ASSERT_TRUE(scene.waitUntil([&] {
            settle();
            return status->isVisible() && status->property("text").toString().endsWith(expected);
        }, 10000)) << status->property("text").toString().toStdString();
        scene.settle();
        checkTheLine(QStringLiteral("tft-library-planner-left-out-%1.png").arg(QString::fromLatin1(language.locale)));
    }
    EXPECT_EQ(planner.teams("TFTSet13").size(), 2u);

    // An import into the loaded set that the planner does not take.
    bool done = false;
    const QString json = QStringLiteral(R"({"name":"%1","setVersion":"42","units":[{"championKey":"TFT42_Vi"}]})")
                             .arg(QString(static_cast<qsizetype>(tftCompNameLimit), u'N'));
    coordinator->importFromText(json, std::string("S"), false, [&] { done = true; });
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return done && coordinator->teamPlanner().teamPlannerState().kind() == LumarokAsyncUIState::Kind::Failed;
    }, 10000));
    coordinator->setIsEditorPresented(false);
    for (const auto& [locale, start, reason] :
         {std::tuple{"de", QString::fromUtf8("Importiert: „"), QString::fromUtf8("Der Team-Planer kennt das Set TFTSet42 nicht.")},
          std::tuple{"en", QString::fromUtf8("Imported: “"), QString::fromUtf8("The team planner does not know the set TFTSet42.")}}) {
        SCOPED_TRACE(locale);
        scene.setLocale(QString::fromLatin1(locale));
        ASSERT_TRUE(scene.waitUntil([&, start = start, reason = reason] {
            const QString text = status->property("text").toString();
            return status->isVisible() && text.startsWith(start) && text.endsWith(reason);
        }, 10000)) << status->property("text").toString().toStdString();
        scene.settle();
        checkTheLine(QStringLiteral("tft-library-planner-import-refused-%1.png").arg(QString::fromLatin1(locale)));
    }

    // An import into the loaded set that the planner takes: the set is written anew, and the
    // set's line counts the whole set, naming the three left out, each at the bound.
    done = false;
    coordinator->importFromText(
        QStringLiteral(R"({"name":"Ekko Zwei","setVersion":"13","units":[{"championKey":"TFT13_Ekko"}]})"),
        std::string("S"), false, [&] { done = true; });
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return done && coordinator->teamPlanner().teamPlannerState().kind() == LumarokAsyncUIState::Kind::Success;
    }, 10000));
    coordinator->setIsEditorPresented(false);
    const std::string refusedName(tftCompNameLimit, 'N');
    for (const auto& language : {std::pair{"de", QString::fromUtf8("3 von 6 Comps stehen im Teamplaner des League-Clients. "
                                                                   "Nicht geschrieben (kein Champion, den der Teamplaner "
                                                                   "kennt): „%1“, „%2“, „%3“")},
                                 std::pair{"en", QString::fromUtf8("3 of 6 comps are written into the League client's team "
                                                                   "planner. Not written (no champion the team planner "
                                                                   "knows): “%1”, “%2”, “%3”")}}) {
        SCOPED_TRACE(language.first);
        scene.setLocale(QString::fromLatin1(language.first));
        const QString expected = language.second.arg(QString::fromStdString(word), QString::fromStdString(words),
                                                     QString::fromStdString(refusedName));
        QQuickItem* setLine = nullptr;
        ASSERT_TRUE(scene.waitUntil([&] {
            setLine = scene.findByObjectName("tftSetWriteStatus");
            return setLine && setLine->isVisible() && setLine->property("text").toString().endsWith(expected);
        }, 10000)) << (setLine ? setLine->property("text").toString().toStdString() : std::string());
        scene.settle();
        EXPECT_EQ(setLine->property("color").value<QColor>(), QColor(224, 97, 97));
        EXPECT_LE(setLine->property("contentWidth").toReal(), setLine->width());
        EXPECT_LE(QmlSceneFixture::sceneRect(setLine).right(), QmlSceneFixture::sceneRect(library).right());
        EXPECT_TRUE(testsupport::comesIntoView(scene, setLine));
        EXPECT_LT(QmlSceneFixture::sceneRect(setLine).bottom(), QmlSceneFixture::sceneRect(status).top());
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
        scene.saveShot(QStringLiteral("tft-library-planner-set-line-after-import-%1.png").arg(QString::fromLatin1(language.first)));
    }
    EXPECT_EQ(planner.teams("TFTSet13").size(), 3u);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// The lines that say the record of the application's planner teams could not be written
// (a folder in its place) or was damaged and kept aside, at 1024 x 622 in both languages,
// with the set's and the code composition's names at their bound: the load's line and,
// after a code imported into another set, the import's line above the set's line; each
// wraps inside the library, below the window's top and above its bottom.
TEST_F(TftLibraryPlannerScene, TheRecordsLinesWrapInsideTheLibrary)
{
    const std::string longName(tftCompNameLimit, 'N');
    store->upsertSet({"S", longName, {tfttest::compWith("A", {"TFT13_Vi"}), tfttest::compWith("B", {"TFT13_Jinx"})},
                      std::nullopt, false});
    store->upsertSet({"T", std::string(tftCompNameLimit, 'T'), {tfttest::compWith("C", {"TFT13_Ekko"})}, std::nullopt,
                      false});
    const auto recordFile = plannerFolder.path() / "data" / vedaziv::TftPlannerRecord::fileName;
    std::filesystem::create_directories(recordFile / "inside");
    ASSERT_TRUE(loadAtOrdinarySize());
    auto* library = scene.findByObjectName("library");
    const auto checkInside = [&](QQuickItem* line, const QColor& color) {
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->property("color").value<QColor>(), color);
        EXPECT_LE(line->property("contentWidth").toReal(), line->width());
        const QRectF rect = QmlSceneFixture::sceneRect(line);
        EXPECT_GE(rect.top(), 0);
        EXPECT_LE(rect.right(), QmlSceneFixture::sceneRect(library).right());
        EXPECT_LE(rect.bottom(), 622);
        // The cards elide names at their bound; the lines wrap.
        EXPECT_EQ(QmlSceneFixture::textPaintedOutside(line, QmlSceneFixture::sceneRect(library)).toStdString(), "");
    };
    const QColor red(224, 97, 97);
    const auto waitForLine = [&](const char* name, const QString& ending) {
        QQuickItem* line = nullptr;
        EXPECT_TRUE(scene.waitUntil([&] {
            settle();
            line = scene.findByObjectName(QString::fromLatin1(name));
            return line && line->isVisible() && line->property("text").toString().endsWith(ending);
        }, 10000)) << (line ? line->property("text").toString().toStdString() : std::string("<none>"));
        scene.settle();
        return line;
    };
    const struct {
        const char* locale;
        QString failure;
        QString keptAside;
    } languages[] = {
        {"de", QString::fromUtf8("Wo sein Verzeichnis der Teams liegt, liegt ein Ordner. Kein Team wurde geschrieben."),
         QString::fromUtf8("die Teams, die es nannte, zählen nun als deine.")},
        {"en", QString::fromUtf8("a folder lies where its record of teams belongs. No team was written."),
         QString::fromUtf8("the teams it named now count as yours.")},
    };

    scene.click(scene.findByObjectName("tftSetLoad:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmLoad") != nullptr; }));
    scene.click(scene.findByObjectName("tftConfirmLoad"));
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        scene.setLocale(QString::fromLatin1(language.locale));
        checkInside(waitForLine("tftImportStatus", language.failure), red);
        scene.saveShot(QStringLiteral("tft-library-record-load-%1.png").arg(QString::fromLatin1(language.locale)));
    }

    // A code into the other set: its own write fails likewise, and the set's line stays.
    bool done = false;
    coordinator->importFromText(QStringLiteral("02001TFTSet13"), std::string("T"), false, [&] { done = true; });
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return done && coordinator->teamPlanner().teamPlannerState().kind() == LumarokAsyncUIState::Kind::Failed;
    }, 10000));
    coordinator->setIsEditorPresented(false);
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        scene.setLocale(QString::fromLatin1(language.locale));
        checkInside(waitForLine("tftImportStatus", language.failure), red);
        checkInside(waitForLine("tftSetWriteStatus", language.failure), red);
        scene.saveShot(QStringLiteral("tft-library-record-code-%1.png").arg(QString::fromLatin1(language.locale)));
    }
    EXPECT_TRUE(planner.teams("TFTSet13").empty());

    // A damaged record: kept aside, said on the load's line.
    std::filesystem::remove_all(recordFile);
    plannerFolder.write(std::filesystem::path("data") / vedaziv::TftPlannerRecord::fileName, "{broken");
    coordinator->activateSet(*store->findSet("S"), false);
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        scene.setLocale(QString::fromLatin1(language.locale));
        checkInside(waitForLine("tftImportStatus", language.keptAside), QColor(0x34, 0xc7, 0x59));
        scene.saveShot(QStringLiteral("tft-library-record-kept-aside-%1.png").arg(QString::fromLatin1(language.locale)));
    }
    EXPECT_EQ(planner.teams("TFTSet13").size(), 2u);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// Loading a set without a League client: the set is the overlay's (loaded-set line, the
// card's badge) and the status says, in red and in the screen's language, that the team
// planner could not be written and why; its text stays inside the screen.
TEST_F(TftLibraryPlannerScene, AFailedPlannerWriteShowsWithTheActivation)
{
    removeClient();
    ASSERT_TRUE(load());
    scene.click(scene.findByObjectName("tftSetLoad:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmLoad") != nullptr; }));
    scene.click(scene.findByObjectName("tftConfirmLoad"));
    const struct {
        const char* locale;
        const char* loaded;
        QString status;
    } languages[] = {
        {"en", "Loaded set",
         QString::fromUtf8("Set “Nächte” is active for the overlay; the League client's team planner could not be "
                           "written: The League client is not running or cannot be reached. Start it and sign in.")},
        {"de", "Geladenes Set",
         QString::fromUtf8("Set „Nächte“ ist fürs Overlay aktiv; der Teamplaner des League-Clients konnte nicht "
                           "beschrieben werden: Der League Client läuft nicht oder ist nicht erreichbar. Starte ihn "
                           "und melde dich an.")},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        scene.setLocale(QString::fromLatin1(language.locale));
        // Until the push into the team planner has ended.
        ASSERT_TRUE(scene.waitUntil([&] {
            settle();
            return shows(language.status);
        })) << "shown: " << scene.visibleTexts().join(" | ").toStdString();
        EXPECT_TRUE(shows(QString::fromLatin1(language.loaded)));
        auto* status = scene.findByObjectName("tftImportStatus");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->property("color").value<QColor>(), QColor(224, 97, 97));
        auto* library = scene.findByObjectName("library");
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
        scene.saveShot(QStringLiteral("tft-library-planner-failed-%1.png").arg(QString::fromLatin1(language.locale)));
    }
    EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// A composition saved while signed out: the library says the upload needs a sign-in.
TEST_F(TftLibraryPlannerScene, ASavesFailedUploadShowsInTheLibrary)
{
    setToken(false);
    preferences->preferences.backendSyncEnabled = true;
    ASSERT_TRUE(load());
    auto saved = *store->findSet("S");
    bool done = false;
    coordinator->saveEditedComp(saved.comps.front(), std::string("S"), [&] { done = true; });
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return done;
    }));
    for (const char* locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        scene.setLocale(QString::fromLatin1(locale));
        const QString text =
            AppStringCatalog::localized(QStringLiteral("builds.sync.error.not_authenticated"), QString::fromLatin1(locale));
        ASSERT_TRUE(scene.waitUntil([&] { return shows(text); }));
        scene.saveShot(QStringLiteral("tft-library-save-signed-out-%1.png").arg(QString::fromLatin1(locale)));
    }
}

// Escape in a unit's item search with its list open closes that list and nothing else:
// the editor sheet stays with its edit and the field keeps the focus. With no list open,
// Escape closes the sheet.
TEST_F(TftLibraryScene, EscapeInAnOpenItemSearchClosesOnlyItsList)
{
    TftLocalSet set;
    set.id = "S";
    set.name = "Reroll Nights";
    set.comps = {tfttest::comp("A"), tfttest::comp("B")};
    TftCompUnitSnapshot vi;
    vi.championKey = "TFT13_Vi";
    vi.starLevel = 2;
    set.comps[0].units = {vi};
    store->upsertSet(set);
    ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                    "LumarokAppBackground { width: 800; height: 640\n"
                                    " TftCompLibraryView { x: 20; y: 20; width: 760; services: testServices } }",
                                    QSize(800, 640)));
    scene.click(scene.findByObjectName("tftSetExpand:S"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftCompEdit:A") != nullptr; }));
    scene.click(scene.findByObjectName("tftCompEdit:A"));
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftItemPicker:0:0") != nullptr; }));
    scene.settle();
    QObject* editor = scene.findByObjectName("tftCompEditor")->property("editor").value<QObject*>();
    ASSERT_NE(editor, nullptr);

    // The sheet scrolls the item to near its top, where a click reaches it.
    auto* scroll = scene.findByObjectName("tftEditorScroll");
    auto* content = scroll->property("contentItem").value<QQuickItem*>();
    const auto scrollTo = [&](QQuickItem* item) {
        scroll->setProperty("contentY", std::max(0.0, item->mapToItem(content, QPointF(0, 0)).y() - 120));
        scene.settle();
    };

    // An edit: the name.
    auto* nameField = scene.findByObjectName("tftEditorNameField");
    scrollTo(nameField);
    scene.click(nameField);
    ASSERT_TRUE(scene.waitUntil([&] { return nameField->hasActiveFocus(); }));
    scene.pressChord({XK_Control_L, XK_a});
    scene.typeText("Vi duo");
    ASSERT_TRUE(scene.waitUntil([&] { return editor->property("name").toString() == "Vi duo"; }))
        << editor->property("name").toString().toStdString();

    auto* picker = scene.findByObjectName("tftItemPicker:0:0");
    scrollTo(picker);
    auto* field = picker->property("field").value<QQuickItem*>();
    scene.click(field);
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftItemSuggestions") != nullptr; }));

    scene.pressChord({XK_Escape});
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftItemSuggestions") == nullptr; }));
    scene.settle();
    EXPECT_TRUE(coordinator->isEditorPresented());
    EXPECT_NE(scene.findByObjectName("tftCompEditor"), nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(editor->property("name").toString(), "Vi duo");
    scene.saveShot("tft-editor-escape-in-item-search.png");

    scene.pressChord({XK_Escape});
    ASSERT_TRUE(scene.waitUntil([&] { return !coordinator->isEditorPresented(); }));
}

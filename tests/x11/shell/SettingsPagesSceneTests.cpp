// The overlay page, the recording page, the application settings page with its update
// section, and the update alert in real Qt Quick scenes on the test process's X server,
// over their real coordinators with stand-in collaborators: each loads without QML
// warnings, shows its texts and answers one real click; the error lines of the recording
// page, the overlay page and the update section follow a switch of language; a failed save
// is said beside its control, in view, and never called applied; the recording page names
// the cut-short recording a start kept and the folder that refused a leftover's name, and
// refuses a key the overlay holds. With LUMAROK_SCENE_SHOTS set to a
// folder, the scenes are saved there as PNGs.

#include <X11/keysym.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/shell/AppUpdateViewModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/x11/DragRelease.h"
#include "tests/x11/WheelNotches.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/AsUnprivilegedUser.h"
#include "tests/support/CannotRun.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/x11/PointerStill.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

bool showsAll(const QmlSceneFixture& fixture, const QStringList& texts)
{
    const QStringList shown = fixture.visibleTexts();
    bool all = true;
    for (const QString& text : texts)
        if (!shown.contains(text)) {
            ADD_FAILURE() << "not shown: " << text.toStdString();
            all = false;
        }
    return all;
}

// The switch of a settings row found by the row's objectName.
QQuickItem* switchOf(QQuickItem* row)
{
    for (QQuickItem* child : row ? row->childItems() : QList<QQuickItem*>())
        if (child->objectName() == QLatin1String("toggleRowSwitch"))
            return child;
    return nullptr;
}

// Any item of the scene by its objectName, shown or not.
QQuickItem* anyByObjectName(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = anyByObjectName(child, name))
            return found;
    return nullptr;
}

// The texts the page's band of settings lines shows ("" without a band).
QStringList bandTexts(QmlSceneFixture& fixture)
{
    QStringList texts;
    QQuickItem* band = fixture.findByObjectName(QStringLiteral("settingsLineBand"));
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QLatin1String("settingsBandLine") && child->isVisible())
                texts << child->property("text").toString();
            collect(child);
        }
    };
    if (band)
        collect(band);
    return texts;
}

struct OverlayWorld {
    lumarok::ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    std::shared_ptr<testsupport::MemoryLayoutStore> store = parts.store;
    std::unique_ptr<OverlayCoordinator> coordinator = std::make_unique<OverlayCoordinator>(
        parts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), nullptr);
};

// Loads the settings page `view` over `coordinator` in the fixture's language, by
// default at the window's least size.
bool loadPage(QmlSceneFixture& fixture, const char* view, QObject* coordinator, QSize size = QSize(1024, 622))
{
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("pageCoordinator"), coordinator);
    const bool loaded = fixture.loadComponent(
        QStringLiteral("import QtQuick\nimport \"qrc:/qml/shell\"\n%1 { coordinator: pageCoordinator; width: %2; height: %3 }")
            .arg(QString::fromLatin1(view))
            .arg(size.width())
            .arg(size.height())
            .toUtf8(),
        size);
    fixture.settle();
    return loaded;
}

// Loads the application settings page with its update section over `updates`, 1024 wide
// and `height` high.
bool loadAppSettings(QmlSceneFixture& fixture, QObject* updates, int height)
{
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("updates"), updates);
    const bool loaded = fixture.loadComponent(
        QStringLiteral("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                       "AppSettingsView { updateCoordinator: updates; width: 1024; height: %1 }")
            .arg(height)
            .toUtf8(),
        QSize(1024, height));
    fixture.settle();
    return loaded;
}

// Scrolls the page's content so that the item ends the visible part (as far as the
// content goes): what appears below it is out of view until the page brings it there.
void scrollToEndWith(QmlSceneFixture& fixture, QQuickItem* item)
{
    QQuickItem* content = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    ASSERT_NE(content, nullptr);
    ASSERT_NE(item, nullptr);
    const double most = content->property("contentHeight").toDouble() - content->height();
    const double y = content->property("contentY").toDouble()
        + item->mapToItem(content, QPointF(0, item->height())).y() - content->height() + 2;
    content->setProperty("contentY", std::clamp(y, 0.0, std::max(0.0, most)));
    fixture.settle();
}

// The user's configuration folder on a read-only disk, for the process's settings file.
struct ReadOnlyConfigFolder {
    testsupport::MisbehavingDisk disk;
    testsupport::ScopedEnvironment environment{{{"XDG_CONFIG_HOME", disk.folder().string()}}};

    ReadOnlyConfigFolder() { disk.setReadOnly(true); }
    // The process's settings file is made at its first use: here, in a process of the
    // test's own (as ctest runs each test).
    testing::AssertionResult holdsTheSettingsFile() const
    {
        if (UserDefaults::standard().fileName().startsWith(QString::fromStdString(disk.folder().string())))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "run alone: the settings file was made before, at "
                                           << UserDefaults::standard().fileName().toStdString();
    }
};

} // namespace

// The overlay page at the window's least size, in German, with its configuration folder
// read-only and its layout store failing, worked by keys: each switch that could not be
// stored is said on a line of its own beside it, in view where the user acted; a widget's switch goes
// back to the stored value, and so does the jungle-vision switch, which jungle vision goes
// by; the hot keys are not called
// applied, and their line stands beside the button. Each line comes into view as it
// appears, also when the switch stood at the end of what the page showed.
TEST(SettingsPagesScene, AFailedSaveIsSaidBesideItsControlInViewAndNothingIsCalledApplied)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    // The page's own preferences (jungle vision) go to the settings file in the user's
    // configuration folder, here on a read-only disk.
    ReadOnlyConfigFolder configFolder;
    ASSERT_TRUE(configFolder.holdsTheSettingsFile());
    shell::registerTypes();
    OverlayWorld world;
    world.store->failingModes[OverlayDisplayMode::fullscreen] = true;
    world.store->failingModes[OverlayDisplayMode::borderless] = true;
    auto preferences = std::make_shared<testsupport::MemoryPreferences>();
    preferences->failSaves = true;
    world.coordinator.reset();
    world.coordinator = std::make_unique<OverlayCoordinator>(world.parts.collaborators(world.scheduler, preferences), nullptr);
    QmlSceneFixture fixture{QStringLiteral("de")};
    ASSERT_TRUE(loadPage(fixture, "OverlaySettingsView", world.coordinator.get()));
    const QString layoutNotSaved = QStringLiteral("Das Overlay-Layout konnte nicht gespeichert werden.");
    const struct {
        const char* name;
        const char* row;
        const char* line;
        QString text;
        bool storedPosition; // the switch shows the stored value again
    } rows[] = {
        {"auto-start", "autoStartToggle", "overlayAutoStartErrorLine",
         QStringLiteral("Die Autostart-Einstellung konnte nicht gespeichert werden."), false},
        {"a widget", "widgetToggle_teamGold", "overlayWidgetsErrorLine", layoutNotSaved, true},
        {"jungle vision", "jungleVisionToggle", "overlayJungleVisionErrorLine",
         QStringLiteral("Die Einstellung der Dschungel-Erkennung konnte nicht gespeichert werden; der Schalter zeigt "
                        "wieder den gespeicherten Wert."),
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* toggleRow = fixture.findByObjectName(QString::fromLatin1(row.row));
        QQuickItem* toggle = switchOf(toggleRow);
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, toggle));
        scrollToEndWith(fixture, toggleRow);
        ASSERT_TRUE(testsupport::liesInView(toggle));
        const bool before = toggle->property("checked").toBool();
        fixture.pausePastADoubleClick();
        fixture.pressChord({XK_space});
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QString::fromLatin1(row.line)) != nullptr; }));
        QQuickItem* line = fixture.findByObjectName(QString::fromLatin1(row.line));
        EXPECT_EQ(line->property("text").toString(), row.text);
        fixture.settle();
        // Beside the switch, and in view with it.
        EXPECT_TRUE(testsupport::liesInView(line));
        EXPECT_TRUE(testsupport::liesInView(toggle));
        const QRectF switchAt = QmlSceneFixture::sceneRect(toggleRow);
        const QRectF lineAt = QmlSceneFixture::sceneRect(line);
        EXPECT_GE(lineAt.top(), switchAt.bottom());
        EXPECT_LE(lineAt.top() - switchAt.bottom(), 120.0) << "the line stands apart from its switch";
        EXPECT_EQ(toggle->property("checked").toBool(), row.storedPosition ? before : !before);
        if (std::string(row.name) == "jungle vision")
            fixture.saveShot(QStringLiteral("overlay-jungle-vision-not-saved-de.png"));
    }
    // One line for each failed setting: the earlier ones stay.
    for (const char* line : {"overlayAutoStartErrorLine", "overlayWidgetsErrorLine", "overlayJungleVisionErrorLine"})
        EXPECT_NE(fixture.findByObjectName(QString::fromLatin1(line)), nullptr) << line;

    // The hot keys, applied by the button at the page's end: not called applied.
    QQuickItem* apply = fixture.findByObjectName(QStringLiteral("applyHotkeysButton"));
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, apply));
    scrollToEndWith(fixture, apply);
    fixture.pausePastADoubleClick();
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("overlayHotkeysErrorLine")) != nullptr; }));
    fixture.settle();
    QQuickItem* hotkeysLine = fixture.findByObjectName(QStringLiteral("overlayHotkeysErrorLine"));
    EXPECT_EQ(hotkeysLine->property("text").toString(), layoutNotSaved);
    EXPECT_TRUE(testsupport::liesInView(hotkeysLine));
    EXPECT_TRUE(testsupport::liesInView(apply));
    EXPECT_FALSE(fixture.visibleTexts().contains(QStringLiteral("Hotkeys übernommen.")));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("overlayHotkeyNotice")), nullptr);
    fixture.saveShot(QStringLiteral("overlay-hotkeys-not-saved-de.png"));
}

// The recording page at the window's least size, its settings' save failing, worked by
// keys: the line
// stands beside the control that asked for the save, the switch or "apply", and comes into
// view also when the control stood at the end of what the page showed; "apply" whose save
// failed is not confirmed, and the save that works takes the line away and is.
TEST(SettingsPagesScene, TheRecordingPagesFailedSaveIsSaidBesideItsControlInView)
{
    shell::registerTypes();
    const struct {
        const char* name;
        const char* control;
        const char* line;
        const char* otherLine;
    } rows[] = {
        {"the switch", "recordingEnabledToggle", "recordingSettingsErrorLine", "recordingApplyErrorLine"},
        {"apply", "applyRecordingHotkeysButton", "recordingApplyErrorLine", "recordingSettingsErrorLine"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordingtest::RecordingWorld recording;
        recording.failSaving = true;
        auto coordinator = recording.makeCoordinator();
        QmlSceneFixture fixture{QStringLiteral("de")};
        ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", coordinator.get()));
        QQuickItem* control = fixture.findByObjectName(QString::fromLatin1(row.control));
        ASSERT_NE(control, nullptr);
        QQuickItem* target = std::string(row.name) == "the switch" ? switchOf(control) : control;
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, target));
        scrollToEndWith(fixture, control);
        ASSERT_TRUE(testsupport::liesInView(target));
        fixture.pressChord({XK_space});
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QString::fromLatin1(row.line)) != nullptr; }));
        QQuickItem* line = fixture.findByObjectName(QString::fromLatin1(row.line));
        EXPECT_EQ(line->property("text").toString(),
                  QStringLiteral("Die Aufnahme-Einstellungen konnten nicht gespeichert werden."));
        EXPECT_TRUE(testsupport::comesIntoView(fixture, line));
        EXPECT_TRUE(testsupport::liesInView(target));
        const QRectF lineAt = QmlSceneFixture::sceneRect(line);
        EXPECT_GE(lineAt.top(), QmlSceneFixture::sceneRect(control).bottom());
        EXPECT_LE(lineAt.top() - QmlSceneFixture::sceneRect(control).bottom(), 60.0) << "the line stands apart";
        EXPECT_EQ(fixture.findByObjectName(QString::fromLatin1(row.otherLine)), nullptr);
        EXPECT_FALSE(fixture.visibleTexts().contains(QStringLiteral("Hotkeys übernommen.")));
        fixture.saveShot(QStringLiteral("recording-%1-not-saved-de.png").arg(QString::fromLatin1(row.control)));
        if (std::string(row.name) != "apply") {
            recording.settle(*coordinator);
            continue;
        }
        // The save that works takes the line away and is confirmed.
        recording.storeView->failSaving = false;
        fixture.click(control);
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.visibleTexts().contains(QStringLiteral("Hotkeys übernommen.")); }));
        EXPECT_EQ(fixture.findByObjectName(QString::fromLatin1(row.line)), nullptr);
        recording.settle(*coordinator);
    }
}

TEST(SettingsPagesScene, OverlayPageShowsItsGroupsAndAWidgetSwitchWritesTheConfiguration)
{
    shell::registerTypes();
    OverlayWorld world;
    QmlSceneFixture fixture;
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlay"), world.coordinator.get());
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                      "OverlaySettingsView { coordinator: overlay; width: 1024; height: 1700 }",
                                      QSize(1024, 1700)));
    fixture.settle();
    EXPECT_TRUE(showsAll(fixture, {"Overlay", "Inactive", "Play mode", "Not detected", "CONTROL", "Start fullscreen",
                                   "Start borderless", "Toggle edit mode", "Hide overlay", "Reset layout", "WIDGETS",
                                   "Team gold", "Status line", "JUNGLE VISION", "Detect jungle camps", "FAIR PLAY",
                                   "APPEARANCE", "Opacity", "88%", "HOT KEYS", "Shift+Super+E", "Tab",
                                   "Apply hot keys"}));
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("toggleEditButton"))->isEnabled());
    // X11 grants every permission: no warnings.
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("screenCaptureWarning")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("hotkeyPermissionWarning")), nullptr);
    fixture.saveShot(QStringLiteral("overlay-settings.png"));

    auto* teamGold = switchOf(fixture.findByObjectName(QStringLiteral("widgetToggle_teamGold")));
    ASSERT_NE(teamGold, nullptr);
    fixture.click(teamGold);
    ASSERT_TRUE(fixture.waitUntil([&] { return !world.coordinator->isWidgetEnabled(OverlayWidgetKind::teamGold); }));
    EXPECT_FALSE(teamGold->property("checked").toBool());
    EXPECT_FALSE(world.store->stored[OverlayDisplayMode::borderless].widgets.empty());

    // A display mode starts the overlay; the pills and buttons follow.
    fixture.click(fixture.findByObjectName(QStringLiteral("borderlessButton")));
    ASSERT_TRUE(fixture.waitUntil([&] { return world.coordinator->isOverlayVisible(); }));
    fixture.settle();
    EXPECT_TRUE(showsAll(fixture, {"Active"}));
    EXPECT_TRUE(fixture.findByObjectName(QStringLiteral("toggleEditButton"))->isEnabled());
    world.coordinator->stopOverlay();
}

// "Overlay ausblenden" by keys disables itself and "Bearbeitungsmodus umschalten": by
// Space and by Return, in either display mode, in German at the window's least size, the
// focus goes on, marked, to the start button of the mode just hidden ("Im Vollbild
// starten" or "Randlos starten"). The same key again 150 ms later (a user who thinks the
// first did not take) does nothing (the kit's one-press rule): the overlay stays hidden
// and the layout file as it was.
// Pressed again after a pause past a double click, on purpose, the key shows the same
// overlay again: the layout file, written by the real store, is byte for byte as before,
// and the display mode is the same.
TEST(SettingsPagesScene, HidingTheOverlayByKeysHandsTheFocusToItsModesStartAndASecondKeyResetsNothing)
{
    shell::registerTypes();
    const struct {
        const char* name;
        OverlayDisplayMode mode;
        const char* start;
        unsigned long key;
    } rows[] = {
        {"fullscreen, Return", OverlayDisplayMode::fullscreen, "fullscreenButton", XK_Return},
        {"borderless, Return", OverlayDisplayMode::borderless, "borderlessButton", XK_Return},
        {"fullscreen, Space", OverlayDisplayMode::fullscreen, "fullscreenButton", XK_space},
        {"borderless, Space", OverlayDisplayMode::borderless, "borderlessButton", XK_space},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::TemporaryFolder folder;
        const auto file = folder.path() / "preferences.ini";
        UserDefaults defaults(QString::fromStdString(file.string()));
        // Both modes stored before, as after any earlier start.
        for (const OverlayDisplayMode mode : {OverlayDisplayMode::fullscreen, OverlayDisplayMode::borderless})
            OverlayLayoutStore(defaults).save(OverlayConfiguration::defaultFor(mode).normalized(mode));
        OverlayWorld world;
        auto collaborators = world.parts.collaborators(world.scheduler, std::make_shared<testsupport::MemoryPreferences>());
        collaborators.layoutStore = std::make_shared<OverlayLayoutStore>(defaults);
        world.coordinator = std::make_unique<OverlayCoordinator>(std::move(collaborators), nullptr);
        QmlSceneFixture fixture(QStringLiteral("de"));
        ASSERT_TRUE(loadPage(fixture, "OverlaySettingsView", world.coordinator.get()));
        const QString modeName = QString::fromLatin1(toString(row.mode).data(), qsizetype(toString(row.mode).size()));
        world.coordinator->launchOverlay(modeName);
        ASSERT_TRUE(fixture.waitUntil([&] { return world.coordinator->isOverlayVisible(); }));
        // The user's own layout: one widget switched off, which a reset would switch on.
        world.coordinator->setWidgetEnabled(OverlayWidgetKind::teamGold, false);
        ASSERT_FALSE(world.coordinator->isWidgetEnabled(OverlayWidgetKind::teamGold));
        const std::string layoutBefore = testsupport::readFile(file);
        ASSERT_FALSE(layoutBefore.empty());

        QQuickItem* hide = fixture.findByObjectName(QStringLiteral("hideOverlayButton"));
        ASSERT_NE(hide, nullptr);
        ASSERT_TRUE(fixture.waitUntil([&] { return hide->isEnabled(); }));
        scrollToEndWith(fixture, hide);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, hide));
        // The key, and the same key again 150 ms later on the X server's clock (a user who
        // thinks the first did not take): the second press does nothing.
        fixture.pressTwice({row.key}, 150);
        ASSERT_TRUE(fixture.waitUntil([&] { return !world.coordinator->isOverlayVisible(); }));
        EXPECT_TRUE(testsupport::focusStaysOnAControl(fixture));
        QQuickItem* start = fixture.findByObjectName(QString::fromLatin1(row.start));
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, start));
        EXPECT_FALSE(world.coordinator->isOverlayVisible());
        EXPECT_TRUE(testsupport::readFile(file) == layoutBefore) << "the layout file was written anew";

        // Pressed again on purpose: a press of its own.
        fixture.pausePastADoubleClick();
        fixture.pressChord({row.key});
        // The key's work done: the overlay shown, or the layout written.
        fixture.waitUntil(
            [&] { return world.coordinator->isOverlayVisible() || testsupport::readFile(file) != layoutBefore; });
        EXPECT_TRUE(world.coordinator->isOverlayVisible())
            << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        EXPECT_EQ(world.coordinator->displayMode(), row.mode);
        EXPECT_FALSE(world.coordinator->isWidgetEnabled(OverlayWidgetKind::teamGold));
        EXPECT_TRUE(testsupport::readFile(file) == layoutBefore) << "the layout file was written anew";
        world.coordinator->stopOverlay();
    }
}

TEST(SettingsPagesScene, RecordingPageShowsItsStateAndTheSwitchAppliesTheCopy)
{
    shell::registerTypes();
    recordingtest::RecordingWorld recording;
    auto coordinator = recording.makeCoordinator();
    QmlSceneFixture fixture;
    ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", coordinator.get(), QSize(1024, 900)));
    EXPECT_TRUE(showsAll(fixture, {"Recording", "Recording enabled", "Idle", "STATUS", "HOT KEYS", "Start recording",
                                   "Stop recording", "Shift+Super+R", "Shift+Super+X", "Apply", "MANUAL", "Start",
                                   "Stop"}));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("lastSavedRow")), nullptr);
    EXPECT_TRUE(fixture.findByObjectName(QStringLiteral("startRecordingButton"))->isEnabled());
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("stopRecordingButton"))->isEnabled());
    fixture.saveShot(QStringLiteral("recording-settings.png"));

    fixture.click(switchOf(fixture.findByObjectName(QStringLiteral("recordingEnabledToggle"))));
    ASSERT_TRUE(fixture.waitUntil([&] { return !coordinator->settings().isEnabled; }));
    EXPECT_EQ(recording.hotkeys->grabbedKeys, 0);
    fixture.settle();
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("startRecordingButton"))->isEnabled());
    EXPECT_EQ(fixture.visibleTexts().count(QStringLiteral("Idle")), 2);
}

// The recording page stays while the language changes (nothing builds it anew): its error
// line reads in the new language only, whichever way the switch goes.
TEST(SettingsPagesScene, TheRecordingErrorLineFollowsALanguageSwitchBothWays)
{
    shell::registerTypes();
    recordingtest::RecordingWorld recording;
    recording.gameRunning = false;
    auto coordinator = recording.makeCoordinator();
    coordinator->startRecording();
    recording.settle(*coordinator);
    ASSERT_EQ(coordinator->lastErrorMessageText(), QStringLiteral("settings.recording.error.no_game_window"));
    const QString english = QStringLiteral("No game window found. Start the game and try again.");
    const QString german = QStringLiteral("Kein Spielfenster gefunden. Starte das Spiel und versuche es erneut.");
    const struct {
        const char* from;
        const char* to;
        QString before;
        QString after;
    } switches[] = {{"de", "en", german, english}, {"en", "de", english, german}};
    for (const auto& language : switches) {
        SCOPED_TRACE(language.to);
        QmlSceneFixture fixture{QString::fromLatin1(language.from)};
        ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", coordinator.get(), QSize(1024, 900)));
        QQuickItem* line = fixture.findByObjectName(QStringLiteral("recordingErrorLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->property("text").toString().toStdString(), language.before.toStdString());

        fixture.setLocale(QString::fromLatin1(language.to));
        EXPECT_EQ(line->property("text").toString().toStdString(), language.after.toStdString());
        EXPECT_FALSE(fixture.visibleTexts().contains(language.before));
        fixture.saveShot(QStringLiteral("recording-error-switched-to-%1.png").arg(QString::fromLatin1(language.to)));
    }
}

namespace {

// Each line is shown whole by a text of the scene that lies in view.
void expectLinesInView(QmlSceneFixture& fixture, const std::vector<QString>& lines)
{
    const QStringList texts = fixture.visibleTexts();
    for (const QString& line : lines) {
        EXPECT_TRUE(texts.contains(line)) << texts.join(QLatin1Char('\n')).toStdString();
        const std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            if (item->property("text").toString() == line)
                return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = find(child))
                    return found;
            return nullptr;
        };
        const QQuickItem* shown = find(fixture.window()->contentItem());
        ASSERT_NE(shown, nullptr) << line.toStdString();
        EXPECT_TRUE(testsupport::liesInView(shown)) << line.toStdString();
    }
}

} // namespace

// A start that kept a recording an earlier run could not finish (a kill, a crash) names
// it on the recording page, in the screen's language, says that its end does not play
// when it does not, and names one that could not be finished with the reason, each line in
// view at the window's least size; without one the lines are not there.
TEST(SettingsPagesScene, TheRecordingPageNamesTheCutShortRecordingThisStartKept)
{
    shell::registerTypes();
    recordingtest::RecordingWorld recording;
    // The second one cannot be read: an I/O error.
    recordingtest::leaveTwoCutShortRecordings(recording);
    auto coordinator = recording.makeCoordinator();
    recording.settle(*coordinator);
    ASSERT_EQ(coordinator->keptRecordings().join(QLatin1Char(',')).toStdString(), "lumarok-2025-03-07T18-04-05Z.mov");
    ASSERT_EQ(coordinator->leftoverNotices().size(), 2);
    const struct {
        const char* language;
        std::vector<QString> lines;
    } rows[] = {
        {"en",
         {QStringLiteral("Kept a recording that was cut short: lumarok-2025-03-07T18-04-05Z.mov"),
          QStringLiteral("The end of lumarok-2025-03-07T18-04-05Z.mov is damaged and does not play; the recording "
                         "plays from its start."),
          QStringLiteral("A recording that was cut short could not be finished: it stays as it is, as the hidden file "
                         ".lumarok-Kill02.mov in the videos folder, and Lumarok tries again at its next start. The "
                         "disk reported a read or write error.")}},
        {"de",
         {QStringLiteral("Beim letzten Mal abgebrochene Aufnahme behalten: lumarok-2025-03-07T18-04-05Z.mov"),
          QStringLiteral("Das Ende von lumarok-2025-03-07T18-04-05Z.mov ist beschädigt und lässt sich nicht "
                         "abspielen; von ihrem Anfang an spielt die Aufnahme."),
          QStringLiteral("Eine abgebrochene Aufnahme konnte nicht fertiggestellt werden: Sie bleibt unverändert als "
                         "versteckte Datei .lumarok-Kill02.mov im Ordner für Videos, und Lumarok versucht es beim "
                         "nächsten Start erneut. Der Datenträger meldete einen Lese- oder Schreibfehler.")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        QmlSceneFixture fixture{QString::fromLatin1(row.language)};
        ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", coordinator.get()));
        expectLinesInView(fixture, row.lines);
        fixture.saveShot(QStringLiteral("recording-kept-%1.png").arg(QString::fromLatin1(row.language)));
    }

    // The next start finds nothing to keep.
    recordingtest::RecordingWorld later;
    auto nothingKept = later.makeCoordinator();
    later.settle(*nothingKept);
    QmlSceneFixture fixture;
    ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", nothingKept.get(), QSize(1024, 900)));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("recordingKeptLine")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("recordingLeftoverNotice")), nullptr);
}

// The line of the recordings a start kept speaks of one recording for one name and of
// recordings for two, in both languages, in view at the window's least size.
TEST(SettingsPagesScene, TheRecordingPagesKeptLineSpeaksOfAsManyRecordingsAsItNames)
{
    shell::registerTypes();
    const QString first = QStringLiteral("lumarok-2025-03-07T18-04-05Z.mov");
    const QString second = QStringLiteral("lumarok-2025-03-07T18-05-05Z.mov");
    const struct {
        int kept;
        const char* language;
        QString line;
    } rows[] = {
        {1, "en", QStringLiteral("Kept a recording that was cut short: ") + first},
        {1, "de", QStringLiteral("Beim letzten Mal abgebrochene Aufnahme behalten: ") + first},
        {2, "en", QStringLiteral("Kept recordings that were cut short: ") + first + QStringLiteral(", ") + second},
        {2, "de",
         QStringLiteral("Beim letzten Mal abgebrochene Aufnahmen behalten: ") + first + QStringLiteral(", ") + second},
    };
    std::map<int, std::pair<std::unique_ptr<recordingtest::RecordingWorld>, std::unique_ptr<RecordingCoordinator>>>
        worlds;
    for (const int kept : {1, 2}) {
        auto recording = std::make_unique<recordingtest::RecordingWorld>();
        const auto recordings = recording->folder.path() / "Lumarok";
        std::filesystem::create_directories(recordings);
        for (int i = 0; i < kept; ++i)
            recordingtest::writeCutShortMovie(recordings / (".lumarok-Kill0" + std::to_string(i + 1) + ".mov"),
                                              Scheduler::WallTime(std::chrono::seconds(1741370645 + 60 * i)));
        auto coordinator = recording->makeCoordinator();
        recording->settle(*coordinator);
        ASSERT_EQ(coordinator->keptRecordings().size(), kept);
        worlds[kept] = {std::move(recording), std::move(coordinator)};
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kept << " kept, " << row.language);
        QmlSceneFixture fixture{QString::fromLatin1(row.language)};
        ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", worlds[row.kept].second.get()));
        QQuickItem* line = fixture.findByObjectName(QStringLiteral("recordingKeptLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->property("text").toString().toStdString(), row.line.toStdString());
        expectLinesInView(fixture, {row.line});
        if (row.kept == 2)
            fixture.saveShot(QStringLiteral("recording-kept-two-%1.png").arg(QString::fromLatin1(row.language)));
    }
}

// Leftovers in a folder that the user may not change: the page says of one that it was cut
// back and of the other that it stays as it is, and names the folder that refused their
// names, in view at the window's least size in both languages.
TEST(SettingsPagesScene, TheRecordingPageNamesTheFolderThatRefusedALeftoversName)
{
    shell::registerTypes();
    recordingtest::RecordingWorld recording;
    const auto recordings = recording.folder.path() / "Lumarok";
    std::filesystem::create_directories(recordings);
    const auto started = Scheduler::WallTime(std::chrono::seconds(1741370645));
    recordingtest::writeCutShortMovie(recordings / ".lumarok-Kill01.mov", started);
    recordingtest::writeCutShortMovie(recordings / ".lumarok-Kill02.mov", started);
    // The first ends inside its last fragment's index: it needs a cut.
    const auto indexes = recordingtest::movieBoxes(testsupport::readFile(recordings / ".lumarok-Kill01.mov"), "moof");
    std::filesystem::resize_file(recordings / ".lumarok-Kill01.mov", indexes.back().offset + 20);
    ::chmod(recordings.c_str(), 0555);
    std::unique_ptr<RecordingCoordinator> coordinator;
    {
        // Only the sorting out runs as the user; the page is drawn as the test's own.
        const testsupport::AsUnprivilegedUser user(recording.folder.path());
        if (!user.reason().empty()) {
            ::chmod(recordings.c_str(), 0755);
            SKIP_OR_FAIL_UNDER_CI(user.reason());
        }
        coordinator = recording.makeCoordinator();
        recording.settle(*coordinator);
    }
    ::chmod(recordings.c_str(), 0755);
    ASSERT_TRUE(coordinator->keptRecordings().isEmpty());
    ASSERT_EQ(coordinator->leftoverNotices().size(), 2);
    const struct {
        const char* language;
        std::vector<QString> lines;
    } rows[] = {
        {"en",
         {QStringLiteral("A recording that was cut short was cut back to its whole fragments but could not be finished "
                         "then: it stays, cut back, as the hidden file .lumarok-Kill01.mov in the videos folder, and "
                         "Lumarok tries again at its next start. You have no permission to change the folder "
                         "\u201cLumarok\u201d that holds it."),
          QStringLiteral("A recording that was cut short could not be finished: it stays as it is, as the hidden file "
                         ".lumarok-Kill02.mov in the videos folder, and Lumarok tries again at its next start. You "
                         "have no permission to change the folder \u201cLumarok\u201d that holds it.")}},
        {"de",
         {QStringLiteral("Eine abgebrochene Aufnahme wurde auf ihre ganzen Fragmente gekürzt, konnte dann aber nicht "
                         "fertiggestellt werden: Sie bleibt gekürzt als versteckte Datei .lumarok-Kill01.mov im "
                         "Ordner für Videos, und Lumarok versucht es beim nächsten Start erneut. Dir fehlt die "
                         "Berechtigung, den Ordner \u201eLumarok\u201c zu ändern, in dem sie liegt."),
          QStringLiteral("Eine abgebrochene Aufnahme konnte nicht fertiggestellt werden: Sie bleibt unverändert als "
                         "versteckte Datei .lumarok-Kill02.mov im Ordner für Videos, und Lumarok versucht es beim "
                         "nächsten Start erneut. Dir fehlt die Berechtigung, den Ordner \u201eLumarok\u201c zu "
                         "ändern, in dem sie liegt.")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        QmlSceneFixture fixture{QString::fromLatin1(row.language)};
        ASSERT_TRUE(loadPage(fixture, "RecordingSettingsView", coordinator.get()));
        expectLinesInView(fixture, row.lines);
        fixture.saveShot(QStringLiteral("recording-folder-refused-%1.png").arg(QString::fromLatin1(row.language)));
    }
}

// A German user captures the overlay's edit key for recording start, key by key: the page
// refuses it in German, keeps the old key and stores nothing; "apply" then confirms.
TEST(SettingsPagesScene, TheRecordingPageRefusesTheOverlaysEditKeyInGerman)
{
    shell::registerTypes();
    recordingtest::RecordingWorld recording;
    auto coordinator = recording.makeCoordinator();
    OverlayWorld overlay;
    QmlSceneFixture fixture{QStringLiteral("de")};
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("recorder"), coordinator.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlay"), overlay.coordinator.get());
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                      "RecordingSettingsView { coordinator: recorder; overlayCoordinator: overlay;"
                                      " width: 1024; height: 900 }",
                                      QSize(1024, 900)));
    fixture.settle();
    QQuickItem* startButton = fixture.findByObjectName(QStringLiteral("startHotkeyButton"));
    ASSERT_NE(startButton, nullptr);
    fixture.click(startButton);
    fixture.pressChord({XK_Super_L, XK_Shift_L, XK_e});
    fixture.settle();
    const QString refusal = QStringLiteral("Diese Tastenkombination gehört schon zu „Overlay: Bearbeitungsmodus“. "
                                           "Nichts wurde geändert; wähle eine andere.");
    QQuickItem* notice = fixture.findByObjectName(QStringLiteral("recordingHotkeyNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->property("text").toString(), refusal);
    EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Umschalt+Super+R"))) << "the old key stays";
    EXPECT_EQ(coordinator->settings(), RecordingSettings{});
    EXPECT_EQ(recording.storeView->saves, 0);
    // The notice is painted whole beside the apply button, within the page.
    const QRectF painted = QmlSceneFixture::paintedRect(notice);
    EXPECT_LE(painted.right(), 1024.0);
    EXPECT_GE(painted.left(),
              QmlSceneFixture::sceneRect(fixture.findByObjectName(QStringLiteral("applyRecordingHotkeysButton"))).right());
    fixture.saveShot(QStringLiteral("recording-hotkey-refused-de.png"));

    fixture.click(fixture.findByObjectName(QStringLiteral("applyRecordingHotkeysButton")));
    fixture.settle();
    EXPECT_EQ(notice->property("text").toString(), QStringLiteral("Hotkeys übernommen."));
    recording.settle(*coordinator);
}

// The hot keys of the Overlay and Recording pages name their modifiers in the page's
// language (Strg, Alt, Umschalt, Super in German, as the page's own lines do), also after a
// switch of language either way; the stored combinations stay as they were.
TEST(SettingsPagesScene, HotKeysNameTheirModifiersInThePagesLanguage)
{
    shell::registerTypes();
    recordingtest::RecordingWorld recording;
    auto recorder = recording.makeCoordinator();
    OverlayWorld overlay;
    overlay.coordinator->setEditHotkey(0x1F, 0xC0000); // Ctrl+Alt+O
    const auto storedEditKey = [&] {
        const auto& configuration = overlay.coordinator->configuration();
        return std::pair(int(configuration.hotkeyKeyCode), qulonglong(configuration.hotkeyModifiers));
    };
    const auto editKey = storedEditKey();
    const RecordingSettings recordingSettings = recorder->settings();
    struct Key {
        const char* button;
        const char* english;
        const char* german;
    };
    const struct {
        const char* view;
        QObject* coordinator;
        std::vector<Key> keys;
    } pages[] = {
        {"OverlaySettingsView",
         overlay.coordinator.get(),
         {{"editHotkeyButton", "Ctrl+Alt+O", "Strg+Alt+O"}, {"visibilityHotkeyButton", "Tab", "Tab"}}},
        {"RecordingSettingsView",
         recorder.get(),
         {{"startHotkeyButton", "Shift+Super+R", "Umschalt+Super+R"},
          {"stopHotkeyButton", "Shift+Super+X", "Umschalt+Super+X"}}},
    };
    for (const auto& page : pages) {
        for (const bool german : {true, false}) {
            SCOPED_TRACE(testing::Message() << page.view << (german ? ", German first" : ", English first"));
            QmlSceneFixture fixture{german ? QStringLiteral("de") : QStringLiteral("en")};
            ASSERT_TRUE(loadPage(fixture, page.view, page.coordinator));
            const auto expectShown = [&](bool inGerman) {
                for (const Key& key : page.keys) {
                    QQuickItem* button = fixture.findByObjectName(QString::fromLatin1(key.button));
                    ASSERT_NE(button, nullptr) << key.button;
                    EXPECT_EQ(button->property("text").toString().toStdString(), inGerman ? key.german : key.english)
                        << key.button;
                }
            };
            expectShown(german);
            if (german && page.view == std::string("OverlaySettingsView")) {
                scrollToEndWith(fixture, fixture.findByObjectName(QStringLiteral("visibilityHotkeyButton")));
                fixture.saveShot(QStringLiteral("overlay-hotkeys-de.png"));
            }
            fixture.setLocale(german ? QStringLiteral("en") : QStringLiteral("de"));
            expectShown(!german);
            EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
        }
    }
    EXPECT_EQ(storedEditKey(), editKey);
    EXPECT_EQ(recorder->settings(), recordingSettings);
}

// The wheel over the Overlay page at the window's least size: a notch moves the page a
// fixed distance, five quick notches five times as far, and it stands still after the last.
TEST(SettingsPagesScene, TheWheelMovesThePageAFixedDistanceANotch)
{
    shell::registerTypes();
    OverlayWorld world;
    QmlSceneFixture fixture{QStringLiteral("de")};
    ASSERT_TRUE(loadPage(fixture, "OverlaySettingsView", world.coordinator.get()));
    wheelnotches::turnTheWheel(fixture, {"the Overlay page", [&] {
                                             return fixture.findByObjectName(QStringLiteral("featurePageContent"));
                                         }});
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

namespace {

class DragOnTheOverlayPage : public testing::TestWithParam<dragrelease::Release> {};

} // namespace

// A mouse drag over the Overlay page at the window's least size, started on the jungle
// vision switch: the page follows the pointer and stands where the button came up, released
// while moving or after a pause, and a click right after the drag back toggles the switch.
TEST_P(DragOnTheOverlayPage, ThePageStopsWhereTheButtonComesUp)
{
    shell::registerTypes();
    OverlayWorld world;
    QmlSceneFixture fixture{QStringLiteral("de")};
    ASSERT_TRUE(loadPage(fixture, "OverlaySettingsView", world.coordinator.get()));
    QQuickItem* page = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    QQuickItem* toggle = switchOf(fixture.findByObjectName(QStringLiteral("jungleVisionToggle")));
    const bool wasOn = toggle ? toggle->property("checked").toBool() : false;
    dragrelease::dragAndRelease(
        fixture,
        {"the Overlay page",
         [&] { return dragrelease::placeAt(fixture, page, toggle, Qt::Vertical, 350) ? page : nullptr; },
         [&](QQuickItem* area) {
             return area->mapFromItem(toggle, QPointF(toggle->width() / 2, toggle->height() / 2));
         },
         QPointF(0, -160),
         [&] {
             return dragrelease::clickActs(fixture, toggle,
                                           [&] { return toggle->property("checked").toBool() != wasOn; });
         }},
        GetParam());
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachRelease, DragOnTheOverlayPage,
                         testing::Values(dragrelease::Release::WhileMoving, dragrelease::Release::AfterAPause),
                         [](const testing::TestParamInfo<dragrelease::Release>& info) {
                             return std::string(dragrelease::releaseName(info.param));
                         });

// The overlay page stays while the language changes: its error line reads in the new
// language only, whichever way the switch goes.
TEST(SettingsPagesScene, TheOverlayErrorLineFollowsALanguageSwitchBothWays)
{
    shell::registerTypes();
    const QString english = QStringLiteral("The overlay layout could not be saved.");
    const QString german = QStringLiteral("Das Overlay-Layout konnte nicht gespeichert werden.");
    const struct {
        const char* from;
        const char* to;
        QString before;
        QString after;
    } switches[] = {{"de", "en", german, english}, {"en", "de", english, german}};
    for (const auto& language : switches) {
        SCOPED_TRACE(language.to);
        OverlayWorld world;
        QmlSceneFixture fixture{QString::fromLatin1(language.from)};
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlay"), world.coordinator.get());
        ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                          "OverlaySettingsView { coordinator: overlay; width: 1024; height: 1700 }",
                                          QSize(1024, 1700)));
        world.store->failingModes[OverlayDisplayMode::fullscreen] = true;
        world.coordinator->saveLayout();
        fixture.settle();
        // Not asked for by the page: said in the group of the overlay's controls, shown in
        // the page's band while no key moved the focus (nothing moves under a resting pointer).
        QQuickItem* line = anyByObjectName(fixture.window()->contentItem(), QStringLiteral("overlayControlErrorLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->property("text").toString().toStdString(), language.before.toStdString());
        EXPECT_EQ(bandTexts(fixture), QStringList{language.before});

        fixture.setLocale(QString::fromLatin1(language.to));
        EXPECT_EQ(line->property("text").toString().toStdString(), language.after.toStdString());
        EXPECT_EQ(bandTexts(fixture), QStringList{language.after});
        EXPECT_FALSE(fixture.visibleTexts().contains(language.before));
    }
}

// The application settings page in a window that ends just below the champion-select
// switch, its settings file on a read-only disk, worked by keys: the switch whose change could not be stored says so on
// the line under it, which comes into view also when the switch stood at the end of what
// the page showed; the switch shows the stored position again.
TEST(SettingsPagesScene, TheAutoApplyLineComesIntoViewBesideItsSwitch)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    ReadOnlyConfigFolder configFolder;
    ASSERT_TRUE(configFolder.holdsTheSettingsFile());
    shell::registerTypes();
    updatetest::ScriptedUpdates world(true);
    QmlSceneFixture fixture{QStringLiteral("de")};
    ASSERT_TRUE(loadAppSettings(fixture, world.coordinator.get(), 622));
    QQuickItem* row = fixture.findByObjectName(QStringLiteral("autoApplyToggle"));
    QQuickItem* toggle = switchOf(row);
    ASSERT_NE(toggle, nullptr);
    // The page fits the window at its least size: a window that ends just below the
    // switch, so that the line under it lies out of view until it is brought there.
    const int height = static_cast<int>(QmlSceneFixture::sceneRect(row).bottom()) + 4;
    fixture.root()->setProperty("height", height);
    fixture.window()->resize(1024, height);
    fixture.settle();
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, toggle));
    scrollToEndWith(fixture, row);
    ASSERT_TRUE(testsupport::liesInView(toggle));
    const bool before = toggle->property("checked").toBool();
    fixture.pressChord({XK_space});
    QQuickItem* line = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] {
        line = fixture.findByObjectName(QStringLiteral("autoApplySaveError"));
        return line && line->isVisible();
    }));
    EXPECT_EQ(line->property("text").toString(),
              AppStringCatalog::localized(QStringLiteral("settings.champ_select.error.save_failed"), QStringLiteral("de")));
    EXPECT_TRUE(testsupport::comesIntoView(fixture, line));
    EXPECT_TRUE(testsupport::liesInView(toggle));
    EXPECT_LE(QmlSceneFixture::sceneRect(line).top() - QmlSceneFixture::sceneRect(row).bottom(), 60.0);
    EXPECT_EQ(toggle->property("checked").toBool(), before);
}

// A setting whose save fails after a click, in German and English at the window's least
// size: nothing moves under the pointer (the page does not scroll, the switches below the
// line stay where they stood) and the line shows in the band at the foot of the page's
// visible part, over the content, covering no part of the switch clicked (at the top when
// the switch ends what the page shows). The next switch below, clicked where it stood
// before, acts. A key that moves the focus puts the line beside its switch, in view.
static void clickedSettingsLines(const char* language)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    ReadOnlyConfigFolder configFolder;
    ASSERT_TRUE(configFolder.holdsTheSettingsFile());
    shell::registerTypes();
    const struct {
        const char* name;
        const char* page; // "overlay" or "app"
        const char* row;
        const char* line;
        bool lastInView; // the page scrolled so that the switch ends what it shows
        const char* next; // the switch below, clicked where it stood
    } rows[] = {
        {"overlay auto-start, then the widget below", "overlay", "autoStartToggle", "overlayAutoStartErrorLine", false,
         "widgetToggle_teamGold"},
        {"overlay jungle vision, last in view", "overlay", "jungleVisionToggle", "overlayJungleVisionErrorLine", true,
         nullptr},
        {"auto-apply, last in view", "app", "autoApplyToggle", "autoApplySaveError", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << ", " << language);
        OverlayWorld world;
        auto preferences = std::make_shared<testsupport::MemoryPreferences>();
        preferences->failSaves = true;
        world.coordinator.reset();
        world.coordinator =
            std::make_unique<OverlayCoordinator>(world.parts.collaborators(world.scheduler, preferences), nullptr);
        updatetest::ScriptedUpdates updates(true);
        QmlSceneFixture fixture{QString::fromLatin1(language)};
        if (std::string(row.page) == "overlay")
            ASSERT_TRUE(loadPage(fixture, "OverlaySettingsView", world.coordinator.get()));
        else
            ASSERT_TRUE(loadAppSettings(fixture, updates.coordinator.get(), 622));
        QQuickItem* toggleRow = fixture.findByObjectName(QString::fromLatin1(row.row));
        QQuickItem* toggle = switchOf(toggleRow);
        ASSERT_NE(toggle, nullptr);
        if (row.lastInView)
            scrollToEndWith(fixture, toggleRow);
        ASSERT_TRUE(testsupport::liesInView(toggle));
        QQuickItem* next = row.next ? switchOf(fixture.findByObjectName(QString::fromLatin1(row.next))) : nullptr;
        const QPointF nextAt = next ? QmlSceneFixture::sceneRect(next).center() : QPointF();
        if (next) {
            ASSERT_TRUE(testsupport::liesInView(next));
        }
        QQuickItem* line = anyByObjectName(fixture.window()->contentItem(), QString::fromLatin1(row.line));
        ASSERT_NE(line, nullptr);

        pointerstill::Watch watch(fixture, toggle);
        fixture.click(toggle);
        ASSERT_TRUE(watch.until([&] { return !line->property("text").toString().isEmpty(); }))
            << fixture.visibleTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
        if (next) {
            // The switch below, clicked where it stood before the line came: it acts.
            QQuickItem* band = fixture.findByObjectName(QStringLiteral("settingsLineBand"));
            EXPECT_FALSE(band && QmlSceneFixture::sceneRect(band).contains(nextAt)) << "the band covers the next switch";
            const QPointF nextNow = QmlSceneFixture::sceneRect(next).center();
            EXPECT_EQ(nextNow.y(), nextAt.y()) << "the switch below moved";
            if (nextNow != nextAt)
                continue;
            const bool enabledBefore = world.coordinator->isWidgetEnabled(OverlayWidgetKind::teamGold);
            fixture.pausePastADoubleClick();
            pointerstill::Watch nextWatch(fixture, next);
            QQuickItem* scene = fixture.window()->contentItem();
            fixture.click(scene, scene->mapFromScene(nextAt));
            ASSERT_TRUE(nextWatch.until([&] {
                return world.coordinator->isWidgetEnabled(OverlayWidgetKind::teamGold) != enabledBefore;
            }));
            EXPECT_TRUE(nextWatch.moves().isEmpty()) << nextWatch.moves().join("\n").toStdString();
        }

        EXPECT_EQ(bandTexts(fixture), QStringList{line->property("text").toString()});
        QQuickItem* band = fixture.findByObjectName(QStringLiteral("settingsLineBand"));
        EXPECT_NE(band, nullptr);
        if (!band)
            continue;
        EXPECT_TRUE(testsupport::liesInView(band));
        EXPECT_FALSE(QmlSceneFixture::sceneRect(band).intersects(QmlSceneFixture::sceneRect(toggle)))
            << "the band covers the switch clicked";
        EXPECT_FALSE(line->isVisible()) << "the line takes room beside its switch";
        fixture.saveShot(QStringLiteral("settings-line-band-%1-%2.png").arg(QString::fromLatin1(row.row), QString::fromLatin1(language)));

        // A key that moves the focus on the page: the line stands beside its switch, in view.
        fixture.pressChord({XK_Tab});
        ASSERT_TRUE(fixture.waitUntil([&] { return line->isVisible(); }));
        EXPECT_TRUE(bandTexts(fixture).isEmpty());
        EXPECT_TRUE(testsupport::comesIntoView(fixture, line));
        EXPECT_GE(QmlSceneFixture::sceneRect(line).top(), QmlSceneFixture::sceneRect(toggleRow).bottom());
    }
}

TEST(SettingsPagesScene, ASettingsLineThatAClickMadeMovesNothingAndShowsInTheBandInGerman)
{
    clickedSettingsLines("de");
}

TEST(SettingsPagesScene, ASettingsLineThatAClickMadeMovesNothingAndShowsInTheBandInEnglish)
{
    clickedSettingsLines("en");
}

TEST(SettingsPagesScene, AppSettingsPageChecksForUpdatesFromItsSection)
{
    shell::registerTypes();
    updatetest::ScriptedUpdates world(true);
    QmlSceneFixture fixture;
    ASSERT_TRUE(loadAppSettings(fixture, world.coordinator.get(), 1000));
    EXPECT_TRUE(showsAll(fixture, {"Language", "CHAMPION SELECT", "UPDATES", "Installed version", "1.0.0 (57)",
                                   "Check for updates", "Updates come from the Lumarok backend; checking needs a signed-in account."}));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("installUpdateButton")), nullptr);

    fixture.click(fixture.findByObjectName(QStringLiteral("checkUpdatesButton")));
    ASSERT_TRUE(fixture.waitUntil([&] {
        world.runner.waitForDone();
        return fixture.visibleTexts().contains(QStringLiteral("Version 1.1.0 (build 60) is available."));
    }));
    EXPECT_TRUE(showsAll(fixture, {"Neu", "Install update"}));
    EXPECT_FALSE(world.coordinator->showUpdateAlert());
    fixture.saveShot(QStringLiteral("app-settings-updates.png"));
}

// The update section stays while the language changes: a failed check (an error the
// update does not know, and a release for a newer system) reads in the new language only,
// whichever way the switch goes.
TEST(SettingsPagesScene, AnUpdateFailureFollowsALanguageSwitchBothWays)
{
    shell::registerTypes();
    const struct {
        const char* name;
        std::exception_ptr error; // none: the feed offers a release for a newer system
        QString german;
        QString english;
    } failures[] = {
        {"unknown error", std::make_exception_ptr(std::runtime_error("Datenträger voll")),
         QStringLiteral("Das Update ist fehlgeschlagen: Ein unerwarteter Fehler ist aufgetreten."),
         QStringLiteral("The update failed: an unexpected error occurred.")},
        {"newer system", nullptr, QStringLiteral("Dieses Update braucht eine neuere Systemversion."),
         QStringLiteral("This update needs a newer system version.")},
    };
    for (const auto& failure : failures)
        for (const bool toEnglish : {true, false}) {
            const QString from = toEnglish ? QStringLiteral("de") : QStringLiteral("en");
            const QString to = toEnglish ? QStringLiteral("en") : QStringLiteral("de");
            const QString before = toEnglish ? failure.german : failure.english;
            const QString after = toEnglish ? failure.english : failure.german;
            SCOPED_TRACE(testing::Message() << failure.name << ", to " << to.toStdString());
            updatetest::ScriptedUpdates world;
            world.language = from;
            if (failure.error)
                world.client->fetchError = failure.error;
            else
                world.client->manifest = updatetest::release("1.2.0", "2.37");
            QmlSceneFixture fixture{from};
            ASSERT_TRUE(loadAppSettings(fixture, world.coordinator.get(), 1000));
            fixture.click(fixture.findByObjectName(QStringLiteral("checkUpdatesButton")));
            ASSERT_TRUE(fixture.waitUntil([&] {
                world.runner.waitForDone();
                return fixture.visibleTexts().contains(before);
            }));

            // The application's language and the section's change together.
            world.language = to;
            fixture.setLocale(to);
            QQuickItem* status = fixture.findByObjectName(QStringLiteral("updateStatus"));
            ASSERT_NE(status, nullptr);
            EXPECT_EQ(status->property("text").toString().toStdString(), after.toStdString());
            EXPECT_FALSE(fixture.visibleTexts().contains(before));
            if (failure.error)
                fixture.saveShot(QStringLiteral("update-failure-switched-to-%1.png").arg(to));
        }
}

// Nothing moves under the pointer as a check for updates by a click says how it went, at the
// window's least size with the button at the end of what the page shows, in German and
// English: a failed check and a release offered. "Nach Updates suchen" keeps its place
// while the line comes, and the page does not scroll.
TEST(SettingsPagesScene, TheUpdateChecksLineMovesNothingUnderThePointer)
{
    shell::registerTypes();
    const struct {
        const char* language;
        bool fails;
        QString line;
    } checks[] = {
        {"de", true, QStringLiteral("Das Update ist fehlgeschlagen: Ein unerwarteter Fehler ist aufgetreten.")},
        {"en", true, QStringLiteral("The update failed: an unexpected error occurred.")},
        {"de", false, QStringLiteral("Version 1.1.0 (Build 60) ist verfügbar.")},
    };
    for (const auto& check : checks) {
        SCOPED_TRACE(testing::Message() << check.language << (check.fails ? ", failed" : ", offered"));
        updatetest::ScriptedUpdates world(true);
        world.language = QString::fromLatin1(check.language);
        if (check.fails)
            world.client->fetchError = std::make_exception_ptr(std::runtime_error("Datenträger voll"));
        QmlSceneFixture fixture{QString::fromLatin1(check.language)};
        ASSERT_TRUE(loadAppSettings(fixture, world.coordinator.get(), 622));
        QQuickItem* button = fixture.findByObjectName(QStringLiteral("checkUpdatesButton"));
        ASSERT_NE(button, nullptr);
        scrollToEndWith(fixture, button);
        ASSERT_TRUE(testsupport::liesInView(button));
        pointerstill::Watch watch(fixture, button);
        fixture.click(button);
        ASSERT_TRUE(watch.until([&] {
            world.runner.waitForDone();
            return fixture.visibleTexts().contains(check.line);
        })) << fixture.visibleTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
        fixture.saveShot(QStringLiteral("update-check-line-%1-%2.png")
                             .arg(QString::fromLatin1(check.language), check.fails ? "failed" : "offered"));
    }
}

TEST(SettingsPagesScene, UpdateAlertShowsTheReleaseAndLaterClosesIt)
{
    shell::registerTypes();
    updatetest::ScriptedUpdates world;
    QmlSceneFixture fixture;
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("updates"), world.coordinator.get());
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                      "Rectangle { width: 1024; height: 622; color: \"#101020\"\n"
                                      "  UpdateAlert { coordinator: updates } }",
                                      QSize(1024, 622)));
    EXPECT_EQ(fixture.findByText(QStringLiteral("Update available")), nullptr);

    world.coordinator->checkOnLaunch();
    ASSERT_TRUE(fixture.waitUntil([&] {
        world.runner.waitForDone();
        return fixture.findByText(QStringLiteral("Update available")) != nullptr;
    }));
    fixture.settle();
    EXPECT_TRUE(showsAll(fixture, {"Lumarok 1.1.0 (build 60) is available.", "Download", "Later"}));
    fixture.saveShot(QStringLiteral("update-alert.png"));

    fixture.click(fixture.findByText(QStringLiteral("Later")));
    ASSERT_TRUE(fixture.waitUntil([&] { return !world.coordinator->showUpdateAlert(); }));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByText(QStringLiteral("Update available")) == nullptr; }));

    // Escape closes it too, and clears the flag.
    world.coordinator->checkOnLaunch();
    ASSERT_TRUE(fixture.waitUntil([&] {
        world.runner.waitForDone();
        return fixture.findByText(QStringLiteral("Update available")) != nullptr;
    }));
    fixture.settle();
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return !world.coordinator->showUpdateAlert(); }));
    EXPECT_EQ(world.client->downloads, 0);
}

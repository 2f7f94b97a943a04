// The settings pages that scroll as a whole, in the main shell at the window's least size
// in German, used with the page keys through real X keys: the focus moves with the view,
// so that Return after Page Down acts on nothing scrolled out of view.

#include <X11/keysym.h>

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/core/AppPreferences.h"
#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/ui/LumarokFocusKeeper.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/SceneItems.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

struct PageKeysScene {
    testsupport::FakeOverlayParts overlayParts;
    ManualScheduler overlayTime;
    OverlayCoordinator overlay{
        overlayParts.collaborators(overlayTime, std::make_shared<testsupport::MemoryPreferences>()), nullptr};
    recordingtest::RecordingWorld recordingWorld;
    std::unique_ptr<RecordingCoordinator> recording;
    updatetest::ScriptedUpdates updates;
    shelltest::AccountWorld world;
    shelltest::DiagnosticsWorld diagnostics;
    ShellServices services;
    // After the coordinators, so the scene goes first.
    QmlSceneFixture fixture{QStringLiteral("de")};

    // `recordingsLeftOver`: two recordings that an earlier run could not finish lie in the
    // recordings folder when the recording coordinator starts (one kept, one refused).
    explicit PageKeysScene(bool recordingsLeftOver = false)
    {
        if (recordingsLeftOver)
            recordingtest::leaveTwoCutShortRecordings(recordingWorld);
        recording = recordingWorld.makeCoordinator();
        recordingWorld.settle(*recording);
        shell::registerTypes();
        services.makeAccountCollaborators = [this] { return world.collaborators(); };
        services.localeManager = &fixture.localeManager();
        services.makeLogExporter = [this] { return diagnostics.makeExporter(); };
        services.runner = &world.time.runner;
        services.exportFolder = QString::fromStdString(diagnostics.root.path().string());
        auto* context = fixture.engine().rootContext();
        context->setContextProperty(QStringLiteral("shellServices"), &services);
        context->setContextProperty(QStringLiteral("overlayCoordinator"), &overlay);
        context->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
        context->setContextProperty(QStringLiteral("updateCoordinator"), updates.coordinator.get());
    }
    bool load()
    {
        return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                     "MainShellView { width: 1024; height: 622 }",
                                     QSize(1024, 622));
    }
    MainShellModel* model() const
    {
        QObject* shell = fixture.findByObjectName(QStringLiteral("mainShell"));
        if (!shell && fixture.root()->objectName() == QLatin1String("mainShell"))
            shell = fixture.root();
        return shell ? shell->property("model").value<MainShellModel*>() : nullptr;
    }
};

// The bytes of the user's settings file ("" while there is none).
QByteArray settingsFileBytes()
{
    QFile file(UserDefaults::standard().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One row: a control with the focus by Tab that the page key takes out of view, what its
// Return would do, and what Return does on the control in view that gets the focus.
struct PageKeyRow {
    const char* name;
    AppSection section;
    const char* page;
    // Brings the page into the state of the row (lines shown, a release offered).
    std::function<void(PageKeysScene&)> prepare;
    // The control ("row/part": the part of that name inside the row).
    const char* control;
    QList<unsigned long> pageKey;
    // What the control's Return begins, looked at after the scene's work has run.
    std::function<bool(PageKeysScene&)> controlActed;
    // What Return on the control in view does where it stores a setting (none: the settings
    // file stays byte for byte): whether it did, and that setting put back as it was.
    std::function<bool(const AppPreferences&)> landedStored = {};
    std::function<void(AppPreferences&)> putBack = {};
};

void runWork(PageKeysScene& scene)
{
    scene.recordingWorld.settle(*scene.recording);
    scene.updates.settle();
    scene.world.time.settle();
    scene.fixture.settle();
}

void PrintTo(const PageKeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class PageKeysOnAScrollingPage : public testing::TestWithParam<PageKeyRow> {};

} // namespace

// The page at the window's least size, in German, with the focus by Tab on a control that
// the page key takes out of view: the focus goes to a visible, enabled control in view,
// marked, never one that acts at once, and Return then leaves the control out of view
// unpressed: its work not begun, the settings file as it was but for what the control in
// view stores.
TEST_P(PageKeysOnAScrollingPage, ReturnAfterAPageKeyActsOnNothingOutOfView)
{
    const PageKeyRow& row = GetParam();
    PageKeysScene scene(row.section == AppSection::recording);
    auto& fixture = scene.fixture;
    ASSERT_TRUE(scene.load());
    scene.model()->select(row.section);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QString::fromLatin1(row.page)); }));
    if (row.prepare)
        row.prepare(scene);
    runWork(scene);
    const QStringList path = QString::fromLatin1(row.control).split(QLatin1Char('/'));
    QQuickItem* control = fixture.findByObjectName(path.front());
    if (control && path.size() > 1)
        control = testsupport::descendant(control, path.back());
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, control));
    ASSERT_TRUE(testsupport::comesIntoView(fixture, control));
    ASSERT_FALSE(row.controlActed(scene));
    const QByteArray settings = settingsFileBytes();
    const AppPreferences preferences = AppPreferencesStore().load();

    fixture.pressChord(row.pageKey);
    ASSERT_FALSE(testsupport::liesInView(control)) << "the page key leaves the control in view";
    EXPECT_TRUE(testsupport::focusStaysOnAControl(fixture));
    QQuickItem* landed = fixture.window()->activeFocusItem();
    ASSERT_NE(landed, nullptr);
    EXPECT_NE(landed, control) << "the focus stays on the control out of view";
    EXPECT_TRUE(testsupport::liesInView(landed));
    EXPECT_TRUE(landed->isEnabled());
    const auto* rule = qobject_cast<LumarokFocusRule*>(qmlAttachedPropertiesObject<LumarokFocusRule>(landed, false));
    EXPECT_FALSE(rule && rule->actsAtOnce()) << testsupport::describeItem(landed);
    EXPECT_TRUE(testsupport::focusLandsMarked(fixture, landed));
    fixture.saveShot(QStringLiteral("page-keys-%1-de.png").arg(QString::fromLatin1(row.name)));

    fixture.pressChord({XK_Return});
    runWork(scene);
    EXPECT_FALSE(row.controlActed(scene)) << "Return pressed the control out of view";
    if (row.putBack) {
        AppPreferences stored = AppPreferencesStore().load();
        EXPECT_TRUE(row.landedStored(stored)) << "Return on the control in view stored nothing";
        row.putBack(stored);
        EXPECT_EQ(stored, preferences);
    } else {
        EXPECT_EQ(settingsFileBytes(), settings);
    }
    EXPECT_TRUE(testsupport::focusStaysOnAControl(fixture));
}

const QList<unsigned long> pageDown{XK_Page_Down};
const QList<unsigned long> pageUp{XK_Page_Up};
const QList<unsigned long> ctrlEnd{XK_Control_L, XK_End};
const QList<unsigned long> ctrlHome{XK_Control_L, XK_Home};

bool overlayShown(PageKeysScene& scene)
{
    return scene.overlay.isOverlayVisible();
}
bool signInBegun(PageKeysScene& scene)
{
    return scene.model()->accountViewModel()->authStateText() != QLatin1String("signedOut")
        || !scene.world.backend.requests().empty();
}
bool saveSheetOpen(PageKeysScene& scene)
{
    return testsupport::openPopupItem(scene.fixture, QStringLiteral("diagnosticsSaveSheet")) != nullptr;
}
bool englishChosen(PageKeysScene& scene)
{
    return scene.fixture.findByText(QStringLiteral("Language")) != nullptr;
}

// A recording made and saved, with a start key that another program holds: the saved
// movie's line and the key's warning show.
void recordingSavedAndStartKeyHeldElsewhere(PageKeysScene& scene)
{
    const RecordingSettings defaults;
    scene.recordingWorld.hotkeys->heldElsewhere = {{defaults.startKeyCode, defaults.startModifiers}};
    scene.recording->registerHotkeys();
    scene.recording->startRecording();
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.recordingWorld.settle(*scene.recording);
        return scene.recording->isRecording();
    }));
    int ticks = 0;
    ASSERT_TRUE(scene.recordingWorld.recordUntil(*scene.recording, [&] { return ++ticks > 3; }));
    scene.recording->stopRecording();
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.recordingWorld.settle(*scene.recording);
        return !scene.recording->isRecording() && !scene.recording->lastSavedURL().isEmpty();
    }));
}
bool recordingSwitchedOff(PageKeysScene& scene)
{
    return !scene.recording->settings().isEnabled;
}
// A release offered with its notes, found by "Nach Updates suchen".
void releaseOffered(PageKeysScene& scene)
{
    auto manifest = updatetest::release("1.1.0");
    manifest.releaseNotes = "Neu in 1.1.0:\n"
                            "- Overlay-Widgets lassen sich einzeln ausblenden.\n"
                            "- Builds werden schneller synchronisiert.\n"
                            "- Die Aufnahme merkt sich den Ordner.\n"
                            "- Die Match-Historie zeigt die Warteschlange.\n"
                            "- TFT-Sets lassen sich umbenennen.\n"
                            "- Die Champion-Auswahl übernimmt Runen schneller.\n"
                            "- Der Dschungel-Timer erkennt den Herold.\n"
                            "- Protokolle sind kleiner.\n"
                            "- Kleinere Fehler behoben.";
    {
        std::lock_guard lock(scene.updates.client->mutex);
        scene.updates.client->manifest = manifest;
    }
    scene.updates.coordinator->checkForUpdates(false);
    scene.updates.settle();
}

const PageKeyRow pageKeyRows[] = {
    {"OverlayPageDown", AppSection::overlay, "overlaySettingsPage", {}, "fullscreenButton", pageDown, overlayShown},
    {"OverlayCtrlEnd", AppSection::overlay, "overlaySettingsPage", {}, "borderlessButton", ctrlEnd, overlayShown},
    {"RecordingPageDown", AppSection::recording, "recordingSettingsPage", recordingSavedAndStartKeyHeldElsewhere,
     "recordingEnabledToggle/toggleRowSwitch", pageDown, recordingSwitchedOff},
    {"SettingsPageDown", AppSection::appSettings, "appSettingsPage", releaseOffered, "tab:Englisch", pageDown,
     englishChosen, [](const AppPreferences& stored) { return !stored.autoApplyChampionBuild; },
     [](AppPreferences& stored) { stored.autoApplyChampionBuild = true; }},
    {"AccountPageDown", AppSection::account, "accountSettingsPage", {}, "signInButton", pageDown, signInBegun},
    {"AccountPageUp", AppSection::account, "accountSettingsPage", {}, "diagnosticsExportButton", pageUp, saveSheetOpen},
    {"AccountCtrlHome", AppSection::account, "accountSettingsPage", {}, "diagnosticsExportButton", ctrlHome,
     saveSheetOpen},
};

INSTANTIATE_TEST_SUITE_P(SettingsPages, PageKeysOnAScrollingPage, testing::ValuesIn(pageKeyRows),
                         [](const testing::TestParamInfo<PageKeyRow>& info) { return info.param.name; });

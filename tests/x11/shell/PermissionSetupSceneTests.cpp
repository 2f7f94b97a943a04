// The permission setup view in a real Qt Quick scene, over the real coordinator and
// monitor with a scripted permission probe: its texts, the footer's buttons following
// the flags, and clicks on verify, next and later. With LUMAROK_SCENE_SHOTS set to a
// folder, the scenes are saved there as PNGs for a look.

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/shell/ShellQmlTypes.h"
#include "tests/app/shell/PermissionSetupTestSupport.h"
#include "tests/support/QmlSceneFixture.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

struct SetupScene : shelltest::PermissionSetupWorld {
    QmlSceneFixture fixture;

    explicit SetupScene(const QString& locale = QStringLiteral("en"))
        : fixture(locale)
    {
        shell::registerTypes();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("setupCoordinator"), &coordinator);
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("setupMonitor"), &monitor);
    }
    // The setup presented at the main window's minimum size.
    bool load()
    {
        coordinator.presentIfNeeded(true, monitor);
        return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                     "LumarokPermissionSetupView { width: 1024; height: 622;"
                                     " coordinator: setupCoordinator; monitor: setupMonitor }",
                                     QSize(1024, 622));
    }
    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    QQuickItem* item(const char* name) const { return fixture.findByObjectName(QString::fromLatin1(name)); }
};

} // namespace

TEST(PermissionSetupScene, WalksFromNothingGrantedToTheNextStepAndLaterClosesWithoutRecording)
{
    SetupScene scene;
    ASSERT_TRUE(scene.load());
    for (const char* text : {"Set up permissions", "Lumarok needs three permissions for the overlay, recording and hot keys.",
                             "Screen capture", "Accessibility", "Input monitoring",
                             "Lets Lumarok read the minimap and record games.", "Open screen capture settings",
                             "Check again", "After granting, Lumarok may need a restart.", "Later"})
        EXPECT_TRUE(scene.shows(QString::fromUtf8(text))) << text;
    // Nothing granted: no banner, only later in the footer.
    EXPECT_EQ(scene.item("permissionSuccessBanner"), nullptr);
    EXPECT_EQ(scene.item("permissionNextButton"), nullptr);
    EXPECT_EQ(scene.item("permissionFinishButton"), nullptr);
    EXPECT_TRUE(scene.coordinator.isPolling());
    scene.fixture.saveShot(QStringLiteral("permission-setup-nothing-granted.png"));

    // Granted in the system settings; "Check again" verifies it.
    scene.probe.screenCapture = true;
    scene.fixture.click(scene.item("permissionVerifyButton"));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.item("permissionNextButton") != nullptr; }));
    EXPECT_TRUE(scene.shows(QStringLiteral("Permission granted")));
    EXPECT_EQ(scene.item("permissionFinishButton"), nullptr);
    scene.fixture.saveShot(QStringLiteral("permission-setup-screen-capture-granted.png"));

    scene.fixture.click(scene.item("permissionNextButton"));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.coordinator.currentStep() == LumarokPermissionSetupStep::accessibility; }));
    scene.fixture.settle();
    EXPECT_TRUE(scene.shows(QStringLiteral("Lets the overlay sit on top of the game window.")));
    EXPECT_TRUE(scene.shows(QStringLiteral("Open accessibility settings")));
    EXPECT_EQ(scene.item("permissionSuccessBanner"), nullptr);

    scene.fixture.click(scene.item("permissionLaterButton"));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.coordinator.isPresented(); }));
    EXPECT_FALSE(scene.coordinator.isPolling());
    EXPECT_FALSE(scene.storedCompletion());
}

TEST(PermissionSetupScene, GermanWithEverythingGrantedFinishesAndRecordsCompletion)
{
    SetupScene scene(QStringLiteral("de"));
    scene.probe.grantAll(true);
    ASSERT_TRUE(scene.load());
    for (const char* text : {"Weiter", "Fertig", "Später", "Erneut prüfen"})
        EXPECT_TRUE(scene.shows(QString::fromUtf8(text))) << text;
    scene.fixture.saveShot(QStringLiteral("permission-setup-de-all-granted.png"));
    scene.fixture.click(scene.item("permissionFinishButton"));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.coordinator.isPresented(); }));
    EXPECT_TRUE(scene.storedCompletion());
}

// The step's open-settings button is there only where the platform has privacy pages
// (not under X11); "Check again" is always there.
TEST(PermissionSetupScene, OffersTheSettingsPageOnlyWhereThePlatformHasOne)
{
    for (const bool hasPages : {true, false}) {
        SCOPED_TRACE(hasPages ? "with pages" : "without pages");
        SetupScene scene;
        scene.probe.settingsPages = hasPages;
        ASSERT_TRUE(scene.load());
        EXPECT_TRUE(scene.shows(QStringLiteral("Check again")));
        EXPECT_EQ(scene.shows(QStringLiteral("Open screen capture settings")), hasPages);
        EXPECT_EQ(scene.item("permissionOpenSettingsButton") != nullptr, hasPages);
        if (hasPages) {
            scene.fixture.click(scene.item("permissionOpenSettingsButton"));
            ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.probe.calls.empty(); }));
            EXPECT_EQ(scene.probe.calls.front(),
                      "open x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
        } else {
            scene.fixture.saveShot(QStringLiteral("permission-setup-without-settings-pages.png"));
        }
    }
}

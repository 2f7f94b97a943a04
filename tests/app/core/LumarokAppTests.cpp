/*
 * Starts LumarokApp with different arguments and checks how its main window, permission
 * monitoring, permission setup and language follow from them. Showing the window starts the
 * monitoring and hiding it stops it; the setup is presented according to the arguments and the
 * permissions granted. The language tests work through the app's locale manager and compare what
 * the window content and the resolved locale become.
 */
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/core/AppPreferences.h"
#include "app/core/LumarokApp.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"

using lumarok::LumarokApp;

TEST(LumarokApp, PermissionSetupFlagNeedsTheWholeArgument)
{
    // The flag counts at any position in the list, but only as an exact match: case, the single
    // dash and the end of the word all matter.
    const struct {
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"lumarok"}, false},
        {{"lumarok", "-PermissionSetup"}, true},
        {{"-PermissionSetup", "lumarok"}, true},
        {{"lumarok", "--PermissionSetup"}, false},
        {{"lumarok", "-PermissionSetupX"}, false},
        {{"lumarok", "-permissionsetup"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LumarokApp::argumentsRequestPermissionSetup(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(LumarokApp(c.arguments).launchedForPermissionSetup(), c.expected);
    }
}

TEST(LumarokApp, ShowsOneMainWindowOfAtLeast1024By622)
{
    LumarokApp app({"lumarok"});
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1024, 622));
    EXPECT_EQ(window->minimumSize(), QSize(1024, 622));
    EXPECT_EQ(app.engine().rootObjects().size(), 1);
}

TEST(LumarokApp, WindowContentDrivesPermissionMonitoringAndSetup)
{
    using lumarok::AppPreferencesStore;
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        // Each pass needs fresh preferences: the unforced pass stores permissionSetupCompleted as
        // true, and the forced pass, which runs second, expects to find it still false.
        AppPreferencesStore().save({});
        LumarokApp app(forced ? QStringList{"lumarok", "-PermissionSetup"} : QStringList{"lumarok"});
        int hotkeyRefreshes = 0;
        QObject::connect(&app, &LumarokApp::hotkeyRefreshRequested, [&] { ++hotkeyRefreshes; });
        EXPECT_FALSE(app.permissionMonitor()->isMonitoring());

        ASSERT_TRUE(app.showMainWindow());
        EXPECT_TRUE(app.permissionMonitor()->isMonitoring());
        // This session grants every permission: the setup shows only when asked for,
        // and an unforced start records it as done.
        EXPECT_EQ(app.permissionSetupCoordinator()->isPresented(), forced);
        EXPECT_EQ(AppPreferencesStore().load().permissionSetupCompleted, !forced);

        app.permissionSetupCoordinator()->startPolling(*app.permissionMonitor());
        app.permissionSetupCoordinator()->postpone();
        // The signal has come once by now if a setup was there to postpone, and not at all
        // otherwise.
        EXPECT_EQ(hotkeyRefreshes, forced ? 1 : 0);

        app.permissionSetupCoordinator()->startPolling(*app.permissionMonitor());
        app.mainWindow()->hide();
        EXPECT_FALSE(app.permissionMonitor()->isMonitoring());
        EXPECT_FALSE(app.permissionSetupCoordinator()->isPolling());
    }
}

TEST(LumarokApp, ALanguageChangeRebuildsTheWindowContent)
{
    LumarokApp app({"lumarok"});
    ASSERT_TRUE(app.showMainWindow());
    auto* content = app.mainWindow()->findChild<QQuickItem*>("windowContent");
    ASSERT_NE(content, nullptr);
    QObject* before = content->property("item").value<QObject*>();
    ASSERT_NE(before, nullptr);

    // The choice must differ from the locale in use, or there would be no change to rebuild for:
    // "de" leads to english, anything else to german.
    const QString other = app.localeManager()->resolvedLocale() == "de" ? "english" : "german";
    app.localeManager()->chooseLanguage(other);
    // Read without running the event loop in between, so the new item must be in place when
    // chooseLanguage returns.
    QObject* after = content->property("item").value<QObject*>();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(content->property("contentLocale").toString(), app.localeManager()->resolvedLocale());
    // The next test requires a new app to start on the automatic language, so the choice is put
    // back.
    app.localeManager()->chooseLanguage("automatic");
}

TEST(LumarokApp, BecomingActiveResolvesAnAutomaticLanguageAgain)
{
    LumarokApp app({"lumarok"});
    ASSERT_EQ(app.localeManager()->language(), lumarok::AppLanguage::automatic);
    const QString systemLanguage = lumarok::automaticLocale(lumarok::currentSystemLocaleIdentifier());
    // "xx" is a marker that automaticLocale does not produce, so it shows whether a state change
    // resolved the language again. Inactive and hidden must leave it; only becoming active
    // replaces it.
    app.localeManager()->setResolvedLocale("xx");
    for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden}) {
        app.applicationStateChanged(state);
        EXPECT_EQ(app.localeManager()->resolvedLocale(), "xx");
    }
    app.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(app.localeManager()->resolvedLocale(), systemLanguage);
}

#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/core/LumarokApp.h"

using lumarok::LumarokApp;

TEST(LumarokApp, PermissionSetupFlagNeedsTheWholeArgument)
{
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

// The main window keeps its frame under "LumarokMainWindow": a stored frame comes back
// (enlarged to the minimum at its origin, fitted into the screen where it is larger or
// hangs off it, or centred when it lies on no screen), and a moved window's frame is
// stored.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <vector>

#include <gtest/gtest.h>

#include <QQmlContext>

#include "app/core/UserDefaults.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/ui/LumarokWindowFramePersistence.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QmlSceneFixture.h"

namespace {

std::optional<QRect> storedFrame()
{
    const auto bytes = lumarok::UserDefaults::standard().data(QStringLiteral("LumarokMainWindow"));
    return bytes ? lumarok::windowframe::decode(*bytes) : std::nullopt;
}

struct StoredFrameCase {
    QByteArray stored;
    QRect expected;
};

// The main window opened over each stored frame: at the frame expected, at least at the
// minimum, and a move of it stored.
void expectEachStoredFrameRestored(const std::vector<StoredFrameCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        lumarok::UserDefaults::standard().setData(QStringLiteral("LumarokMainWindow"), c.stored);
        // The window's content: the main shell (the setup is not presented). Made before
        // the scene, so they outlast it.
        lumarok::shell::registerTypes();
        shelltest::AccountWorld account;
        lumarok::ShellServices services;
        services.makeAccountCollaborators = [&account] { return account.collaborators(); };
        lumarok::LumarokPermissionSetupCoordinator setup;
        testsupport::QmlSceneFixture fixture;
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("permissionSetupCoordinator"), &setup);
        ASSERT_TRUE(fixture.loadFile(QUrl(QStringLiteral("qrc:/qml/Main.qml"))));
        QQuickWindow* window = fixture.window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(fixture.waitUntil([&] { return window->geometry() == c.expected; }))
            << window->geometry().x() << "," << window->geometry().y() << " " << window->width() << "x" << window->height();
        EXPECT_EQ(window->minimumSize(), QSize(1024, 622));

        window->setPosition(c.expected.topLeft() + QPoint(35, 25));
        EXPECT_TRUE(fixture.waitUntil([&] { return storedFrame() == c.expected.translated(35, 25); }));
        window->close();
    }
}

} // namespace

TEST(MainWindowFrame, RestoresTheStoredFrameAtLeastAtTheMinimumAndStoresAMovedWindow)
{
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    expectEachStoredFrameRestored({
        {R"({"x":120,"y":90,"width":900,"height":500})", {120, 90, 1024, 622}},
        {R"({"x":60,"y":40,"width":1200,"height":600})", {60, 40, 1200, 622}},
        {R"({"x":9000,"y":9000,"width":1100,"height":700})",
         {primary.center().x() - 550 + 1, primary.center().y() - 350 + 1, 1100, 700}},
        // Larger than the screen (used on a larger one, or at a smaller scale): fitted
        // into its available area, a side that fits kept as it was.
        {R"({"x":100,"y":50,"width":2400,"height":1500})", primary},
        {R"({"x":200,"y":60,"width":1600,"height":1500})", {200, primary.y(), 1600, primary.height()}},
    });
}

// Left mostly off the screen (a 40 px corner showing; 40 px showing at the left edge):
// opened inside the available area, its size kept.
TEST(MainWindowFrame, AFrameMostlyOffTheScreenOpensInsideItsAvailableArea)
{
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    expectEachStoredFrameRestored({
        {R"({"x":1880,"y":1040,"width":1024,"height":622})",
         {primary.x() + primary.width() - 1024, primary.y() + primary.height() - 622, 1024, 622}},
        {R"({"x":-1060,"y":200,"width":1100,"height":700})", {primary.x(), 200, 1100, 700}},
    });
}

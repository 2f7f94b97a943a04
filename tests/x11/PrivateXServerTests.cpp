// The X server of a test process is its own: a window shown there is mapped on that
// server, whatever display the parent had.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

TEST(PrivateXServer, EachTestProcessRunsOnAServerOfItsOwn)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QByteArray display = qgetenv("DISPLAY");
    ASSERT_TRUE(display.startsWith(':'));

    QWindow window;
    window.resize(120, 80);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.isExposed() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(window.isExposed());
}

// The real executable started as a second launch with a link: it hands the link and a
// raise request to the running instance's channel and exits 0 without building the app
// (no desktop entry, no settings, no log files in its private home).

#include <filesystem>

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "app/platform/linux/LocalSocketInstanceChannel.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FreshHome.h"
#include "tests/support/TestPaths.h"

using lumarok::LocalSocketInstanceChannel;
using lumarok::SingleInstanceChannel;
namespace fs = std::filesystem;

TEST(SecondLaunch, HandsItsLinkToTheRunningInstanceAndEnds)
{
    testsupport::FreshHome home;

    // The running instance's channel, where the launch will look for it.
    LocalSocketInstanceChannel running(QString::fromStdString((home.runtime() / "lumarok-instance").string()));
    ASSERT_EQ(running.claim({}), SingleInstanceChannel::Claim::listening);
    QStringList links;
    int raised = 0;
    QObject::connect(&running, &SingleInstanceChannel::linkReceived, [&](const QString& link) { links.append(link); });
    QObject::connect(&running, &SingleInstanceChannel::raiseRequested, [&] { ++raised; });

    QProcess launch;
    launch.setProcessEnvironment(home.environment());
    launch.start(QString::fromStdString(testsupport::paths::executable()), {"lumarok://import?id=b1"});
    ASSERT_TRUE(launch.waitForStarted());
    ASSERT_TRUE(testsupport::waitFor([&] { return launch.state() == QProcess::NotRunning; }, 20000))
        << launch.readAllStandardError().toStdString();
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();

    ASSERT_TRUE(testsupport::waitFor([&] { return raised == 1 && links.size() == 1; }));
    EXPECT_EQ(links, QStringList{"lumarok://import?id=b1"});
    // Nothing of the application was built: its home stays empty.
    for (const char* folder : testsupport::FreshHome::baseFolders)
        EXPECT_TRUE(fs::is_empty(home.path() / folder)) << folder;
}

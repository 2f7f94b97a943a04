#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/UserDefaults.h"

using lumarok::UserDefaults;

TEST(UserDefaults, StoresDataEntriesUnderExactKeysAndKeepsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.ini");
    const QByteArray json = R"({"language":"german","flags":[1,2]})";
    {
        UserDefaults defaults(path);
        EXPECT_FALSE(defaults.data("lumarok.app.preferences"));
        defaults.setData("lumarok.app.preferences", json);
        defaults.setData("lumarok.overlay.layout.fullscreen", "{}");
        EXPECT_EQ(defaults.data("lumarok.app.preferences"), json);
        defaults.remove("lumarok.overlay.layout.fullscreen");
        EXPECT_FALSE(defaults.contains("lumarok.overlay.layout.fullscreen"));
    }
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.data("lumarok.app.preferences"), json);
    EXPECT_FALSE(reopened.data("lumarok.app"));

    UserDefaults other(dir.filePath("other.ini"));
    EXPECT_FALSE(other.data("lumarok.app.preferences"));
}

TEST(UserDefaults, TheStandardStoreLivesInThisProcessesConfigFolder)
{
    // Each test process gets its own configuration folder (see the test main).
    EXPECT_TRUE(UserDefaults::standard().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

// A start after a full disk: whatever the cache folder holds, cut short as a full disk
// leaves a file renamed into place without its end, the next start draws its window.
// The application's QML comes compiled in the executable, so its starts leave no unit
// of their own in the cache folder for a full disk to spoil.

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/LeagueDay.h"
#include "tests/support/TestPaths.h"

using namespace e2e;

namespace {

// The compiled QML and JavaScript units below the cache folder.
std::vector<fs::path> compiledUnits(const fs::path& cache)
{
    std::vector<fs::path> units;
    std::error_code error;
    for (fs::recursive_directory_iterator it(cache, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && (it->path().extension() == ".qmlc" || it->path().extension() == ".jsc"))
            units.push_back(it->path());
    return units;
}

} // namespace

TEST(StartAfterAFullDisk, EveryCacheFileCutShortStillDrawsTheWindow)
{
    E2E_REQUIRE_PRIVATE_NAMESPACES();
    Steps steps;
    testsupport::FreshHome home;
    SessionBus bus(home);
    ASSERT_FALSE(bus.address().isEmpty());
    const auto environment = dayEnvironment(home, bus, writeAnchors(home, {}));
    const fs::path cache = home.path() / "cache";

    steps.begin("a first start draws the window and keeps no compiled QML in the cache folder");
    {
        AppRun app(home, environment, QString::fromStdString(testsupport::paths::executable()), QStringLiteral("first"));
        ASSERT_TRUE(app.start()) << app.errorOutput();
        app.end();
    }
    std::vector<fs::path> units = compiledUnits(cache);
    EXPECT_TRUE(units.empty()) << units.size() << " units, the first " << units.front().string();

    steps.begin("every file in the cache folder loses its second half");
    std::error_code error;
    for (fs::recursive_directory_iterator it(cache, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            fs::resize_file(it->path(), fs::file_size(it->path()) / 2);

    steps.begin("the next start draws the window and keeps running");
    AppRun again(home, environment, QString::fromStdString(testsupport::paths::executable()), QStringLiteral("again"));
    ASSERT_TRUE(again.start()) << again.errorOutput();
    const auto window = mainWindow();
    ASSERT_TRUE(window.has_value());
    // A frame of the shell: the window's picture is not one plain colour.
    QImage shot;
    EXPECT_TRUE(waitFor(
        [&] {
            shot = screenshot(window->frame);
            if (shot.isNull())
                return false;
            const QRgb first = shot.pixel(0, 0);
            for (int y = 0; y < shot.height(); y += 7)
                for (int x = 0; x < shot.width(); x += 7)
                    if (shot.pixel(x, y) != first)
                        return true;
            return false;
        },
        again.firstPageLimit()));
    EXPECT_EQ(again.process().state(), QProcess::Running) << again.errorOutput();
    again.end();

    steps.begin("the logs");
    checkLogs(home.path(), {again.standardError()});
}

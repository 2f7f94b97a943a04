/*
 * Checks the file name built for a recording's time: UTC even while TZ names another zone, and
 * hyphens where the time has colons.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "app/recording/GameRecordingService.h"
#include "tests/support/ScopedEnvironment.h"

using namespace lumarok;

TEST(GameRecordingName, IsTheUtcTimeWithoutColonsWhateverTheLocalZone)
{
    testsupport::ScopedEnvironment berlin({{"TZ", std::optional<std::string>("Europe/Berlin")}});
    ::tzset();
    // 2025-03-07T18:04:05Z, 19:04:05 in Berlin.
    const Scheduler::WallTime time{std::chrono::seconds(1741370645) + std::chrono::milliseconds(900)};
    // The extra 900 ms are cut off, not rounded up to second 06.
    EXPECT_EQ(makeOutputURL("/movies/Lumarok", time), std::filesystem::path("/movies/Lumarok/lumarok-2025-03-07T18-04-05Z.mov"));
}

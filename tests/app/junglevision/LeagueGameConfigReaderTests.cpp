#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app/junglevision/LeagueGameConfigReader.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
namespace fs = std::filesystem;

namespace {

constexpr const char* fixedFile = "home/Library/Application Support/Riot Games/League of Legends/Config/game.cfg";
constexpr const char* prefixFile = "home/.wine/drive_c/Riot Games/League of Legends/Config/game.cfg";

class GameConfig : public testing::Test {
protected:
    LeagueGameConfigFiles files() const
    {
        vedaziv::LCUDiscoveryEnvironment environment;
        environment.homeFolder = folder.path() / "home";
        environment.compatibilityPrefixes = {folder.path() / "home/.wine"};
        environment.processes = processes;
        return LeagueGameConfigFiles::of(environment);
    }

    // Writes the file and gives it the modification date, keeping the date when asked.
    fs::path write(const char* relative, const std::string& text, std::optional<fs::file_time_type> date = {})
    {
        const auto path = folder.write(relative, text);
        fs::last_write_time(path, date ? *date : nextDate());
        return path;
    }
    fs::file_time_type nextDate()
    {
        date_ += std::chrono::seconds(10);
        return date_;
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FakeProcessList> processes = std::make_shared<testsupport::FakeProcessList>();

private:
    fs::file_time_type date_ = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

} // namespace

TEST(MinimapScaleText, FirstEntryClampedAndOnlyNumbers)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"MinimapScale=1.0000", 1.0},
        {"MinimapScale = 0.3", 0.5},
        {"MinimapScale=3", 2.0},
        {"MinimapScale=0.5", 0.5},
        {"MinimapScale=0.5001", 0.5001},
        {"MinimapScale=2", 2.0},
        {"MinimapScale=1.", 1.0},
        {"MinimapScale=.75", 0.75},
        {"MinimapScale=1.2.3", std::nullopt},
        {"MinimapScale=.", std::nullopt},
        {"MinimapScale=", std::nullopt},
        {"minimapscale=1.5", std::nullopt},
        {"[General]\r\nWindowMode=2\r\nMinimapScale\t=\n1.25\r\n[HUD]\r\nMinimapScale=1.75\r\n", 1.25},
        {"[HUD]\nGlobalMinimapScale=1.4 MinimapScale=1.9", 1.4},
        {"MinimapScale=1.2.3\nMinimapScale=1.5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseMinimapScale(text), expected) << text;
}

// The file is written by the game and by the player's tools: runs of any length and bytes
// of any kind are parsed in linear time without deep recursion.
TEST(MinimapScaleText, LongRunsAndBinaryGarbage)
{
    using namespace std::string_literals;
    const std::size_t n = 100000;
    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& byte : garbage)
        byte = static_cast<char>(random() & 0xff);
    const std::string half = garbage.substr(0, garbage.size() / 2);

    const std::pair<std::string, std::optional<double>> cases[] = {
        {"MinimapScale=" + std::string(n, '1'), 2.0},
        {"MinimapScale=1." + std::string(n, '0'), 1.0},
        {"MinimapScale=" + std::string(n, '0') + "1.5", 1.5},
        {"MinimapScale=0." + std::string(n, '0') + "1", 0.5},
        {"MinimapScale=" + std::string(n, '.'), std::nullopt},
        {"MinimapScale=" + std::string(n, '7') + ".2.", std::nullopt},
        {"MinimapScale=" + std::string(n, ' ') + "1.5", 1.5},
        {"MinimapScale" + std::string(n, '\n') + "=\t0.75", 0.75},
        {[&] {
             std::string text;
             for (std::size_t i = 0; i < n / 10; ++i)
                 text += "MinimapScale ";
             return text + "MinimapScale=0.75";
         }(),
         0.75},
        {garbage, std::nullopt},
        {half + "\nMinimapScale=1.25\n" + half, 1.25},
        {half + "MinimapScale\0=1.5 MinimapScale=\xff1.5 MinimapScale = 1.75"s + half, 1.75},
        {"MinimapScale=\0001.5"s, std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseMinimapScale(text), expected) << text.substr(0, 40) << "... (" << text.size() << " bytes)";
}

TEST_F(GameConfig, ReadsAgainOnlyWhenTheDateChangesOrTheLastParseFailed)
{
    LeagueGameConfigReader reader(files());
    // No file: the starting scale.
    EXPECT_EQ(reader.readMinimapScale(), 1.0);

    const auto date = nextDate();
    write(fixedFile, "[HUD]\nMinimapScale=1.5\n", date);
    EXPECT_EQ(reader.readMinimapScale(), 1.5);
    // New content under the same date is not read.
    write(fixedFile, "[HUD]\nMinimapScale=1.8\n", date);
    EXPECT_EQ(reader.readMinimapScale(), 1.5);
    // A new date is.
    write(fixedFile, "[HUD]\nMinimapScale=0.3\n");
    EXPECT_EQ(reader.readMinimapScale(), 0.5);

    // An entry that is no number keeps the last scale, and the file is parsed again on the
    // next call though its date stays.
    const auto brokenDate = nextDate();
    write(fixedFile, "MinimapScale=1.2.3\n", brokenDate);
    EXPECT_EQ(reader.readMinimapScale(), 0.5);
    write(fixedFile, "MinimapScale=1.75\n", brokenDate);
    EXPECT_EQ(reader.readMinimapScale(), 1.75);

    // Text that is not UTF-8, and a file that went away, keep the last scale.
    write(fixedFile, "MinimapScale=1.25\n\xff\xfe");
    EXPECT_EQ(reader.readMinimapScale(), 1.75);
    fs::remove(folder.path() / fixedFile);
    EXPECT_EQ(reader.readMinimapScale(), 1.75);

    // A run of 100 000 digits is a number too large: the largest scale.
    write(fixedFile, "[HUD]\nMinimapScale=" + std::string(100000, '9') + "\n");
    EXPECT_EQ(reader.readMinimapScale(), 2.0);
}

TEST_F(GameConfig, TheFixedPlaceFirstThenTheInstallations)
{
    const auto configFile = [](const fs::path& installation) { return installation / "Config/game.cfg"; };
    const auto prefixInstallation = folder.path() / "home/.wine/drive_c/Riot Games/League of Legends";
    const auto namedInstallation = folder.path() / "games/LoL";
    fs::create_directories(prefixInstallation);
    fs::create_directories(namedInstallation);
    processes->add(40, {"/usr/bin/wine64-preloader",
                        std::vector<std::string>{"LeagueClientUx.exe", "--install-directory=" + namedInstallation.string()},
                        {}, "LeagueClientUx."});

    LeagueGameConfigReader reader(files());
    // Before resolving only the fixed place is known.
    EXPECT_EQ(reader.configFiles(), std::vector{folder.path() / fixedFile});
    write(prefixFile, "MinimapScale=1.25");
    EXPECT_EQ(reader.readMinimapScale(), 1.0);

    // Resolved (off the main thread in the application): the fixed place, then the
    // installation the client names, then the prefix's fixed folder.
    const auto resolved = reader.files().resolve();
    EXPECT_EQ(resolved, (std::vector{folder.path() / fixedFile, configFile(namedInstallation),
                                     configFile(prefixInstallation)}));
    reader.setConfigFiles(resolved);
    EXPECT_EQ(reader.readMinimapScale(), 1.25);

    // The first file that exists is read.
    write("games/LoL/Config/game.cfg", "MinimapScale=1.4");
    EXPECT_EQ(reader.readMinimapScale(), 1.4);
    write(fixedFile, "MinimapScale=0.8");
    EXPECT_EQ(reader.readMinimapScale(), 0.8);
    // Another file with the same date as the one read last is still read.
    const auto date = fs::last_write_time(folder.path() / fixedFile);
    fs::remove(folder.path() / fixedFile);
    write("games/LoL/Config/game.cfg", "MinimapScale=1.6", date);
    EXPECT_EQ(reader.readMinimapScale(), 1.6);
}

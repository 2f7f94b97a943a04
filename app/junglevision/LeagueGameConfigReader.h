#pragma once

// The minimap scale the player chose, from the game's "game.cfg" ("MinimapScale=<n>",
// first entry in the file wins, clamped to 0.5...2.0). The file is parsed again only
// when its modification date changed (or the last parse failed), so the scale can be
// asked for once per captured frame; every failure keeps the last good scale (1.0 before
// the first).
//
// The game runs under a compatibility layer here, so besides the desktop system's fixed
// place the file is looked for as "Config/game.cfg" in each League installation that the
// connector's discovery knows. Finding those reads /proc: resolving is a step of its
// own, which the owner runs off the main thread and hands back with setConfigFiles.
// Until then only the fixed place is looked at. The reader itself is used on the main
// thread.

#include <filesystem>
#include <optional>
#include <vector>

#include "VedaZiv/LeagueClient/LCUDiscovery.h"

namespace lumarok {

// Where game.cfg may lie, most preferred first. Copyable, so a copy can be resolved on
// another thread.
struct LeagueGameConfigFiles {
    // The desktop system's fixed place: "Library/Application Support/Riot Games/League of
    // Legends/Config/game.cfg" below the home folder.
    std::vector<std::filesystem::path> fixedFiles;
    // Finds the League installations (lcu::installFolders).
    vedaziv::LCUDiscoveryEnvironment discovery;

    // The fixed places, then "Config/game.cfg" in each installation. Blocks: it reads the
    // process table.
    std::vector<std::filesystem::path> resolve() const;

    static LeagueGameConfigFiles of(vedaziv::LCUDiscoveryEnvironment discovery);
    static LeagueGameConfigFiles system();
};

class LeagueGameConfigReader final {
public:
    explicit LeagueGameConfigReader(LeagueGameConfigFiles files = LeagueGameConfigFiles::system());

    // What to resolve (off the main thread) for setConfigFiles.
    const LeagueGameConfigFiles& files() const { return files_; }
    // The candidate files, most preferred first; the first that exists is read.
    void setConfigFiles(std::vector<std::filesystem::path> files);
    const std::vector<std::filesystem::path>& configFiles() const { return configFiles_; }

    // The scale of the first existing candidate; never fails.
    double readMinimapScale();

    double cachedScale() const { return cachedScale_; }

private:
    LeagueGameConfigFiles files_;
    std::vector<std::filesystem::path> configFiles_;
    double cachedScale_ = 1.0;
    // The file and its modification date at the last successful parse.
    std::optional<std::filesystem::path> cachedFile_;
    std::optional<std::filesystem::file_time_type> cachedModificationDate_;
};

// The first "MinimapScale", optional white space, "=", optional white space and a run of
// digits and points in the text, as a number ("1." is 1.0), clamped to 0.5...2.0 (a run
// beyond a double's range too); none without an entry or when the run is no number
// ("1.2.3", "."). Linear in the text, without recursion, whatever its length.
std::optional<double> parseMinimapScale(std::string_view text);

} // namespace lumarok

#pragma once

// The League client's "ItemSets.json". The client runs under a compatibility layer on
// this system and keeps its configuration in its installation, so the file is
// "Config/ItemSets.json" in the install folder that discovery finds; the desktop
// system's fixed places come first where a file exists there. Reading and writing use
// the same file. With no installation nothing is written (logged once) and reading gives
// no sets. Writes replace the file atomically, pretty-printed with sorted keys. A file
// that cannot be read or decoded is never overwritten. The user's own sets keep the keys
// that the model does not name; only the sets a write replaces take the model's form.
//
// The operations block on file access, look for the installation anew on every call and
// may run on any thread. Errors are those of the file system
// (std::filesystem::filesystem_error, std::system_error) or of decoding
// (json::DecodingError).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/LCUDiscovery.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"

namespace vedaziv {

// Where the file lies. system() describes this machine; tests use folders and process
// tables of their own.
struct LCUItemSetFiles {
    // The desktop system's fixed places of the file, taken first where a file exists.
    std::vector<std::filesystem::path> fixedFiles;
    // Finds the League client's installations (lcu::installFolders).
    LCUDiscoveryEnvironment discovery;
    // Whether a write without an installation was logged; copies share it.
    std::shared_ptr<std::atomic<bool>> missingInstallationLogged = std::make_shared<std::atomic<bool>>(false);

    // The file to read and write: the first fixed file that exists, else
    // "Config/ItemSets.json" in the first installation found; none without either.
    std::optional<std::filesystem::path> file() const;

    // The fixed places below the discovery's home folder ("Library/Application Support/
    // Riot Games/League of Legends/Config/ItemSets.json") and applications folder
    // ("League of Legends.app/Contents/LoL/Config/ItemSets.json"), and its installations.
    static LCUItemSetFiles of(LCUDiscoveryEnvironment discovery);
    static LCUItemSetFiles system();
};

namespace LCUItemSetReader {
// LCUItemSetFiles::file().
std::optional<std::filesystem::path> resolveFileURL(const LCUItemSetFiles& files = LCUItemSetFiles::system());
// The sets of the resolved file in file order; empty when there is none or it does not exist.
std::vector<ItemSet> readItemSets(const LCUItemSetFiles& files = LCUItemSetFiles::system());
} // namespace LCUItemSetReader

// Each write goes to the resolved file; without one it writes nothing and returns.
namespace LCUItemSetWriter {
// Replaces the first set of the same uid in place, or appends; an empty list does nothing.
void upsertItemSets(const std::vector<ItemSet>& sets, const LCUItemSetFiles& files = LCUItemSetFiles::system());
// Removes every set whose uid starts with the prefix, then appends the given sets.
void replaceAllAppItemSets(const std::vector<ItemSet>& sets, std::string_view uidPrefix,
                           const LCUItemSetFiles& files = LCUItemSetFiles::system());
// Removes the prefixed sets associated with the champion, then appends the given sets.
void replaceItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, std::string_view uidPrefix,
                     const LCUItemSetFiles& files = LCUItemSetFiles::system());
} // namespace LCUItemSetWriter

} // namespace vedaziv

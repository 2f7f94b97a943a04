#pragma once

// The League client's "ItemSets.json": read from the user's League configuration folder
// or from the League installation, written only to the user's folder. Writes replace
// the file atomically, pretty-printed with sorted keys. A file that cannot be read or
// decoded is never overwritten. The user's own sets keep the keys that the model does
// not name; only the sets a write replaces take the model's form.
//
// The operations block on file access, keep no state and may run on any thread. Errors
// are those of the file system (std::filesystem::filesystem_error, std::system_error)
// or of decoding (json::DecodingError).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/Models/ItemSet.h"

namespace vedaziv {

// Where the file lies. system() describes this machine; tests use folders of their own.
struct LCUItemSetFiles {
    // The user's application data folder, when the system names one.
    std::optional<std::filesystem::path> applicationSupportFolder;
    std::filesystem::path homeFolder;
    // The files of League installations, in the order they are looked at.
    std::vector<std::filesystem::path> installFiles;

    // "<application data>/Riot Games/League of Legends/Config/ItemSets.json", or below
    // "Library/Application Support" in the home folder when no data folder is known.
    std::filesystem::path userFile() const;

    static LCUItemSetFiles system();
};

namespace LCUItemSetReader {
std::filesystem::path defaultFileURL(const LCUItemSetFiles& files = LCUItemSetFiles::system());
// The user file when it exists, else the first existing install file, else the user file.
std::filesystem::path resolveFileURL(const LCUItemSetFiles& files = LCUItemSetFiles::system());
// The sets of the resolved file in file order; empty when the file does not exist.
std::vector<ItemSet> readItemSets(const LCUItemSetFiles& files = LCUItemSetFiles::system());
} // namespace LCUItemSetReader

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

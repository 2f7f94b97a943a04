#pragma once

// One item set of the League client's "ItemSets.json", reduced to what the build library
// and the build sync need, with an identifier that is safe to send to the backend; and the
// two rules every League build payload shares (identifier cleaning, referenced item ids).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/LCUItemSetFile.h"
#include "VedaZiv/LeagueClient/Models/ItemSet.h"

namespace lumarok {

// Trims white space and line breaks, keeps only letters, marks and numbers (Unicode:
// accented letters and other scripts stay) and ".", "_", "-", then keeps the first 64
// user-perceived characters. May be empty.
std::string sanitizedExternalId(std::string_view text);

// The item ids of the set's blocks in order of first occurrence: each entry's id text as
// a decimal integer (an optional leading "+" or "-", digits only), positive ones only.
std::vector<std::int64_t> referencedItemIds(const vedaziv::ItemSet& itemSet);

struct LocalBuildSnapshot {
    static constexpr std::size_t externalIdLength = 64;
    static constexpr std::size_t keyItemCount = 7;

    std::string id;         // the set's uid, cleaned; never empty
    std::string externalId; // the same text: the set's identity on the backend
    std::string name;       // the set's title, unchanged
    std::optional<std::int64_t> championId;  // the first associated champion
    std::optional<std::string> championKey;  // its Data Dragon key, when the map knows it
    std::vector<std::int64_t> itemIds;       // the first 7 of allItemIds
    std::vector<std::int64_t> allItemIds;    // referencedItemIds of the set
    vedaziv::ItemSet itemSet;

    // One snapshot of a set; nothing when its uid cleans to nothing.
    static std::optional<LocalBuildSnapshot> make(const vedaziv::ItemSet& itemSet,
                                                  const std::map<std::int64_t, std::string>& championKeysByID);

    // The sets of the League client's item-set file in file order (sets whose uid cleans
    // to nothing are left out; equal ids are all kept). A missing or unreadable file gives
    // an empty list. Reads the file on every call: run it on the BackgroundRunner.
    static std::vector<LocalBuildSnapshot> loadFromItemSets(
        const std::map<std::int64_t, std::string>& championKeysByID,
        const vedaziv::LCUItemSetFiles& files = vedaziv::LCUItemSetFiles::system());

    friend bool operator==(const LocalBuildSnapshot&, const LocalBuildSnapshot&) = default;
};

} // namespace lumarok

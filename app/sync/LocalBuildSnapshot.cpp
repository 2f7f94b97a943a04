/*
 * Reduces item sets read from the League client to snapshots. loadFromItemSets reads the sets and
 * passes each to make, which cleans the uid into the identifier, takes the first champion and
 * collects the item ids. The cleaning walks the text by grapheme clusters, so a letter and its
 * combining marks are kept or dropped together. Nothing is shared between calls.
 */
#include "app/sync/LocalBuildSnapshot.h"

#include <algorithm>
#include <unordered_set>

#include <utf8proc.h>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

namespace {

// A character whose base (its first code point) is a letter, a number or one of ".", "_"
// and "-" is kept whole, with its combining marks; any other goes whole, marks included.
bool isKeptInExternalId(utf8proc_int32_t base)
{
    if (base == '.' || base == '_' || base == '-')
        return true;
    // The letter and number categories; marks are absent, so a character that begins with a mark
    // is dropped.
    switch (utf8proc_category(base)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string sanitizedExternalId(std::string_view text)
{
    const std::string trimmed = vedaziv::text::trimmed(text);
    std::string kept;
    kept.reserve(trimmed.size());
    // By user-perceived characters: the bytes of the character being read, its base and
    // the grapheme break state.
    std::size_t characterStart = 0;
    // Code points start at 0, so -1 can stand for "no character open" and "no predecessor".
    utf8proc_int32_t base = -1;
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    // Copies the open character's bytes, up to but not including end, when its base is kept.
    // Resetting the base keeps a second call from appending the same bytes again.
    const auto endCharacter = [&](std::size_t end) {
        if (base >= 0 && isKeptInExternalId(base))
            kept.append(trimmed, characterStart, end - characterStart);
        base = -1;
    };
    std::size_t offset = 0;
    while (offset < trimmed.size()) {
        utf8proc_int32_t codePoint = -1;
        const auto read = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(trimmed.data() + offset),
                                           static_cast<utf8proc_ssize_t>(trimmed.size() - offset), &codePoint);
        if (read <= 0) {
            // Not UTF-8: the byte is dropped and ends the character before it.
            endCharacter(offset);
            // Forgetting the predecessor makes the next code point open a new character, so a
            // combining mark after a bad byte cannot attach to the text before it.
            previous = -1;
            state = 0;
            ++offset;
            characterStart = offset;
            continue;
        }
        // The first code point opens a character without a break test. In "a/b" each code point
        // breaks, the base "/" is refused and "ab" remains; in "e" plus U+0301 there is no break,
        // so both are copied under the base "e".
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, codePoint, &state)) {
            endCharacter(offset);
            characterStart = offset;
            base = codePoint;
        }
        previous = codePoint;
        offset += static_cast<std::size_t>(read);
    }
    // No break follows the last character, so it is closed here.
    endCharacter(trimmed.size());
    // Cutting after the cleaning means dropped characters do not count towards the limit.
    return prefixOfUserPerceivedCharacters(kept, LocalBuildSnapshot::externalIdLength);
}

std::vector<std::int64_t> referencedItemIds(const vedaziv::ItemSet& itemSet)
{
    std::vector<std::int64_t> ids;
    std::unordered_set<std::int64_t> seen;
    for (const auto& block : itemSet.blocks) {
        for (const auto& entry : block.items) {
            const auto id = vedaziv::json::parseDecimal(entry.id);
            // The insertion succeeds only for a new id: entries "1001", "x", "-3", "1001", "3006"
            // give 1001, 3006.
            if (id && *id > 0 && seen.insert(*id).second)
                ids.push_back(*id);
        }
    }
    return ids;
}

std::optional<LocalBuildSnapshot> LocalBuildSnapshot::make(const vedaziv::ItemSet& itemSet,
                                                           const std::map<std::int64_t, std::string>& championKeysByID)
{
    std::string id = sanitizedExternalId(itemSet.uid);
    if (id.empty())
        return std::nullopt;
    LocalBuildSnapshot snapshot;
    // Copied before the move below, which leaves the local string unspecified.
    snapshot.externalId = id;
    snapshot.id = std::move(id);
    snapshot.name = itemSet.title;
    if (!itemSet.associatedChampions.empty()) {
        snapshot.championId = itemSet.associatedChampions.front();
        // An id missing from the map keeps championId set and leaves championKey empty.
        if (const auto key = championKeysByID.find(*snapshot.championId); key != championKeysByID.end())
            snapshot.championKey = key->second;
    }
    snapshot.allItemIds = referencedItemIds(itemSet);
    // The smaller count keeps the range inside the list: 3 ids give 3, 10 give the first 7.
    snapshot.itemIds.assign(snapshot.allItemIds.begin(),
                            snapshot.allItemIds.begin()
                                + static_cast<std::ptrdiff_t>(std::min(keyItemCount, snapshot.allItemIds.size())));
    snapshot.itemSet = itemSet;
    return snapshot;
}

std::vector<LocalBuildSnapshot> LocalBuildSnapshot::loadFromItemSets(
    const std::map<std::int64_t, std::string>& championKeysByID, const vedaziv::LCUItemSetFiles& files)
{
    std::vector<vedaziv::ItemSet> sets;
    try {
        sets = vedaziv::LCUItemSetReader::readItemSets(files);
    } catch (const std::exception&) {
        // To the caller, a failed read looks the same as a file without sets.
        return {};
    }
    std::vector<LocalBuildSnapshot> snapshots;
    snapshots.reserve(sets.size());
    for (const auto& set : sets)
        if (auto snapshot = make(set, championKeysByID))
            snapshots.push_back(std::move(*snapshot));
    return snapshots;
}

} // namespace lumarok

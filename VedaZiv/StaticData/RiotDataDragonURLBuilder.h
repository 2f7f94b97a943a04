#pragma once

// Addresses of Data Dragon images, and the fixed rune-style and summoner-spell tables.
// Every builder returns nothing when a guard fails or the text is no valid URL.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vedaziv {

namespace RiotDataDragonURLBuilder {
// The Data Dragon base address (StaticDataSettings), without a trailing "/".
std::string baseURLString();

std::optional<std::string> profileIconURL(std::string_view version, std::int64_t iconID);
std::optional<std::string> championSquareURL(std::string_view version, std::string_view championKey);
std::optional<std::string> championSplashURL(std::string_view version, std::string_view championKey,
                                             std::int64_t skinNumber);
std::optional<std::string> itemIconURL(std::string_view version, std::int64_t itemID);
std::optional<std::string> summonerSpellIconURL(std::string_view version, std::int64_t spellID);
std::optional<std::string> runeStyleIconURL(std::int64_t styleID);
} // namespace RiotDataDragonURLBuilder

namespace RiotProfileBackgroundURLBuilder {
// A background skin id packs champion id * 1000 + skin number.
std::optional<std::string> splashURL(std::int64_t backgroundSkinID);
std::optional<std::string> keyedSplashURL(std::int64_t backgroundSkinID, std::string_view championKey,
                                          std::string_view version);
} // namespace RiotProfileBackgroundURLBuilder

namespace RuneStyleCatalog {
std::optional<std::string> iconPath(std::int64_t styleID);
} // namespace RuneStyleCatalog

namespace SummonerSpellCatalog {
// Spell id -> Data Dragon spell key, 13 entries.
const std::map<std::int64_t, std::string>& table();
std::optional<std::string> spellKey(std::int64_t spellID);
// The id of the entry whose key occurs in the text, both lower-cased.
std::optional<std::int64_t> spellId(std::string_view text);
// The spell id of a Live Client summoner-spell record: from its raw description, else
// from its raw display name.
std::optional<std::int64_t> resolvedSpellId(const std::optional<std::string>& rawDescription,
                                            const std::optional<std::string>& rawDisplayName);
} // namespace SummonerSpellCatalog

} // namespace vedaziv

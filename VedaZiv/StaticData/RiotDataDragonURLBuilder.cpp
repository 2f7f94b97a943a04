/*
 * Turns ids and keys into Data Dragon image addresses. A builder checks its arguments first, then
 * joins a prefix made from the current base address with the path of the image kind, and passes
 * the result through the shared URL check, so a bad argument and an unusable text end the same
 * way. Summoner spells and rune styles are first looked up in the fixed tables further down. No
 * address is kept between calls: the base address is read again for each one, so a changed setting
 * takes effect with the next.
 */
#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "VedaZiv/StaticData/StaticDataSupport.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {
namespace {

// Last step of every builder. Nothing is escaped: a version or key that holds a blank, for
// example, makes the whole address fail.
std::optional<std::string> parsed(std::string text)
{
    return staticdata::validatedURL(std::move(text));
}

// The "/" in front of "cdn" relies on the base address having none at its end. These are functions
// and not constants because the base address can change while the process runs.
std::string versionedPrefix() { return RiotDataDragonURLBuilder::baseURLString() + "/cdn/"; }
std::string imagePrefix() { return RiotDataDragonURLBuilder::baseURLString() + "/cdn/img/"; }
std::string splashPrefix() { return RiotDataDragonURLBuilder::baseURLString() + "/cdn/img/champion/splash/"; }

} // namespace

namespace RiotDataDragonURLBuilder {

std::string baseURLString()
{
    return StaticDataSettings::dataDragonBaseURL();
}

std::optional<std::string> profileIconURL(std::string_view version, std::int64_t iconID)
{
    if (version.empty() || iconID < 1)
        return std::nullopt;
    return parsed(versionedPrefix() + std::string(version) + "/img/profileicon/" + std::to_string(iconID) + ".png");
}

std::optional<std::string> championSquareURL(std::string_view version, std::string_view championKey)
{
    if (version.empty() || championKey.empty())
        return std::nullopt;
    return parsed(versionedPrefix() + std::string(version) + "/img/champion/" + std::string(championKey) + ".png");
}

std::optional<std::string> championSplashURL(std::string_view version, std::string_view championKey,
                                             std::int64_t skinNumber)
{
    // Skin number 0 is allowed, while profile icon and item ids start at 1. The version is only a
    // precondition here, since the splash path has no version part.
    if (version.empty() || championKey.empty() || skinNumber < 0)
        return std::nullopt;
    return parsed(splashPrefix() + std::string(championKey) + "_" + std::to_string(skinNumber) + ".jpg");
}

std::optional<std::string> itemIconURL(std::string_view version, std::int64_t itemID)
{
    if (version.empty() || itemID < 1)
        return std::nullopt;
    return parsed(versionedPrefix() + std::string(version) + "/img/item/" + std::to_string(itemID) + ".png");
}

std::optional<std::string> summonerSpellIconURL(std::string_view version, std::int64_t spellID)
{
    // The lookup doubles as the id check: an id outside the table has no address.
    const auto key = SummonerSpellCatalog::spellKey(spellID);
    if (version.empty() || !key)
        return std::nullopt;
    return parsed(versionedPrefix() + std::string(version) + "/img/spell/" + *key + ".png");
}

std::optional<std::string> runeStyleIconURL(std::int64_t styleID)
{
    const auto path = RuneStyleCatalog::iconPath(styleID);
    if (!path)
        return std::nullopt;
    // Rune icons lie under the unversioned image path, so 8000 gives
    // ".../cdn/img/perk-images/Styles/7201_Precision.png".
    return parsed(imagePrefix() + *path + ".png");
}

} // namespace RiotDataDragonURLBuilder

namespace RiotProfileBackgroundURLBuilder {

std::optional<std::string> splashURL(std::int64_t backgroundSkinID)
{
    // A smaller id would divide down to champion 0.
    if (backgroundSkinID < 1000)
        return std::nullopt;
    // 103015 splits into 103 and 15, giving "103_15.jpg". The remainder is not padded: 103005
    // gives "103_5.jpg".
    return parsed(splashPrefix() + std::to_string(backgroundSkinID / 1000) + "_"
                  + std::to_string(backgroundSkinID % 1000) + ".jpg");
}

std::optional<std::string> keyedSplashURL(std::int64_t backgroundSkinID, std::string_view championKey,
                                          std::string_view version)
{
    // The champion comes from the key, so ids below 1000 pass here. Only the remainder of the id
    // is used, and its champion part is not compared with the key: 103015 with "Ahri" gives
    // "Ahri_15.jpg".
    if (backgroundSkinID < 1 || championKey.empty() || version.empty())
        return std::nullopt;
    return parsed(splashPrefix() + std::string(championKey) + "_" + std::to_string(backgroundSkinID % 1000) + ".jpg");
}

} // namespace RiotProfileBackgroundURLBuilder

namespace RuneStyleCatalog {

std::optional<std::string> iconPath(std::int64_t styleID)
{
    switch (styleID) {
    case 8000: return "perk-images/Styles/7201_Precision";
    case 8100: return "perk-images/Styles/7200_Domination";
    case 8200: return "perk-images/Styles/7202_Sorcery";
    case 8300: return "perk-images/Styles/7203_Whimsy";
    case 8400: return "perk-images/Styles/7204_Resolve";
    default: return std::nullopt;
    }
}

} // namespace RuneStyleCatalog

namespace SummonerSpellCatalog {

const std::map<std::int64_t, std::string>& table()
{
    // Built on the first call and constant afterwards, so the returned reference stays valid and
    // concurrent readers need no lock.
    static const std::map<std::int64_t, std::string> entries{
        {1, "SummonerBoost"},    {3, "SummonerExhaust"},   {4, "SummonerFlash"},      {6, "SummonerHaste"},
        {7, "SummonerHeal"},     {11, "SummonerSmite"},    {12, "SummonerTeleport"},  {13, "SummonerMana"},
        {14, "SummonerDot"},     {21, "SummonerBarrier"},  {32, "SummonerSnowball"},  {39, "SummonerPoroRecall"},
        {40, "SummonerPoroThrow"},
    };
    return entries;
}

std::optional<std::string> spellKey(std::int64_t spellID)
{
    const auto it = table().find(spellID);
    if (it == table().end())
        return std::nullopt;
    return it->second;
}

std::optional<std::int64_t> spellId(std::string_view text)
{
    const std::string lowered = text::lowercased(text);
    // The map is walked in ascending id order, so the lowest id wins when a text holds several
    // keys. The key may stand anywhere: "Tip_SummonerFlash_Text" gives 4.
    for (const auto& [id, key] : table())
        if (lowered.find(text::lowercased(key)) != std::string::npos)
            return id;
    return std::nullopt;
}

std::optional<std::int64_t> resolvedSpellId(const std::optional<std::string>& rawDescription,
                                            const std::optional<std::string>& rawDisplayName)
{
    // A description without a known key does not end the search; the display name is tried next.
    if (rawDescription)
        if (const auto id = spellId(*rawDescription))
            return id;
    if (rawDisplayName)
        return spellId(*rawDisplayName);
    return std::nullopt;
}

} // namespace SummonerSpellCatalog

} // namespace vedaziv

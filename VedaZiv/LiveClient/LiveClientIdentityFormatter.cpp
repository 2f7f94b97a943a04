/*
 * Chooses among the overlapping name fields of a player and joins game name and tag line with "#".
 * riotIdText prefers a full Riot ID and falls back to displayName, which in turn falls back to
 * riotIdString.
 */
#include "VedaZiv/LiveClient/LiveClientIdentityFormatter.h"

namespace vedaziv::LiveClientIdentityFormatter {

namespace {
// Treats an absent and an empty text alike; callers may dereference the optional once this returns
// true.
bool hasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}
} // namespace

std::optional<std::string> riotIdString(const std::optional<LiveClientRiotId>& riotId)
{
    if (!riotId || !hasText(riotId->gameName))
        return std::nullopt;
    if (hasText(riotId->tagLine))
        return *riotId->gameName + "#" + *riotId->tagLine;
    return riotId->gameName;
}

std::optional<std::string> displayName(const std::optional<std::string>& summonerName,
                                       const std::optional<std::string>& riotIdGameName,
                                       const std::optional<std::string>& riotIdTagLine,
                                       const std::optional<LiveClientRiotId>& riotId)
{
    // A summoner name wins even without a tag, which is why riotIdText looks for a full ID before
    // calling this function.
    if (hasText(summonerName))
        return summonerName;
    if (hasText(riotIdGameName)) {
        if (hasText(riotIdTagLine))
            return *riotIdGameName + "#" + *riotIdTagLine;
        return riotIdGameName;
    }
    return riotIdString(riotId);
}

std::optional<std::string> riotIdText(const std::optional<std::string>& summonerName,
                                      const std::optional<std::string>& riotIdGameName,
                                      const std::optional<std::string>& riotIdTagLine,
                                      const std::optional<LiveClientRiotId>& riotId)
{
    if (hasText(summonerName) && summonerName->find('#') != std::string::npos)
        return summonerName;
    // Presence decides here, not content: an empty riotIdGameName still hides riotId's game name.
    // With "" there and riotId holding "Ahri" and "EUW", the join below is skipped, and
    // displayName ends at riotIdString with "Ahri#EUW", provided the summoner name is empty too.
    const std::optional<std::string> gameName = riotIdGameName ? riotIdGameName
                                                : riotId       ? riotId->gameName
                                                               : std::nullopt;
    // Chosen separately from the game name, so the two halves may come from different sources:
    // riotIdGameName "Ahri" and a tag line "EUW" found only in riotId join to "Ahri#EUW".
    const std::optional<std::string> tagLine = riotIdTagLine ? riotIdTagLine
                                               : riotId      ? riotId->tagLine
                                                             : std::nullopt;
    if (hasText(gameName) && hasText(tagLine))
        return *gameName + "#" + *tagLine;
    return displayName(summonerName, riotIdGameName, riotIdTagLine, riotId);
}

} // namespace vedaziv::LiveClientIdentityFormatter

/*
 * Reads ranked standings and profile settings leniently and derives the values suited to display.
 * LCURankedStats::fromJson merges two possible sources, a list and a map of queues, into one
 * vector, list first. soloQueue then picks from that vector, while effectiveTier and
 * displayDivision interpret the text of a single queue.
 */
#include "VedaZiv/LeagueClient/Models/LCURanked.h"

#include "VedaZiv/LeagueClient/Models/LCUModelFields.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {

using json::Json;

std::optional<std::string> LCURankedQueue::effectiveTier() const
{
    if (!tier || tier->empty())
        return std::nullopt;
    // The upper-cased copy serves the comparison only; "Gold" is returned as "Gold".
    const std::string upper = text::uppercased(*tier);
    if (upper == "NONE" || upper == "UNRANKED")
        return std::nullopt;
    return tier;
}

std::optional<std::string> LCURankedQueue::displayDivision() const
{
    const auto usable = [](const std::optional<std::string>& value) { return value && !value->empty() && *value != "NA"; };
    // Binds to one of the two members without copying. A division of "NA" with rank "II" selects
    // rank and gives "II".
    const std::optional<std::string>& source = usable(division) ? division : rank;
    if (!usable(source))
        return std::nullopt;
    static const char* const roman[] = {"I", "II", "III", "IV"};
    // The digit indexes the table after subtracting '1': "1" gives index 0 and "I", "4" gives
    // index 3 and "IV". A "5" or an existing "II" skips this.
    if (source->size() == 1 && (*source)[0] >= '1' && (*source)[0] <= '4')
        return std::string(roman[(*source)[0] - '1']);
    return source;
}

LCURankedQueue LCURankedQueue::fromJson(const Json& value)
{
    json::requireObject(value);
    return {lcu::textOrAbsent(value, "queueType"), lcu::textOrAbsent(value, "tier"),
            lcu::textOrAbsent(value, "division"),  lcu::textOrAbsent(value, "rank"),
            lcu::numberOrAbsent(value, "leaguePoints"), lcu::numberOrAbsent(value, "wins"),
            lcu::numberOrAbsent(value, "losses")};
}

std::optional<LCURankedQueue> LCURankedStats::soloQueue() const
{
    if (!queues)
        return std::nullopt;
    for (const auto& queue : *queues)
        if (queue.queueType && text::uppercased(*queue.queueType) == "RANKED_SOLO_5X5")
            return queue;
    return std::nullopt;
}

LCURankedStats LCURankedStats::fromJson(const Json& value)
{
    json::requireObject(value);
    std::vector<LCURankedQueue> collected;

    // Each of the two keys contributes all of its entries or none.
    if (const auto it = value.find("queues"); it != value.end() && it->is_array()) {
        // Entries gather in a separate vector so that a bad one can discard them all: [{}, 3] adds
        // nothing, and queueMap is still read.
        std::vector<LCURankedQueue> fromList;
        bool whole = true;
        for (const auto& element : *it) {
            if (!element.is_object()) {
                whole = false;
                break;
            }
            fromList.push_back(LCURankedQueue::fromJson(element));
        }
        if (whole)
            collected.insert(collected.end(), fromList.begin(), fromList.end());
    }
    if (const auto it = value.find("queueMap"); it != value.end() && it->is_object()) {
        std::vector<LCURankedQueue> fromMap;
        bool whole = true;
        for (const auto& [name, element] : it->items()) {
            if (!element.is_object()) {
                whole = false;
                break;
            }
            auto queue = LCURankedQueue::fromJson(element);
            // The map key stands in only when the entry has no text queueType; an empty string
            // counts as present and stays.
            if (!queue.queueType)
                queue.queueType = name;
            fromMap.push_back(std::move(queue));
        }
        if (whole)
            collected.insert(collected.end(), fromMap.begin(), fromMap.end());
    }

    LCURankedStats stats;
    // A queue found in both sources is kept twice, and soloQueue then returns the one from the
    // list.
    if (!collected.empty())
        stats.queues = std::move(collected);
    return stats;
}

LCUSummonerProfileSettings LCUSummonerProfileSettings::fromJson(const Json& value)
{
    json::requireObject(value);
    return {lcu::numberOrAbsent(value, "backgroundSkinId")};
}

} // namespace vedaziv

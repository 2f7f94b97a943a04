// Item sets in the League client: reading and writing a summoner's collection, and
// replacing the application's own sets in it.

#include <algorithm>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv {

using json::Json;

namespace {

std::shared_ptr<spdlog::logger> itemSetsLog() { return log::logger("quillmore.VedaZiv", "LCUItemSets"); }

std::string itemSetsPath(std::string_view summonerId)
{
    return "lol-item-sets/v1/item-sets/" + url::encodePathSegment(summonerId) + "/sets";
}

bool associatedWith(const ItemSet& set, std::int64_t championId)
{
    return std::find(set.associatedChampions.begin(), set.associatedChampions.end(), championId)
        != set.associatedChampions.end();
}

} // namespace

LCUItemSetsCollection LCUClient::fetchItemSets(std::string_view summonerId) const
{
    return get<LCUItemSetsCollection>(itemSetsPath(summonerId));
}

void LCUClient::saveItemSets(const LCUItemSetsCollection& collection, std::string_view summonerId) const
{
    put(itemSetsPath(summonerId), collection);
}

// Reads the collection, drops the sets `removes` names, appends the given sets and writes
// it back. The kept sets are written as they were read, so keys the model does not name
// survive; a read that fails or does not decode writes nothing.
template <class Removes>
void LCUClient::replaceCollectionSets(const std::vector<ItemSet>& sets, Removes&& removes) const
{
    const LCUSummoner summoner = fetchCurrentSummoner();
    if (!summoner.summonerId || summoner.summonerId->empty())
        throw RiotError::notFound();
    const std::string path = itemSetsPath(*summoner.summonerId);

    LCUItemSetsCollection collection;
    Json read;
    try {
        read = json::parse(getRaw(path));
        collection = LCUItemSetsCollection::fromJson(read);
    } catch (const json::DecodingError&) {
        throw RiotError::decodingFailed();
    }

    Json itemSets = Json::array();
    const Json& readSets = read.at("itemSets");
    for (std::size_t i = 0; i < collection.itemSets.size(); ++i)
        if (!removes(collection.itemSets[i]))
            itemSets.push_back(readSets[i]);
    for (const auto& set : sets)
        itemSets.push_back(set.toJson());

    Json body = {{"itemSets", std::move(itemSets)}};
    json::putOptional(body, "accountId", collection.accountId);
    json::putOptional(body, "timestamp", collection.timestamp);
    put(path, body);
}

void LCUClient::replaceItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, std::string_view uidPrefix) const
{
    replaceCollectionSets(sets, [&](const ItemSet& set) {
        return set.uid.starts_with(uidPrefix) && associatedWith(set, championId);
    });
    itemSetsLog()->info("Item Sets ersetzt: {} für Champion {}", sets.size(), championId);
}

void LCUClient::replaceAllAppItemSets(const std::vector<ItemSet>& sets, std::string_view uidPrefix) const
{
    replaceCollectionSets(sets, [&](const ItemSet& set) { return set.uid.starts_with(uidPrefix); });
    itemSetsLog()->info("Alle Lumarok-Item-Sets ersetzt: {} neue Sets", sets.size());
}

} // namespace vedaziv

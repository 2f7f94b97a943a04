/*
 * Runs the whole League build sync against a fake backend and a loopback icon server. A run
 * refuses early if sync is off or no token is held, then loads and uploads missing icons, sends
 * the builds and finally asks for the remote list. The tests read this order from the requests
 * that reached the backend, and what was skipped from the icon server's counts. Runs within one
 * test share the user defaults, so a second run sees which assets the first recorded.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/account/LumarokBuildSyncService.h"
#include "app/sync/LumarokSyncError.h"
#include "tests/app/account/LeagueSyncTestSupport.h"
#include "tests/app/builds/BuildTestValues.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using vedaziv::json::Json;

namespace {

// Chosen to need two asset requests: 60 catalog items, the extra item 9999 and Aatrox make 62
// icons, sent as 50 and 12.
constexpr int catalogItems = 60;

// Items get the ids 1001 to 1060. Aatrox has a display name different from his key, so that a test
// can tell which of the two ends up in a label.
vedaziv::RiotDataDragonSnapshot dataDragon()
{
    vedaziv::RiotDataDragonSnapshot snapshot;
    snapshot.version = "14.1.1";
    for (int index = 0; index < catalogItems; ++index) {
        vedaziv::ItemCatalogEntry entry;
        entry.id = 1001 + index;
        entry.name = "Item Name " + std::to_string(entry.id);
        snapshot.itemCatalog.entriesByID[entry.id] = entry;
    }
    snapshot.championIndex.keysByID = {{266, "Aatrox"}, {103, "Ahri"}};
    snapshot.championIndex.namesByID = {{266, "Aatrox the Darkin"}, {103, "Ahri"}};
    return snapshot;
}

// 21 item sets, so the builds go out in two requests with the two application builds.
std::vector<LocalBuildSnapshot> itemSets()
{
    std::vector<LocalBuildSnapshot> sets;
    for (int index = 0; index < 21; ++index) {
        vedaziv::ItemSet set;
        set.uid = "set-" + std::to_string(index);
        set.title = "Set " + std::to_string(index);
        set.blocks = {{"Items", {{"1001", 1}}}};
        // The first set alone brings the two odd cases, a champion whose icon cannot be loaded and
        // an item the catalog does not know.
        if (index == 0) {
            set.associatedChampions = {103};      // Ahri: no icon is served for her
            set.blocks[0].items.push_back({"9999", 1}); // not in the catalog
        }
        // Dereferenced without a check, so each set made here must be one that a snapshot accepts.
        sets.push_back(*LocalBuildSnapshot::make(set, dataDragon().championIndex.keysByID));
    }
    return sets;
}

// The two builds come last in the run: 21 sets and 2 builds make 23, sent as 20 and 3.
std::vector<LeagueChampionBuild> appBuilds()
{
    std::vector<LeagueChampionBuild> builds{buildtests::build("B-1", 266, 1), buildtests::build("B-2", 266, 2)};
    for (auto& build : builds)
        build.itemSet.blocks = {{"Core", {{"1002", 1}, {"1003", 1}}}};
    return builds;
}

// The peers are a base class and so are complete before the service member, which takes its
// repository, the address of its defaults and its icon session from them.
class LeagueBuildSync : public ::testing::Test, protected synctest::SyncPeers {
protected:
    LeagueBuildSync()
    {
        // A static setting that all code in the process sees. It has to point at the icon server
        // before a run starts, and the destructor replaces it so that later tests do not ask a
        // server that is gone.
        vedaziv::StaticDataSettings::setDataDragonBaseURL(icons.baseUrl());
        for (int index = 0; index < catalogItems; ++index)
            icons.serve("/cdn/14.1.1/img/item/" + std::to_string(1001 + index) + ".png", "icon");
        icons.serve("/cdn/14.1.1/img/item/9999.png", "icon");
        icons.serve("/cdn/14.1.1/img/champion/Aatrox.png", "icon");
        // Each route gives its answers in the order added here, and the sizes fit the expected
        // split: 50 and 12 assets, then 20 and 3 builds, then a list of 5. With another number of
        // item sets or catalog items these have to change too.
        backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":50})"));
        backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":12})"));
        backend.on("POST", "/api/v1/builds/sync", FakeAnswer::json(synctest::buildListJson(20)));
        backend.on("POST", "/api/v1/builds/sync", FakeAnswer::json(synctest::buildListJson(3)));
        backend.on("GET", "/api/v1/builds", FakeAnswer::json(synctest::buildListJson(5)));
    }
    ~LeagueBuildSync() override { vedaziv::StaticDataSettings::setDataDragonBaseURL(""); }

    // The item sets are the same in each run. A test varies the catalog, the switch and the
    // application builds.
    LumarokBuildSyncCounts sync(const std::optional<vedaziv::RiotDataDragonSnapshot>& catalog, bool enabled = true,
                                std::vector<LeagueChampionBuild> builds = appBuilds())
    {
        return service.syncBuilds(itemSets(), builds, catalog, enabled, {});
    }

    LumarokBuildSyncService service{repository, &defaults, iconSession};
};

// The first item of the batch whose "key" is that text.
Json assetWithKey(const Json& batch, const std::string& key)
{
    // A key that is not found gives an empty value, so the comparison in the test fails and shows
    // it instead of an exception ending the test.
    for (const auto& asset : batch)
        if (asset.at("key") == key)
            return asset;
    return {};
}

TEST_F(LeagueBuildSync, AFirstRunUploadsTheIconsThenTheBuildsThenLists)
{
    const auto counts = sync(dataDragon());
    // 60 catalog items, 9999 and Aatrox. Ahri is missing from the sum because her icon is not
    // served.
    EXPECT_EQ(counts.assetsUploaded, 62);
    EXPECT_EQ(counts.buildsSynced, 23);
    EXPECT_EQ(counts.remoteBuilds, 5);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"POST /api/v1/game-assets/batch", "POST /api/v1/game-assets/batch",
                                                        "POST /api/v1/builds/sync", "POST /api/v1/builds/sync",
                                                        "GET /api/v1/builds"}));

    // Every catalog item, the unknown 9999 and Aatrox, in key order, 50 to a request.
    const auto batches = assetBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 50u);
    EXPECT_EQ(batches[1].size(), 12u);
    // The champion precedes item 1001, although a digit sorts before a letter: the order is that
    // of the keys with their kind in front, "champion:Aatrox" before "item:1001". The label is the
    // display name and not the key.
    EXPECT_EQ(batches[0][0], Json::parse(R"({"type":"champion","key":"Aatrox","content":"aWNvbg==",
        "mimeType":"image/png","label":"Aatrox the Darkin",
        "metadata":{"id":266,"key":"Aatrox","patchVersion":"14.1.1","name":"Aatrox the Darkin"}})"));
    EXPECT_EQ(batches[0][1].at("key"), "1001");
    EXPECT_EQ(batches[0][1].at("label"), "Item Name 1001");
    EXPECT_EQ(batches[0][1].at("metadata").at("gold").at("purchasable"), false);
    // An item outside the catalog is still uploaded, with a label made from its id and metadata of
    // the id alone.
    EXPECT_EQ(assetWithKey(batches[1], "9999"),
              Json::parse(R"({"type":"item","key":"9999","content":"aWNvbg==","mimeType":"image/png",
                  "label":"Item 9999","metadata":{"id":9999}})"));
    const auto sent = Json::parse(backend.requests()[0].body);
    EXPECT_EQ(sent.at("patchVersion"), "14.1.1");

    // The builds, item sets first, 20 to a request; the listing asks for League builds.
    const auto first = Json::parse(backend.requests()[2].body).at("builds");
    const auto second = Json::parse(backend.requests()[3].body).at("builds");
    EXPECT_EQ(first.size(), 20u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(first[0].at("externalId"), "set-0");
    // The second request holds set-20, B-1 and B-2, so the first application build stands at index
    // 1.
    EXPECT_EQ(second[1].at("externalId"), "B-1");
    EXPECT_EQ(second[1].at("championKey"), "Aatrox");
    EXPECT_EQ(second[1].at("patchVersion"), "14.1.1");
    EXPECT_EQ(backend.requests()[4].query, "limit=100&gameType=lol_item");
}

TEST_F(LeagueBuildSync, ASecondRunOnThePatchUploadsNone)
{
    sync(dataDragon());
    // Clears the downloads of the first run, so that the total below belongs to the second alone.
    icons.resetCounts();
    const auto before = backend.requests().size();

    const auto counts = sync(dataDragon());
    EXPECT_EQ(counts.assetsUploaded, 0);
    const auto lines = requestLines();
    // Cuts off the requests of the first run, as the backend keeps its list across runs.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
              (std::vector<std::string>{"POST /api/v1/builds/sync", "POST /api/v1/builds/sync", "GET /api/v1/builds"}));
    // Only the icon that failed before is tried again.
    EXPECT_EQ(icons.totalRequests(), 1);
    // A champion whose icon did not load was not recorded as synced, so she is still missing for
    // this patch. One lost icon therefore neither ends a run nor is given up for good.
    EXPECT_EQ(icons.requests("/cdn/14.1.1/img/champion/Ahri.png"), 1);
}

TEST_F(LeagueBuildSync, WithoutDataDragonThePatchIsLatestAndNoAssetIsBuilt)
{
    const auto counts = sync(std::nullopt);
    EXPECT_EQ(counts.assetsUploaded, 0);
    EXPECT_EQ(icons.totalRequests(), 0);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"POST /api/v1/builds/sync", "POST /api/v1/builds/sync",
                                                        "GET /api/v1/builds"}));
    // Index 1 is the second build request here, since no asset request precedes the builds.
    const auto second = Json::parse(backend.requests()[1].body).at("builds");
    EXPECT_EQ(second[1].at("patchVersion"), "latest");
    // The champion key comes from the catalog's index. Without a catalog the field is left out and
    // the build is sent all the same.
    EXPECT_FALSE(second[1].contains("championKey"));
}

TEST_F(LeagueBuildSync, RefusalsBeforeAnythingIsSent)
{
    try {
        sync(dataDragon(), false);
        ADD_FAILURE() << "no error with sync off";
    } catch (const LumarokSyncError& error) {
        EXPECT_EQ(error, LumarokSyncError::syncDisabled());
    }
    // The switch is checked before the keychain is read: with sync off not even the token is asked
    // for.
    EXPECT_TRUE(secrets->calls.empty());

    // The same run with the switch on gets as far as the token, finds none and must stop before an
    // icon is loaded.
    signOut();
    try {
        sync(dataDragon());
        ADD_FAILURE() << "no error signed out";
    } catch (const LumarokSyncError& error) {
        EXPECT_EQ(error, LumarokSyncError::notAuthenticated());
    }
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(icons.totalRequests(), 0);
}

TEST_F(LeagueBuildSync, ABuildThatCannotBecomeAPayloadEndsTheRunAfterTheAssets)
{
    auto builds = appBuilds();
    // The blank name sits in the very last of the 23 builds. Still no build request goes out,
    // which shows that all payloads are made before the first 20 are sent.
    builds[1].name = "  ";
    try {
        sync(dataDragon(), true, builds);
        ADD_FAILURE() << "no error";
    } catch (const LumarokSyncError& error) {
        EXPECT_EQ(error, LumarokSyncError::syncFailed());
    }
    EXPECT_EQ(requestLines(),
              (std::vector<std::string>{"POST /api/v1/game-assets/batch", "POST /api/v1/game-assets/batch"}));

    // The assets stay recorded: the next run uploads none.
    const auto counts = sync(dataDragon());
    // The assets were recorded when their own upload ended, so the later failure does not undo it.
    // The batch count stays at the two of the first run.
    EXPECT_EQ(counts.assetsUploaded, 0);
    EXPECT_EQ(assetBatches().size(), 2u);
}

} // namespace

/*
 * Runs the client's item set calls against a fake HTTP server and checks what reaches it. The
 * server hands out a stored collection on GET and records every request; the tests then compare
 * the PUT bodies with the collection they expect. A replacement reads the current summoner, then
 * that summoner's collection, and writes the whole collection back in one PUT. The uid prefix
 * "lumarok-" alone marks a set as the application's own, and the other sets must come back
 * unchanged.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/RiotErrorOutcome.h"
#include "tests/support/LogCapture.h"

using namespace vedaziv;
using json::Json;
using testsupport::FakeLeagueClient;
using testsupport::outcomeOf;

namespace {

// The replacing calls take no summoner id, so the number here must agree with
// current-summoner.json. Otherwise the client would ask for a path that has no stub, and
// writtenCollections would find nothing.
const std::string kSetsPath = "/lol-item-sets/v1/item-sets/84736251/sets";

// Everything but the uid, the title made from it and the champions is fixed, so those alone decide
// what a replacement does with a set.
Json setJson(const std::string& uid, std::vector<std::int64_t> champions)
{
    return {{"title", "Set " + uid},
            {"associatedChampions", champions},
            {"associatedMaps", Json::array({11})},
            {"blocks", Json::array({{{"type", "Start"}, {"items", Json::array({{{"id", "1055"}, {"count", 1}}})}}})},
            {"uid", uid},
            {"sortrank", 1}};
}

// Going through ItemSet::fromJson gives the new sets the same shape as the stored ones.
ItemSet newSet(const std::string& uid, std::vector<std::int64_t> champions)
{
    return ItemSet::fromJson(setJson(uid, std::move(champions)));
}

// A set of the user's own with keys and values the model does not know.
Json userSetWithExtras()
{
    // Champion 17 is also the one replaced in the test that uses this set, so only the uid without
    // the prefix keeps it from being removed.
    Json set = setJson("7c8f1e26-user", {17});
    // The extras sit in a block, in an item and in the set itself, so a loss at any of these
    // depths breaks the comparison.
    set["blocks"][0]["hideIfSummonerSpell"] = "SummonerSmite";
    set["blocks"][0]["items"][0]["note"] = "keep me";
    set["customFlag"] = true;
    set["mode"] = "CLASSIC";
    return set;
}

class ItemSetsInTheClient : public testing::Test {
protected:
    ItemSetsInTheClient()
    {
        fake.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
        // A test that needs another answer registers the same route again; the later registration
        // wins.
        fake.on("PUT", kSetsPath, FakeLeagueClient::status(201));
    }

    void serveCollection(const Json& collection) { fake.onGet(kSetsPath, FakeLeagueClient::json(collection.dump())); }

    // The bodies of the PUT requests sent to the collection.
    std::vector<Json> writtenCollections() const
    {
        std::vector<Json> bodies;
        for (const auto& request : fake.requests())
            if (request.method == "PUT" && request.path == kSetsPath) {
                EXPECT_EQ(request.header("content-type"), "application/json");
                bodies.push_back(Json::parse(request.body));
            }
        return bodies;
    }

    // Keeps order and duplicates, so comparing the result checks the position of each set as well
    // as its presence.
    static std::vector<std::string> uids(const Json& collection)
    {
        std::vector<std::string> out;
        for (const auto& set : collection.at("itemSets"))
            out.push_back(set.at("uid").get<std::string>());
        return out;
    }

    LCUClient client() const { return LCUClient(fake.credentials(), fake.session()); }
    FakeLeagueClient fake;
};

} // namespace

TEST_F(ItemSetsInTheClient, ReplacementRemovesOnlyTheApplicationsSets)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> champion; // none: every set of the application
        std::vector<Json> stored;
        std::vector<ItemSet> given;
        // Expected uids in the order of the PUT body: the kept sets first, then the given ones.
        std::vector<std::string> written;
    };
    // A set goes if its uid starts with the prefix and, where a champion is given, its champions
    // include that one. In the first case, with champion 17, lumarok-a {17, 22} goes, lumarok-b
    // {22} stays for lack of 17, user-1 {17} stays for lack of the prefix, and lumarok-new is
    // appended.
    const Case cases[] = {
        {"champion: a set also tied to another champion goes whole",
         17,
         {setJson("lumarok-a", {17, 22}), setJson("lumarok-b", {22}), setJson("user-1", {17})},
         {newSet("lumarok-new", {17})},
         {"lumarok-b", "user-1", "lumarok-new"}},
        {"champion: prefix only inside the uid is the user's",
         17,
         {setJson("xlumarok-a", {17}), setJson("Lumarok-b", {17}), setJson("lumarok-c", {17})},
         {},
         {"xlumarok-a", "Lumarok-b"}},
        {"champion: nothing to remove, given sets appended in order",
         5,
         {setJson("user-1", {5}), setJson("lumarok-x", {6})},
         {newSet("lumarok-2", {5}), newSet("lumarok-1", {5})},
         {"user-1", "lumarok-x", "lumarok-2", "lumarok-1"}},
        {"all: every prefixed set goes, the others keep their order",
         std::nullopt,
         {setJson("user-2", {}), setJson("lumarok-a", {1}), setJson("user-1", {2}), setJson("lumarok-b", {})},
         {newSet("lumarok-n1", {1}), newSet("lumarok-n2", {2})},
         {"user-2", "user-1", "lumarok-n1", "lumarok-n2"}},
        {"all: empty list still writes",
         std::nullopt,
         {setJson("lumarok-a", {1}), setJson("user-1", {2})},
         {},
         {"user-1"}},
        {"all: a given set is added even when a kept set has its uid",
         std::nullopt,
         {setJson("user-1", {1}), setJson("lumarok-old", {1})},
         {newSet("user-1", {3})},
         {"user-1", "user-1"}},
        {"all: a uid shorter than the prefix never matches",
         std::nullopt,
         {setJson("lum", {1})},
         {},
         {"lum"}},
    };
    // One client serves all cases, so the expected lists hold only if it reads the collection anew
    // for each call.
    const auto lcu = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveCollection({{"itemSets", c.stored}});
        // Without this the PUT requests of earlier cases would be counted too, and the size check
        // below would fail from the second case on.
        fake.clearRequests();
        if (c.champion)
            lcu.replaceItemSets(c.given, *c.champion, "lumarok-");
        else
            lcu.replaceAllAppItemSets(c.given, "lumarok-");
        const auto written = writtenCollections();
        // Must be an ASSERT, since written[0] does not exist when nothing was written. It ends the
        // whole test, so later cases do not run.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(uids(written[0]), c.written);
    }
}

TEST_F(ItemSetsInTheClient, UserSetsKeepEveryKeyAndTheCollectionItsStamps)
{
    const Json userSet = userSetWithExtras();
    serveCollection({{"accountId", 123},
                     {"timestamp", 456},
                     {"itemSets", {setJson("lumarok-old", {17}), userSet}}});
    const ItemSet fresh = newSet("lumarok-new", {17});
    testsupport::LogCapture log;
    client().replaceItemSets({fresh}, 17, "lumarok-");

    const auto written = writtenCollections();
    ASSERT_EQ(written.size(), 1u);
    // The whole body is compared, so an added key fails the test just as a lost one does.
    const Json expected = {{"accountId", 123}, {"timestamp", 456}, {"itemSets", {userSet, fresh.toJson()}}};
    EXPECT_EQ(written[0], expected);
    EXPECT_NE(log.text().find("[quillmore.VedaZiv/LCUItemSets] info: Item Sets ersetzt: 1 für Champion 17"),
              std::string::npos)
        << log.text();

    // Without stamps in the answer, none are written.
    serveCollection({{"itemSets", {userSet}}});
    fake.clearRequests();
    client().replaceAllAppItemSets({}, "lumarok-");
    const auto again = writtenCollections();
    ASSERT_EQ(again.size(), 1u);
    // The extra parentheses keep the preprocessor from splitting the braced value at its comma
    // into two macro arguments.
    EXPECT_EQ(again[0], (Json{{"itemSets", {userSet}}}));
    EXPECT_NE(log.text().find("info: Alle Lumarok-Item-Sets ersetzt: 0 neue Sets"), std::string::npos);
}

TEST_F(ItemSetsInTheClient, FailuresBeforeTheWriteLeaveTheCollectionAlone)
{
    struct Case {
        const char* name;
        std::function<void(FakeLeagueClient&)> setUp;
        std::string error;
        // False where the call has to fail before it can build the path of the collection.
        bool asksForSets;
    };
    // One set that cannot be decoded fails the whole call, so no collection is written without it.
    Json withoutSortrank = setJson("user-1", {1});
    withoutSortrank.erase("sortrank");
    const Case cases[] = {
        {"collection 404", [](FakeLeagueClient& f) { f.onGet(kSetsPath, FakeLeagueClient::status(404)); }, "notFound", true},
        {"collection 500", [](FakeLeagueClient& f) { f.onGet(kSetsPath, FakeLeagueClient::status(500, "{}")); },
         "requestFailed 500", true},
        {"set without sortrank",
         [&](FakeLeagueClient& f) { f.onGet(kSetsPath, FakeLeagueClient::json(Json{{"itemSets", {withoutSortrank}}}.dump())); },
         "decodingFailed", true},
        {"not JSON", [](FakeLeagueClient& f) { f.onGet(kSetsPath, FakeLeagueClient::json("<html>")); }, "decodingFailed", true},
        {"empty summoner id",
         [](FakeLeagueClient& f) {
             f.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::json(R"({"puuid":"p","summonerId":""})"));
         },
         "notFound", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server, so the stubs it overrides do not carry over to the next
        // one.
        FakeLeagueClient fresh;
        fresh.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
        fresh.on("PUT", kSetsPath, FakeLeagueClient::status(204));
        // Has to come after the default stubs, because it replaces one of them.
        c.setUp(fresh);
        const LCUClient lcu(fresh.credentials(), fresh.session());
        EXPECT_EQ(outcomeOf([&] { lcu.replaceAllAppItemSets({newSet("lumarok-1", {1})}, "lumarok-"); }), c.error);
        bool asked = false;
        for (const auto& request : fresh.requests()) {
            EXPECT_NE(request.method, "PUT");
            asked = asked || request.path == kSetsPath;
        }
        EXPECT_EQ(asked, c.asksForSets);
    }
}

TEST_F(ItemSetsInTheClient, FailedWriteIsReportedWithoutSuccessMessage)
{
    serveCollection({{"itemSets", Json::array()}});
    fake.on("PUT", kSetsPath, FakeLeagueClient::status(500, R"({"message":"boom"})"));
    testsupport::LogCapture log;
    // Reading the empty collection succeeds, so the error can only come from the PUT.
    EXPECT_EQ(outcomeOf([&] { client().replaceItemSets({newSet("lumarok-1", {1})}, 1, "lumarok-"); }), "requestFailed 500");
    EXPECT_EQ(log.text().find("Item Sets ersetzt"), std::string::npos);
}

TEST_F(ItemSetsInTheClient, PlainReadAndWrite)
{
    fake.onGet(kSetsPath, FakeLeagueClient::fixture("item-sets.json"));
    const auto lcu = client();
    auto collection = lcu.fetchItemSets("84736251");
    // The number does not fit in 32 bits, so a narrower type anywhere on the way would change it.
    EXPECT_EQ(collection.accountId, 2458731902847104);
    ASSERT_EQ(collection.itemSets.size(), 2u);

    // An empty optional has to leave the key out of the body altogether, as the last check on
    // written[0] shows.
    collection.timestamp.reset();
    collection.itemSets.pop_back();
    lcu.saveItemSets(collection, "84736251");
    const auto written = writtenCollections();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], collection.toJson());
    EXPECT_FALSE(written[0].contains("timestamp"));

    // The summoner id is one path segment.
    fake.clearRequests();
    EXPECT_EQ(outcomeOf([&] { lcu.fetchItemSets("1/../../x"); }), "notFound");
    // rawPath still has the encoding: the slashes of the id are sent as %2F while the dots stay,
    // so the id cannot lead to another path.
    EXPECT_EQ(fake.requests().at(0).rawPath, "/lol-item-sets/v1/item-sets/1%2F..%2F..%2Fx/sets");
}

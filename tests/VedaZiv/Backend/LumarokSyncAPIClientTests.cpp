/*
 * Runs the sync client against a scripted fake backend and checks both what it returns and what it
 * sends. A test registers answers for a method and path, calls the client, then reads the recorded
 * requests back to compare their number, query or JSON body. The batch tests create a server for
 * each case, so answers and recorded requests of one case cannot mix with those of the next.
 * Expected failures are caught through riotErrorOf and compared as RiotError values.
 */
#include "VedaZiv/Backend/LumarokSyncAPIClient.h"
#include "tests/VedaZiv/Backend/BackendTestSupport.h"

using namespace vedaziv;
using backendtest::riotErrorOf;
using testsupport::FakeAnswer;

namespace {

constexpr const char* syncPath = "/api/v1/builds/sync";

// The externalId is the id with an x in front, so "b1" gives "xb1" and a test can tell which of
// the two fields it got. The id is spliced in unescaped and must not contain quotes or
// backslashes.
std::string storedBuild(const std::string& id)
{
    return R"({"id":")" + id + R"(","externalId":"x)" + id + R"(","name":"B","patchVersion":"14.1"})";
}

// {"builds":[...]} with the given ids.
std::string buildList(const std::vector<std::string>& ids)
{
    std::string out = R"({"builds":[)";
    for (std::size_t i = 0; i < ids.size(); ++i)
        out += (i ? "," : "") + storedBuild(ids[i]);
    return out + "]}";
}

// The externalIds run p0, p1, p2 and so on, which makes a dropped, repeated or moved payload
// visible. Equal counts give equal payloads, so a test may call this again to obtain the expected
// body.
std::vector<LumarokBuildSyncPayload> payloads(std::size_t count)
{
    std::vector<LumarokBuildSyncPayload> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({"lol_item", "p" + std::to_string(i), "Build", "14.1", std::nullopt, std::nullopt, {}, {}, {}});
    return out;
}

// Keeps the order of the builds, so comparing the result also checks the order in which the client
// returned them.
std::vector<std::string> idsOf(const std::vector<LumarokRemoteBuild>& builds)
{
    std::vector<std::string> ids;
    for (const auto& build : builds)
        ids.push_back(build.id);
    return ids;
}

class SyncClientTest : public backendtest::BackendTest {
protected:
    LumarokSyncAPIClient client() { return LumarokSyncAPIClient(transport()); }
};

TEST_F(SyncClientTest, NoPayloadsSendNothing)
{
    // No answer is registered here. The request count of zero shows that an empty list returns
    // early instead of posting an empty batch.
    EXPECT_TRUE(client().syncBuilds({}).empty());
    EXPECT_EQ(client().uploadGameAssets("14.1", {}), 0);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(SyncClientTest, OnePayloadIsSentAsItselfAndAnswersWithOneBuild)
{
    backend.on("POST", syncPath, FakeAnswer::json(R"({"build":)" + storedBuild("b1") + "}"));
    const auto stored = client().syncBuilds(payloads(1));
    EXPECT_EQ(idsOf(stored), std::vector<std::string>{"b1"});
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    // A lone payload is the whole body, without the "builds" member that wraps several.
    EXPECT_EQ(json::parse(requests[0].body), payloads(1)[0].toJson());

    testsupport::FakeBackend batchShaped; // the batch answer does not fit one build
    batchShaped.on("POST", syncPath, FakeAnswer::json(buildList({"b1"})));
    const LumarokSyncAPIClient sync(LumarokHTTPTransport(batchShaped.session(), "t", batchShaped.baseUrl()));
    EXPECT_EQ(riotErrorOf([&] { sync.syncBuilds(payloads(1)); }), RiotError::decodingFailed());
}

TEST_F(SyncClientTest, SeveralPayloadsGoInConsecutiveBatchesOfTwenty)
{
    struct Case {
        std::size_t payloads;
        std::vector<std::size_t> batches;
    };
    // The sizes lie around the limit of twenty: 20 payloads fit one request and 21 spill a single
    // one into a second. That last batch of one still uses the "builds" wrapper, because the form
    // depends on the total and not on the size of the batch.
    const Case cases[] = {{2, {2}}, {20, {20}}, {21, {20, 1}}, {45, {20, 20, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payloads);
        testsupport::FakeBackend server;
        std::vector<std::string> expectedIds;
        for (std::size_t batch = 0; batch < c.batches.size(); ++batch) {
            // Every batch is answered with two ids of its own, "b0a" and "b0b", then "b1a" and
            // "b1b", whatever number was sent. The result must therefore be the answers joined in
            // request order, not something derived from the payloads.
            const std::vector<std::string> ids{"b" + std::to_string(batch) + "a", "b" + std::to_string(batch) + "b"};
            server.on("POST", syncPath, FakeAnswer::json(buildList(ids)));
            expectedIds.insert(expectedIds.end(), ids.begin(), ids.end());
        }
        const LumarokSyncAPIClient sync(LumarokHTTPTransport(server.session(), "t", server.baseUrl()));
        const auto sent = payloads(c.payloads);
        EXPECT_EQ(idsOf(sync.syncBuilds(sent)), expectedIds);

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), c.batches.size());
        // Runs on across the batches, so with 21 payloads the second request has to start with
        // payload 20. The check after the loop proves that none was left out.
        std::size_t next = 0;
        for (std::size_t batch = 0; batch < requests.size(); ++batch) {
            const auto body = json::parse(requests[batch].body);
            ASSERT_EQ(body.size(), 1u);
            ASSERT_EQ(body.at("builds").size(), c.batches[batch]);
            for (const auto& element : body.at("builds"))
                EXPECT_EQ(element, sent[next++].toJson());
        }
        EXPECT_EQ(next, c.payloads);
    }
}

TEST_F(SyncClientTest, AFailingMiddleBatchEndsTheSync)
{
    // 45 payloads would need three requests. The 503 on the second one ends the call, so the third
    // answer stays unused and the build returned for the first batch does not reach the caller.
    backend.on("POST", syncPath, FakeAnswer::json(buildList({"a"})));
    backend.on("POST", syncPath, FakeAnswer::json("{}", 503));
    backend.on("POST", syncPath, FakeAnswer::json(buildList({"c"})));
    EXPECT_EQ(riotErrorOf([&] { client().syncBuilds(payloads(45)); }), RiotError::serviceUnavailable());
    EXPECT_EQ(backend.requests().size(), 2u);
}

TEST_F(SyncClientTest, AssetsGoInBatchesOfFiftyAndTheCountsAddUp)
{
    struct Case {
        std::size_t assets;
        std::vector<std::size_t> batches;
        std::vector<int> counts;
        std::int64_t total;
    };
    // The second answer counts 48 although 50 assets were sent, so the total is 50 + 48 + 20 = 118
    // and not 120. This proves that the sum comes from the server's counts. A single asset still
    // travels in an "assets" list, unlike a single build.
    const Case cases[] = {{1, {1}, {1}, 1}, {120, {50, 50, 20}, {50, 48, 20}, 118}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assets);
        testsupport::FakeBackend server;
        for (const int count : c.counts)
            server.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":)" + std::to_string(count) + "}"));
        std::vector<LumarokGameAssetUpload> assets;
        for (std::size_t i = 0; i < c.assets; ++i)
            assets.push_back({"item", std::to_string(i), "iVBO", "image/png", std::nullopt, {}});
        const LumarokSyncAPIClient sync(LumarokHTTPTransport(server.session(), "t", server.baseUrl()));
        EXPECT_EQ(sync.uploadGameAssets("14.1", assets), c.total);

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), c.batches.size());
        std::size_t next = 0;
        for (std::size_t batch = 0; batch < requests.size(); ++batch) {
            const auto body = json::parse(requests[batch].body);
            EXPECT_EQ(body.at("patchVersion"), "14.1");
            ASSERT_EQ(body.at("assets").size(), c.batches[batch]);
            for (const auto& element : body.at("assets"))
                EXPECT_EQ(element, assets[next++].toJson());
        }
    }
}

TEST_F(SyncClientTest, AnAssetCountThatIsNoIntegerFails)
{
    const std::vector<LumarokGameAssetUpload> assets{{"item", "1", "iVBO", "image/png", std::nullopt, {}}};
    // A missing count, a number in quotes and a fraction each have to fail, not pass as 0, 3 or 1.
    for (const char* body : {"{}", R"({"count":"3"})", R"({"count":1.5})"}) {
        SCOPED_TRACE(body);
        testsupport::FakeBackend server;
        server.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(body));
        const LumarokSyncAPIClient sync(LumarokHTTPTransport(server.session(), "t", server.baseUrl()));
        EXPECT_EQ(riotErrorOf([&] { sync.uploadGameAssets("14.1", assets); }), RiotError::decodingFailed());
    }
}

TEST_F(SyncClientTest, ListLimitsAreClampedAndTheGameTypeFollows)
{
    backend.on("GET", "/api/v1/builds", FakeAnswer::json(buildList({"b1", "b2"})));
    backend.on("GET", "/api/v1/build-sets", FakeAnswer::json(R"({"sets":[{"id":"s1","name":"S","buildCount":3}]})"));
    const auto sync = client();
    // Build limits are held within 1 to 100 and set limits within 1 to 200, so 0 and -5 become 1,
    // 250 becomes 100 and 500 becomes 200. An empty game type acts like an absent one and adds no
    // parameter.
    EXPECT_EQ(idsOf(sync.listBuilds(std::nullopt, 0)), (std::vector<std::string>{"b1", "b2"}));
    sync.listBuilds("", -5);
    sync.listBuilds("tft_comp", 250);
    sync.listBuilds("lol_item", 100);
    EXPECT_EQ(sync.listBuildSets(500).at(0).buildCount, 3);
    sync.listBuildSets(0);

    // One entry per call above, in call order. The query is compared as text, so limit has to come
    // before gameType.
    const char* expected[] = {"limit=1", "limit=1", "limit=100&gameType=tft_comp", "limit=100&gameType=lol_item",
                              "limit=200", "limit=1"};
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].query, expected[i]) << i;
}

TEST_F(SyncClientTest, SingleItemOperationsUseTheirPathsAndEnvelopes)
{
    // The profile is a bare object, while a build arrives under "build" and a set under "set". The
    // deletes must cope with an empty body, for 204 as well as 200.
    backend.on("GET", "/api/v1/account/me", FakeAnswer::json(R"({"email":"me@example.org"})"));
    backend.on("GET", "/api/v1/builds/b1", FakeAnswer::json(R"({"build":)" + storedBuild("b1") + "}"));
    backend.on("DELETE", "/api/v1/builds/b1", FakeAnswer::empty(204));
    backend.on("GET", "/api/v1/build-sets/s1", FakeAnswer::json(R"({"set":{"id":"s1","name":"S"}})"));
    backend.on("POST", "/api/v1/build-sets/sync", FakeAnswer::json(R"({"set":{"id":"s9","name":"S"}})"));
    backend.on("DELETE", "/api/v1/build-sets/s1", FakeAnswer::empty(200));
    const auto sync = client();

    EXPECT_EQ(sync.fetchAccountProfile().email, "me@example.org");
    EXPECT_EQ(sync.fetchBuild("b1").externalId, "xb1");
    sync.deleteBuild("b1");
    // The answer carries no externalId, so the set's id takes its place.
    EXPECT_EQ(sync.fetchBuildSet("s1").externalId, "s1");
    const LumarokBuildSetSyncPayload payload{"l1", "S", std::nullopt, true, {"c1"}};
    EXPECT_EQ(sync.syncBuildSet(payload).id, "s9");
    sync.deleteBuildSet("s1");
    // No answer is registered for this id, which surfaces as notFound. The request is still
    // recorded and makes the seventh.
    EXPECT_EQ(riotErrorOf([&] { sync.fetchBuild("unknown"); }), RiotError::notFound());

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 7u);
    // Index 4 is the fifth call above, syncBuildSet; inserting a call before it shifts the index.
    EXPECT_EQ(json::parse(requests[4].body), payload.toJson());
}

TEST_F(SyncClientTest, IdsStayInsideTheirOwnPathSegment)
{
    struct Case {
        std::string id;
        std::string path;
    };
    // Each id must be escaped into one segment: a raw slash would add segments, and a raw ? or #
    // would end the path. The percent sign is escaped too, so "50%" becomes "50%25" and cannot be
    // read as the start of an escape.
    const Case cases[] = {
        {"b 1", "/api/v1/builds/b%201"},
        {"../account/me", "/api/v1/builds/..%2Faccount%2Fme"},
        {"..", "/api/v1/builds/%2E%2E"},
        {"a?b#c", "/api/v1/builds/a%3Fb%23c"},
        {"50%", "/api/v1/builds/50%25"},
    };
    const auto sync = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        backend.on("GET", c.path, FakeAnswer::json(R"({"build":)" + storedBuild("b1") + "}"));
        backend.on("DELETE", c.path, FakeAnswer::empty(204));
        EXPECT_EQ(sync.fetchBuild(c.id).id, "b1");
        EXPECT_NO_THROW(sync.deleteBuild(c.id));
    }
    backend.on("GET", "/api/v1/build-sets/a%2Fb", FakeAnswer::json(R"({"set":{"id":"s1","name":"S"}})"));
    EXPECT_EQ(sync.fetchBuildSet("a/b").id, "s1");
    // An empty id leaves no segment to address, so the client refuses it before sending; the
    // unchanged request count shows this.
    const auto before = backend.requests().size();
    EXPECT_EQ(riotErrorOf([&] { sync.deleteBuildSet(""); }).kind(), RiotError::Kind::invalidURL);
    EXPECT_EQ(riotErrorOf([&] { sync.fetchBuild(""); }).kind(), RiotError::Kind::invalidURL);
    EXPECT_EQ(backend.requests().size(), before);
}

TEST_F(SyncClientTest, ARejectedTokenIsReportedAsUnauthorized)
{
    // No answer is registered for the profile path, which would otherwise give notFound, so
    // unauthorized has to come from the token check.
    backend.expectToken("another-token");
    EXPECT_EQ(riotErrorOf([&] { client().fetchAccountProfile(); }), RiotError::unauthorized());
}

} // namespace

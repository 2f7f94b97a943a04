/*
 * Exercises the loading of match lists and the search for a match's platform against scripted fake
 * clients. The load tests set the fake's callbacks, run the loader, then compare the returned ids
 * and the fake's log of calls. Where threads matter, a Gate or a condition variable fixes the
 * order of events, so nothing depends on sleeping. The location tests hand over a client factory
 * instead, which records each platform and token in the order the search asks for clients.
 */
#include <condition_variable>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotMatchHistoryLoader.h"
#include "tests/support/FakeRiotRESTClient.h"

using namespace vedaziv;
using testsupport::FakeRiotRESTClient;

namespace {

// Keeps order and duplicates, so one comparison of the result covers which matches came back, how
// often and in what order.
std::vector<std::string> idsOf(const std::vector<Match>& matches)
{
    std::vector<std::string> ids;
    for (const auto& match : matches)
        ids.push_back(match.metadata.matchId);
    return ids;
}

// Lets a test hold calls of the fake until a condition of its choosing holds.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a waiter cannot test the flag and then miss the notification. It
        // is never reset, so later calls of wait() pass straight through.
        open_ = true;
        changed_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers both spurious wake-ups and an open() that ran before this wait.
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(RiotMatchHistoryLoader, KeepsArrivalOrderAndLeavesOutFailedMatches)
{
    // Two requests at a time: A is held until D has been asked for, which happens only
    // after B failed and C arrived on the other worker.
    Gate dAsked;
    FakeRiotRESTClient client;
    client.match = [&](const std::string& id) {
        if (id == "A")
            dAsked.wait();
        // D has to open the gate before the throw below, or A would be held for good and the load
        // would never return.
        if (id == "D")
            dAsked.open();
        if (id == "B" || id == "D")
            throw RiotError::serviceUnavailable();
        return FakeRiotRESTClient::matchWithId(id);
    };

    // The empty braces stand where a cancel token can go; they are there to reach the last
    // argument, the limit of two requests at once.
    const auto matches = RiotMatchHistoryLoader::loadMatches(client, {"A", "B", "C", "D"}, {}, 2);

    // C was complete while A was still held, so it comes first although A was requested first.
    // Request order would have given A, C.
    EXPECT_EQ(idsOf(matches), (std::vector<std::string>{"C", "A"}));
    // Failed requests are counted too: B's failure did not stop the load, and neither B nor D was
    // tried again.
    EXPECT_EQ(client.calls().size(), 4u);
}

TEST(RiotMatchHistoryLoader, RunsAtMostEightRequestsAtOnce)
{
    // Guards both counters below, which are changed by the requests and read by the test thread
    // while the load is running.
    std::mutex mutex;
    std::condition_variable changed;
    int inFlight = 0;
    int mostInFlight = 0;
    Gate release;
    FakeRiotRESTClient client;
    client.match = [&](const std::string& id) {
        {
            // The lock ends with this block, before the wait on the gate. Held any longer, it
            // would keep the other requests from counting themselves and the test thread from
            // seeing them.
            std::lock_guard lock(mutex);
            mostInFlight = std::max(mostInFlight, ++inFlight);
            changed.notify_all();
        }
        release.wait();
        std::lock_guard lock(mutex);
        // Counted down before the call returns, so a worker that goes on to the next id is not
        // counted twice.
        --inFlight;
        return FakeRiotRESTClient::matchWithId(id);
    };
    // Twelve ids are four more than the limit, so some have to wait for a free place.
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back("EUW1_" + std::to_string(i));

    std::vector<Match> matches;
    // loadMatches blocks until the load is over, so it runs on a thread of its own while this one
    // looks at the halfway state. The result is read only after the join.
    std::thread loading([&] { matches = RiotMatchHistoryLoader::loadMatches(client, ids); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inFlight >= 8; });
    }
    // Nothing has finished, so no ninth request can have started.
    EXPECT_EQ(client.calls().size(), 8u);
    // The gate stays open, so the eight held requests finish and the remaining four pass without
    // stopping.
    release.open();
    loading.join();

    // The peak spans the whole load, including the four requests started after the release, which
    // the check of the call log above could not cover.
    EXPECT_EQ(mostInFlight, 8);
    EXPECT_EQ(matches.size(), 12u);
}

TEST(RiotMatchHistoryLoader, EdgeCasesOfTheIdList)
{
    FakeRiotRESTClient client;
    client.match = [](const std::string& id) {
        // An exception of another type is treated like a RiotError: the match is left out and the
        // load goes on.
        if (id == "bad")
            throw std::runtime_error("not even a RiotError");
        return FakeRiotRESTClient::matchWithId(id);
    };

    EXPECT_TRUE(RiotMatchHistoryLoader::loadMatches(client, {}).empty());
    // Must come before the other loads, because the fake's log keeps growing from one load to the
    // next.
    EXPECT_TRUE(client.calls().empty());

    EXPECT_TRUE(RiotMatchHistoryLoader::loadMatches(client, {"bad", "bad"}).empty());

    // Repeated ids are not merged; each occurrence gives a match of its own.
    const auto twice = RiotMatchHistoryLoader::loadMatches(client, {"EUW1_1", "EUW1_1"});
    EXPECT_EQ(idsOf(twice), (std::vector<std::string>{"EUW1_1", "EUW1_1"}));
}

// With a limit of one the requests run in sequence. The token is cancelled during the first, whose
// match is still kept, and the second id is never requested. The load returns normally instead of
// throwing, unlike the cancelled location search at the end.
TEST(RiotMatchHistoryLoader, ACancelledLoadReturnsWhatArrivedAndStartsNothingMore)
{
    const auto cancel = CancelToken::make();
    FakeRiotRESTClient client;
    client.match = [&](const std::string& id) {
        cancel.cancel();
        return FakeRiotRESTClient::matchWithId(id);
    };

    const auto matches = RiotMatchHistoryLoader::loadMatches(client, {"EUW1_1", "EUW1_2", "EUW1_3"}, cancel, 1);

    EXPECT_EQ(idsOf(matches), (std::vector<std::string>{"EUW1_1"}));
    EXPECT_EQ(client.calls(), (std::vector<std::string>{"fetchMatch(EUW1_1)"}));
}

// Two stages with different error rules: a match that cannot be fetched is dropped from the
// result, while a failure to get the id list reaches the caller, as there is nothing to load
// without it.
TEST(RiotMatchHistoryLoader, RecentMatchesAskForIdsOfAnyQueueAndOnlyThatFailureIsThrown)
{
    FakeRiotRESTClient client;
    client.matchIds = [](const std::string&, std::int64_t, std::optional<std::int64_t>) {
        return std::vector<std::string>{"EUW1_1", "EUW1_2"};
    };
    client.match = [](const std::string& id) {
        if (id == "EUW1_2")
            throw RiotError::notFound();
        return FakeRiotRESTClient::matchWithId(id);
    };

    const auto matches = RiotMatchHistoryLoader::loadRecentMatches(client, "p", 20);
    EXPECT_EQ(idsOf(matches), (std::vector<std::string>{"EUW1_1"}));
    // The id request is first in the log, since no match can be requested before its id is known.
    EXPECT_EQ(client.calls().front(), "fetchMatchIds(p,20)");

    client.matchIds = [](const std::string&, std::int64_t, std::optional<std::int64_t>) -> std::vector<std::string> {
        throw RiotError::rateLimitExceeded(3);
    };
    try {
        RiotMatchHistoryLoader::loadRecentMatches(client, "p", 20);
        // Ends the test if the call returned normally; otherwise a missing exception would go
        // unnoticed.
        FAIL() << "no error";
    } catch (const RiotError& error) {
        EXPECT_EQ(error, RiotError::rateLimitExceeded(3));
    }
}

// --- Match location ---

// Clients for the location search, one per platform, whose id lists the test scripts.
class LocationSearch {
public:
    std::map<std::string, std::vector<std::string>> listedIdsByPlatform;
    std::vector<std::string> failingPlatforms;

    // The returned function holds a pointer to this object, so the object must outlive every use
    // of the factory.
    RiotMatchHistoryLoader::ClientFactory factory()
    {
        return [this](const std::string& token, const std::string& platform) {
            tokens.push_back(token);
            askedPlatforms.push_back(platform);
            auto client = std::make_unique<FakeRiotRESTClient>(platform);
            // The outcome and the list are copied into the client's callback, so each client is
            // fixed when it is made.
            const bool fails = std::find(failingPlatforms.begin(), failingPlatforms.end(), platform)
                != failingPlatforms.end();
            // A platform without a script gets an empty list here, so its client answers with no
            // ids instead of failing.
            const auto listed = listedIdsByPlatform[platform];
            client->matchIds = [fails, listed](const std::string& puuid, std::int64_t count,
                                               std::optional<std::int64_t> queue) {
                // These checks run on each request made through this factory: the search asks for
                // 40 ids of player "p" and names no queue.
                EXPECT_EQ(puuid, "p");
                EXPECT_EQ(count, 40);
                EXPECT_FALSE(queue.has_value());
                if (fails)
                    throw RiotError::serviceUnavailable();
                return listed;
            };
            return client;
        };
    }

    // Filled when a client is made, before its request, so platforms whose request fails are
    // recorded too, and repeats are kept.
    std::vector<std::string> askedPlatforms;
    std::vector<std::string> tokens;
};

using Opt = std::optional<std::string>;

TEST(RiotMatchLocation, ResolvesWithoutRequestsWhenTheIdOrTheHintSuffices)
{
    struct Case {
        const char* matchId;
        Opt platformHint;
        Opt puuid;
        std::optional<RiotMatchLocation> expected; // nothing: notFound
    };
    // For an id with a prefix, a usable hint decides, then the prefix; if neither is a known
    // platform the result is notFound, even with a puuid. Hints may be padded, in any case, or
    // short names: " EUNE " gives eun1. A bare number takes its prefix from the hint, so "123"
    // with "EUW" becomes EUW1_123. A missing or empty puuid rules out a search.
    const Case cases[] = {
        {"EUW1_123", "na1", "p", RiotMatchLocation{"EUW1_123", "na1"}}, // the hint wins over the prefix
        {"EUW1_123", std::nullopt, "p", RiotMatchLocation{"EUW1_123", "euw1"}},
        {"EUW1_123", "xx", std::nullopt, RiotMatchLocation{"EUW1_123", "euw1"}},
        {"eun1_5", " EUNE ", std::nullopt, RiotMatchLocation{"eun1_5", "eun1"}},
        {"XX_123", std::nullopt, "p", std::nullopt},
        {"XX_123", "mars", "p", std::nullopt},
        {"_123", std::nullopt, "p", std::nullopt},
        {"123", "euw1", std::nullopt, RiotMatchLocation{"EUW1_123", "euw1"}},
        {"123", "EUW", "", RiotMatchLocation{"EUW1_123", "euw1"}},
        {"123", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matchId);
        LocationSearch search;
        try {
            const auto location = RiotMatchHistoryLoader::resolveMatchLocation(c.matchId, c.platformHint, c.puuid,
                                                                               std::nullopt, "t", search.factory());
            // Wrapped in an optional so that a location returned where none was expected fails as
            // well.
            EXPECT_EQ(std::optional(location), c.expected);
        } catch (const RiotError& error) {
            EXPECT_FALSE(c.expected.has_value());
            EXPECT_EQ(error, RiotError::notFound());
        }
        EXPECT_TRUE(search.askedPlatforms.empty());
    }
}

// Only the whole number counts: neither EUW1_1234 nor EUW1_12 matches 123, so the search moves on
// to na1. There NA1_123 is the first match, LA1_123 after it is ignored, and kr and oc1 are not
// asked.
TEST(RiotMatchLocation, SearchesClustersInOrderUntilTheGameNumberIsListed)
{
    LocationSearch search;
    search.listedIdsByPlatform["euw1"] = {"EUW1_1234", "EUW1_12"};
    search.listedIdsByPlatform["na1"] = {"NA1_9", "NA1_123", "LA1_123"};

    const auto location = RiotMatchHistoryLoader::resolveMatchLocation("123", std::nullopt, "p", std::nullopt,
                                                                       "token", search.factory());

    EXPECT_EQ(location, (RiotMatchLocation{"NA1_123", "na1"}));
    EXPECT_EQ(search.askedPlatforms, (std::vector<std::string>{"euw1", "na1"}));
    EXPECT_EQ(search.tokens, (std::vector<std::string>{"token", "token"}));
}

TEST(RiotMatchLocation, ClusterHintsFailuresAndListedIdsOfOddShape)
{
    struct Case {
        const char* name;
        Opt clusterHint;
        std::map<std::string, std::vector<std::string>> listed;
        std::vector<std::string> failing;
        Opt platformHint;
        std::optional<RiotMatchLocation> expected; // nothing: notFound
        std::vector<std::string> asked;
    };
    // The order in which the search works through its platforms when no match ends it early.
    const std::vector<std::string> allFour{"euw1", "na1", "kr", "oc1"};
    // A known cluster hint adds a first request but does not shorten the list: "Europe" asks euw1,
    // then all four, euw1 included. A listed id's own prefix outranks the platform that was asked,
    // so JP1_123 listed by kr gives jp1; only a missing or unknown prefix falls back on the asked
    // platform. The platform hint counts last, once all lists came up empty.
    const Case cases[] = {
        {"hint tried first and again in its place", "Europe", {}, {}, std::nullopt, std::nullopt,
         {"euw1", "euw1", "na1", "kr", "oc1"}},
        {"hint that is no cluster is skipped", "mars", {{"oc1", {"OC1_123"}}}, {}, std::nullopt,
         RiotMatchLocation{"OC1_123", "oc1"}, allFour},
        {"hinted cluster first", "ASIA", {{"kr", {"KR_123"}}}, {}, std::nullopt, RiotMatchLocation{"KR_123", "kr"},
         {"kr"}},
        {"failing lists are skipped", std::nullopt, {{"kr", {"JP1_123"}}}, {"euw1", "na1"}, std::nullopt,
         RiotMatchLocation{"JP1_123", "jp1"}, {"euw1", "na1", "kr"}},
        {"listed id without prefix takes the cluster's platform", std::nullopt, {{"na1", {"123"}}}, {}, std::nullopt,
         RiotMatchLocation{"123", "na1"}, {"euw1", "na1"}},
        {"listed id with unknown prefix takes the cluster's platform", std::nullopt, {{"euw1", {"ZZ_123"}}}, {},
         std::nullopt, RiotMatchLocation{"ZZ_123", "euw1"}, {"euw1"}},
        {"nothing listed falls back on the platform hint", std::nullopt, {}, {}, "EUW",
         RiotMatchLocation{"EUW1_123", "euw1"}, allFour},
        {"nothing listed and no hint", std::nullopt, {}, {"euw1"}, std::nullopt, std::nullopt, allFour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationSearch search;
        search.listedIdsByPlatform = c.listed;
        search.failingPlatforms = c.failing;
        try {
            const auto location = RiotMatchHistoryLoader::resolveMatchLocation("123", c.platformHint, "p",
                                                                               c.clusterHint, "t", search.factory());
            EXPECT_EQ(std::optional(location), c.expected);
        } catch (const RiotError& error) {
            EXPECT_FALSE(c.expected.has_value());
            EXPECT_EQ(error, RiotError::notFound());
        }
        EXPECT_EQ(search.askedPlatforms, c.asked);
    }
}

// The same number and hint resolve without a token when there is no puuid. With one, a search is
// due, and the empty token is rejected before any client is made.
TEST(RiotMatchLocation, ABareIdSearchNeedsASessionToken)
{
    LocationSearch search;
    try {
        RiotMatchHistoryLoader::resolveMatchLocation("123", "euw1", "p", std::nullopt, "", search.factory());
        FAIL() << "no error";
    } catch (const RiotError& error) {
        EXPECT_EQ(error, RiotError::unauthorized());
    }
    EXPECT_TRUE(search.askedPlatforms.empty());
}

// Unlike a failed list, which is skipped, a CancelledError leaves the search at once: na1 is not
// asked, and the platform hint is not used as a fallback.
TEST(RiotMatchLocation, ACancelledSearchStops)
{
    const auto cancel = CancelToken::make();
    std::vector<std::string> asked;
    const RiotMatchHistoryLoader::ClientFactory factory = [&](const std::string&, const std::string& platform) {
        asked.push_back(platform);
        auto client = std::make_unique<FakeRiotRESTClient>(platform);
        client->matchIds = [&](const std::string&, std::int64_t,
                               std::optional<std::int64_t>) -> std::vector<std::string> {
            cancel.cancel();
            throw CancelledError();
        };
        return client;
    };

    EXPECT_THROW(RiotMatchHistoryLoader::resolveMatchLocation("123", "euw1", "p", std::nullopt, "t", factory, cancel),
                 CancelledError);
    EXPECT_EQ(asked, (std::vector<std::string>{"euw1"}));
}

} // namespace

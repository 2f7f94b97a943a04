/*
 * Drives the set builder's coordinator against a real local store, a fake sync service for single
 * compositions and a fake backend for whole sets. An upload sends the compositions one by one
 * through the service, then posts the set with their ids, and finally writes the backend's answer
 * into the store. Calls return before that work is done, so the tests settle before checking
 * state, store and recorded requests. The backend keeps its requests for the whole test, which is
 * why table-driven cases compare counts from before and after.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/core/UserDefaults.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using tfttest::comp;
using tfttest::FakeTftSyncService;
using tfttest::ids;

namespace {

// Builds the backend's answer to a set upload. The id is inserted without escaping, so it must not
// contain quotes or backslashes.
std::string remoteSet(const std::string& id, bool sharePublic)
{
    return R"({"set":{"id":")" + id + R"(","externalId":"x","name":"n","sharePublic":)"
        + (sharePublic ? "true" : "false") + R"(,"builds":[]}})";
}

class TftSetBuilder : public tfttest::SyncFixture {
protected:
    // Without the service the coordinator still works locally, but uploads report that sync is
    // disabled.
    std::unique_ptr<TftSetBuilderCoordinator> make(bool withService = true)
    {
        return std::make_unique<TftSetBuilderCoordinator>(
            TftSetBuilderCoordinator::Collaborators{access(withService), std::string("https://backend.test/app")});
    }
    // Matches the path exactly as it was sent, with percent escapes still in place.
    std::vector<testsupport::RecordedRequest> requests(const std::string& method, const std::string& path) const
    {
        std::vector<testsupport::RecordedRequest> found;
        for (const auto& request : backend.requests()) {
            if (request.method == method && request.path == path)
                found.push_back(request);
        }
        return found;
    }
};

} // namespace

TEST_F(TftSetBuilder, CreatesSetsFromATrimmedNameAndSwitchesSharingLocally)
{
    auto coordinator = make();
    // Only the line break is replaced here and the blanks around it stay, giving three spaces. The
    // name is trimmed when the set is created, not while it is typed, so nothing is left and no
    // set is made.
    coordinator->setNewSetName(" \n ");
    EXPECT_FALSE(coordinator->createSet());
    EXPECT_EQ(coordinator->newSetName(), "   ");
    // A pasted line break or other control character becomes a space; the field hears of
    // it also when the name it holds stays the same.
    int heard = 0;
    // Connected after the first change, so the counter sees only the second one. That text also
    // turns into three spaces: the stored name is equal, yet the signal must fire so the field
    // replaces the raw text it shows.
    QObject::connect(coordinator.get(), &TftSetBuilderCoordinator::newSetNameChanged, [&] { ++heard; });
    coordinator->setNewSetName(" \t ");
    EXPECT_EQ(heard, 1);
    // A run of such characters becomes a single space: the carriage return with its line feed
    // gives one, and so does the line separator with the control character after it.
    coordinator->setNewSetName("Fast\r\n8\u2028\x01Reroll");
    EXPECT_EQ(coordinator->newSetName(), "Fast 8 Reroll");
    store->upsertSet({"OLD", "Alt", {}, std::nullopt, false});
    coordinator->setNewSetName("  Reroll  ");
    const auto created = coordinator->createSet();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, "Reroll");
    // Creating a set clears the field, and the new set is placed before the older one.
    EXPECT_TRUE(coordinator->newSetName().isEmpty());
    EXPECT_EQ(ids(coordinator->sets()), (std::vector<std::string>{created->id, "OLD"}));

    coordinator->setSharePublic(true, "OLD");
    EXPECT_TRUE(store->findSet("OLD")->sharePublic);
    // An unknown id is ignored and does not create a set.
    coordinator->setSharePublic(true, "unknown");
    EXPECT_EQ(store->loadSets().size(), 2u);
    // Switching sharing changes only the local copy. The backend hears of it with the next upload.
    EXPECT_TRUE(backend.requests().empty());
}

// Walks through the ways an upload can end, from the checks that stop it before any request to a
// complete success.
TEST_F(TftSetBuilder, SyncSetOutcomes)
{
    struct Case {
        const char* what;
        bool sync = true;
        bool token = true;
        bool withService = true;
        std::vector<TftCompSnapshot> comps;
        std::map<std::string, std::exception_ptr> failures;
        LumarokAsyncUIState state;
        std::vector<std::string> uploaded;
        // No value means that the set request must not be sent at all, which differs from "[]", a
        // set sent without compositions.
        std::optional<std::string> sentIds; // the set payload's buildExternalIds, when sent
        std::optional<std::string> remoteSetId;
        bool sharedAfter = false;
    };
    const auto unavailable = std::make_exception_ptr(vedaziv::RiotError::serviceUnavailable());
    const Case cases[] = {
        {"sync off", false, true, true, {comp("A")}, {}, LumarokAsyncUIState::failed("builds.sync.error.disabled"),
         {}, std::nullopt, std::nullopt, false},
        {"no sync service yet", true, true, false, {comp("A")}, {},
         LumarokAsyncUIState::failed("builds.sync.error.disabled"), {}, std::nullopt, std::nullopt, false},
        {"no token", true, false, true, {comp("A")}, {},
         LumarokAsyncUIState::failed("builds.sync.error.not_authenticated"), {}, std::nullopt, std::nullopt, false},
        // The backend answers that it shares the set, though it was sent unshared.
        {"an empty set", true, true, true, {}, {}, LumarokAsyncUIState::success("Set"), {}, std::string("[]"),
         std::string("remote-1"), true},
        {"the second composition fails", true, true, true, {comp("A"), comp("B"), comp("C")}, {{"B", unavailable}},
         LumarokAsyncUIState::failed("tft.import.error.server"), {"A", "B"}, std::nullopt, std::nullopt, false},
        {"two compositions", true, true, true, {comp("A"), comp("B")}, {}, LumarokAsyncUIState::success("Set"),
         {"A", "B"}, std::string(R"(["A","B"])"), std::string("remote-1"), true},
    };
    // The answer says the set is shared although each case sends it unshared, so the stored flag
    // shows whether the backend's word wins.
    backend.on("POST", "/api/v1/build-sets/sync", FakeAnswer::json(remoteSet("remote-1", true)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives the loop turn, so the previous case's remote id and sharing flag have
        // to go first.
        defaults.remove(TftCompStore::setsKey);
        const TftLocalSet set{"LOCAL", "Set", c.comps, std::nullopt, false};
        store->upsertSet(set);
        preferences->preferences.backendSyncEnabled = c.sync;
        setToken(c.token);
        service->synced.clear();
        service->failures = c.failures;
        const auto before = requests("POST", "/api/v1/build-sets/sync").size();

        auto coordinator = make(c.withService);
        bool finished = false;
        coordinator->syncSet(set, *itemCatalog, [&] { finished = true; });
        settle();
        EXPECT_TRUE(finished);
        EXPECT_EQ(coordinator->syncState(), c.state);
        EXPECT_FALSE(coordinator->syncingSetId());
        // The service records attempts, including the failing one. With B failing the list is A
        // and B: C is never tried, and the set request is not sent either.
        EXPECT_EQ(ids(service->synced), c.uploaded);
        for (const auto& sent : service->synced)
            EXPECT_FALSE(sent.remoteBuildId);
        const auto posts = requests("POST", "/api/v1/build-sets/sync");
        EXPECT_EQ(posts.size() - before, c.sentIds ? 1u : 0u);
        // Without the size check a missing request would make this read the body of an earlier
        // case, or of an empty list.
        if (c.sentIds && posts.size() > before) {
            const auto body = vedaziv::json::parse(posts.back().body);
            // The ids must be sent in the order of the compositions.
            EXPECT_EQ(body["buildExternalIds"].dump(), *c.sentIds);
            EXPECT_EQ(body["externalId"], "LOCAL");
            EXPECT_EQ(body["sharePublic"], false);
        }
        const auto stored = store->findSet("LOCAL");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->remoteSetId, c.remoteSetId);
        EXPECT_EQ(stored->sharePublic, c.sharedAfter);
        // The coordinator's own list has to follow what the upload wrote to the store.
        EXPECT_EQ(coordinator->sets(), store->loadSets());
    }
}

// Both sets are changed while an upload is held halfway, to show that finishing it updates the
// store as it is then and does not write back what it started with.
TEST_F(TftSetBuilder, OneUploadAtATimeAndADeletedSetStaysDeleted)
{
    backend.on("POST", "/api/v1/build-sets/sync", FakeAnswer::json(remoteSet("remote-9", false)));
    const TftLocalSet first{"FIRST", "Erstes", {comp("A")}, std::nullopt, false};
    const TftLocalSet second{"SECOND", "Zweites", {comp("B")}, std::nullopt, false};
    store->upsertSet(first);
    store->upsertSet(second);
    auto coordinator = make();
    // Holding keeps the service's answer back, so the coordinator stays in its loading state
    // through the next settle calls.
    service->holding = true;
    coordinator->syncSet(first, *itemCatalog);
    settle();
    EXPECT_EQ(coordinator->syncingSetId(), "FIRST");
    EXPECT_EQ(coordinator->syncState(), LumarokAsyncUIState::loading());

    // A call while one runs, for the same or another set, changes nothing.
    coordinator->syncSet(second, *itemCatalog);
    coordinator->syncSet(first, *itemCatalog);
    settle();
    // One attempt only: the second set's B was not sent, and A was not sent again.
    EXPECT_EQ(ids(service->synced), std::vector<std::string>{"A"});
    EXPECT_EQ(coordinator->syncingSetId(), "FIRST");

    // The set is deleted while its upload runs: the upload's success does not bring it back.
    coordinator->deleteSet("FIRST");
    // An edit of the other set meanwhile stays as well.
    auto renamed = second;
    renamed.name = "Umbenannt";
    store->upsertSet(renamed);
    service->holding = false;
    settle();
    // The message uses the name from the set passed in at the start, since the stored one no
    // longer exists.
    EXPECT_EQ(coordinator->syncState(), LumarokAsyncUIState::success("Erstes"));
    EXPECT_FALSE(coordinator->syncingSetId());
    EXPECT_FALSE(store->findSet("FIRST"));
    EXPECT_EQ(ids(coordinator->sets()), std::vector<std::string>{"SECOND"});
    EXPECT_EQ(store->findSet("SECOND")->name, "Umbenannt");
    // The deletion does not cancel the running upload: its set request still goes out, once. The
    // ignored calls were not queued for later.
    EXPECT_EQ(requests("POST", "/api/v1/build-sets/sync").size(), 1u);
}

TEST_F(TftSetBuilder, AnUnauthorizedSetUploadEndsTheSession)
{
    backend.on("POST", "/api/v1/build-sets/sync", FakeAnswer::empty(401));
    // Without compositions the set request is the first to meet the 401, so the session's end
    // comes from that answer and not from the sync service.
    const TftLocalSet set{"LOCAL", "Set", {}, std::string("old-remote"), false};
    store->upsertSet(set);
    testsupport::LogCapture log;
    auto coordinator = make();
    coordinator->syncSet(set, *itemCatalog);
    settle();
    EXPECT_EQ(coordinator->syncState(), LumarokAsyncUIState::failed("tft.import.error.session_expired"));
    // The token is dropped, but the remote id stays, so the link to the uploaded set is not lost
    // with the session.
    EXPECT_FALSE(hasToken());
    EXPECT_EQ(store->findSet("LOCAL")->remoteSetId, "old-remote");
    EXPECT_NE(log.text().find("TFT-Set-Sync fehlgeschlagen"), std::string::npos);
}

// The local deletion happens in every case. What varies is whether the backend is asked at all,
// and whether its answer permits a remote delete.
TEST_F(TftSetBuilder, DeletesRemotelyOnlyTheSetItUploadedWithSyncOn)
{
    // The id "r/1" contains a slash on purpose: it has to be escaped to stay one path segment, or
    // the requests would not match this path.
    const std::string path = "/api/v1/build-sets/r%2F1";
    struct Case {
        const char* what;
        std::optional<std::string> remoteSetId;
        bool sync;
        FakeAnswer lookUp;
        std::size_t lookUps;
        std::size_t deletes;
        bool logged = false;
    };
    // The external id names the local set an upload came from. Only when it equals the local id
    // "S" does the remote set belong to this one and may be deleted.
    const auto setWithExternalId = [](const std::string& externalId) {
        return FakeAnswer::json(R"({"set":{"id":"r/1","externalId":")" + externalId
                                + R"(","name":"n","sharePublic":true,"builds":[]}})");
    };
    const Case cases[] = {
        {"never uploaded", std::nullopt, true, setWithExternalId("S"), 0, 0},
        {"an empty remote id", std::string(""), true, setWithExternalId("S"), 0, 0},
        {"uploaded, sync off", std::string("r/1"), false, setWithExternalId("S"), 0, 0},
        {"uploaded", std::string("r/1"), true, setWithExternalId("S"), 1, 1},
        // An import of someone's (or one's own) set link: the original stays.
        {"an imported copy", std::string("r/1"), true, setWithExternalId("ORIGINAL"), 1, 0},
        {"gone from the backend", std::string("r/1"), true, FakeAnswer::empty(404), 1, 0},
        {"look-up fails", std::string("r/1"), true, FakeAnswer::empty(500), 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced rather than added, because each case needs its own answer for the same path.
        backend.replace("GET", path, c.lookUp);
        backend.replace("DELETE", path, FakeAnswer::empty(204));
        store->upsertSet({"S", "Set", {}, c.remoteSetId, false});
        // Made active so that the deletion also has to clear the active id, which would otherwise
        // point to a set that is gone.
        store->saveActiveLocalSetId(std::string("S"));
        preferences->preferences.backendSyncEnabled = c.sync;
        const auto lookUpsBefore = requests("GET", path).size();
        const auto before = requests("DELETE", path).size();
        testsupport::LogCapture log;
        auto coordinator = make();
        bool finished = false;
        coordinator->deleteSet("S", [&] { finished = true; });
        settle();
        // The callback comes in each case, also when no request is sent or the look-up fails.
        EXPECT_TRUE(finished);
        EXPECT_TRUE(coordinator->sets().empty());
        EXPECT_FALSE(store->loadActiveLocalSetId());
        EXPECT_EQ(requests("GET", path).size() - lookUpsBefore, c.lookUps);
        EXPECT_EQ(requests("DELETE", path).size() - before, c.deletes);
        // A 404 means there is nothing left to delete and is not logged. Only the failed look-up
        // leaves a line.
        EXPECT_EQ(log.countLinesContaining("TFT-Set remote löschen fehlgeschlagen"), c.logged ? 1 : 0);
    }
}

TEST_F(TftSetBuilder, ShareLinksCarryTheRemoteIdAsOneSegment)
{
    const auto coordinator = make();
    // A missing or empty remote id gives no link. Reserved characters are escaped so they cannot
    // start a new segment or a query, and ".." is escaped too, because a URL parser would
    // otherwise resolve it to the parent path.
    const struct {
        std::optional<std::string> remoteSetId;
        std::optional<std::string> link;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {std::string(""), std::nullopt},
        {std::string("abc"), std::string("https://backend.test/app/import/set/abc")},
        {std::string("a/b"), std::string("https://backend.test/app/import/set/a%2Fb")},
        {std::string("a b?c"), std::string("https://backend.test/app/import/set/a%20b%3Fc")},
        {std::string(".."), std::string("https://backend.test/app/import/set/%2E%2E")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coordinator->shareLink({"S", "Set", {}, c.remoteSetId, false}), c.link)
            << c.remoteSetId.value_or("<none>");

    // Without a base address there is no link, even for a set that has a remote id.
    EXPECT_FALSE(TftSetBuilderCoordinator({access(true), std::string()}).shareLink({"S", "Set", {}, std::string("abc"), false}));
}

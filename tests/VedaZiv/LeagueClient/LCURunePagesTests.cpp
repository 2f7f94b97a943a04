/*
 * Drives the client's rune page calls against a fake server whose pages live in a small in-memory
 * store. Applying a page lists the stored pages, deletes surplus ones of the application, then
 * rewrites one or creates a new one, and finally makes it current. The tests check the exact
 * sequence of requests as well as the pages left behind, because a wrong deletion would cost the
 * user a page. Failures are scripted per request, so each step can be made to fail on its own.
 */
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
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

const std::string kPages = "/lol-perks/v1/pages";
const std::string kCurrent = "/lol-perks/v1/currentpage";

// A flag that is not given is left out of the page rather than set to false. The store takes a
// missing isDeletable as deletable, and the client reports a missing flag as an empty optional.
Json page(std::int64_t id, const std::string& name, std::optional<bool> editable = {}, std::optional<bool> deletable = {})
{
    Json out = {{"id", id}, {"name", name}, {"primaryStyleId", 8100}, {"subStyleId", 8300}, {"selectedPerkIds", {9923}}};
    if (editable)
        out["isEditable"] = *editable;
    if (deletable)
        out["isDeletable"] = *deletable;
    return out;
}

// Has no id, since the store assigns one on creation. The name starts with "Lumarok", the prefix
// by which the client recognises its own pages.
RunePage callersPage()
{
    return RunePage{std::nullopt, "Lumarok Ahri", 8100, 8200, {8112, 8139, 8138, 8135, 8226, 8210, 5008, 5008, 5002}};
}

// The rune pages of one account: GET lists them, POST adds one (up to the limit, then
// 400), PUT rewrites one, DELETE removes a deletable one. A scripted failure for
// "METHOD path" is answered before any of it.
class RunePageStore {
public:
    explicit RunePageStore(FakeLeagueClient& fake)
    {
        // The routes keep a pointer to this store, so it must stay in place for as long as the
        // fake may still receive requests.
        const auto handler = [this](const FakeLeagueClient::Request& request) { return handle(request); };
        fake.on("GET", kPages, handler);
        fake.on("POST", kPages, handler);
        fake.on("PUT", kCurrent, handler);
        fake.onPattern("DELETE", kPages + "/[0-9]+", handler);
        fake.onPattern("PUT", kPages + "/[0-9]+", handler);
    }

    // Replaces the pages only. The limit, the next id and the scripted failures stay as they were,
    // which later steps of a test rely on.
    void setPages(std::vector<Json> pages)
    {
        std::lock_guard lock(mutex_);
        pages_ = std::move(pages);
    }
    void setLimit(std::size_t limit)
    {
        std::lock_guard lock(mutex_);
        limit_ = limit;
    }
    // The key must match "METHOD path" exactly. A second call with the same key overwrites the
    // status, and an entry stays for the life of the store.
    void fail(const std::string& call, int status)
    {
        std::lock_guard lock(mutex_);
        failures_[call] = status;
    }
    // The connection breaks off during that call.
    void dropConnection(const std::string& call)
    {
        std::lock_guard lock(mutex_);
        drops_.insert(call);
    }
    std::vector<std::string> names() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& p : pages_)
            out.push_back(p["name"].get<std::string>());
        return out;
    }

private:
    // Holds the mutex for the whole request, so it must not call the public members: they lock the
    // same non-recursive mutex.
    FakeLeagueClient::Reply handle(const FakeLeagueClient::Request& request)
    {
        std::lock_guard lock(mutex_);
        // Checked before the scripted statuses, so a dropped connection wins if both are set for
        // the same call.
        if (drops_.contains(request.method + " " + request.path))
            return FakeLeagueClient::droppedConnection();
        // Returns before pages_ is touched, so a page whose deletion is scripted to fail is still
        // listed afterwards.
        if (const auto failure = failures_.find(request.method + " " + request.path); failure != failures_.end())
            return FakeLeagueClient::status(failure->second, R"({"message":"scripted"})");
        // The store does not remember which page is current and accepts any id. The tests read the
        // id from the recorded request body instead.
        if (request.path == kCurrent)
            return FakeLeagueClient::status(204);
        if (request.path == kPages && request.method == "GET")
            return FakeLeagueClient::json(Json(pages_).dump());
        if (request.path == kPages) {
            // With three pages and a limit of 3 the creation is refused; once a page is deleted, 2
            // < 3 lets it through.
            if (pages_.size() >= limit_)
                return FakeLeagueClient::status(400, R"({"message":"Max pages reached"})");
            Json created = Json::parse(request.body);
            // Counting from 100 keeps created pages apart from the single-digit ids the tests hand
            // in. A refused creation uses up no id, so the first page created is 100 even after a
            // 400.
            created["id"] = nextId_++;
            pages_.push_back(created);
            return FakeLeagueClient::json(created.dump());
        }
        // The route patterns admit only digits after the last slash, so "/lol-perks/v1/pages/2"
        // gives 2.
        const auto id = std::stoll(request.path.substr(request.path.rfind('/') + 1));
        const auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Json& p) { return p["id"] == id; });
        if (it == pages_.end())
            return FakeLeagueClient::status(404);
        // Only DELETE and PUT get this far. A PUT replaces the whole page, flags included, and
        // then restores the id from the path, because the body carries none.
        if (request.method == "DELETE") {
            if (!it->value("isDeletable", true))
                return FakeLeagueClient::status(400, R"({"message":"not deletable"})");
            pages_.erase(it);
        } else {
            *it = Json::parse(request.body);
            (*it)["id"] = id;
        }
        return FakeLeagueClient::status(204);
    }

    // Mutable so that names() can lock it although it is const.
    mutable std::mutex mutex_;
    std::vector<Json> pages_;
    std::size_t limit_ = 20;
    std::int64_t nextId_ = 100;
    std::map<std::string, int> failures_;
    std::set<std::string> drops_;
};

class RunePagesInTheClient : public testing::Test {
protected:
    // "METHOD path" of every request, with the body of the current-page requests.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        for (const auto& request : fake.requests())
            out.push_back(request.method + " " + request.path + (request.path == kCurrent ? " " + request.body : ""));
        return out;
    }

    LCUClient client(CancelToken cancel = {}) const { return LCUClient(fake.credentials(), fake.session(), std::move(cancel)); }

    FakeLeagueClient fake;
    // Must be declared after fake: members are initialised in declaration order, and the store
    // registers its routes on fake at once.
    RunePageStore store{fake};
};

} // namespace

TEST_F(RunePagesInTheClient, ApplyRewritesCleansUpOrCreates)
{
    const std::string get = "GET " + kPages;
    const std::string post = "POST " + kPages;
    struct Case {
        const char* name;
        std::vector<Json> pages;
        // Pairs of "METHOD path" and status, in force for the whole case. A failing GET therefore
        // fails on the second listing too.
        std::vector<std::pair<std::string, int>> failures;
        // The order counts: surplus pages are deleted before the rewrite, and the page is made
        // current last.
        std::vector<std::string> calls;
        std::vector<std::string> namesAfter;
    };
    // With no pages, the first GET is empty, POST creates page 100, the second GET finds it by its
    // name and the last PUT sends 100. In the locked case pages 5 and 100 share that name, and the
    // later one is chosen. If the list cannot be read, no id is known after the creation, so
    // nothing is made current and the call still succeeds.
    const Case cases[] = {
        {"no pages: created and made current", {}, {}, {get, post, get, "PUT " + kCurrent + " 100"}, {"Lumarok Ahri"}},
        {"unreadable list counts as empty",
         {page(1, "Lumarok Alt")},
         {{get, 500}},
         {get, post, get},
         {"Lumarok Alt", "Lumarok Ahri"}},
        {"second own page deleted, first rewritten and made current",
         {page(1, "Lumarok A"), page(2, "Lumarok B"), page(3, "Meine Seite")},
         {},
         {get, "DELETE " + kPages + "/2", "PUT " + kPages + "/1", "PUT " + kCurrent + " 1"},
         {"Lumarok Ahri", "Meine Seite"}},
        {"locked own page stays, a new one is created and the last of its name made current",
         {page(5, "Lumarok Ahri", false, false)},
         {},
         {get, post, get, "PUT " + kCurrent + " 100"},
         {"Lumarok Ahri", "Lumarok Ahri"}},
        {"read-only own page is deleted, then a new one created",
         {page(5, "Lumarok X", false, true)},
         {},
         {get, "DELETE " + kPages + "/5", post, get, "PUT " + kCurrent + " 100"},
         {"Lumarok Ahri"}},
        {"lower-case prefix is the user's",
         {page(7, "lumarok mine")},
         {},
         {get, post, get, "PUT " + kCurrent + " 100"},
         {"lumarok mine", "Lumarok Ahri"}},
        {"rewrite answers 404: target deleted, page created",
         {page(1, "Lumarok A")},
         {{"PUT " + kPages + "/1", 404}},
         {get, "PUT " + kPages + "/1", "DELETE " + kPages + "/1", post, get, "PUT " + kCurrent + " 100"},
         {"Lumarok Ahri"}},
        {"failed clean-up deletion does not stop the walk",
         {page(1, "Lumarok A"), page(2, "Lumarok B"), page(3, "Lumarok C")},
         {{"DELETE " + kPages + "/2", 500}},
         {get, "DELETE " + kPages + "/2", "DELETE " + kPages + "/3", "PUT " + kPages + "/1", "PUT " + kCurrent + " 1"},
         {"Lumarok Ahri", "Lumarok B"}},
        {"making the page current may fail",
         {page(1, "Lumarok A")},
         {{"PUT " + kCurrent, 500}},
         {get, "PUT " + kPages + "/1", "PUT " + kCurrent + " 1"},
         {"Lumarok Ahri"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case starts counting at 100 again and has no scripted failures left
        // over, which the expected calls depend on.
        FakeLeagueClient fresh;
        RunePageStore pages(fresh);
        pages.setPages(c.pages);
        for (const auto& [call, status] : c.failures)
            pages.fail(call, status);
        // Not wrapped in outcomeOf: an exception would fail the test, so the call must return
        // normally in every case, scripted failures included.
        LCUClient(fresh.credentials(), fresh.session()).applyRunePage(callersPage());
        std::vector<std::string> seen;
        for (const auto& request : fresh.requests()) {
            seen.push_back(request.method + " " + request.path + (request.path == kCurrent ? " " + request.body : ""));
            if (request.method != "GET" && request.method != "DELETE" && request.path != kCurrent) {
                // The caller's page goes out as it is, without the id of the page it rewrites.
                EXPECT_EQ(Json::parse(request.body), callersPage().toJson());
                EXPECT_EQ(request.header("content-type"), "application/json");
            }
        }
        EXPECT_EQ(seen, c.calls);
        EXPECT_EQ(pages.names(), c.namesAfter);
    }
}

TEST_F(RunePagesInTheClient, FullPageListFreesOneSlot)
{
    // Page 1 has the application's prefix but is neither editable nor deletable, so it can be
    // neither rewritten nor removed. With the limit at 3 the first POST gets 400, the client lists
    // again and deletes page 2, the first deletable one, and the second POST creates page 100.
    store.setPages({page(1, "Lumarok Ahri", false, false), page(2, "Meine Seite"), page(3, "Zweite")});
    store.setLimit(3);
    testsupport::LogCapture log;
    client().applyRunePage(callersPage());
    EXPECT_EQ(calls(), (std::vector<std::string>{"GET " + kPages, "POST " + kPages, "GET " + kPages, "DELETE " + kPages + "/2",
                                                 "POST " + kPages, "GET " + kPages, "PUT " + kCurrent + " 100"}));
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Lumarok Ahri", "Zweite", "Lumarok Ahri"}));
    EXPECT_NE(log.text().find("info: Runenseiten-Limit erreicht \u2013 entferne Meine Seite"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("info: Lumarok-Runenseite angelegt: Lumarok Ahri"), std::string::npos);

    // Nothing that may go: 409, and the slot search deletes nothing.
    store.setPages({page(1, "Lumarok Ahri", false, false), page(2, "Fest", true, false), Json{{"name", "ohne Id"},
                    {"primaryStyleId", 1}, {"subStyleId", 2}, {"selectedPerkIds", Json::array()}}});
    fake.clearRequests();
    // The store answers a full list with 400, so the 409 comes from the client itself. The limit
    // of 3 still holds; two pages are not deletable, and the third has no id by which to delete
    // it.
    EXPECT_EQ(outcomeOf([&] { client().applyRunePage(callersPage()); }), "requestFailed 409");
    // rfind with position 0 matches only at the start of the string, so this tests for the prefix
    // "DELETE".
    for (const auto& call : calls())
        EXPECT_NE(call.rfind("DELETE", 0), 0u) << call;
}

TEST_F(RunePagesInTheClient, FailuresThatSayNothingAboutTheLimitDeleteNothing)
{
    for (const int status : {401, 403, 500, 503}) {
        SCOPED_TRACE(status);
        // The page is deletable, so a client that took the failure for a full list would have
        // something to delete and would be caught.
        store.setPages({page(2, "Meine Seite")});
        store.fail("POST " + kPages, status);
        fake.clearRequests();
        EXPECT_EQ(outcomeOf([&] { client().applyRunePage(callersPage()); }), "requestFailed " + std::to_string(status));
        // Ends with the POST: not even the second listing, which starts the search for a slot, may
        // follow.
        EXPECT_EQ(calls(), (std::vector<std::string>{"GET " + kPages, "POST " + kPages}));
        EXPECT_EQ(store.names(), std::vector<std::string>{"Meine Seite"});
    }

    // A second refusal after freeing a slot is reported; the freed page stays deleted.
    store.fail("POST " + kPages, 400);
    fake.clearRequests();
    // The scripted 400 is given whatever the number of pages, so the second POST is refused as
    // well. The client does not try a third time.
    EXPECT_EQ(outcomeOf([&] { client().applyRunePage(callersPage()); }), "requestFailed 400");
    EXPECT_EQ(calls(), (std::vector<std::string>{"GET " + kPages, "POST " + kPages, "GET " + kPages,
                                                 "DELETE " + kPages + "/2", "POST " + kPages}));

    // The connection breaks off during the creation: the client may not have seen it at
    // all, so that says nothing about the limit either.
    store.setPages({page(2, "Meine Seite")});
    // The 400 scripted above is still set for this call, but the drop takes precedence.
    store.dropConnection("POST " + kPages);
    fake.clearRequests();
    EXPECT_EQ(outcomeOf([&] { client().applyRunePage(callersPage()); }), "connectionFailed");
    EXPECT_EQ(calls(), (std::vector<std::string>{"GET " + kPages, "POST " + kPages}));
    EXPECT_EQ(store.names(), std::vector<std::string>{"Meine Seite"});
}

TEST_F(RunePagesInTheClient, UnreachableOrCancelledCreationDeletesNothing)
{
    // A client that cannot be reached: the list reads as empty, the creation fails.
    FakeLeagueClient gone;
    // Taken before the stop, so the client is given the details of a server that no longer
    // answers.
    const auto credentials = gone.credentials();
    gone.stop();
    EXPECT_EQ(outcomeOf([&] { LCUClient(credentials, gone.session()).applyRunePage(callersPage()); }), "connectionFailed");

    // Cancelled while creating: the cancellation comes through and no page is deleted.
    const auto cancel = CancelToken::make();
    store.setPages({page(2, "Meine Seite")});
    // Takes the place of the store's own POST route. A 400 would normally start the search for a
    // slot, so the cancellation has to be noticed before the status is acted on.
    fake.on("POST", kPages, [&](const FakeLeagueClient::Request&) {
        cancel.cancel();
        return FakeLeagueClient::status(400);
    });
    // The client gets a copy of the token, and cancelling the original in the handler must still
    // reach it.
    EXPECT_EQ(outcomeOf([&] { client(cancel).applyRunePage(callersPage()); }), "cancelled");
    EXPECT_EQ(store.names(), std::vector<std::string>{"Meine Seite"});
    for (const auto& call : calls())
        EXPECT_NE(call.rfind("DELETE", 0), 0u) << call;
}

TEST_F(RunePagesInTheClient, RewriteAndCleanUpAreLogged)
{
    store.setPages({page(1, "Lumarok A"), page(2, "Lumarok B")});
    testsupport::LogCapture log;
    client().applyRunePage(callersPage());
    const std::string text = log.text();
    EXPECT_NE(text.find("[quillmore.VedaZiv/LCURunePages] info: Alte Lumarok-Runenseite entfernt: Lumarok B"), std::string::npos) << text;
    EXPECT_NE(text.find("info: Lumarok-Runenseite umgeschrieben: Lumarok Ahri"), std::string::npos);

    // After the first call only page 1 is left, so the second call tries to rewrite it, gets 404
    // and falls back to creating a page.
    store.fail("PUT " + kPages + "/1", 404);
    client().applyRunePage(callersPage());
    // Reads the log again, because text was copied before the second call.
    EXPECT_NE(log.text().find("debug: PUT auf bestehende Seite fehlgeschlagen, lege neu an: Die angeforderte Ressource"),
              std::string::npos);
}

TEST_F(RunePagesInTheClient, PlainOperations)
{
    // Page 1 states both flags and page 2 neither, so false and absent can be told apart after
    // decoding.
    store.setPages({page(1, "Lumarok A", true, false), page(2, "B")});
    const auto lcu = client();
    const auto pages = lcu.fetchRunePages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].isDeletable, false);
    EXPECT_EQ(pages[1].isEditable, std::nullopt);
    lcu.createRunePage(callersPage());
    lcu.deleteRunePage(2);
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Lumarok A", "Lumarok Ahri"}));
    // Page 2 is already gone, so the store answers 404, which the client reports as notFound.
    EXPECT_EQ(outcomeOf([&] { lcu.deleteRunePage(2); }), "notFound");
    const auto requests = fake.requests();
    // Index 2 is the first DELETE, after the GET at 0 and the POST at 1.
    EXPECT_FALSE(requests.at(2).header("content-type")); // DELETE carries no body
}

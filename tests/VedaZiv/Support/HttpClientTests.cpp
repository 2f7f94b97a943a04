#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Http.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordingServer.h"
#include "tests/support/DeadProxyEnvironment.h"

using namespace vedaziv;
using Kind = http::TransportError::Kind;

namespace {

// Holds a handler until the test lets it go, so a request can be kept in flight
// without sleeping.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return open_; });
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        condition_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool open_ = false;
};

Kind transportKind(const std::function<void()>& call)
{
    try {
        call();
    } catch (const http::TransportError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no transport error";
    return Kind::other;
}

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto& srv = server->server();
        srv.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Seen-Query", req.get_param_value("q"));
            res.set_header("X-Seen-Auth", req.get_header_value("Authorization"));
            res.set_content("hello", "text/plain");
        });
        srv.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content(req.method + ":" + req.body, "text/plain");
        });
        srv.Delete("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method, "text/plain");
        });
        srv.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        srv.Get("/redirect-http", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server->baseUrl() + "/echo");
        });
        srv.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        // Redirects to the address in "to", with the status in "status" (302 by default).
        const auto redirectTo = [](const httplib::Request& req, httplib::Response& res) {
            const auto status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 302;
            res.set_redirect(req.get_param_value("to"), status);
        };
        srv.Get("/redirect-to", redirectTo);
        srv.Post("/redirect-to", redirectTo);
        srv.Get("/moved-with-body", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/echo");
            res.set_content("a redirect's own page", "text/html");
        });
        srv.Get("/moved-away-with-body", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "http://lumarok-test.invalid/x");
            res.set_content("leaving", "text/html");
        });
        srv.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        srv.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            holding = true;
            gate.wait();
            res.set_content("late", "text/plain");
        });
        server->start();
    }
    void TearDown() override
    {
        gate.open();
        server->stop();
    }

    Gate gate;
    // The "/hold" handler has a request.
    std::atomic<bool> holding{false};
    std::unique_ptr<testsupport::LoopbackServer> server = testsupport::LoopbackServer::plain();
    http::Session session;
};

} // namespace

TEST_F(HttpClientTest, SendsMethodsHeadersAndBodies)
{
    const auto get = session.send({"GET", server->baseUrl() + "/echo?q=a%20b", {{"Authorization", "Basic x"}}});
    EXPECT_EQ(get.statusCode, 200);
    EXPECT_EQ(get.body, "hello");
    EXPECT_EQ(get.header("x-seen-query"), "a b");
    EXPECT_EQ(get.header("X-SEEN-AUTH"), "Basic x");
    EXPECT_FALSE(get.header("X-Absent"));

    const auto post = session.send({"POST", server->baseUrl() + "/echo", {}, std::string("{\"a\":1}")});
    EXPECT_EQ(post.statusCode, 201);
    EXPECT_EQ(post.body, "POST:{\"a\":1}");

    const auto remove = session.send({"DELETE", server->baseUrl() + "/echo"});
    EXPECT_EQ(remove.body, "DELETE");

    const auto missing = session.send({"GET", server->baseUrl() + "/missing"});
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_FALSE(missing.isSuccess());
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyToHttp)
{
    const auto redirected = session.send({"GET", server->baseUrl() + "/redirect-http"});
    EXPECT_EQ(redirected.statusCode, 200);
    EXPECT_EQ(redirected.url, server->baseUrl() + "/echo");

    EXPECT_EQ(transportKind([&] { session.send({"GET", server->baseUrl() + "/redirect-ftp"}); }), Kind::unsupportedURL);
}

TEST_F(HttpClientTest, RedirectsChangeTheMethodAsBrowsersDoAndEndAfterSixteenHops)
{
    const auto post = [&](int status) {
        const std::string target = server->baseUrl() + "/echo";
        return session.send({"POST", server->baseUrl() + "/redirect-to?status=" + std::to_string(status) + "&to=" + target,
                             {{"Content-Type", "text/plain"}}, std::string("body")});
    };
    EXPECT_EQ(post(303).body, "hello");        // See Other: GET, without the body
    EXPECT_EQ(post(302).body, "hello");        // POST after a 302 becomes GET
    EXPECT_EQ(post(307).body, "POST:body");    // 307 and 308 repeat method and body
    EXPECT_EQ(post(308).body, "POST:body");

    EXPECT_EQ(transportKind([&] { session.send({"GET", server->baseUrl() + "/loop"}); }), Kind::tooManyRedirects);
}

TEST_F(HttpClientTest, ARedirectToAnotherOriginCarriesNoCredential)
{
    testsupport::RecordingServer other;
    const std::vector<http::Header> headers = {
        {"Authorization", "Basic cmlvdDpwYXNzd29yZA=="}, {"X-Riot-Token", "RGAPI-key"},
        {"Cookie", "session=1"}, {"Proxy-Authorization", "Basic eDp5"}, {"X-Client", "kept"},
    };
    const auto landed = session.send({"GET", server->baseUrl() + "/redirect-to?to=" + other.url("/landing"), headers});
    EXPECT_EQ(landed.body, "landed");
    const auto received = other.requests();
    ASSERT_EQ(received.size(), 1u);
    for (const char* credential : {"Authorization", "X-Riot-Token", "Cookie", "Proxy-Authorization"})
        EXPECT_FALSE(received[0].header(credential)) << credential;
    EXPECT_EQ(received[0].header("X-Client"), "kept");

    // Within one origin the request keeps them.
    const auto same = session.send({"GET", server->baseUrl() + "/redirect-to?to=/echo", headers});
    EXPECT_EQ(same.header("X-Seen-Auth"), "Basic cmlvdDpwYXNzd29yZA==");
}

TEST_F(HttpClientTest, ALoopbackRequestNeverFollowsARedirectOffThisMachine)
{
    const auto answer = session.send({"GET", server->baseUrl() + "/redirect-to?to=http://lumarok-test.invalid/x"});
    EXPECT_EQ(answer.statusCode, 302);
    EXPECT_EQ(answer.header("Location"), "http://lumarok-test.invalid/x");

    http::Request unfollowed{"GET", server->baseUrl() + "/redirect-to?to=/echo"};
    unfollowed.followRedirects = false;
    EXPECT_EQ(session.send(unfollowed).statusCode, 302);
}

TEST_F(HttpClientTest, ABodySinkReceivesOnlyTheFinalAnswersBody)
{
    std::string received;
    const auto requestTo = [&](const std::string& path, bool follow) {
        received.clear();
        http::Request request{"GET", server->baseUrl() + path};
        request.followRedirects = follow;
        request.bodySink = [&](std::string_view chunk) { received.append(chunk); };
        return request;
    };
    const auto followed = session.send(requestTo("/moved-with-body", true));
    EXPECT_EQ(followed.statusCode, 200);
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(followed.body, "");

    // A redirect that is the final answer gives its own body to the sink: one not
    // followed, and one that would leave this machine.
    const auto unfollowed = session.send(requestTo("/moved-with-body", false));
    EXPECT_EQ(unfollowed.statusCode, 302);
    EXPECT_EQ(received, "a redirect's own page");
    const auto kept = session.send(requestTo("/moved-away-with-body", true));
    EXPECT_EQ(kept.statusCode, 302);
    EXPECT_EQ(received, "leaving");
    EXPECT_EQ(kept.body, "");

    // What the sink throws ends the transfer and comes out unchanged.
    auto failing = requestTo("/echo", true);
    failing.bodySink = [](std::string_view) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(
        try { session.send(failing); } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "disk full");
            throw;
        },
        std::runtime_error);
}

TEST_F(HttpClientTest, LoopbackRequestsBypassTheProxyOtherHostsUseIt)
{
    const testsupport::DeadProxyEnvironment proxy;

    for (const char* host : {"127.0.0.1", "localhost"})
        EXPECT_EQ(session.send({"GET", server->baseUrl(host) + "/echo"}).body, "hello") << host;
    // Any other host goes to the proxy, which is not there: refused, not looked up.
    EXPECT_EQ(transportKind([&] { session.send({"GET", "http://lumarok-test.invalid/x"}); }),
              Kind::cannotConnectToHost);
}

TEST(HttpLoopbackHost, CoversTheLoopbackRangeAndNames)
{
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "LocalHost", "localhost.", "::1", "[::1]",
                             "::ffff:127.0.0.1"})
        EXPECT_TRUE(http::isLoopbackHost(host)) << host;
    for (const char* host : {"128.0.0.1", "10.0.0.1", "localhost.example", "example.com", "::2", "", "127.0.0.1.nip.io"})
        EXPECT_FALSE(http::isLoopbackHost(host)) << host;
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndBadAddresses)
{
    EXPECT_EQ(transportKind([&] { session.send({"GET", "ftp://127.0.0.1/x"}); }), Kind::unsupportedURL);
    EXPECT_EQ(transportKind([&] { session.send({"GET", "file:///etc/passwd"}); }), Kind::unsupportedURL);
    EXPECT_EQ(transportKind([&] { session.send({"GET", "no scheme"}); }), Kind::badURL);
}

TEST_F(HttpClientTest, ClassifiesConnectionFailures)
{
    auto closed = testsupport::LoopbackServer::plain();
    closed->start();
    const std::string deadUrl = closed->baseUrl() + "/x";
    closed.reset(); // the port is closed now
    EXPECT_EQ(transportKind([&] { session.send({"GET", deadUrl}); }), Kind::cannotConnectToHost);
    EXPECT_EQ(transportKind([&] { session.send({"GET", "http://host.invalid/x"}); }), Kind::cannotFindHost);
}

TEST_F(HttpClientTest, IdleTimeOutEndsAStalledRequest)
{
    http::Request request{"GET", server->baseUrl() + "/hold"};
    request.timeout = std::chrono::milliseconds(150);
    EXPECT_EQ(transportKind([&] { session.send(request); }), Kind::timedOut);
}

TEST_F(HttpClientTest, CancellationEndsARequestInFlight)
{
    const auto token = CancelToken::make();
    auto pending = std::async(std::launch::async, [&] {
        return transportKind([&] { session.send({"GET", server->baseUrl() + "/hold"}, token); });
    });
    while (!holding)
        std::this_thread::yield();
    token.cancel();
    // Only a request that ignores the cancel waits this long; the server answers it then.
    const bool endedByCancel = pending.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    gate.open();
    ASSERT_TRUE(endedByCancel);
    EXPECT_EQ(pending.get(), Kind::cancelled);

    EXPECT_EQ(transportKind([&] { session.send({"GET", server->baseUrl() + "/echo"}, token); }), Kind::cancelled);
}

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Http.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestTls.h"

using namespace vedaziv;
using Kind = http::TransportError::Kind;

namespace {

// Trusts the given anchors for every host, at the default or the legacy security level.
class AnchorTrust final : public http::TrustDelegate {
public:
    AnchorTrust(std::string anchorsPem, bool legacy) : anchorsPem_(std::move(anchorsPem)), legacy_(legacy) {}
    http::TrustDecision decide(std::string_view) const override
    {
        return {http::TrustDecision::Disposition::useAnchors, anchorsPem_, legacy_};
    }

private:
    std::string anchorsPem_;
    bool legacy_;
};

// An HTTPS server on loopback that tells its connections apart by the client's port.
class CountingServer {
public:
    explicit CountingServer(const testsupport::TestCertificateAuthority& authority)
        : server_(testsupport::LoopbackServer::https(authority.issueLoopbackCertificate()))
    {
        auto& srv = server_->server();
        srv.Get("/who", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.set_content("here", "text/plain");
        });
        // Half a megabyte: a transfer broken off early leaves most of it unread.
        srv.Get("/large", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.set_content(std::string(512 * 1024, 'x'), "application/octet-stream");
        });
        srv.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            {
                std::unique_lock lock(mutex_);
                holding_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }
            res.set_content("late", "text/plain");
        });
        server_->start();
    }
    ~CountingServer()
    {
        release();
        server_->stop();
    }

    std::string url(const std::string& path) const { return server_->baseUrl() + path; }
    testsupport::LoopbackServer& server() { return *server_; }

    size_t connections() const
    {
        std::lock_guard lock(mutex_);
        return ports_.size();
    }
    void waitUntilHolding()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return holding_; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    void note(const httplib::Request& req)
    {
        std::lock_guard lock(mutex_);
        ports_.insert(req.remote_port);
    }

    std::unique_ptr<testsupport::LoopbackServer> server_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> ports_;
    bool holding_ = false;
    bool released_ = false;
};

class HttpConnectionReuseTest : public testing::Test {
protected:
    http::Session sessionTrusting(const std::string& anchorsPem, bool legacy = false) const
    {
        return http::Session(std::make_shared<AnchorTrust>(anchorsPem, legacy));
    }

    testsupport::TestCertificateAuthority authority{"Reuse Test CA"};
    testsupport::TestCertificateAuthority stranger{"Stranger CA"};
};

} // namespace

TEST_F(HttpConnectionReuseTest, RequestsInARowFromOneThreadShareOneConnection)
{
    CountingServer server(authority);
    const auto session = sessionTrusting(authority.certificatePem());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here");
    EXPECT_EQ(server.connections(), 1u);

    // Another thread keeps connections of its own.
    std::thread([&] { EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here"); }).join();
    EXPECT_EQ(server.connections(), 2u);
}

TEST_F(HttpConnectionReuseTest, OnlyARequestWithTheSameTrustTakesAKeptConnection)
{
    // Other anchors (which still trust the server) are other TLS settings, and so is the
    // legacy security level.
    struct Case {
        const char* name;
        bool firstOtherAnchors, firstLegacy, secondOtherAnchors, secondLegacy;
        size_t connections;
    };
    const Case cases[] = {
        {"same trust", false, false, false, false, 1},
        {"other anchors", false, false, true, false, 2},
        {"legacy after default", false, false, false, true, 2},
        {"default after legacy", false, true, false, false, 2},
        {"legacy after legacy", false, true, false, true, 1},
        {"legacy, other anchors", false, true, true, true, 2},
    };
    const std::string anchors = authority.certificatePem();
    const std::string otherAnchors = authority.certificatePem() + stranger.certificatePem();
    for (const auto& c : cases) {
        CountingServer server(authority);
        const auto first = sessionTrusting(c.firstOtherAnchors ? otherAnchors : anchors, c.firstLegacy);
        const auto second = sessionTrusting(c.secondOtherAnchors ? otherAnchors : anchors, c.secondLegacy);
        EXPECT_EQ(first.send({"GET", server.url("/who")}).body, "here") << c.name;
        EXPECT_EQ(second.send({"GET", server.url("/who")}).body, "here") << c.name;
        EXPECT_EQ(server.connections(), c.connections) << c.name;
    }
}

TEST_F(HttpConnectionReuseTest, ATransferBrokenOffLeavesNoConnectionBehind)
{
    const auto session = sessionTrusting(authority.certificatePem());

    {
        // Cancelled while the server holds the answer back.
        CountingServer server(authority);
        EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here");
        const auto token = CancelToken::make();
        std::thread canceller([&] {
            server.waitUntilHolding();
            token.cancel();
        });
        Kind kind = Kind::other;
        try {
            session.send({"GET", server.url("/hold")}, token);
        } catch (const http::TransportError& error) {
            kind = error.kind();
        }
        canceller.join();
        server.release();
        EXPECT_EQ(kind, Kind::cancelled);
        EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here");
        EXPECT_EQ(server.connections(), 2u) << "cancelled";
    }
    {
        // Ended by the body sink with most of the body still to come.
        CountingServer server(authority);
        http::Request request{"GET", server.url("/large")};
        request.bodySink = [](std::string_view) { throw std::runtime_error("disk full"); };
        EXPECT_THROW(session.send(request), std::runtime_error);
        EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here");
        EXPECT_EQ(server.connections(), 2u) << "sink failed";
    }
}

TEST_F(HttpConnectionReuseTest, AConnectionTheServerClosedIsReplaced)
{
    CountingServer server(authority);
    const auto session = sessionTrusting(authority.certificatePem());
    EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here");
    server.server().closeConnections();
    EXPECT_EQ(session.send({"GET", server.url("/who")}).body, "here");
    EXPECT_EQ(server.connections(), 2u);
}

TEST_F(HttpConnectionReuseTest, ABodySinkMaySendARequestOfItsOwn)
{
    CountingServer server(authority);
    const auto session = sessionTrusting(authority.certificatePem());
    std::string inner;
    http::Request outer{"GET", server.url("/who")};
    outer.bodySink = [&](std::string_view) {
        if (inner.empty())
            inner = session.send({"GET", server.url("/who")}).body;
    };
    EXPECT_EQ(session.send(outer).statusCode, 200);
    EXPECT_EQ(inner, "here");
}

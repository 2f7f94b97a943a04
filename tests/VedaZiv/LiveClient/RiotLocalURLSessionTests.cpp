/*
 * Checks which servers the loopback trust accepts and how addresses for the local service are
 * built. The network tests start an HTTPS server with a certificate from a root made in the test,
 * then send a request through an http::Session whose trust delegate holds a root's PEM text. The
 * host written in the address decides whether those anchors or the system's trust apply. Routes
 * are registered and servers started before a request goes out. The remaining tests use no server
 * and look at the delegate's decisions, the anchor text, the shared delegate and the joining of
 * paths and queries.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "VedaZiv/LiveClient/RiotLocalURLSession.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/DeadProxyEnvironment.h"

using namespace vedaziv;

namespace {

struct TrustCase {
    const char* name;
    const char* host;        // the host written in the request address
    const char* serverHost;  // the address the server listens on
    bool signedByConfiguredRoot;
    bool expectSuccess;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const TrustCase& c)
{
    return out << c.name;
}

class LoopbackTrust : public testing::TestWithParam<TrustCase> {
protected:
    // Static, so the cases share two roots instead of making new keys for each one. The delegate
    // under test is given configuredRoot alone, which makes a certificate issued by otherRoot an
    // unknown chain even on a loopback name.
    static inline testsupport::TestCertificateAuthority configuredRoot{"Game Local Test Root"};
    static inline testsupport::TestCertificateAuthority otherRoot{"Unrelated Root"};
};

} // namespace

TEST_P(LoopbackTrust, DecidesByHostAndChain)
{
    const auto& param = GetParam();
    const auto& issuer = param.signedByConfiguredRoot ? configuredRoot : otherRoot;
    auto server = testsupport::LoopbackServer::https(issuer.issueLoopbackCertificate(), param.serverHost);
    server->server().Get("/liveclientdata/allgamedata", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    server->start();

    http::Session session(std::make_shared<LoopbackTrustDelegate>(configuredRoot.certificatePem()));
    const std::string address = server->baseUrl(param.host) + "/liveclientdata/allgamedata";
    if (param.expectSuccess) {
        EXPECT_EQ(session.send({"GET", address}).statusCode, 200);
    } else {
        // A refusal may surface as either of two kinds, and both count. A different kind, such as
        // cannotConnectToHost, fails the expectation, so a server that could not be reached is not
        // mistaken for one that was refused.
        try {
            session.send({"GET", address});
            ADD_FAILURE() << "the request should have been refused";
        } catch (const http::TransportError& error) {
            EXPECT_TRUE(error.kind() == http::TransportError::Kind::serverCertificateUntrusted
                        || error.kind() == http::TransportError::Kind::secureConnectionFailed)
                << toString(error.kind());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackTrust,
    testing::Values(
        TrustCase{"ipv4LoopbackChainsToRoot", "127.0.0.1", "127.0.0.1", true, true},
        TrustCase{"localhostChainsToRoot", "localhost", "127.0.0.1", true, true},
        TrustCase{"ipv4LoopbackOtherRoot", "127.0.0.1", "127.0.0.1", false, false},
        TrustCase{"localhostOtherRoot", "localhost", "127.0.0.1", false, false},
        // Not one of the two loopback names: the system's trust, which knows neither test root.
        TrustCase{"otherLoopbackAddressGetsSystemTrust", "127.0.0.2", "127.0.0.2", true, false},
        TrustCase{"capitalLocalhostGetsSystemTrust", "LOCALHOST", "127.0.0.1", true, false}),
    [](const testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

namespace {

// Pins anchors for every host, as a trust for some other service might, without the
// loopback trust's allowance for SHA-1.
class PinnedTrust final : public http::TrustDelegate {
public:
    explicit PinnedTrust(std::string pem) : pem_(std::move(pem)) {}
    http::TrustDecision decide(std::string_view) const override
    {
        return {http::TrustDecision::Disposition::useAnchors, pem_};
    }

private:
    std::string pem_;
};

// True just for the two kinds that mean the TLS side turned the server down. A successful answer
// and other transport errors both give false, so EXPECT_TRUE on the result also fails when the
// server was simply unreachable.
bool isRefused(const http::Session& session, const std::string& address)
{
    try {
        session.send({"GET", address});
    } catch (const http::TransportError& error) {
        return error.kind() == http::TransportError::Kind::serverCertificateUntrusted
            || error.kind() == http::TransportError::Kind::secureConnectionFailed;
    }
    return false;
}

} // namespace

// The game signs its loopback chain with SHA-1: trusted on the loopback names only.
TEST(LoopbackTrust, TheGamesSha1ChainIsTrustedOnLoopbackOnly)
{
    using Signature = testsupport::TestCertificateAuthority::Signature;
    const testsupport::TestCertificateAuthority gameRoot("Game Local Sha1 Root", Signature::sha1);
    const auto certificate = gameRoot.issueLoopbackCertificate();
    // Both servers present the same certificate, so a different outcome can come only from the
    // address and not from the chain.
    auto loopback = testsupport::LoopbackServer::legacyHttps(certificate, "127.0.0.1");
    auto otherAddress = testsupport::LoopbackServer::legacyHttps(certificate, "127.0.0.2");
    for (auto* server : {loopback.get(), otherAddress.get()}) {
        server->server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        server->start();
    }

    const http::Session session(std::make_shared<LoopbackTrustDelegate>(gameRoot.certificatePem()));
    EXPECT_EQ(session.send({"GET", loopback->baseUrl() + "/x"}).statusCode, 200);
    EXPECT_EQ(session.send({"GET", loopback->baseUrl("localhost") + "/x"}).statusCode, 200);
    // A name that is not loopback gets the system's trust and its security level.
    EXPECT_TRUE(isRefused(session, otherAddress->baseUrl() + "/x"));
    // Anchors pinned by another trust do not lower the level either.
    EXPECT_TRUE(isRefused(http::Session(std::make_shared<PinnedTrust>(gameRoot.certificatePem())),
                          loopback->baseUrl() + "/x"));
}

// Under proxy variables that point nowhere, the game's loopback service is reached
// directly over its SHA-1 chain while a public host is sent to the proxy.
TEST(LoopbackTrust, LoopbackAndPublicRequestsSideBySideUnderAProxy)
{
    // Created before the session and kept to the end of the test, so both requests below run under
    // the proxy variables.
    const testsupport::DeadProxyEnvironment proxy;
    const testsupport::TestCertificateAuthority gameRoot("Game Local Sha1 Root", testsupport::TestCertificateAuthority::Signature::sha1);
    auto game = testsupport::LoopbackServer::legacyHttps(gameRoot.issueLoopbackCertificate());
    game->server().Get("/liveclientdata/allgamedata", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    game->start();

    const http::Session session(std::make_shared<LoopbackTrustDelegate>(gameRoot.certificatePem()));
    EXPECT_EQ(session.send({"GET", game->baseUrl() + "/liveclientdata/allgamedata"}).statusCode, 200);
    // The .invalid domain is reserved and never resolves, so a direct attempt could not get as far
    // as connecting. The expected cannotConnectToHost is therefore the failed connection to the
    // proxy.
    try {
        session.send({"GET", "https://lumarok-test.invalid/liveclientdata/allgamedata"});
        ADD_FAILURE() << "the public request should have gone to the missing proxy";
    } catch (const http::TransportError& error) {
        EXPECT_EQ(error.kind(), http::TransportError::Kind::cannotConnectToHost) << error.what();
    }
}

TEST(LoopbackTrustDelegate, OnlyTheTwoLoopbackNamesUseTheAnchors)
{
    // The text is no certificate: the delegate hands its anchors on as they are, and these checks
    // need no TLS.
    const LoopbackTrustDelegate delegate("PEM");
    for (const char* host : {"127.0.0.1", "localhost"}) {
        const auto decision = delegate.decide(host);
        EXPECT_EQ(decision.disposition, http::TrustDecision::Disposition::useAnchors) << host;
        EXPECT_EQ(decision.anchorsPem, "PEM");
    }
    // The match is exact and case-sensitive. "Localhost", the IPv6 loopback and an empty host all
    // fall to the default handling.
    for (const char* host : {"::1", "LOCALHOST", "Localhost", "127.0.0.2", "example.com", ""})
        EXPECT_EQ(delegate.decide(host).disposition, http::TrustDecision::Disposition::performDefaultHandling) << host;
}

TEST(LoopbackTrustDelegate, AnchorsAreTheBundledRootPlusConfiguredFiles)
{
    const std::string bundled(support::bundledTrustAnchorsPem());
    // Guards the prefix checks below: with an empty bundle, substr(0, 200) would be empty and find
    // would return 0 for whatever text it searched.
    ASSERT_NE(bundled.find("BEGIN CERTIFICATE"), std::string::npos);

    // Cleared first, so the result does not depend on the environment the tests were started in.
    unsetenv(LoopbackTrustDelegate::anchorFilesVariable);
    EXPECT_EQ(LoopbackTrustDelegate::configuredAnchorsPem().find(bundled.substr(0, 200)), 0u);

    testsupport::TestCertificateAuthority extra("Extra Root");
    const auto directory = std::filesystem::temp_directory_path();
    const std::string file = extra.writeCertificateFile(directory.string());
    // A colon-separated list of three entries: a file that does not exist, an empty one between
    // the two colons, and the real file. The first two must not keep the third from being read.
    const std::string value = "/nonexistent/root.pem::" + file;
    setenv(LoopbackTrustDelegate::anchorFilesVariable, value.c_str(), 1);
    const std::string anchors = LoopbackTrustDelegate::configuredAnchorsPem();
    // The anchors are already held as a string, so the variable and the file can go before the
    // checks, and later tests in this process do not see them.
    unsetenv(LoopbackTrustDelegate::anchorFilesVariable);
    std::filesystem::remove(file);

    EXPECT_EQ(anchors.find(bundled.substr(0, 200)), 0u);
    EXPECT_NE(anchors.find(extra.certificatePem()), std::string::npos);
}

TEST(RiotLocalURLSessionFactory, SessionsShareOneDelegate)
{
    const auto first = RiotLocalURLSessionFactory::makeSession();
    const auto second = RiotLocalURLSessionFactory::makeSession();
    // Two calls give two distinct sessions, but both point at the very object sharedDelegate()
    // returns.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->delegate(), second->delegate());
    EXPECT_EQ(first->delegate(), RiotLocalURLSessionFactory::sharedDelegate());
}

TEST(RiotLocalURLBuilder, JoinsPathAndEncodesQueryItems)
{
    // The base has no trailing slash and the paths no leading one, so the builder has to supply
    // the separator. The "#" of a Riot ID must become %23, since a bare one would start a fragment
    // and cut the tag off the query.
    const std::string base = "https://127.0.0.1:2999";
    EXPECT_EQ(RiotLocalURLBuilder::makeURL(base, "liveclientdata/allgamedata"),
              "https://127.0.0.1:2999/liveclientdata/allgamedata");
    EXPECT_EQ(RiotLocalURLBuilder::makeURL(base, "liveclientdata/playeritems", {{"riotId", "Faker#KR1"}}),
              "https://127.0.0.1:2999/liveclientdata/playeritems?riotId=Faker%23KR1");
    EXPECT_EQ(RiotLocalURLBuilder::makeURL(base, "liveclientdata/playeritems", {{"riotId", "Two Words#EUW"}}),
              "https://127.0.0.1:2999/liveclientdata/playeritems?riotId=Two%20Words%23EUW");
    // The query already on the base is dropped, not merged: "/x?old=1" plus "y" gives "/x/y" with
    // the new items alone. An item without a value is written as a bare name, hence "&b" and not
    // "&b=".
    EXPECT_EQ(RiotLocalURLBuilder::makeURL(base + "/x?old=1", "y", {{"a", "1"}, {"b", std::nullopt}}),
              "https://127.0.0.1:2999/x/y?a=1&b");
    // The slash ending the base is not doubled, while the one ending the path is kept.
    EXPECT_EQ(RiotLocalURLBuilder::makeURL(base + "/", "dir/"), "https://127.0.0.1:2999/dir/");
}

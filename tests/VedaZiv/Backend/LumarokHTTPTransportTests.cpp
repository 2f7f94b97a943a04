#include <filesystem>
#include <future>
#include <limits>
#include <fstream>
#include <sstream>
#include <thread>

#include "VedaZiv/Backend/LumarokBuildTransferTypes.h"
#include "tests/VedaZiv/Backend/BackendTestSupport.h"
#include "tests/support/NotHttpServer.h"
#include "tests/support/RecordingServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using backendtest::riotErrorOf;
using testsupport::FakeAnswer;
using Kind = RiotError::Kind;

namespace {

constexpr const char* profilePath = "/api/v1/account/me";
constexpr const char* profileBody = R"({"email":"a@example.org"})";

class TransportTest : public backendtest::BackendTest {};

TEST_F(TransportTest, EveryMethodSendsBearerTokenAndItsHeaders)
{
    backend.expectToken(backendtest::token);
    backend.on("GET", "/g", FakeAnswer::json(profileBody));
    backend.on("POST", "/p", FakeAnswer::json(profileBody));
    backend.on("DELETE", "/d", FakeAnswer::empty(204));
    backend.on("GET", "/file", {200, "bytes", "application/octet-stream"});
    const auto t = transport();

    EXPECT_EQ(t.get<LumarokAccountProfile>("/g").email, "a@example.org");
    EXPECT_EQ(t.post<LumarokAccountProfile>("/p", json::Json{{"a", 1}}).email, "a@example.org");
    t.remove("/d");
    std::filesystem::remove(t.download("/file"));

    struct Expected {
        const char* method;
        const char* accept;
        bool contentType;
    };
    const Expected expected[] = {
        {"GET", "application/json", false},
        {"POST", "application/json", true},
        {"DELETE", "application/json", false},
        {"GET", "application/octet-stream", false},
    };
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].path);
        EXPECT_EQ(requests[i].method, expected[i].method);
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer session-token");
        EXPECT_EQ(requests[i].header("Accept"), expected[i].accept);
        EXPECT_EQ(requests[i].header("Content-Type").has_value(), expected[i].contentType);
    }
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].body, R"({"a":1})");
}

TEST_F(TransportTest, AnEmptyTokenStillSendsTheBearerPrefix)
{
    backend.on("GET", profilePath, FakeAnswer::json(profileBody));
    transport("").get<LumarokAccountProfile>(profilePath);
    // The server strips trailing blanks of header values, so only the prefix is visible.
    EXPECT_EQ(backend.requests().at(0).header("Authorization").value_or("?").rfind("Bearer", 0), 0u);
    EXPECT_EQ(transport("").makeRequest("GET", profilePath, {}, "application/json").headers.at(0).value, "Bearer ");
}

TEST_F(TransportTest, QueryItemsKeepTheirOrderAndAreEncoded)
{
    backend.on("GET", "/q", FakeAnswer::json(profileBody));
    const auto t = transport();
    t.get<LumarokAccountProfile>("/q");
    t.get<LumarokAccountProfile>("/q", {{"limit", "20"}, {"gameType", "tft_comp"}});
    t.get<LumarokAccountProfile>("/q", {{"name", "a b&c=d"}});
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].query.has_value());
    EXPECT_EQ(requests[1].query, "limit=20&gameType=tft_comp");
    EXPECT_EQ(requests[2].query, "name=a%20b%26c%3Dd");
}

TEST_F(TransportTest, StatusesMapOntoRiotErrors)
{
    struct Case {
        int status;
        std::optional<RiotError> error; // nothing: the answer is decoded
    };
    const Case cases[] = {
        {200, std::nullopt},
        {299, std::nullopt},
        {204, RiotError::decodingFailed()}, // success, but no JSON to decode
        {300, RiotError::requestFailed(300)},
        {304, RiotError::requestFailed(304)},
        {400, RiotError::requestFailed(400)},
        {401, RiotError::unauthorized()},
        {403, RiotError::requestFailed(403)},
        {404, RiotError::notFound()},
        {500, RiotError::requestFailed(500)},
        {502, RiotError::requestFailed(502)},
        {503, RiotError::serviceUnavailable()},
    };
    const auto t = transport();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status/" + std::to_string(c.status);
        backend.on("GET", path, c.status == 204 ? FakeAnswer::empty(204) : FakeAnswer::json(profileBody, c.status));
        if (!c.error)
            EXPECT_EQ(t.get<LumarokAccountProfile>(path).email, "a@example.org");
        else
            EXPECT_EQ(riotErrorOf([&] { t.get<LumarokAccountProfile>(path); }), *c.error);
    }
    EXPECT_EQ(backend.requests().size(), std::size(cases));
    EXPECT_TRUE(recordedWaits().empty());
}

TEST_F(TransportTest, AnswersOfTheWrongShapeFailDecoding)
{
    const char* bodies[] = {"not json", "{}", R"({"email":null})", R"({"email":3})", "[]"};
    const auto t = transport();
    for (const auto& body : bodies) {
        SCOPED_TRACE(body);
        const std::string path = "/shape/" + std::to_string(&body - bodies);
        backend.on("GET", path, FakeAnswer::json(body));
        EXPECT_EQ(riotErrorOf([&] { t.get<LumarokAccountProfile>(path); }).kind(), Kind::decodingFailed);
    }
}

TEST_F(TransportTest, DeleteSucceedsOnAnEmptyAnswer)
{
    backend.on("DELETE", "/api/v1/builds/b1", FakeAnswer::empty(204));
    EXPECT_NO_THROW(transport().remove("/api/v1/builds/b1"));
    backend.on("DELETE", "/api/v1/builds/b2", FakeAnswer::json("{}", 404));
    EXPECT_EQ(riotErrorOf([&] { transport().remove("/api/v1/builds/b2"); }), RiotError::notFound());
}

TEST_F(TransportTest, ARateLimitIsWaitedOutOnceAndRetried)
{
    backend.on("GET", profilePath, FakeAnswer::json("{}", 429).withHeader("Retry-After", "3"));
    backend.on("GET", profilePath, FakeAnswer::json(profileBody));
    EXPECT_EQ(transport().get<LumarokAccountProfile>(profilePath).email, "a@example.org");
    EXPECT_EQ(recordedWaits(), std::vector<std::chrono::seconds>{std::chrono::seconds(3)});
    EXPECT_EQ(backend.requests().size(), 2u);
}

TEST_F(TransportTest, ASecondAnswerAfterTheWaitIsFinal)
{
    struct Case {
        const char* name;
        FakeAnswer second;
        RiotError expected;
    };
    const Case cases[] = {
        {"429 twice", FakeAnswer::json("{}", 429).withHeader("Retry-After", "9"), RiotError::rateLimitExceeded(9)},
        {"429 twice, no header", FakeAnswer::json("{}", 429), RiotError::rateLimitExceeded(1)},
        {"429 then 401", FakeAnswer::json("{}", 401), RiotError::unauthorized()},
        {"429 then 503", FakeAnswer::json("{}", 503), RiotError::serviceUnavailable()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/limited/") + std::to_string(&c - cases);
        backend.on("POST", path, FakeAnswer::json("{}", 429).withHeader("Retry-After", "2"));
        backend.on("POST", path, c.second);
        const auto before = backend.requests().size();
        const auto t = transport();
        EXPECT_EQ(riotErrorOf([&] { t.post<LumarokAccountProfile>(path, std::vector<int>{1}); }), c.expected);
        const auto requests = backend.requests();
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before].body, requests[before + 1].body);
        EXPECT_EQ(requests[before].headers, requests[before + 1].headers);
    }
    EXPECT_EQ(recordedWaits(), std::vector<std::chrono::seconds>(std::size(cases), std::chrono::seconds(2)));
}

TEST_F(TransportTest, ARetryAfterTooLongToWaitForFailsAtOnce)
{
    backend.on("GET", profilePath, FakeAnswer::json("{}", 429).withHeader("Retry-After", "18446744074"));
    EXPECT_EQ(riotErrorOf([&] { transport().get<LumarokAccountProfile>(profilePath); }),
              RiotError::rateLimitExceeded(18446744074));
    EXPECT_EQ(backend.requests().size(), 1u);
    EXPECT_TRUE(recordedWaits().empty());
}

TEST_F(TransportTest, CancellingTheWaitSendsNoSecondRequest)
{
    backend.on("GET", profilePath, FakeAnswer::json("{}", 429).withHeader("Retry-After", "600"));
    const auto cancel = CancelToken::make();
    const LumarokHTTPTransport t(backend.session(), backendtest::token, backend.baseUrl(),
                                 [](std::chrono::seconds, const CancelToken& token) {
                                     token.cancel(); // the owner gives up while the wait runs
                                     sleepInterruptibly(std::chrono::seconds(600), token);
                                 });
    EXPECT_THROW(t.get<LumarokAccountProfile>(profilePath, {}, cancel), CancelledError);
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST(RetryAfterSeconds, ReadsWholeSecondsAndFallsBackToOne)
{
    struct Case {
        std::optional<std::string> header;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {std::nullopt, 1}, {"3", 3}, {"+7", 7}, {"120", 120}, {"0", 1}, {"-5", 1}, {"", 1},
        {"abc", 1}, {"1.5", 1}, {" 3", 1}, {"3 ", 1}, {"+", 1}, {"+-3", 1},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 1},
        {"9223372036854775807", 9223372036854775807}, {"9223372036854775808", 1},
        {"-9223372036854775809", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.value_or("(none)"));
        http::Response response;
        response.statusCode = 429;
        if (c.header)
            response.headers.push_back({"retry-after", *c.header});
        EXPECT_EQ(retryAfterSeconds(response), c.seconds);
    }
}

TEST(LumarokWebConfiguration, TheAddressIsTheVariableAloneAndMustBeHttps)
{
    using State = LumarokWebConfiguration::State;
    struct Case {
        const char* value; // null: not set
        State state;
        const char* baseURL;
    };
    const Case cases[] = {
        {nullptr, State::notConfigured, ""},
        {"", State::notConfigured, ""},
        {"https://backend.example.org", State::configured, "https://backend.example.org"},
        {"https://backend.example.org///", State::configured, "https://backend.example.org"},
        {"https://backend.example.org:8443/lumarok/", State::configured, "https://backend.example.org:8443/lumarok"},
        {"http://127.0.0.1:8080/", State::configured, "http://127.0.0.1:8080"},
        {"http://localhost:8080", State::configured, "http://localhost:8080"},
        {"http://backend.example.org", State::invalid, ""},       // plain http leaves this machine
        {"ftp://backend.example.org", State::invalid, ""},
        {"backend.example.org", State::invalid, ""},
        {"/api", State::invalid, ""},
        {"https://backend.example.org/?x=1", State::invalid, ""},
        {"https://user:secret@backend.example.org", State::invalid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const auto resolved = LumarokWebConfiguration::resolve(c.value);
        EXPECT_EQ(resolved.state, c.state);
        EXPECT_EQ(resolved.baseURL, c.baseURL);
    }
    EXPECT_EQ(&LumarokWebConfiguration::baseURL(), &LumarokWebConfiguration::current().baseURL);
}

TEST_F(TransportTest, WithoutAUsableBackendEveryCallNamesTheVariableAndSendsNothing)
{
    const auto variable = RiotError::invalidURL(LumarokWebConfiguration::baseURLVariable);
    for (const std::string base : {"", "http://backend.example.org", "not a url", "ftp://host"}) {
        SCOPED_TRACE(base);
        const LumarokHTTPTransport t(backend.session(), backendtest::token, base);
        EXPECT_EQ(riotErrorOf([&] { t.get<LumarokAccountProfile>(profilePath); }), variable);
        EXPECT_EQ(riotErrorOf([&] { t.post<LumarokAccountProfile>(profilePath, json::Json::object()); }), variable);
        EXPECT_EQ(riotErrorOf([&] { t.remove(profilePath); }), variable);
        EXPECT_EQ(riotErrorOf([&] { t.download(profilePath); }), variable);
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(TransportTest, ARedirectIsAFailedRequestAndTheTokenGoesNowhere)
{
    testsupport::RecordingServer elsewhere;
    for (const int status : {301, 302, 303, 307, 308})
        backend.on("GET", "/moved/" + std::to_string(status),
                   FakeAnswer::empty(status).withHeader("Location", elsewhere.url("/landing")));
    const auto t = transport();
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(riotErrorOf([&] { t.get<LumarokAccountProfile>("/moved/" + std::to_string(status)); }),
                  RiotError::requestFailed(status));
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(SleepInterruptibly, EndsAtOnceWhenAlreadyCancelled)
{
    const auto cancel = CancelToken::make();
    cancel.cancel();
    EXPECT_THROW(sleepInterruptibly(std::chrono::seconds(LumarokHTTPTransport::maximumRetryAfterSeconds), cancel),
                 CancelledError);
}

TEST_F(TransportTest, DownloadStoresTheBodyInATemporaryFile)
{
    const std::string bytes("PK\0\x01 package", 12);
    backend.on("GET", "/api/v1/client/release/pkg", {200, bytes, "application/octet-stream"});
    const auto file = transport().download("/api/v1/client/release/pkg");
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), bytes);
    EXPECT_EQ(file.parent_path(), std::filesystem::temp_directory_path());
    std::filesystem::remove(file);
}

TEST_F(TransportTest, DownloadMapsEveryFailureStatusToRequestFailedWithoutRetry)
{
    const auto t = transport();
    for (const int status : {401, 404, 429, 503, 500}) {
        SCOPED_TRACE(status);
        backend.on("GET", "/pkg/" + std::to_string(status),
                   FakeAnswer::json("{}", status).withHeader("Retry-After", "1"));
        EXPECT_EQ(riotErrorOf([&] { t.download("/pkg/" + std::to_string(status)); }),
                  RiotError::requestFailed(status));
    }
    EXPECT_EQ(backend.requests().size(), 5u);
    EXPECT_TRUE(recordedWaits().empty());
}

TEST_F(TransportTest, UnbuildableAddressesFailWithTheOperationPathAndSendNothing)
{
    const std::pair<std::string, std::string> cases[] = {
        {backend.baseUrl(), "/a b"},        // a blank may not stand in a path
        {backend.baseUrl(), "/a?b=c"},      // nor a query in disguise
        {backend.baseUrl(), "/caf\xc3\xa9"},
    };
    for (const auto& [base, path] : cases) {
        SCOPED_TRACE(base + path);
        const LumarokHTTPTransport t(backend.session(), backendtest::token, base);
        EXPECT_EQ(riotErrorOf([&] { t.get<LumarokAccountProfile>(path); }), RiotError::invalidURL(path));
        EXPECT_EQ(riotErrorOf([&] { t.download(path); }), RiotError::invalidURL(path));
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(TransportTest, AnUnencodableBodyIsNotSent)
{
    LumarokJSONObject metadata{{"ratio", LumarokJSONValue::double_(std::numeric_limits<double>::infinity())}};
    EXPECT_THROW(transport().post<LumarokAccountProfile>("/p", metadata), LumarokJSONEncodingError);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(TransportTest, SessionErrorsPassThroughUnchanged)
{
    const LumarokHTTPTransport t(backend.session(), backendtest::token, "https://127.0.0.1:1");
    try {
        t.get<LumarokAccountProfile>(profilePath);
        FAIL() << "no error";
    } catch (const http::TransportError& error) {
        EXPECT_EQ(error.kind(), http::TransportError::Kind::cannotConnectToHost);
    }
}

TEST(TransportNotHttp, AnAnswerThatIsNotHttpFailsWithMinusOne)
{
    testsupport::NotHttpServer server;
    const LumarokHTTPTransport t(std::make_shared<http::Session>(), "t", server.baseUrl());
    EXPECT_EQ(riotErrorOf([&] { t.get<LumarokAccountProfile>(profilePath); }), RiotError::requestFailed(-1));
}

// Downloads stream into their temporary file (in TMPDIR, here a folder of the test's
// own); whatever ends one early removes the file again.
class StreamingDownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < 3 * 1024 * 1024; ++i)
            package.push_back(static_cast<char>(i * 7 % 251));
        auto& srv = server->server();
        srv.Get("/whole", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(package, "application/octet-stream");
        });
        srv.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // Promises 1000 bytes, sends 10 and closes the connection.
        srv.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write("0123456789", 10);
                                         return false;
                                     });
        });
        // Sends a first piece, then holds the answer until the test lets it go.
        srv.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
                sink.write(package.data(), 64 * 1024);
                released.wait();
                return false;
            });
        });
        server->start();
        transport.emplace(std::make_shared<http::Session>(), "token", server->baseUrl(),
                          [](std::chrono::seconds, const CancelToken&) {});
    }
    void TearDown() override
    {
        release.set_value();
        server->stop();
    }

    std::vector<std::filesystem::path> filesInTemporaryFolder() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path()))
            files.push_back(entry.path());
        return files;
    }

    std::string package;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    testsupport::TemporaryFolder temporary;
    testsupport::ScopedEnvironment environment{{{"TMPDIR", temporary.path().string()}}};
    std::unique_ptr<testsupport::LoopbackServer> server = testsupport::LoopbackServer::plain();
    // Built once the server listens.
    std::optional<LumarokHTTPTransport> transport;
};

TEST_F(StreamingDownloadTest, AWholeDownloadIsTheFileTheCallerKeeps)
{
    const auto file = transport->download("/whole");
    EXPECT_EQ(file.parent_path(), temporary.path());
    EXPECT_EQ(testsupport::readFile(file), package);
}

TEST_F(StreamingDownloadTest, AFailedDownloadLeavesNoFile)
{
    EXPECT_EQ(riotErrorOf([&] { transport->download("/missing"); }), RiotError::requestFailed(404));
    EXPECT_THROW(transport->download("/cut"), http::TransportError);
    EXPECT_TRUE(filesInTemporaryFolder().empty());
}

TEST_F(StreamingDownloadTest, ACancelledDownloadLeavesNoFile)
{
    const auto cancel = CancelToken::make();
    auto pending = std::async(std::launch::async, [&] {
        try {
            transport->download("/stall", cancel);
        } catch (const http::TransportError& error) {
            return error.kind();
        }
        return http::TransportError::Kind::other;
    });
    // The first piece is on disk while the answer is still under way.
    const auto written = [&] {
        const auto files = filesInTemporaryFolder();
        return files.size() == 1 && std::filesystem::file_size(files[0]) == 64 * 1024;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!written() && pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const bool streamed = written();
    cancel.cancel();
    const auto kind = pending.get();
    EXPECT_TRUE(streamed) << "the body reaches the file as it arrives";
    EXPECT_EQ(kind, http::TransportError::Kind::cancelled);
    EXPECT_TRUE(filesInTemporaryFolder().empty());
}

} // namespace

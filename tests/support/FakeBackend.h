#pragma once

// A fake of the maker's backend on a loopback HTTPS server, for the backend clients and
// everything built on them. Answers are scripted by method and path; every request is
// recorded as it arrived (raw, still percent-encoded target).
//
//   testsupport::FakeBackend backend;
//   backend.expectToken("token");
//   backend.on("GET", "/api/v1/account/me", testsupport::FakeAnswer::json(R"({"email":"a@b.c"})"));
//   LumarokSyncAPIClient client(LumarokHTTPTransport(backend.session(), "token", backend.baseUrl()));
//   client.fetchAccountProfile();
//   backend.requests().front().header("Authorization");  // "Bearer token"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VedaZiv/Support/Http.h"
#include "tests/support/CallGate.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestTls.h"

namespace testsupport {

struct FakeAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the answer waits at this gate before it goes out (a slow server).
    std::shared_ptr<CallGate> gate;

    static FakeAnswer json(std::string body, int status = 200) { return {status, std::move(body)}; }
    static FakeAnswer empty(int status) { return {status, "", "text/plain"}; }
    FakeAnswer&& withHeader(std::string name, std::string value) &&
    {
        headers.emplace_back(std::move(name), std::move(value));
        return std::move(*this);
    }
    FakeAnswer&& heldAt(std::shared_ptr<CallGate> held) &&
    {
        gate = std::move(held);
        return std::move(*this);
    }
};

struct RecordedRequest {
    std::string method;
    std::string path;                 // raw, without the query
    std::optional<std::string> query; // raw text after "?", when there was one
    std::multimap<std::string, std::string> headers;
    std::string body;

    // The first header of that name (letter case ignored).
    std::optional<std::string> header(const std::string& name) const;
};

class FakeBackend {
public:
    // https with a certificate of its own (session() trusts it), or plain http, which a
    // process of its own accepts for a loopback backend without a root to trust.
    enum class Scheme { https, http };

    explicit FakeBackend(Scheme scheme = Scheme::https);
    ~FakeBackend();

    // Queues an answer for method and raw path; queued answers go out in order and the
    // last one keeps answering. Unscripted requests get 404.
    void on(const std::string& method, const std::string& path, FakeAnswer answer);
    // Drops what was queued for method and path: from now on this answer, always.
    void replace(const std::string& method, const std::string& path, FakeAnswer answer);
    // From now on the handler answers method and path, from the request it got.
    void handle(const std::string& method, const std::string& path,
                std::function<FakeAnswer(const RecordedRequest&)> handler);
    // From now on a request without "Authorization: Bearer <token>" gets 401.
    void expectToken(std::string token);

    std::vector<RecordedRequest> requests() const;
    std::string baseUrl() const { return server_->baseUrl(); }
    // A session that trusts this backend's certificate.
    std::shared_ptr<const vedaziv::http::Session> session() const { return session_; }

private:
    void answer(const httplib::Request& request, httplib::Response& response);

    TestCertificateAuthority authority_;
    std::unique_ptr<LoopbackServer> server_;
    std::shared_ptr<const vedaziv::http::Session> session_;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::vector<FakeAnswer>> scripts_;
    std::map<std::pair<std::string, std::string>, std::function<FakeAnswer(const RecordedRequest&)>> handlers_;
    std::optional<std::string> expectedToken_;
    std::vector<RecordedRequest> recorded_;
};

} // namespace testsupport

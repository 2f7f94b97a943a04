/*
 * Serves scripted HTTP answers on loopback and records what clients send. The constructor routes
 * GET, POST, PUT and DELETE on every path to answer(), which records the request, checks the
 * bearer token if one is expected, then asks a handler or takes the next scripted answer. Tests
 * change scripts and read records from their own thread while the server answers, so mutex_ guards
 * the scripts, handlers, token and records.
 */
#include "tests/support/FakeBackend.h"

#include <strings.h>

#include "VedaZiv/LiveClient/RiotLocalURLSession.h"

namespace testsupport {

std::optional<std::string> RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return std::nullopt;
}

FakeBackend::FakeBackend(Scheme scheme) : authority_("Fake Backend CA")
{
    server_ = scheme == Scheme::https ? LoopbackServer::https(authority_.issueLoopbackCertificate())
                                      : LoopbackServer::plain();
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); };
    auto& http = server_->server();
    http.Get(".*", handler);
    http.Post(".*", handler);
    http.Put(".*", handler);
    http.Delete(".*", handler);
    server_->start();
    session_ = std::make_shared<vedaziv::http::Session>(
        std::make_shared<vedaziv::LoopbackTrustDelegate>(authority_.certificatePem()));
}

FakeBackend::~FakeBackend()
{
    // The members declared after server_ are destroyed before it, and the request handlers use
    // them through this, so serving has to end first.
    server_->stop();
}

void FakeBackend::on(const std::string& method, const std::string& path, FakeAnswer answer)
{
    std::lock_guard lock(mutex_);
    scripts_[{method, path}].push_back(std::move(answer));
}

void FakeBackend::replace(const std::string& method, const std::string& path, FakeAnswer answer)
{
    std::lock_guard lock(mutex_);
    // Assigning a one-element list leaves an answer that is never used up. A handler set for the
    // same pair still takes precedence over it.
    scripts_[{method, path}] = {std::move(answer)};
}

void FakeBackend::handle(const std::string& method, const std::string& path,
                         std::function<FakeAnswer(const RecordedRequest&)> handler)
{
    std::lock_guard lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
}

void FakeBackend::expectToken(std::string token)
{
    std::lock_guard lock(mutex_);
    expectedToken_ = std::move(token);
}

std::vector<RecordedRequest> FakeBackend::requests() const
{
    std::lock_guard lock(mutex_);
    return recorded_;
}

void FakeBackend::answer(const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest record;
    record.method = request.method;
    // "/a?b=1" gives path "/a" and query "b=1"; "/a?" gives an empty query that is present;
    // without "?" the whole target is the path and query stays unset.
    const auto queryStart = request.target.find('?');
    record.path = request.target.substr(0, queryStart);
    if (queryStart != std::string::npos)
        record.query = request.target.substr(queryStart + 1);
    for (const auto& [name, value] : request.headers) {
        // The server adds the connection's addresses as headers of its own; they were not sent.
        if (name != "LOCAL_ADDR" && name != "LOCAL_PORT" && name != "REMOTE_ADDR" && name != "REMOTE_PORT")
            record.headers.emplace(name, value);
    }
    record.body = request.body;

    FakeAnswer next;
    {
        std::lock_guard lock(mutex_);
        const auto authorization = record.header("Authorization");
        // Recorded before the token check, so requests() also lists those that get 401 or 404.
        recorded_.push_back(record);
        if (expectedToken_ && authorization != "Bearer " + *expectedToken_) {
            response.status = 401;
            response.set_content(R"({"error":"unauthorized"})", "application/json");
            return;
        }
        const auto handler = handlers_.find({record.method, record.path});
        const auto script = scripts_.find({record.method, record.path});
        if (handler != handlers_.end()) {
            // The handler runs with mutex_ held, so it must not call on(), requests() or other
            // locking methods of this backend.
            next = handler->second(record);
        } else if (script == scripts_.end() || script->second.empty()) {
            response.status = 404;
            response.set_content(R"({"error":"not found"})", "application/json");
            return;
        } else {
            auto& queue = script->second;
            // With answers A and B queued, three requests get A, B, B: the front is removed only
            // while another one follows it.
            next = queue.front();
            if (queue.size() > 1)
                queue.erase(queue.begin());
        }
    }
    // Waits after the lock is released, so a held answer does not block other requests or the
    // test's calls.
    if (next.gate)
        next.gate->pass();
    response.status = next.status;
    for (const auto& [name, value] : next.headers)
        response.set_header(name, value);
    if (!next.body.empty())
        response.set_content(next.body, next.contentType);
}

} // namespace testsupport

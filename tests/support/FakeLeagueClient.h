#pragma once

// A League client on a loopback HTTPS port, for testing the connector for real:
// a certificate from a test CA that the session from session() trusts, a lockfile,
// Basic authentication ("riot" and the password) checked on every request, scripted
// routes and the list of requests received.
//
//   testsupport::FakeLeagueClient client;
//   client.onGet("/lol-summoner/v1/current-summoner", client.fixture("current-summoner.json"));
//   vedaziv::LCUClient lcu(client.credentials(), client.session());
//
// A request without a route gets 404 with a JSON error body, like the real client.
// restart() brings the client back on a new port with a new password.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "VedaZiv/LeagueClient/LCUCredentials.h"
#include "VedaZiv/Support/Http.h"
#include "tests/support/LoopbackServer.h"

namespace testsupport {

class FakeLeagueClient {
public:
    struct Request {
        std::string method;
        std::string path;    // without the query, percent-escapes decoded
        std::string rawPath; // as the request line carried it, without the query
        std::string body;
        std::map<std::string, std::string> headers; // names in lower case
        bool authorized = false;

        std::optional<std::string> header(const std::string& lowerCaseName) const;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // The connection breaks off after the status line and headers: the client sees
        // a transport failure instead of an answer.
        bool dropsConnection = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeLeagueClient(std::string password = "t0k3n:with:colons", std::string processName = "LeagueClient");
    ~FakeLeagueClient();

    // Routes by method and exact path; a later route for the same pair replaces the earlier.
    void on(const std::string& method, const std::string& path, Handler handler);
    void on(const std::string& method, const std::string& path, Reply reply);
    // Routes by method and a regular expression matching the whole path, for paths with
    // ids the test cannot know in advance. Exact routes come first; among patterns the
    // latest registered match wins.
    void onPattern(const std::string& method, const std::string& pathPattern, Handler handler);
    void onGet(const std::string& path, Reply reply) { on("GET", path, std::move(reply)); }
    void onGet(const std::string& path, Handler handler) { on("GET", path, std::move(handler)); }
    // A 200 answer with the bytes of tests/fixtures/LeagueClient/<name>.
    static Reply fixture(const std::string& name);
    static Reply json(const std::string& body, int status = 200) { return {status, body}; }
    static Reply status(int status, std::string body = {}) { return {status, std::move(body)}; }
    // The connection drops in the middle of the answer.
    static Reply droppedConnection() { return {200, {}, "application/json", true}; }

    // Every request received, authorized or not, in arrival order.
    std::vector<Request> requests() const;
    std::vector<std::string> requestedPaths() const;
    void clearRequests();

    int port() const;
    const std::string& password() const { return password_; }
    const std::string& processName() const { return processName_; }
    vedaziv::LCUCredentials credentials() const;

    // "<process name>:<pid>:<port>:<password>:https", as the client writes its lockfile.
    std::string lockfileText() const;
    // Writes that text to the path (creating its folders) and returns the path.
    std::filesystem::path writeLockfile(const std::filesystem::path& path) const;

    // A session that trusts this fake's certificate on the loopback hosts.
    std::shared_ptr<const vedaziv::http::Session> session() const;
    // The root that signs every fake client's certificate, as PEM (for a process of its own
    // to trust).
    static std::string authorityPem();

    // Stops serving: the port refuses connections.
    void stop();
    // Serves again on a new port, with the given password.
    void restart(std::string newPassword);

private:
    void start();
    void handle(const httplib::Request& request, httplib::Response& response);

    std::string password_;
    std::string processName_;
    std::unique_ptr<LoopbackServer> server_;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    struct PatternRoute {
        std::string method;
        std::regex path;
        Handler handler;
    };
    std::vector<PatternRoute> patternRoutes_;
    std::vector<Request> requests_;
};

// A port on the loopback address that nothing listens on.
int closedLoopbackPort();

} // namespace testsupport

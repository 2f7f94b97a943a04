#pragma once

// A fake of the game's Live Client Data interface: an HTTPS server on a loopback port
// the system picks, with a certificate from its own test CA. It answers from a script
// per endpoint, can play back a whole game as a sequence of "allgamedata" answers,
// holds answers at a gate the test releases, and records every request.
//
//   testsupport::FakeLiveClient game;
//   game.setAnswer("liveclientdata/activeplayer", {200, R"({"summonerName":"A"})"});
//   game.playBack({minute1, minute2});
//   vedaziv::LiveClientClient client(game.makeTrustingSession(), game.baseUrl());

#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/Support/Http.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestTls.h"

namespace testsupport {

class FakeLiveClient {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    struct RecordedRequest {
        std::string path;                  // "/liveclientdata/playeritems"
        std::string target;                // the request target as sent, query still encoded
        std::optional<std::string> riotId; // the decoded "riotId" query value
    };

    // Starts serving at once, on the given port or (0) one the system picks. Unscripted
    // endpoints answer 404.
    explicit FakeLiveClient(int port = 0);
    ~FakeLiveClient();
    FakeLiveClient(const FakeLiveClient&) = delete;
    FakeLiveClient& operator=(const FakeLiveClient&) = delete;

    // "https://127.0.0.1:<port>"
    std::string baseUrl() const { return server_->baseUrl(); }
    int port() const { return server_->port(); }
    // A session that trusts this fake's CA for the loopback names, as the game's root
    // is trusted in production.
    std::shared_ptr<vedaziv::http::Session> makeTrustingSession() const;
    const TestCertificateAuthority& authority() const { return authority_; }

    // The answer of an endpoint, path without the leading "/" ("liveclientdata/activeplayer").
    void setAnswer(std::string_view path, Answer answer);
    // The answer of "liveclientdata/playeritems" for one riotId (before the endpoint's own).
    void setItemsAnswer(const std::string& riotId, Answer answer);
    // The "allgamedata" answers in order, one per request; the last one repeats.
    void playBack(std::vector<std::string> allGameDataBodies);

    // Requests to path wait until release(), or until waitingCount of them wait at once.
    void hold(std::string_view path, int waitingCount = INT_MAX);
    void release();
    // Closes the port: later connections are refused.
    void stop();
    // After stop(): serves again on the same port, with the same authority and scripts
    // (the game has finished loading).
    void open();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount(std::string_view path) const;

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    std::unique_ptr<LoopbackServer> makeServer();

    TestCertificateAuthority authority_;
    std::unique_ptr<LoopbackServer> server_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Answer, std::less<>> answers_;
    std::map<std::string, Answer> itemAnswers_;
    std::vector<std::string> playback_;
    std::size_t playbackPosition_ = 0;
    std::map<std::string, int, std::less<>> holds_; // path -> waiting count that releases
    std::map<std::string, int, std::less<>> waiting_;
    bool released_ = false;
    std::vector<RecordedRequest> requests_;
};

} // namespace testsupport

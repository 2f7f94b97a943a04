/*
 * Runs a local HTTPS server whose GET answers come from test scripts. The test fills the answer
 * maps, playback list and gates, and the server's worker threads read them in handle(), so one
 * mutex guards that state and one condition variable wakes requests waiting at a gate. A request
 * is recorded first, then held if its path has a gate, and only then matched to playback, a
 * per-riotId answer or the path's own answer, in that order.
 */
#include "tests/support/FakeLiveClient.h"

#include "VedaZiv/LiveClient/RiotLocalURLSession.h"

namespace testsupport {

namespace {
constexpr std::string_view allGameDataPath = "liveclientdata/allgamedata";
constexpr std::string_view playerItemsPath = "liveclientdata/playeritems";
} // namespace

// authority_ is declared before server_ because makeServer() needs it to issue the certificate.
// The handler captures this, so serving starts in the body, once the mutex and maps exist too.
FakeLiveClient::FakeLiveClient(int port) : authority_("Fake Live Client Root"), server_(makeServer())
{
    server_->start(port);
}

std::unique_ptr<LoopbackServer> FakeLiveClient::makeServer()
{
    auto server = LoopbackServer::https(authority_.issueLoopbackCertificate());
    // Enough workers for a whole match of concurrent look-ups held at a gate.
    server->server().new_task_queue = [] { return new httplib::ThreadPool(16); };
    // The capture group drops the leading slash, so "/liveclientdata/playeritems" is looked up as
    // "liveclientdata/playeritems".
    server->server().Get(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    });
    return server;
}

FakeLiveClient::~FakeLiveClient()
{
    // A request waiting at a gate blocks its worker thread, so it is woken before the server shuts
    // down.
    release();
    server_->stop();
}

std::shared_ptr<vedaziv::http::Session> FakeLiveClient::makeTrustingSession() const
{
    return std::make_shared<vedaziv::http::Session>(
        std::make_shared<vedaziv::LoopbackTrustDelegate>(authority_.certificatePem()));
}

void FakeLiveClient::setAnswer(std::string_view path, Answer answer)
{
    std::lock_guard lock(mutex_);
    answers_.insert_or_assign(std::string(path), std::move(answer));
}

void FakeLiveClient::setItemsAnswer(const std::string& riotId, Answer answer)
{
    std::lock_guard lock(mutex_);
    itemAnswers_.insert_or_assign(riotId, std::move(answer));
}

void FakeLiveClient::playBack(std::vector<std::string> allGameDataBodies)
{
    std::lock_guard lock(mutex_);
    playback_ = std::move(allGameDataBodies);
    playbackPosition_ = 0;
}

void FakeLiveClient::hold(std::string_view path, int waitingCount)
{
    std::lock_guard lock(mutex_);
    holds_.insert_or_assign(std::string(path), waitingCount);
    waiting_.erase(std::string(path));
    released_ = false;
}

void FakeLiveClient::release()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        holds_.clear();
    }
    changed_.notify_all();
}

void FakeLiveClient::stop()
{
    release();
    server_->stop();
}

void FakeLiveClient::open()
{
    // Taken from the old server before it is replaced, so that clients keep their base URL.
    const int port = server_->port();
    server_->stop();
    server_ = makeServer();
    server_->start(port);
}

std::vector<FakeLiveClient::RecordedRequest> FakeLiveClient::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeLiveClient::requestCount(std::string_view path) const
{
    const std::string wanted = "/" + std::string(path);
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& request : requests_)
        count += request.path == wanted ? 1 : 0;
    return count;
}

void FakeLiveClient::handle(const httplib::Request& request, httplib::Response& response)
{
    const std::string path = request.matches[1];
    std::optional<std::string> riotId;
    if (request.has_param("riotId"))
        riotId = request.get_param_value("riotId");

    std::unique_lock lock(mutex_);
    requests_.push_back({request.path, request.target, riotId});

    if (const auto hold = holds_.find(path); hold != holds_.end() && !released_) {
        // Copied because release() clears holds_ while this thread sleeps, which invalidates the
        // iterator.
        const int releaseAt = hold->second;
        ++waiting_[path];
        changed_.notify_all();
        // With a count of 2, the first request sleeps at 1 and the second raises it to 2, which
        // lets both go. The count is not lowered, so a third passes at once.
        changed_.wait(lock, [&] { return released_ || waiting_[path] >= releaseAt; });
    }

    std::optional<Answer> answer;
    if (path == allGameDataPath && !playback_.empty()) {
        // Two bodies A and B answer three requests as A, B, B, since the position stops at the
        // last index.
        answer = Answer{200, playback_[playbackPosition_]};
        if (playbackPosition_ + 1 < playback_.size())
            ++playbackPosition_;
    } else if (path == playerItemsPath && riotId && itemAnswers_.contains(*riotId)) {
        answer = itemAnswers_.at(*riotId);
    } else if (const auto it = answers_.find(path); it != answers_.end()) {
        answer = it->second;
    }
    lock.unlock();

    if (!answer) {
        response.status = 404;
        return;
    }
    response.status = answer->status;
    if (!answer->body.empty())
        response.set_content(answer->body, "application/json");
}

} // namespace testsupport

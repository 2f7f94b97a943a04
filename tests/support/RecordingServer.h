#pragma once

// A plain HTTP loopback server that answers every GET and POST with 200 "landed" and keeps
// the headers of each request it received, for tests of where a redirect may lead and
// what it may carry there.
//
//   testsupport::RecordingServer other;
//   ... a redirect to other.url("/landing") ...
//   EXPECT_FALSE(other.requests().at(0).header("Authorization"));

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeBackend.h"
#include "tests/support/LoopbackServer.h"

namespace testsupport {

class RecordingServer {
public:
    RecordingServer()
    {
        const auto record = [this](const httplib::Request& request, httplib::Response& response) {
            RecordedRequest recorded;
            recorded.method = request.method;
            recorded.path = request.path;
            recorded.body = request.body;
            for (const auto& [name, value] : request.headers)
                recorded.headers.emplace(name, value);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(std::move(recorded));
            }
            response.set_content("landed", "text/plain");
        };
        server_->server().Get(".*", record);
        server_->server().Post(".*", record);
        server_->start();
    }

    std::string url(const std::string& path) const { return server_->baseUrl() + path; }
    std::vector<RecordedRequest> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::unique_ptr<LoopbackServer> server_ = LoopbackServer::plain();
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};

} // namespace testsupport

#pragma once

// A loopback HTTP server that answers GET requests from a table of path -> (status, body)
// and counts the requests per path. Paths not in the table get 404. The table may be
// changed while the server runs.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/LoopbackServer.h"

namespace testsupport {

class StaticFileServer {
public:
    StaticFileServer() : server_(LoopbackServer::plain())
    {
        server_->server().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++counts_[request.path];
            const auto it = answers_.find(request.path);
            if (it == answers_.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            response.status = it->second.first;
            response.set_content(it->second.second, "application/octet-stream");
        });
        server_->start();
    }

    void serve(const std::string& path, std::string body, int status = 200)
    {
        std::lock_guard lock(mutex_);
        answers_[path] = {status, std::move(body)};
    }
    void remove(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        answers_.erase(path);
    }

    int requests(const std::string& path) const
    {
        std::lock_guard lock(mutex_);
        const auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }
    int totalRequests() const
    {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, count] : counts_)
            total += count;
        return total;
    }
    void resetCounts()
    {
        std::lock_guard lock(mutex_);
        counts_.clear();
    }

    std::string baseUrl() const { return server_->baseUrl(); }

private:
    std::unique_ptr<LoopbackServer> server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> answers_;
    std::map<std::string, int> counts_;
};

// A minimal valid PNG signature followed by a few bytes; enough for signature checks.
inline const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "fake-image-data";

} // namespace testsupport

#pragma once

// A loopback HTTP server that answers GET requests from a table of path -> (status, body,
// extra headers) and counts the requests per path. Paths not in the table get 404. The
// table may be changed while the server runs. A held path keeps its requests waiting
// until it is released (or the server ends), to test answers that arrive late.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "tests/support/LoopbackServer.h"

namespace testsupport {

class StaticFileServer {
public:
    StaticFileServer() : server_(LoopbackServer::plain())
    {
        server_->server().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++counts_[request.path];
            released_.wait(lock, [&] { return held_.count(request.path) == 0; });
            ++answered_[request.path];
            const auto it = answers_.find(request.path);
            if (it == answers_.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            response.status = it->second.status;
            for (const auto& [name, value] : it->second.headers)
                response.set_header(name, value);
            response.set_content(it->second.body, "application/octet-stream");
        });
        // One request per connection: a client that keeps its connections open (Qt's
        // network access does) would otherwise hold the server's end for seconds.
        server_->server().set_keep_alive_max_count(1);
        server_->start();
    }
    ~StaticFileServer()
    {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
        // Handlers still answering use the tables below: they end before the tables do.
        server_->stop();
    }

    void serve(const std::string& path, std::string body, int status = 200,
               std::multimap<std::string, std::string> headers = {})
    {
        std::lock_guard lock(mutex_);
        answers_[path] = {status, std::move(body), std::move(headers)};
    }

    void hold(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    void release(const std::string& path)
    {
        {
            std::lock_guard lock(mutex_);
            held_.erase(path);
        }
        released_.notify_all();
    }
    // Requests of the path whose answer has been made (held ones only once released).
    int answered(const std::string& path) const
    {
        std::lock_guard lock(mutex_);
        const auto it = answered_.find(path);
        return it == answered_.end() ? 0 : it->second;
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
        answered_.clear();
    }

    std::string baseUrl() const { return server_->baseUrl(); }

private:
    std::unique_ptr<LoopbackServer> server_;
    struct Answer {
        int status = 200;
        std::string body;
        std::multimap<std::string, std::string> headers;
    };
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> counts_;
    std::map<std::string, int> answered_;
    std::set<std::string> held_;
};

// A minimal valid PNG signature followed by a few bytes; enough for signature checks.
inline const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "fake-image-data";

} // namespace testsupport

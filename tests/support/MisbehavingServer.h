#pragma once

// A loopback TCP server that takes every connection and then misbehaves, for testing how
// HTTP clients end requests that get no answer: `resets` reads the request and drops the
// connection with a reset (RST); `neverAnswers` reads the request and keeps the
// connection open without a byte of answer until the server ends. Counts the connections
// taken and, for `neverAnswers`, those the client has closed.
//
//   testsupport::MisbehavingServer server(testsupport::MisbehavingServer::neverAnswers);
//   client.get(server.baseUrl() + "/x");  // waits until the client gives up

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class MisbehavingServer {
public:
    enum Behaviour { resets, neverAnswers };

    explicit MisbehavingServer(Behaviour behaviour) : behaviour_(behaviour)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 64);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (::pipe(wake_) != 0)
            wake_[0] = wake_[1] = -1;
        thread_ = std::thread([this] { serve(); });
    }
    ~MisbehavingServer()
    {
        const char stop = 0;
        while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
        for (const int connection : open_)
            ::close(connection);
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Connections taken so far.
    int connections() const { return connections_.load(); }
    // Of the never-answered connections, those the client has closed.
    int closedByClient() const { return closedByClient_.load(); }

private:
    // One thread: the listener, the wake-up pipe and every connection kept open.
    void serve()
    {
        while (true) {
            std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const int connection : open_)
                watched.push_back({connection, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents)
                return;
            // Taken in this round: watched from the next one.
            std::vector<int> taken;
            if (watched[1].revents & POLLIN) {
                const int connection = ::accept(listener_, nullptr, nullptr);
                if (connection >= 0) {
                    ++connections_;
                    if (behaviour_ == resets) {
                        char buffer[4096];
                        (void)::recv(connection, buffer, sizeof buffer, 0);
                        const linger reset{1, 0};
                        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                        ::close(connection);
                    } else {
                        taken.push_back(connection);
                    }
                }
            }
            std::vector<int> stillOpen;
            for (std::size_t i = 2; i < watched.size(); ++i) {
                const int connection = watched[i].fd;
                if (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[4096];
                    const auto read = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        ++closedByClient_;
                        ::close(connection);
                        continue;
                    }
                }
                stillOpen.push_back(connection);
            }
            stillOpen.insert(stillOpen.end(), taken.begin(), taken.end());
            open_ = std::move(stillOpen);
        }
    }

    Behaviour behaviour_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> open_; // the server thread's, until it has ended
    std::atomic<int> connections_{0};
    std::atomic<int> closedByClient_{0};
    std::thread thread_;
};

} // namespace testsupport

#pragma once

// A loopback TCP server that misbehaves, for testing how HTTP clients end requests that
// get no answer: `refuses` holds its port without listening, so every connection is
// refused; `neverAccepts` listens with no room for waiting connections and takes none,
// so the first connection is made and gets nothing and every further one stays in its
// handshake (as with a host that drops what is sent to it); `resets` reads the request
// and drops the connection with a reset (RST); `neverAnswers` reads the request and
// keeps the connection open without a byte of answer until the server ends. After
// answerFromNow() it behaves: it listens, and every request it reads from then on gets
// "200 OK" with the given body (connection closed after it), while the connections it
// never answered stay unanswered.
//
//   testsupport::MisbehavingServer server(testsupport::MisbehavingServer::neverAnswers);
//   client.get(server.baseUrl() + "/x");  // waits until the client gives up
//   server.answerFromNow(pngBytes);
//   client.get(server.baseUrl() + "/x");  // gets the bytes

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
    enum Behaviour { refuses, neverAccepts, resets, neverAnswers };

    explicit MisbehavingServer(Behaviour behaviour) : behaviour_(behaviour)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (behaviour_ != refuses)
            ::listen(listener_, behaviour_ == neverAccepts ? 0 : 64);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (::pipe(wake_) != 0)
            wake_[0] = wake_[1] = -1;
        thread_ = std::thread([this] { serve(); });
    }
    ~MisbehavingServer()
    {
        wake(stopSignal);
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
    // Requests answered with "200 OK" so far.
    int answered() const { return answered_.load(); }

    // From now on every request read gets "200 OK" with `body`: connections made after
    // the call are taken and answered.
    void answerFromNow(const std::string& body)
    {
        {
            std::lock_guard lock(mutex_);
            body_ = body;
        }
        answering_ = true;
        ::listen(listener_, 64);
        wake(answerSignal);
    }

private:
    static constexpr char stopSignal = 0;
    static constexpr char answerSignal = 1;

    void wake(char signal)
    {
        while (::write(wake_[1], &signal, 1) < 0 && errno == EINTR) {
        }
    }

    void answer(int connection)
    {
        std::string response;
        {
            std::lock_guard lock(mutex_);
            response = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body_.size())
                + "\r\nConnection: close\r\n\r\n" + body_;
        }
        std::size_t sent = 0;
        while (sent < response.size()) {
            const auto written = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += static_cast<std::size_t>(written);
        }
        ++answered_;
        ::shutdown(connection, SHUT_WR);
    }

    // One thread: the wake-up pipe, the listener and every connection kept open.
    void serve()
    {
        while (true) {
            const bool accepting = answering_ || (behaviour_ != refuses && behaviour_ != neverAccepts);
            std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {accepting ? listener_ : -1, POLLIN, 0}};
            for (const int connection : open_)
                watched.push_back({connection, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0)
                continue;
            if (watched[0].revents & POLLIN) {
                char signal = stopSignal;
                if (::read(wake_[0], &signal, 1) != 1 || signal == stopSignal)
                    return;
                continue; // answering: the listener is watched from now on
            }
            // Taken in this round: watched from the next one.
            std::vector<int> taken;
            if (watched[1].revents & POLLIN) {
                const int connection = ::accept(listener_, nullptr, nullptr);
                if (connection >= 0) {
                    ++connections_;
                    if (behaviour_ == resets && !answering_) {
                        // What the request finds decides: a client may send it on a
                        // connection made before answerFromNow() and still held open.
                        char buffer[4096];
                        const auto read = ::recv(connection, buffer, sizeof buffer, 0);
                        if (read > 0 && answering_) {
                            answer(connection);
                            taken.push_back(connection);
                        } else {
                            const linger reset{1, 0};
                            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                            ::close(connection);
                        }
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
                        ::close(connection);
                        continue;
                    }
                    if (read > 0 && answering_)
                        answer(connection);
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
    std::atomic<bool> answering_{false};
    std::vector<int> open_; // the server thread's, until it has ended
    std::mutex mutex_;
    std::string body_;
    std::atomic<int> connections_{0};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

} // namespace testsupport

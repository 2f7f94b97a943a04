#pragma once

// A loopback TCP server that answers its first connection with bytes that are not HTTP,
// for testing how HTTP clients report such an answer.
//
//   testsupport::NotHttpServer server;
//   client.get(server.baseUrl() + "/x");  // fails: the answer is not HTTP

#include <string>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class NotHttpServer {
public:
    NotHttpServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                return;
            char buffer[4096];
            (void)::recv(connection, buffer, sizeof buffer, 0);
            const char reply[] = "SSH-2.0-not-http\r\n\r\n";
            (void)::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(connection);
        });
    }
    ~NotHttpServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace testsupport

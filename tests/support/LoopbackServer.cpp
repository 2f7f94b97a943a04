#include "tests/support/LoopbackServer.h"

#include <filesystem>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>

namespace testsupport {

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server, std::string host, bool https)
    : server_(std::move(server)), host_(std::move(host)), https_(https)
{
    // Headers and body go out in separate writes; without this, Nagle's algorithm and the
    // peer's delayed acknowledgement hold every answer back by some 40 ms.
    server_->set_tcp_nodelay(true);
}

std::unique_ptr<LoopbackServer> LoopbackServer::https(const TestCertificate& certificate, std::string host)
{
    auto server = std::make_unique<httplib::SSLServer>(certificate.certificate.get(), certificate.key.get());
    if (!server->is_valid())
        throw std::runtime_error("TLS test server could not be set up");
    return std::unique_ptr<LoopbackServer>(new LoopbackServer(std::move(server), std::move(host), true));
}

std::unique_ptr<LoopbackServer> LoopbackServer::legacyHttps(const TestCertificate& certificate, std::string host)
{
    auto server = std::make_unique<httplib::SSLServer>([&certificate](SSL_CTX& context) {
        SSL_CTX_set_security_level(&context, 0);
        return SSL_CTX_use_certificate(&context, certificate.certificate.get()) == 1
            && SSL_CTX_use_PrivateKey(&context, certificate.key.get()) == 1;
    });
    if (!server->is_valid())
        throw std::runtime_error("TLS test server could not be set up");
    return std::unique_ptr<LoopbackServer>(new LoopbackServer(std::move(server), std::move(host), true));
}

std::unique_ptr<LoopbackServer> LoopbackServer::plain(std::string host)
{
    return std::unique_ptr<LoopbackServer>(
        new LoopbackServer(std::make_unique<httplib::Server>(), std::move(host), false));
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

void LoopbackServer::start()
{
    start(0);
}

void LoopbackServer::start(int port)
{
    port_ = port > 0 ? (server_->bind_to_port(host_, port) ? port : -1) : server_->bind_to_any_port(host_);
    if (port_ <= 0)
        throw std::runtime_error("test server could not bind to " + host_);
    // The socket listens from here on; connections wait in the backlog until the loop runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a loop that runs, so wait until it does.
    while (!server_->is_running())
        std::this_thread::yield();
}

void LoopbackServer::stop()
{
    if (thread_.joinable()) {
        server_->stop();
        // A worker waits on a kept-alive connection for seconds after the stop.
        closeConnections();
        thread_.join();
    }
}

namespace {

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

} // namespace

void LoopbackServer::closeConnections()
{
    if (port_ <= 0)
        return;
    // The server's connections are the sockets of this process connected on its port (a
    // client's socket here has a port of its own).
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{};
        socklen_t length = sizeof(local);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || portOf(local) != port_)
            continue;
        sockaddr_storage peer{};
        length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
            ::shutdown(fd, SHUT_RDWR);
    }
}

std::string LoopbackServer::baseUrl(const std::string& hostName) const
{
    return std::string(https_ ? "https" : "http") + "://" + (hostName.empty() ? host_ : hostName) + ":"
        + std::to_string(port_);
}

} // namespace testsupport

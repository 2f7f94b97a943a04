#pragma once

// A real HTTP or HTTPS server on a loopback address and a port the system picks, for
// testing the HTTP clients. Register handlers on server() before start().
//
//   testsupport::TestCertificateAuthority ca("Test CA");
//   auto server = testsupport::LoopbackServer::https(ca.issueLoopbackCertificate());
//   server->server().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
//       res.set_content("{}", "application/json");
//   });
//   server->start();
//   client.get(server->baseUrl() + "/ping");

#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "tests/support/TestTls.h"

namespace testsupport {

class LoopbackServer {
public:
    static std::unique_ptr<LoopbackServer> https(const TestCertificate& certificate, std::string host = "127.0.0.1");
    // The same at OpenSSL security level 0, which a SHA-1-signed certificate needs.
    static std::unique_ptr<LoopbackServer> legacyHttps(const TestCertificate& certificate,
                                                       std::string host = "127.0.0.1");
    static std::unique_ptr<LoopbackServer> plain(std::string host = "127.0.0.1");
    ~LoopbackServer();

    httplib::Server& server() { return *server_; }
    // Binds to a free port and serves on a background thread.
    void start();
    // The same on a given port (one a stopped server of the test used before).
    void start(int port);
    // Stops serving; connections a client keeps open are closed rather than waited for.
    void stop();
    // Closes every connection the server has accepted, as a server does with idle ones.
    void closeConnections();

    int port() const { return port_; }
    bool isHttps() const { return https_; }
    // "https://127.0.0.1:<port>", or with another host name for the same server.
    std::string baseUrl(const std::string& hostName = {}) const;

private:
    LoopbackServer(std::unique_ptr<httplib::Server> server, std::string host, bool https);

    std::unique_ptr<httplib::Server> server_;
    std::string host_;
    bool https_;
    int port_ = -1;
    std::thread thread_;
};

} // namespace testsupport

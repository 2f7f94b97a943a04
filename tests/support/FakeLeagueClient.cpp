/*
 * Plays a League client over HTTPS on loopback, with scripted routes and a record of the requests.
 * Each request goes through handle(), which records it, checks the password, finds a route and
 * turns its Reply into the response. All instances in a process share one test root, one
 * certificate and one trusting session, so a restarted client is still trusted. mutex_ guards the
 * password, routes and records, which the test and the server's threads both use.
 */
#include "tests/support/FakeLeagueClient.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include <openssl/evp.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "VedaZiv/LiveClient/RiotLocalURLSession.h"
#include "tests/support/Fixtures.h"

namespace testsupport {

namespace {

// Created on first use and kept for the whole process, so the certificate and every session refer
// to the same root.
const TestCertificateAuthority& authority()
{
    static const TestCertificateAuthority instance("Fake League Client Root");
    return instance;
}

const TestCertificate& serverCertificate()
{
    static const TestCertificate certificate = authority().issueLoopbackCertificate();
    return certificate;
}

} // namespace

std::string FakeLeagueClient::authorityPem()
{
    return authority().certificatePem();
}

namespace {

std::string basicAuthorization(const std::string& password)
{
    const std::string plain = "riot:" + password;
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a closing NUL. For "riot:abc", 8 bytes, that is 4 * 3 + 1 = 13; the returned length,
    // 12, leaves out the NUL, which the resize then cuts off.
    std::string encoded(4 * ((plain.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return "Basic " + encoded;
}

std::string lowerCase(std::string text)
{
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string errorBody(int status, const std::string& message)
{
    // The message goes in unescaped, so it must not contain quotes or backslashes.
    return R"({"errorCode":"RPC_ERROR","httpStatus":)" + std::to_string(status) + R"(,"implementationDetails":{},"message":")"
        + message + R"("})";
}

} // namespace

std::optional<std::string> FakeLeagueClient::Request::header(const std::string& lowerCaseName) const
{
    // An exact lookup: handle() stores names in lower case, so a name with capitals is never
    // found.
    const auto it = headers.find(lowerCaseName);
    if (it == headers.end())
        return std::nullopt;
    return it->second;
}

FakeLeagueClient::FakeLeagueClient(std::string password, std::string processName)
    : password_(std::move(password)), processName_(std::move(processName))
{
    start();
}

FakeLeagueClient::~FakeLeagueClient()
{
    stop();
}

void FakeLeagueClient::start()
{
    // Each start makes a new server, so the handlers have to be registered again, before it begins
    // to serve.
    server_ = LoopbackServer::https(serverCertificate());
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    auto& server = server_->server();
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server_->start();
}

void FakeLeagueClient::stop()
{
    // The stopped server object stays in server_ until start() replaces it, so port() still has an
    // object to ask.
    if (server_)
        server_->stop();
}

void FakeLeagueClient::restart(std::string newPassword)
{
    // The old server goes down before the password changes, and the new one comes up after it.
    // Routes and recorded requests carry over; a lockfile written earlier does not follow, so
    // writeLockfile has to be called again.
    stop();
    {
        std::lock_guard lock(mutex_);
        password_ = std::move(newPassword);
    }
    start();
}

void FakeLeagueClient::handle(const httplib::Request& request, httplib::Response& response)
{
    Request recorded;
    recorded.method = request.method;
    // Routes match this decoded path, while rawPath keeps the escapes: for "/a%20b?x=1" they are
    // "/a b" and "/a%20b".
    recorded.path = request.path;
    recorded.rawPath = request.target.substr(0, request.target.find('?'));
    recorded.body = request.body;
    // When a header is repeated, emplace keeps the first value.
    for (const auto& [name, value] : request.headers)
        recorded.headers.emplace(lowerCase(name), value);

    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Compares the whole header value; a missing header is an empty optional and so counts as
        // unauthorized.
        recorded.authorized = recorded.header("authorization") == basicAuthorization(password_);
        requests_.push_back(recorded);
        if (const auto it = routes_.find({recorded.method, recorded.path}); it != routes_.end())
            handler = it->second;
        // Walks from the newest pattern to the oldest and stops as soon as a handler is set, so an
        // exact route found above skips the patterns altogether.
        for (auto route = patternRoutes_.rbegin(); !handler && route != patternRoutes_.rend(); ++route)
            if (route->method == recorded.method && std::regex_match(recorded.path, route->path))
                handler = route->handler;
    }

    // The handler is a copy and runs without the lock, so it may itself call on() or requests() on
    // this client.
    Reply reply;
    // The password is checked before the route, so a wrong one gives 401 even for a path without a
    // route.
    if (!recorded.authorized)
        reply = {401, errorBody(401, "authorization failed")};
    else if (!handler)
        reply = {404, errorBody(404, "Invalid URI format")};
    else
        reply = handler(recorded);
    response.status = reply.status;
    if (reply.dropsConnection) {
        // Announces a body that never comes; the server closes the connection instead.
        response.set_content_provider(64, reply.contentType.c_str(),
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (!reply.body.empty())
        response.set_content(reply.body, reply.contentType.c_str());
}

void FakeLeagueClient::on(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::move(handler);
}

void FakeLeagueClient::onPattern(const std::string& method, const std::string& pathPattern, Handler handler)
{
    std::lock_guard lock(mutex_);
    // The pattern is compiled here, so a malformed one throws std::regex_error at registration and
    // not during a request.
    patternRoutes_.push_back({method, std::regex(pathPattern), std::move(handler)});
}

void FakeLeagueClient::on(const std::string& method, const std::string& path, Reply reply)
{
    // The handler owns its copy of the reply and gives the same one to every request.
    on(method, path, [reply = std::move(reply)](const Request&) { return reply; });
}

FakeLeagueClient::Reply FakeLeagueClient::fixture(const std::string& name)
{
    return {200, readFixture("LeagueClient/" + name)};
}

std::vector<FakeLeagueClient::Request> FakeLeagueClient::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> FakeLeagueClient::requestedPaths() const
{
    std::vector<std::string> paths;
    // requests() takes the lock itself and returns a copy; locking here too would deadlock, as
    // mutex_ is not recursive.
    for (const auto& request : requests())
        paths.push_back(request.path);
    return paths;
}

void FakeLeagueClient::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int FakeLeagueClient::port() const
{
    return server_->port();
}

vedaziv::LCUCredentials FakeLeagueClient::credentials() const
{
    std::lock_guard lock(mutex_);
    // port() does not lock, so it can be called while mutex_ is held.
    return {port(), password_, processName_};
}

std::string FakeLeagueClient::lockfileText() const
{
    std::lock_guard lock(mutex_);
    // The password may contain colons, so a reader has to take everything between the third colon
    // and the last one. The process id is the test's own, which belongs to a running process.
    return processName_ + ":" + std::to_string(::getpid()) + ":" + std::to_string(port()) + ":" + password_ + ":https";
}

std::filesystem::path FakeLeagueClient::writeLockfile(const std::filesystem::path& path) const
{
    std::filesystem::create_directories(path.parent_path());
    // Truncating replaces the text of an earlier lockfile, as after a restart.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << lockfileText();
    if (!out)
        throw std::runtime_error("could not write " + path.string());
    return path;
}

std::shared_ptr<const vedaziv::http::Session> FakeLeagueClient::session() const
{
    static const auto shared = std::make_shared<const vedaziv::http::Session>(
        std::make_shared<vedaziv::LoopbackTrustDelegate>(authority().certificatePem()));
    return shared;
}

int closedLoopbackPort()
{
    // Bind a port without listening, then let it go: connections to it are refused.
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle < 0)
        throw std::runtime_error("no socket");
    // The port stays zero, which lets the system choose a free one; getsockname then writes the
    // chosen port back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool bound = ::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socketHandle);
    // Checked only after the close, so the socket is released on failure too.
    if (!bound)
        throw std::runtime_error("no free loopback port");
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

} // namespace testsupport

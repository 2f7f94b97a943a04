/*
 * Decides which certificates a loopback connection accepts and builds the URLs for requests to
 * such services. configuredAnchorsPem gathers the anchors once, one shared delegate keeps them,
 * and each session from makeSession holds that delegate, whose decide answers per host. makeURL
 * uses none of this state.
 */
#include "VedaZiv/LiveClient/RiotLocalURLSession.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "VedaZiv/Support/Log.h"

namespace vedaziv {

LoopbackTrustDelegate::LoopbackTrustDelegate(std::string anchorsPem) : anchorsPem_(std::move(anchorsPem)) {}

bool LoopbackTrustDelegate::isLoopbackHost(std::string_view host)
{
    // There is no case folding or address parsing: "LOCALHOST" and "::1" do not match.
    return host == "127.0.0.1" || host == "localhost";
}

http::TrustDecision LoopbackTrustDelegate::decide(std::string_view host) const
{
    if (!isLoopbackHost(host))
        return {};
    // The game signs its loopback certificates with SHA-1, which OpenSSL refuses at its
    // default security level; the chain must still end in one of these roots.
    return {http::TrustDecision::Disposition::useAnchors, anchorsPem_, true};
}

std::string LoopbackTrustDelegate::configuredAnchorsPem()
{
    std::string pem(support::bundledTrustAnchorsPem());
    // A line break must separate two PEM blocks, or the END line of one would run into the BEGIN
    // line of the next.
    if (!pem.empty() && pem.back() != '\n')
        pem.push_back('\n');
    const char* files = std::getenv(anchorFilesVariable);
    if (!files)
        return pem;
    std::stringstream list(files);
    std::string path;
    while (std::getline(list, path, ':')) {
        // In "a.pem::b.pem" the middle entry is empty and is skipped.
        if (path.empty())
            continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // An unreadable file costs only its own certificates; the loop goes on with the next
            // entry.
            log::logger("VedaZiv", "LiveClient")
                ->warn("Zertifikatsdatei für Loopback-Dienste nicht lesbar: {}", path);
            continue;
        }
        std::ostringstream content;
        content << in.rdbuf();
        pem += content.str();
        if (!pem.empty() && pem.back() != '\n')
            pem.push_back('\n');
    }
    return pem;
}

namespace RiotLocalURLSessionFactory {

std::shared_ptr<const LoopbackTrustDelegate> sharedDelegate()
{
    // A local static is initialised once even with concurrent callers, so a later change of the
    // environment variable has no effect in this process.
    static const auto delegate = std::make_shared<const LoopbackTrustDelegate>(LoopbackTrustDelegate::configuredAnchorsPem());
    return delegate;
}

std::shared_ptr<http::Session> makeSession()
{
    return std::make_shared<http::Session>(sharedDelegate());
}

} // namespace RiotLocalURLSessionFactory

namespace RiotLocalURLBuilder {

std::string makeURL(std::string_view base, std::string_view path, const std::vector<url::QueryItem>& queryItems)
{
    auto appended = url::appendingPath(base, path);
    if (!appended) {
        // Without a result from appendingPath the parts are joined as plain text, adding a "/"
        // only if base does not end in one.
        std::string naive(base);
        if (naive.empty() || naive.back() != '/')
            naive.push_back('/');
        return naive + std::string(path);
    }
    if (queryItems.empty())
        return *appended;
    return url::withQuery(*appended, queryItems).value_or(*appended);
}

} // namespace RiotLocalURLBuilder

} // namespace vedaziv

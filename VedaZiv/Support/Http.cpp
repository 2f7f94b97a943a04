#include "VedaZiv/Support/Http.h"

#include <curl/curl.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <strings.h>
#include <mutex>

#include "VedaZiv/Support/ThreadCancellation.h"
#include "VedaZiv/Support/Url.h"

namespace vedaziv::http {

namespace {

using Clock = std::chrono::steady_clock;

void ensureGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Transfer {
    CURL* handle = nullptr;
    const Request* request = nullptr;
    std::string body;
    std::vector<Header> headers;
    std::exception_ptr sinkError;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view chunk(data, size * count);
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    // A redirect's body stays here: it reaches the sink only when send() returns that
    // answer as the final one.
    if (!transfer->request->bodySink || (transfer->request->followRedirects && isRedirect(status))) {
        transfer->body.append(chunk);
        return chunk.size();
    }
    try {
        transfer->request->bodySink(chunk);
    } catch (...) {
        transfer->sinkError = std::current_exception();
        return 0; // any other count than the one given ends the transfer
    }
    return chunk.size();
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer starts (after a redirect or an interim answer): keep only its headers.
        transfer->headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer->headers.push_back(
            {std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
    }
    return size * count;
}

TransportError::Kind kindOf(CURLcode code)
{
    using Kind = TransportError::Kind;
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return Kind::cannotConnectToHost;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Kind::cannotFindHost;
    case CURLE_OPERATION_TIMEDOUT:
        return Kind::timedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
        return Kind::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return Kind::secureConnectionFailed;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Kind::unsupportedURL;
    case CURLE_URL_MALFORMAT:
        return Kind::badURL;
    case CURLE_TOO_MANY_REDIRECTS:
        return Kind::tooManyRedirects;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return Kind::networkConnectionLost;
    case CURLE_ABORTED_BY_CALLBACK:
        return Kind::cancelled;
    case CURLE_WEIRD_SERVER_REPLY:
        return Kind::badServerResponse;
    default:
        return Kind::other;
    }
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Where one hop goes, as libcurl itself reads the address (it normalises numeric IPv4
// forms such as "127.1"), so that trust and proxy decisions are made for the very host
// the transfer connects to.
struct Target {
    std::unique_ptr<CURLU, UrlDeleter> handle;
    std::string scheme;
    std::string host; // IPv6 without brackets
    std::string port;

    bool sameOrigin(const Target& other) const
    {
        return scheme == other.scheme && equalsIgnoringCase(host, other.host) && port == other.port;
    }
};

std::string urlPart(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return {};
    std::string value(text);
    curl_free(text);
    return value;
}

Target targetOf(const std::string& address)
{
    using Kind = TransportError::Kind;
    Target target;
    target.handle.reset(curl_url());
    if (!target.handle || curl_url_set(target.handle.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        throw TransportError(Kind::badURL, CURLE_URL_MALFORMAT, "Ungültige URL: " + address);
    target.scheme = urlPart(target.handle.get(), CURLUPART_SCHEME);
    if (target.scheme != "http" && target.scheme != "https")
        throw TransportError(Kind::unsupportedURL, CURLE_UNSUPPORTED_PROTOCOL, "Nicht unterstütztes Schema: " + target.scheme);
    target.host = urlPart(target.handle.get(), CURLUPART_HOST);
    if (target.host.size() >= 2 && target.host.front() == '[' && target.host.back() == ']')
        target.host = target.host.substr(1, target.host.size() - 2);
    target.port = urlPart(target.handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    return target;
}

// Headers that identify the user to a server; a hop to another origin goes without them.
bool isCredentialHeader(std::string_view name)
{
    static constexpr std::array<std::string_view, 4> names{"Authorization", "Proxy-Authorization", "Cookie",
                                                           "X-Riot-Token"};
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return equalsIgnoringCase(n, name); });
}

struct Hop {
    Response response;
    std::string redirectURL; // the absolute Location of a 3xx answer, or empty
};

// Idle connections a thread keeps for its next requests, and for how long at most.
constexpr long maximumIdleConnections = 4;
constexpr long idleConnectionSeconds = 30;

// Each thread runs its transfers on a multi handle of its own, whose connection cache
// serves every request that thread makes (a request to a host it talked to a moment ago
// goes out on the same TLS connection, without a new handshake). libcurl reuses a cached
// connection only for a transfer with the same TLS settings (trust anchors, verification,
// cipher list); a thread's cache is never touched by another thread, and it closes its
// connections when the thread ends.
class ThreadConnections {
public:
    ~ThreadConnections()
    {
        if (multi_)
            curl_multi_cleanup(multi_);
    }

    // The thread's multi handle, or a fresh one that lives as long as the lease when the
    // thread's own is busy (a body sink that sends a request of its own).
    class Lease {
    public:
        explicit Lease(ThreadConnections& owner)
        {
            if (owner.busy_ || !owner.multi()) {
                fresh_.reset(curl_multi_init());
                multi_ = fresh_.get();
            } else {
                owner_ = &owner;
                owner.busy_ = true;
                multi_ = owner.multi_;
            }
        }
        ~Lease()
        {
            if (owner_)
                owner_->busy_ = false;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        CURLM* get() const { return multi_; }

    private:
        ThreadConnections* owner_ = nullptr;
        std::unique_ptr<CURLM, MultiDeleter> fresh_;
        CURLM* multi_ = nullptr;
    };

private:
    CURLM* multi()
    {
        if (!multi_) {
            multi_ = curl_multi_init();
            if (multi_)
                curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, maximumIdleConnections);
        }
        return multi_;
    }

    CURLM* multi_ = nullptr;
    bool busy_ = false;
};

thread_local ThreadConnections threadConnections;

} // namespace

TransportError::TransportError(Kind kind, int curlCode, const std::string& message)
    : std::runtime_error(message), kind_(kind), curlCode_(curlCode)
{
}

std::string_view toString(TransportError::Kind kind)
{
    using Kind = TransportError::Kind;
    switch (kind) {
    case Kind::cancelled: return "cancelled";
    case Kind::timedOut: return "timedOut";
    case Kind::cannotConnectToHost: return "cannotConnectToHost";
    case Kind::cannotFindHost: return "cannotFindHost";
    case Kind::secureConnectionFailed: return "secureConnectionFailed";
    case Kind::serverCertificateUntrusted: return "serverCertificateUntrusted";
    case Kind::unsupportedURL: return "unsupportedURL";
    case Kind::badURL: return "badURL";
    case Kind::tooManyRedirects: return "tooManyRedirects";
    case Kind::networkConnectionLost: return "networkConnectionLost";
    case Kind::badServerResponse: return "badServerResponse";
    case Kind::other: return "other";
    }
    return "other";
}

std::optional<std::string> Response::header(std::string_view name) const
{
    for (const auto& header : headers)
        if (equalsIgnoringCase(header.name, name))
            return header.value;
    return std::nullopt;
}

Session::Session(std::shared_ptr<const TrustDelegate> delegate) : delegate_(std::move(delegate)) {}

bool isLoopbackHost(std::string_view host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    if (equalsIgnoringCase(host, "localhost"))
        return true;
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

namespace {

Hop perform(const Request& request, Target& target, const TrustDelegate* delegate, const CancelToken& cancel)
{
    using Kind = TransportError::Kind;
    // The transfer's own token, or the one of the thread it runs on (a pool that ends).
    const auto cancelled = [&cancel] { return cancel.isCancelled() || isThreadCancelled(); };
    if (cancelled())
        throw TransportError(Kind::cancelled, CURLE_ABORTED_BY_CALLBACK, "Anfrage abgebrochen");

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const ThreadConnections::Lease multi(threadConnections);
    if (!easy || !multi.get())
        throw TransportError(Kind::other, CURLE_FAILED_INIT, "libcurl konnte nicht starten");
    CURL* handle = easy.get();

    Transfer transfer;
    transfer.handle = handle;
    transfer.request = &request;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_CURLU, target.handle.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN, idleConnectionSeconds);
    // This machine is reached directly: an empty proxy overrides the environment.
    if (isLoopbackHost(target.host))
        curl_easy_setopt(handle, CURLOPT_PROXY, "");

    if (request.method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.body) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
    }

    curl_slist* rawList = curl_slist_append(nullptr, "Expect:");
    // A body-less POST, PUT or PATCH carries no content type (curl would send a form type).
    const bool namesContentType = std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
        return header.name.size() == 12 && strncasecmp(header.name.c_str(), "Content-Type", 12) == 0;
    });
    if (!request.body && !namesContentType)
        rawList = curl_slist_append(rawList, "Content-Type:");
    for (const auto& header : request.headers)
        rawList = curl_slist_append(rawList, (header.name + ": " + header.value).c_str());
    std::unique_ptr<curl_slist, ListDeleter> headerList(rawList);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());

    const TrustDecision trust = delegate ? delegate->decide(target.host) : TrustDecision{};
    if (trust.disposition == TrustDecision::Disposition::useAnchors) {
        curl_blob blob{const_cast<char*>(trust.anchorsPem.data()), trust.anchorsPem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        // The chain decides; the loopback host is this machine whatever name it was asked by.
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
        // OpenSSL's security level 0, set through the cipher list: libcurl compares the
        // cipher list when it picks a kept connection, so a connection made at level 0
        // serves only transfers that ask for level 0 too.
        if (trust.acceptLegacySignatures)
            curl_easy_setopt(handle, CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=0");
    }

    const auto timeout = request.timeout.value_or(Session::defaultTimeout);
    curl_multi_add_handle(multi.get(), handle);
    auto lastActivity = Clock::now();
    curl_off_t lastBytes = 0;
    int running = 1;
    CURLcode result = CURLE_OK;
    while (true) {
        const CURLMcode performed = curl_multi_perform(multi.get(), &running);
        if (performed != CURLM_OK) {
            curl_multi_remove_handle(multi.get(), handle);
            throw TransportError(Kind::other, CURLE_FAILED_INIT, curl_multi_strerror(performed));
        }
        if (running == 0)
            break;
        if (cancelled()) {
            curl_multi_remove_handle(multi.get(), handle);
            throw TransportError(Kind::cancelled, CURLE_ABORTED_BY_CALLBACK, "Anfrage abgebrochen");
        }
        curl_off_t down = 0;
        curl_off_t up = 0;
        curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &up);
        const auto now = Clock::now();
        if (down + up != lastBytes) {
            lastBytes = down + up;
            lastActivity = now;
        } else if (now - lastActivity >= timeout) {
            curl_multi_remove_handle(multi.get(), handle);
            throw TransportError(Kind::timedOut, CURLE_OPERATION_TIMEDOUT, "Zeitüberschreitung der Anfrage");
        }
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(timeout - (now - lastActivity));
        const int waitMs = static_cast<int>(std::clamp<long long>(remaining.count(), 1, 50));
        curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
            result = message->data.result;
    }
    curl_multi_remove_handle(multi.get(), handle);

    if (transfer.sinkError)
        std::rethrow_exception(transfer.sinkError);
    if (result != CURLE_OK) {
        std::string detail = errorBuffer[0] ? std::string(errorBuffer) : curl_easy_strerror(result);
        auto kind = kindOf(result);
        // libcurl files a reply without an HTTP status line ("HTTP/0.9") under the code of an
        // unsupported scheme; the scheme was checked before, so this is a bad answer.
        if (result == CURLE_UNSUPPORTED_PROTOCOL && detail.find("HTTP/0.9") != std::string::npos)
            kind = Kind::badServerResponse;
        throw TransportError(kind, result, detail);
    }

    Hop hop;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &hop.response.statusCode);
    char* effective = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
    hop.response.url = effective ? effective : request.url;
    hop.response.body = std::move(transfer.body);
    hop.response.headers = std::move(transfer.headers);
    char* location = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        hop.redirectURL = location;
    return hop;
}

} // namespace

Response Session::send(const Request& request, const CancelToken& cancel) const
{
    using Kind = TransportError::Kind;
    ensureGlobalInit();

    const auto scheme = url::schemeOf(request.url);
    if (scheme && *scheme != "http" && *scheme != "https")
        throw TransportError(Kind::unsupportedURL, CURLE_UNSUPPORTED_PROTOCOL, "Nicht unterstütztes Schema: " + *scheme);
    if (!url::parse(request.url))
        throw TransportError(Kind::badURL, CURLE_URL_MALFORMAT, "Ungültige URL: " + request.url);

    Request current = request;
    Target target = targetOf(current.url);
    for (int redirects = 0;; ++redirects) {
        Hop hop = perform(current, target, delegate_.get(), cancel);
        // The final answer: a body kept back as a redirect's goes to the sink now.
        const auto finalAnswer = [&]() -> Response {
            if (current.bodySink && !hop.response.body.empty()) {
                current.bodySink(hop.response.body);
                hop.response.body.clear();
            }
            return std::move(hop.response);
        };
        if (!current.followRedirects || !isRedirect(hop.response.statusCode) || hop.redirectURL.empty())
            return finalAnswer();
        if (redirects == maximumRedirects)
            throw TransportError(Kind::tooManyRedirects, CURLE_TOO_MANY_REDIRECTS, "Zu viele Weiterleitungen");

        Target next = targetOf(hop.redirectURL);
        if (isLoopbackHost(target.host) && !isLoopbackHost(next.host))
            return finalAnswer(); // a local service never sends us off this machine
        if (!next.sameOrigin(target))
            std::erase_if(current.headers, [](const Header& header) { return isCredentialHeader(header.name); });
        const long status = hop.response.statusCode;
        if (status == 303 ? current.method != "HEAD" : (status <= 302 && current.method == "POST")) {
            current.method = "GET";
            current.body.reset();
            std::erase_if(current.headers, [](const Header& header) {
                return equalsIgnoringCase(header.name, "Content-Type");
            });
        }
        current.url = hop.redirectURL;
        target = std::move(next);
    }
}

} // namespace vedaziv::http

/*
 * Turns two blocking exchanges into a callback-driven sign-in. The free functions run on a worker,
 * touch no member of the client and report failure by throwing; the client's methods take their
 * answers and make all changes of state. A poll goes round between pollStep (expiry check, then a
 * timer) and sendPoll (one request) until finishPoll, a cancel or the client's end stops it. The
 * set polls_ owns each running State, while timers, requests and handles hold weak references, so
 * a poll taken out of the set goes away. Callbacks test `ended` before they act on a State.
 */
#include "app/account/LumarokDeviceAuthClient.h"

#include <algorithm>
#include <cmath>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Url.h"
#include "app/account/LumarokDeviceAuthLimits.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/UserPerceivedText.h"
#include "app/sync/LumarokBackendAccess.h"

namespace lumarok {

namespace json = vedaziv::json;
namespace http = vedaziv::http;

using PollError = LumarokDeviceAuthClient::PollError;

// ---- PollError

PollError PollError::fromErrorCode(const std::string& error)
{
    // requestToken gets here with "slow_down" only from a 400 or 429 answer, where it ends the
    // poll; in a 202 it lengthens the wait instead and makes no error.
    if (error == "access_denied")
        return PollError(Kind::accessDenied);
    if (error == "expired_token")
        return PollError(Kind::expired);
    if (error == "invalid_grant")
        return PollError(Kind::invalidGrant);
    if (error == "invalid_request")
        return PollError(Kind::invalidRequest);
    if (error == "slow_down")
        return PollError(Kind::slowDown);
    // An unknown string becomes part of a line the user reads, so it is bounded before it is
    // stored.
    return network(boundedUserPerceivedText(error, LumarokDeviceAuthLimits::errorDetail));
}

QString PollError::localizationKey() const
{
    switch (kind_) {
    case Kind::network:
        return QStringLiteral("settings.account.lumarok.error.network");
    case Kind::accessDenied:
        return QStringLiteral("settings.account.lumarok.error.access_denied");
    case Kind::expired:
        return QStringLiteral("settings.account.lumarok.error.expired");
    case Kind::invalidGrant:
        return QStringLiteral("settings.account.lumarok.error.invalid_grant");
    case Kind::invalidRequest:
        return QStringLiteral("settings.account.lumarok.error.invalid_request");
    case Kind::slowDown:
        return QStringLiteral("settings.account.lumarok.error.slow_down");
    }
    // Reached only if kind_ holds a value outside the enumerators; the switch has no default, so a
    // compiler can warn when a new Kind lacks its case.
    return QStringLiteral("settings.account.lumarok.error.network");
}

std::vector<AppStringCatalog::FormatArgument> PollError::arguments() const
{
    // Only the network text has a place for an argument, so a detail given to another kind is not
    // passed on.
    if (kind_ != Kind::network)
        return {};
    return {QString::fromStdString(detail_)};
}

// ---- The exchanges (worker threads)

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "LumarokAuth");
}

// A verification address is opened in the user's browser: only https with a host.
std::optional<QUrl> verificationAddress(const std::string& text)
{
    // StrictMode makes a malformed address invalid instead of repairing it. QUrl lower-cases the
    // scheme, so the comparison also holds for "HTTPS".
    const QUrl address(QString::fromStdString(text), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return std::nullopt;
    return address;
}

// One exchange: POST of one form field, its value form-encoded, so "+", "&" and "="
// arrive as they stand. An answer that is not HTTP is nothing; transfer failures pass.
std::optional<http::Response> postForm(const http::Session& session, const std::string& baseURL,
                                       std::string_view path, std::string_view field, std::string_view value,
                                       const vedaziv::CancelToken& cancel)
{
    // Comes first, so that without a configured backend no request is built or sent.
    requireConfiguredBackend(baseURL);
    const auto address = vedaziv::url::appendingPath(baseURL, path);
    if (!address)
        throw vedaziv::RiotError::invalidURL(std::string(path));
    http::Request request;
    request.method = "POST";
    request.url = *address;
    request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    // Only the value is encoded. The field name goes in as it is and must need no encoding, as is
    // the case for "device_label" and "device_code".
    request.body = std::string(field) + "=" + vedaziv::url::encodeQueryComponent(value);
    request.timeout = LumarokDeviceAuthClient::requestTimeout;
    // A redirect comes back as its own status, which both callers treat as a failure: a 302 ends
    // as "HTTP 302", and the form is not sent on to another address.
    request.followRedirects = false;
    try {
        return vedaziv::sendForHttpAnswer(session, request, cancel);
    } catch (const vedaziv::RiotError& error) {
        // This pair marks an answer that is not HTTP. Each caller words that case itself; other
        // errors, cancellation among them, are rethrown unchanged.
        if (error.kind() == vedaziv::RiotError::Kind::requestFailed && error.statusCode() == -1)
            return std::nullopt;
        throw;
    }
}

std::string httpDetail(long status)
{
    return "HTTP " + std::to_string(status);
}

// The answer as decoded on the worker. The interval and the lifetime are still the backend's raw
// numbers; startAuthorization bounds them on the main thread.
struct AuthorizationAnswer {
    std::string deviceCode;
    std::string userCode;
    QUrl verificationURIComplete;
    std::int64_t interval = 0;
    std::int64_t expiresIn = 0;
};

AuthorizationAnswer requestAuthorization(const http::Session& session, const std::string& baseURL,
                                         const std::string& deviceLabel, const vedaziv::CancelToken& cancel)
{
    const auto response = postForm(session, baseURL, LumarokDeviceAuthClient::authorizePath, "device_label",
                                   deviceLabel, cancel);
    // The -1 stands for a missing response and lies outside 2xx, so the check below also
    // guarantees that `response` holds a value when its body is read.
    const long status = response ? response->statusCode : -1;
    if (status < 200 || status > 299)
        throw PollError::network(httpDetail(status));
    const auto object = json::parse(response->body);
    AuthorizationAnswer answer;
    answer.deviceCode = json::required<std::string>(object, "device_code");
    answer.userCode = json::required<std::string>(object, "user_code");
    const auto address = json::required<std::string>(object, "verification_uri_complete");
    answer.interval = json::required<std::int64_t>(object, "interval");
    answer.expiresIn = json::required<std::int64_t>(object, "expires_in");
    // The page shows the code and the address whole (the user types the one and opens the
    // other), so an answer past their bounds is refused, never cut.
    checkDeviceUserCode(answer.userCode);
    // Runs before the text is parsed as a URL, so an oversized address is refused without that
    // work.
    checkVerificationAddressAsSent(address);
    const auto verification = verificationAddress(address);
    if (!verification)
        throw PollError::network("invalid verification_uri_complete");
    // Percent-encoding can lengthen an address that passed as sent: an "ü" in its query counts one
    // there and six here ("%C3%BC"), so 100 of them make 600 characters, past the bound of 512.
    checkVerificationAddressAsShown(static_cast<std::size_t>(verification->toString(QUrl::FullyEncoded).size()));
    answer.verificationURIComplete = *verification;
    return answer;
}

// The backend's {"error": "..."}, or nothing when the body is not that shape.
std::optional<std::string> errorCodeOf(const std::string& body)
{
    // Broken JSON, a missing "error" and one of another type all end in the same nothing, which
    // lets each caller choose its own fallback.
    try {
        return json::required<std::string>(json::parse(body), "error");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What a poll brings when it did not fail; failures travel as exceptions. The token is filled only
// for Kind::token.
struct PollAnswer {
    enum class Kind { token, pending, slowDown };
    Kind kind = Kind::pending;
    std::string token;
};

PollAnswer requestToken(const http::Session& session, const std::string& baseURL, const std::string& deviceCode,
                        const vedaziv::CancelToken& cancel)
{
    const auto response = postForm(session, baseURL, LumarokDeviceAuthClient::tokenPath, "device_code", deviceCode,
                                   cancel);
    if (!response)
        throw PollError::network("no http response");
    switch (response->statusCode) {
    case 200:
        // A 200 without a readable "access_token" throws the decoder's error, which ends the poll.
        return {PollAnswer::Kind::token, json::required<std::string>(json::parse(response->body), "access_token")};
    case 202: {
        // The backend answers a pending or throttled poll with 202.
        const auto error = errorCodeOf(response->body);
        // A 202 with an unreadable body counts as pending, so the loop goes on and the session's
        // expiry still limits it.
        if (!error || *error == "authorization_pending")
            return {PollAnswer::Kind::pending, {}};
        if (*error == "slow_down")
            return {PollAnswer::Kind::slowDown, {}};
        throw PollError::fromErrorCode(*error);
    }
    case 400:
    case 429:
        // A named error decides the kind. Without one the status is the detail, for example "HTTP
        // 429".
        if (const auto error = errorCodeOf(response->body))
            throw PollError::fromErrorCode(*error);
        throw PollError::network(httpDetail(response->statusCode));
    default:
        throw PollError::network(httpDetail(response->statusCode));
    }
}

// A wait of the loop on the scheduler: whole milliseconds, at most a day (a timer's range).
Scheduler::Duration waitOf(double seconds)
{
    // Clamped before the conversion, since rounding a double beyond the integer's range gives no
    // usable result. 5 s becomes 5000, and 100 000 s is held at 86 400 000.
    const double clamped = std::clamp(seconds, 0.0, 86'400.0);
    return Scheduler::Duration(static_cast<Scheduler::Duration::rep>(std::llround(clamped * 1000)));
}

} // namespace

// ---- The poll handle

struct LumarokDeviceAuthClient::PollHandle::State {
    // Becomes null when the client is destroyed, which a handle's cancel checks before it reaches
    // for polls_.
    QPointer<LumarokDeviceAuthClient> client;
    std::string deviceCode;
    // Belongs to this poll alone: it starts at the session's value and only grows, by
    // slowDownStep.
    double interval = minimumInterval;
    Scheduler::TimePoint expiresAt;
    // At most one of the two handlers is called, and at most once; after a cancel neither is.
    TokenHandler onToken;
    ErrorHandler onError;
    ScheduledTimer wait;
    TaskHandle request;
    // Set once and never cleared. It is set before the timer and the request are cancelled, so a
    // callback that still arrives finds it.
    bool ended = false;
};

// Does nothing for a default-made handle, an ended poll or a second call. The local strong
// reference keeps the State alive while it is erased from the set that owns it.
void LumarokDeviceAuthClient::PollHandle::cancel() const
{
    const auto state = state_.lock();
    if (!state || state->ended)
        return;
    state->ended = true;
    state->wait.cancel();
    state->request.cancel();
    if (state->client)
        state->client->polls_.erase(state);
}

bool LumarokDeviceAuthClient::PollHandle::isRunning() const
{
    // Already false inside onToken and onError, because finishPoll sets `ended` before it reports.
    const auto state = state_.lock();
    return state && !state->ended;
}

// ---- The client

LumarokDeviceAuthClient::LumarokDeviceAuthClient(std::string baseURL,
                                                 std::shared_ptr<const vedaziv::http::Session> session,
                                                 Scheduler* scheduler, BackgroundRunner* runner, QObject* parent)
    : QObject(parent)
    , baseURL_(std::move(baseURL))
    , session_(session ? std::move(session) : sharedHttpSession())
    , scheduler_(scheduler ? scheduler : &Scheduler::main())
    , runner_(runner ? runner : &BackgroundRunner::shared())
{
}

// Ends the running polls without calling their handlers. The callbacks capture the client as a
// bare pointer, so each State must be marked ended before the client goes.
LumarokDeviceAuthClient::~LumarokDeviceAuthClient()
{
    for (const auto& state : polls_) {
        state->ended = true;
        state->wait.cancel();
        state->request.cancel();
    }
}

TaskHandle LumarokDeviceAuthClient::startAuthorization(const std::string& deviceLabel, SessionHandler onSession,
                                                       ErrorHandler onError)
{
    // The worker's function copies the session pointer and the address instead of capturing the
    // client, which may be destroyed while the request runs.
    return runner_->run(
        this,
        [session = session_, baseURL = baseURL_, deviceLabel](const vedaziv::CancelToken& cancel) {
            return requestAuthorization(*session, baseURL, deviceLabel, cancel);
        },
        [this, onSession = std::move(onSession)](AuthorizationAnswer answer) {
            AuthorizationSession session;
            session.deviceCode = std::move(answer.deviceCode);
            session.userCode = std::move(answer.userCode);
            session.verificationURIComplete = std::move(answer.verificationURIComplete);
            // A backend interval of 2, 0 or -1 becomes 5 s, while 10 stays 10.
            session.interval = std::max(static_cast<double>(answer.interval), minimumInterval);
            // Bounded so that the time stays representable; ten years is "never" here.
            const auto expiresIn = std::clamp<std::int64_t>(answer.expiresIn, -1, 315'360'000);
            // The lifetime counts from the arrival of the answer, on the clock pollStep compares
            // with. With expires_in 0 or less the first pollStep reports expired and sends
            // nothing.
            session.expiresAt = scheduler_->now() + std::chrono::seconds(expiresIn);
            onSession(std::move(session));
        },
        std::move(onError));
}

LumarokDeviceAuthClient::PollHandle LumarokDeviceAuthClient::pollForAccessToken(const AuthorizationSession& session,
                                                                                 TokenHandler onToken,
                                                                                 ErrorHandler onError)
{
    auto state = std::make_shared<PollHandle::State>();
    state->client = this;
    state->deviceCode = session.deviceCode;
    state->interval = session.interval;
    state->expiresAt = session.expiresAt;
    state->onToken = std::move(onToken);
    state->onError = std::move(onError);
    // The timer below holds only a weak reference, so without this entry the State would be gone
    // as soon as the call returns.
    polls_.insert(state);
    // The first step on the scheduler's next turn, so no callback runs inside this call.
    std::weak_ptr<PollHandle::State> weak = state;
    state->wait = scheduler_->after(Scheduler::Duration::zero(), [this, weak] {
        if (const auto state = weak.lock(); state && !state->ended)
            pollStep(state);
    });
    PollHandle handle;
    handle.state_ = state;
    return handle;
}

void LumarokDeviceAuthClient::pollStep(const std::shared_ptr<PollHandle::State>& state)
{
    // The expiry is looked at once per round, before the wait. With an interval of 5 s, a lifetime
    // of 12 s and instant answers, polls go out at 5, 10 and 15 s; if the last is still pending,
    // the check after it reports expired.
    if (scheduler_->now() >= state->expiresAt) {
        finishPoll(state, [state] { state->onError(std::make_exception_ptr(PollError(PollError::Kind::expired))); });
        return;
    }
    std::weak_ptr<PollHandle::State> weak = state;
    state->wait = scheduler_->after(waitOf(state->interval), [this, weak] {
        if (const auto state = weak.lock(); state && !state->ended)
            sendPoll(state);
    });
}

void LumarokDeviceAuthClient::sendPoll(const std::shared_ptr<PollHandle::State>& state)
{
    std::weak_ptr<PollHandle::State> weak = state;
    state->request = runner_->run(
        this,
        [session = session_, baseURL = baseURL_, deviceCode = state->deviceCode](const vedaziv::CancelToken& cancel) {
            return requestToken(*session, baseURL, deviceCode, cancel);
        },
        [this, weak](PollAnswer answer) {
            const auto state = weak.lock();
            // The poll was cancelled while its request ran, so the answer is dropped, even a
            // token.
            if (!state || state->ended)
                return;
            switch (answer.kind) {
            case PollAnswer::Kind::token:
                logger()->info("Lumarok Device Flow erfolgreich");
                finishPoll(state, [state, token = std::move(answer.token)]() mutable { state->onToken(std::move(token)); });
                return;
            case PollAnswer::Kind::slowDown:
                // The longer interval stays for the rest of the poll: two slow-downs take 5 s to
                // 15 s. waitOf still caps the wait itself.
                state->interval += slowDownStep;
                pollStep(state);
                return;
            case PollAnswer::Kind::pending:
                pollStep(state);
                return;
            }
        },
        [this, weak](std::exception_ptr error) {
            const auto state = weak.lock();
            if (!state || state->ended)
                return;
            // Any failure ends the poll, a single failed transfer included; nothing is retried
            // here.
            finishPoll(state, [state, error] { state->onError(error); });
        });
}

// The poll is marked ended and removed before the report, so a handler may start another poll or
// delete the client; neither this method nor its callers touch a member afterwards. `report` must
// hold the State strongly, since the erase drops the set's reference.
void LumarokDeviceAuthClient::finishPoll(const std::shared_ptr<PollHandle::State>& state, std::function<void()> report)
{
    state->ended = true;
    polls_.erase(state);
    report();
}

} // namespace lumarok

#pragma once

// Sign-in to the backend with a device code: the client asks the backend for a device
// code, the caller shows the user code and opens the verification page, and the client
// polls until the user approved the device there; the result is the access token, which
// the caller stores with the session store's save.
//
// Both exchanges are a POST of one form field ("/api/device/authorize" with
// "device_label", "/api/device/token" with "device_code"), sent through the HTTP session
// with a 60 s time-out; every status is read here. The blocking sends run on the
// BackgroundRunner, the waits between polls are Scheduler timers, and every outcome
// reaches the caller on the main thread. The client keeps no state between calls.
// Without a configured backend both calls end with LumarokBackendNotConfiguredError and
// send nothing. Only a successful token exchange is logged; no token or device code is.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>
#include <QUrl>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "app/core/LumarokLocalizedError.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"

namespace lumarok {

class LumarokDeviceAuthClient final : public QObject {
    Q_OBJECT
public:
    static constexpr std::string_view authorizePath = "/api/device/authorize";
    static constexpr std::string_view tokenPath = "/api/device/token";
    static constexpr std::chrono::milliseconds requestTimeout{60'000};
    // The shortest wait between polls, and what each "slow_down" adds to it.
    static constexpr double minimumInterval = 5;
    static constexpr double slowDownStep = 5;

    struct AuthorizationSession {
        std::string deviceCode;
        std::string userCode;
        QUrl verificationURIComplete; // always https with a host
        double interval = minimumInterval; // seconds between polls
        Scheduler::TimePoint expiresAt;     // on the client's scheduler clock
    };

    // Why the sign-in ended, in the order of the backend's error strings.
    class PollError final : public LumarokLocalizedError {
    public:
        enum class Kind { network, accessDenied, expired, invalidGrant, invalidRequest, slowDown };

        explicit PollError(Kind kind, std::string detail = {}) : kind_(kind), detail_(std::move(detail)) {}
        static PollError network(std::string detail) { return PollError(Kind::network, std::move(detail)); }
        // The backend's "error" string: "access_denied", "expired_token", "invalid_grant",
        // "invalid_request", "slow_down"; any other text is network with it as detail, cut
        // to LumarokDeviceAuthLimits::errorDetail.
        static PollError fromErrorCode(const std::string& error);

        Kind kind() const { return kind_; }
        // The detail of network; empty for the other cases.
        const std::string& detail() const { return detail_; }

        // "settings.account.lumarok.error.<case>"; network's text carries the detail.
        QString localizationKey() const override;
        std::vector<AppStringCatalog::FormatArgument> arguments() const override;

        friend bool operator==(const PollError& a, const PollError& b)
        {
            return a.kind_ == b.kind_ && a.detail_ == b.detail_;
        }

    private:
        Kind kind_;
        std::string detail_;
    };

    // A running poll. Cancelling it (main thread) stops the loop at its wait and drops an
    // answer still in flight (its request is cut off); no callback runs afterwards.
    class PollHandle {
    public:
        PollHandle() = default;
        void cancel() const;
        // True until the poll ended with a token or an error, or was cancelled.
        bool isRunning() const;

    private:
        friend class LumarokDeviceAuthClient;
        struct State;
        std::weak_ptr<State> state_;
    };

    using SessionHandler = std::function<void(AuthorizationSession)>;
    using TokenHandler = std::function<void(std::string)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Absent collaborators are the production ones: the configured backend address, the
    // shared HTTP session, the main scheduler and the shared runner.
    explicit LumarokDeviceAuthClient(std::string baseURL = vedaziv::LumarokWebConfiguration::baseURL(),
                                     std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                                     Scheduler* scheduler = nullptr, BackgroundRunner* runner = nullptr,
                                     QObject* parent = nullptr);
    ~LumarokDeviceAuthClient() override;

    // Asks for a device code. Errors: a transfer failure unchanged, PollError network
    // "HTTP <status>" for a status outside 2xx ("HTTP -1" for an answer that is not HTTP),
    // the decoder's error for a malformed answer, network "invalid verification_uri_complete"
    // for a verification address that is not https with a host, LumarokDeviceAuthLimitError
    // for a user code or an address past its bound (LumarokDeviceAuthLimits.h).
    TaskHandle startAuthorization(const std::string& deviceLabel, SessionHandler onSession, ErrorHandler onError);

    // Polls until the backend issues the access token: first after the session's interval,
    // then again after each wait; "slow_down" (202) makes every later wait 5 s longer.
    PollHandle pollForAccessToken(const AuthorizationSession& session, TokenHandler onToken, ErrorHandler onError);

    const std::string& baseURL() const { return baseURL_; }

private:
    void pollStep(const std::shared_ptr<PollHandle::State>& state);
    void sendPoll(const std::shared_ptr<PollHandle::State>& state);
    void finishPoll(const std::shared_ptr<PollHandle::State>& state, std::function<void()> report);

    std::string baseURL_;
    std::shared_ptr<const vedaziv::http::Session> session_;
    Scheduler* scheduler_;
    BackgroundRunner* runner_;
    // The polls that run: each lives here until it ends or is cancelled.
    std::set<std::shared_ptr<PollHandle::State>> polls_;
};

} // namespace lumarok

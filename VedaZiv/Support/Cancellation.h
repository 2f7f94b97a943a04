#pragma once

#include <atomic>
#include <memory>

namespace vedaziv {

// A shared cancellation flag. The owner of a piece of work keeps a copy and calls
// cancel(); the blocking code checks isCancelled() (the HTTP client does so while it
// waits, and then fails with a cancellation). A default token is never cancelled.
class CancelToken {
public:
    CancelToken() = default;
    static CancelToken make() { return CancelToken(std::make_shared<std::atomic<bool>>(false)); }

    void cancel() const
    {
        if (flag_)
            flag_->store(true, std::memory_order_release);
    }
    bool isCancelled() const { return flag_ && flag_->load(std::memory_order_acquire); }

private:
    explicit CancelToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

// Thrown by blocking work other than a transfer (a rate-limit wait, a search) that noticed
// its token was cancelled; a cancelled transfer throws http::TransportError of kind
// cancelled instead. isCancellation (VedaZiv/Support/HttpOutcome.h) recognises both.
class CancelledError : public std::exception {
public:
    const char* what() const noexcept override { return "abgebrochen"; }
};

} // namespace vedaziv

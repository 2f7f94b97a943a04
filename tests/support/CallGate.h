#pragma once

// A gate for the fakes of the tests: work that passes it while it is closed waits there
// until the test opens it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "VedaZiv/Support/ThreadCancellation.h"

namespace testsupport {

// Closed, it holds every thread that passes until it is opened again, until the thread's
// cancellation fires, or until its limit (twenty seconds unless the test closes it with
// another), so that code that waits for it on the main thread ends in a failed expectation
// instead of a hung test. A test whose held work has to outlast slow steps (a scene's first
// frame on a busy machine) closes it with a longer limit. The thread that closed it (the
// test's own) is never held: nothing could open the gate while it waits there, so it goes
// on at once, as a held thread goes on at the limit.
class CallGate {
public:
    void close(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        limit_ = limit;
        closer_ = std::this_thread::get_id();
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
            closer_.reset();
        }
        changed_.notify_all();
    }
    // Waits while it is closed; the passing thread's cancellation (a runner's quit) ends
    // the wait as it ends a keychain call's. False when it did not open.
    bool pass()
    {
        const vedaziv::ThreadCancellationWait cancellation([this] {
            { std::lock_guard lock(mutex_); }
            changed_.notify_all();
        });
        std::unique_lock lock(mutex_);
        if (!open_ && closer_ == std::this_thread::get_id())
            return false;
        ++waiting_;
        changed_.notify_all();
        // A wait that ran to its limit lapsed, also when the cancellation had fired by then
        // without waking it: only a wake ends the wait before the limit.
        const auto until = std::chrono::steady_clock::now() + limit_;
        while (!open_ && !vedaziv::isThreadCancelled()) {
            if (changed_.wait_until(lock, until) == std::cv_status::timeout) {
                ++lapsed_;
                break;
            }
        }
        --waiting_;
        return open_;
    }
    // How many threads it holds now.
    int waiting() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
    }
    // How many threads it let go at its limit, neither opened nor woken by their cancellation.
    int lapsed() const
    {
        std::lock_guard lock(mutex_);
        return lapsed_;
    }
    // Waits until it holds at least this many threads (twenty seconds at most); false
    // when they did not come.
    bool waitUntilHolding(int threads)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waiting_ >= threads; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    std::chrono::milliseconds limit_ = std::chrono::seconds(20);
    std::optional<std::thread::id> closer_;
    int waiting_ = 0;
    int lapsed_ = 0;
};

} // namespace testsupport

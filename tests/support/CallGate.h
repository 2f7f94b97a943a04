#pragma once

// A gate for the fakes of the tests: work that passes it while it is closed waits there
// until the test opens it.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "VedaZiv/Support/ThreadCancellation.h"

namespace testsupport {

// Closed, it holds every thread that passes until it is opened again, until the thread's
// cancellation fires, or for twenty seconds at most, so that code that waits for it on the main thread ends in a failed
// expectation instead of a hung test.
class CallGate {
public:
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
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
        ++waiting_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_ || vedaziv::isThreadCancelled(); });
        --waiting_;
        return open_;
    }
    // How many threads it holds now.
    int waiting() const
    {
        std::lock_guard lock(mutex_);
        return waiting_;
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
    int waiting_ = 0;
};

} // namespace testsupport

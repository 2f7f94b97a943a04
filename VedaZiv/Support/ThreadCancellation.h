#pragma once

// A cancellation for all that one thread does, besides the token each piece of work is
// given: a thread pool that ends sets its own on its threads, so that every blocking
// transfer running there stops as cancelled and every later one fails at once, without
// a request. The HTTP client checks it together with the transfer's own token.

#include <functional>
#include <memory>

#include "VedaZiv/Support/Cancellation.h"

namespace vedaziv {

// While it lives, `token` is the current thread's cancellation; the one before comes back
// when it goes.
class ThreadCancellationScope {
public:
    explicit ThreadCancellationScope(CancelToken token);
    ~ThreadCancellationScope();
    ThreadCancellationScope(const ThreadCancellationScope&) = delete;
    ThreadCancellationScope& operator=(const ThreadCancellationScope&) = delete;

private:
    CancelToken previous_;
};

// Whether the current thread's cancellation has fired (false without one).
bool isThreadCancelled();

// A wait of the current thread that no token is handed to (a keychain call that waits
// for the user to unlock the keyring): while it lives, `wake` ends the wait when the
// thread's cancellation fires through cancelAndWakeWaits, or at once when it has fired
// already. `wake` may run more than once and on any thread, never after the wait is gone.
class ThreadCancellationWait {
public:
    explicit ThreadCancellationWait(std::function<void()> wake);
    ~ThreadCancellationWait();
    ThreadCancellationWait(const ThreadCancellationWait&) = delete;
    ThreadCancellationWait& operator=(const ThreadCancellationWait&) = delete;

    // Its record among all threads' waits.
    struct Entry;

private:
    std::unique_ptr<Entry> entry_;
};

// Fires the token, then wakes every wait whose thread's cancellation has fired.
void cancelAndWakeWaits(const CancelToken& token);

} // namespace vedaziv

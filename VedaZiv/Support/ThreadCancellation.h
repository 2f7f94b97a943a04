#pragma once

// A cancellation for all that one thread does, besides the token each piece of work is
// given: a thread pool that ends sets its own on its threads, so that every blocking
// transfer running there stops as cancelled and every later one fails at once, without
// a request. The HTTP client checks it together with the transfer's own token.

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

} // namespace vedaziv

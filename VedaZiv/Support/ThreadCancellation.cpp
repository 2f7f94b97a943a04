#include "VedaZiv/Support/ThreadCancellation.h"

#include <list>
#include <mutex>
#include <utility>

namespace vedaziv {

namespace {

thread_local CancelToken currentThreadToken;

} // namespace

struct ThreadCancellationWait::Entry {
    CancelToken token;
    std::function<void()> wake;
};

namespace {

// The waits of all threads; a wake runs under the lock, so none runs after its wait is gone.
struct Waits {
    std::mutex mutex;
    std::list<ThreadCancellationWait::Entry*> entries;
};

Waits& waits()
{
    static Waits value;
    return value;
}

} // namespace

ThreadCancellationScope::ThreadCancellationScope(CancelToken token)
    : previous_(std::exchange(currentThreadToken, std::move(token)))
{
}

ThreadCancellationScope::~ThreadCancellationScope()
{
    currentThreadToken = std::move(previous_);
}

bool isThreadCancelled()
{
    return currentThreadToken.isCancelled();
}

ThreadCancellationWait::ThreadCancellationWait(std::function<void()> wake)
    : entry_(std::make_unique<Entry>(Entry{currentThreadToken, std::move(wake)}))
{
    {
        std::lock_guard lock(waits().mutex);
        waits().entries.push_back(entry_.get());
    }
    // Fired before the wait began: no firing will come to wake it.
    if (entry_->token.isCancelled())
        entry_->wake();
}

ThreadCancellationWait::~ThreadCancellationWait()
{
    std::lock_guard lock(waits().mutex);
    waits().entries.remove(entry_.get());
}

void cancelAndWakeWaits(const CancelToken& token)
{
    token.cancel();
    std::lock_guard lock(waits().mutex);
    for (auto* entry : waits().entries)
        if (entry->token.isCancelled())
            entry->wake();
}

} // namespace vedaziv

#include "VedaZiv/Support/ThreadCancellation.h"

#include <utility>

namespace vedaziv {

namespace {

thread_local CancelToken currentThreadToken;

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

} // namespace vedaziv

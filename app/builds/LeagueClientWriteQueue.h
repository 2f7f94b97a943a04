#pragma once

// Every write into the League client (item sets, rune pages) goes through one queue of
// the application: one job at a time, in the order they were queued, each on the
// BackgroundRunner. A write reads the client's item-set collection, changes it and writes
// it back, so two writes at once would lose one's sets; in this queue the second reads
// what the first wrote.
//
//   queue.enqueue([&sdk](const vedaziv::CancelToken& cancel) { return apply(builds, sdk, cancel); },
//                 [](int count) { ... },                    // main thread
//                 [](std::exception_ptr error) { ... });    // main thread
//
// A queued job always runs and its outcome always reaches its callbacks (callers guard
// their own lifetime, with a QPointer); only destroying the queue drops the jobs still
// waiting and cancels the one running. Main thread.

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QObject>

#include "VedaZiv/Support/Cancellation.h"
#include "app/core/async/BackgroundRunner.h"

namespace lumarok {

class LeagueClientWriteQueue final : public QObject {
    Q_OBJECT

public:
    explicit LeagueClientWriteQueue(BackgroundRunner& runner = BackgroundRunner::shared(), QObject* parent = nullptr);
    ~LeagueClientWriteQueue() override;

    // Queues a blocking job (given the CancelToken, or nothing); it starts when every job
    // queued before it has delivered its outcome.
    template <class Work, class OnValue, class OnError>
    void enqueue(Work work, OnValue onValue, OnError onError);

    // A job is running or waiting.
    bool isBusy() const { return running_.has_value(); }
    // Jobs queued behind the running one.
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    // Runs on the pool and returns what is to happen on the main thread.
    using Job = std::function<std::function<void()>(const vedaziv::CancelToken&)>;

    void push(Job job);
    void startNext();

    BackgroundRunner& runner_;
    std::deque<Job> waiting_;
    std::optional<TaskHandle> running_;
};

template <class Work, class OnValue, class OnError>
void LeagueClientWriteQueue::enqueue(Work work, OnValue onValue, OnError onError)
{
    push([work = std::move(work), onValue = std::move(onValue),
          onError = std::move(onError)](const vedaziv::CancelToken& cancel) mutable -> std::function<void()> {
        try {
            if constexpr (std::is_invocable_v<Work&, const vedaziv::CancelToken&>) {
                using Value = decltype(work(cancel));
                if constexpr (std::is_void_v<Value>) {
                    work(cancel);
                    return [onValue] { onValue(); };
                } else {
                    return [onValue, value = work(cancel)]() mutable { onValue(std::move(value)); };
                }
            } else {
                using Value = decltype(work());
                if constexpr (std::is_void_v<Value>) {
                    work();
                    return [onValue] { onValue(); };
                } else {
                    return [onValue, value = work()]() mutable { onValue(std::move(value)); };
                }
            }
        } catch (...) {
            return [onError, error = std::current_exception()] { onError(error); };
        }
    });
}

} // namespace lumarok

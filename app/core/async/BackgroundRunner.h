#pragma once

// Runs blocking library calls off the main thread and delivers their outcome back on it.
//
//   handle_ = BackgroundRunner::shared().run(this,
//       [](const vedaziv::CancelToken& cancel) { return client.fetch(cancel); },
//       [this](Value value) { ... },              // main thread
//       [this](std::exception_ptr error) { ... }); // main thread
//
// The outcome reaches the callbacks only while the owner QObject still exists and the
// handle was not cancelled. Cancelling also fires the token the work receives, so a
// blocking HTTP request stops early.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include "VedaZiv/Support/Cancellation.h"

namespace lumarok {

class TaskHandle {
public:
    TaskHandle() = default;

    void cancel() const
    {
        if (state_)
            state_->token.cancel();
    }
    bool isCancelled() const { return state_ && state_->token.isCancelled(); }
    // True from the start of the work until its outcome was delivered or dropped.
    bool isRunning() const { return state_ && !state_->finished.load(); }

private:
    friend class BackgroundRunner;
    struct State {
        vedaziv::CancelToken token = vedaziv::CancelToken::make();
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<State> state_;
};

class BackgroundRunner final : public QObject {
    Q_OBJECT
public:
    // Every loop of the application at once (hub presence, the two health probes, game
    // presence, keep-on-top, champion select, jungle vision) and one more: I/O waits, not
    // cores, decide the number. More work waits its turn; a loop whose previous run is
    // still in flight skips its tick.
    static constexpr int defaultMaxThreads = 8;

    // maxThreads bounds the blocking calls in flight at once.
    explicit BackgroundRunner(int maxThreads = defaultMaxThreads, QObject* parent = nullptr);
    ~BackgroundRunner() override;

    // The application's runner, owned by the application object (created on first use).
    static BackgroundRunner& shared();

    template <class Work, class OnValue, class OnError>
    TaskHandle run(QObject* owner, Work work, OnValue onValue, OnError onError);

    template <class Work, class OnValue>
    TaskHandle run(QObject* owner, Work work, OnValue onValue)
    {
        return run(owner, std::move(work), std::move(onValue), [](std::exception_ptr) {});
    }

    // Blocks until every started piece of work returned (their outcomes are then
    // waiting in the main thread's event queue). For tests and shutdown.
    void waitForDone();

private:
    friend class BackgroundLane;

    // The piece of work for the pool and the handle that watches it.
    template <class Work, class OnValue, class OnError>
    std::pair<TaskHandle, std::function<void()>> makeJob(QObject* owner, Work work, OnValue onValue, OnError onError);

    void startOnPool(std::function<void()> job);
    void deliver(std::function<void()> delivery);

    QThreadPool pool_;
};

// Work that must not overlap and must keep its order (the reads and writes of one secret
// item): each piece runs on the runner's pool once the one handed in before it has
// returned. Outcomes reach the main thread in the same order. The lane may go before
// its work: what was handed in still runs.
class BackgroundLane {
public:
    explicit BackgroundLane(BackgroundRunner& runner);

    template <class Work, class OnValue, class OnError>
    TaskHandle run(QObject* owner, Work work, OnValue onValue, OnError onError)
    {
        auto [handle, job] = runner_.makeJob(owner, std::move(work), std::move(onValue), std::move(onError));
        enqueue(std::move(job));
        return handle;
    }

    template <class Work, class OnValue>
    TaskHandle run(QObject* owner, Work work, OnValue onValue)
    {
        return run(owner, std::move(work), std::move(onValue), [](std::exception_ptr) {});
    }

private:
    struct Queue;
    void enqueue(std::function<void()> job);

    BackgroundRunner& runner_;
    std::shared_ptr<Queue> queue_;
};

template <class Work, class OnValue, class OnError>
TaskHandle BackgroundRunner::run(QObject* owner, Work work, OnValue onValue, OnError onError)
{
    auto [handle, job] = makeJob(owner, std::move(work), std::move(onValue), std::move(onError));
    startOnPool(std::move(job));
    return handle;
}

template <class Work, class OnValue, class OnError>
std::pair<TaskHandle, std::function<void()>> BackgroundRunner::makeJob(QObject* owner, Work work, OnValue onValue,
                                                                       OnError onError)
{
    TaskHandle handle;
    handle.state_ = std::make_shared<TaskHandle::State>();
    auto state = handle.state_;
    QPointer<QObject> guard(owner);

    auto invoke = [work = std::move(work), token = state->token]() mutable {
        if constexpr (std::is_invocable_v<Work&, const vedaziv::CancelToken&>)
            return work(token);
        else
            return work();
    };
    using Value = decltype(invoke());

    std::function<void()> job = [this, state, guard, invoke = std::move(invoke), onValue = std::move(onValue),
                                 onError = std::move(onError)]() mutable {
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<Value>, int, Value>> value;
        try {
            if constexpr (std::is_void_v<Value>) {
                invoke();
                value.emplace(0);
            } else {
                value.emplace(invoke());
            }
        } catch (...) {
            error = std::current_exception();
        }
        deliver([state, guard, value = std::move(value), error, onValue = std::move(onValue),
                 onError = std::move(onError)]() mutable {
            state->finished.store(true);
            if (guard.isNull() || state->token.isCancelled())
                return;
            if (error) {
                onError(error);
            } else if constexpr (std::is_void_v<Value>) {
                onValue();
            } else {
                onValue(std::move(*value));
            }
        });
    };
    return {handle, std::move(job)};
}

} // namespace lumarok

#include "app/core/async/BackgroundRunner.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include <QCoreApplication>
#include <QMetaObject>

#include "VedaZiv/Support/ThreadCancellation.h"

namespace lumarok {

namespace {

// Each runner's quit: a token that every piece of its work runs under as its thread's
// cancellation (ThreadCancellationScope), fired when the runner quits, so that blocking
// requests of its work, held or later, end at once.
class QuitTokens {
public:
    static QuitTokens& instance()
    {
        static QuitTokens tokens;
        return tokens;
    }
    void add(const BackgroundRunner* runner)
    {
        std::lock_guard lock(mutex_);
        tokens_.emplace(runner, vedaziv::CancelToken::make());
    }
    void remove(const BackgroundRunner* runner)
    {
        std::lock_guard lock(mutex_);
        tokens_.erase(runner);
    }
    vedaziv::CancelToken of(const BackgroundRunner* runner) const
    {
        std::lock_guard lock(mutex_);
        const auto it = tokens_.find(runner);
        return it == tokens_.end() ? vedaziv::CancelToken() : it->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<const BackgroundRunner*, vedaziv::CancelToken> tokens_;
};

// The runner quits: its work's requests end, nothing further is sent, and its work's
// waits without a token (a keychain call waiting for the user) end too.
void quit(const BackgroundRunner* runner)
{
    vedaziv::cancelAndWakeWaits(QuitTokens::instance().of(runner));
}

} // namespace

BackgroundRunner::BackgroundRunner(int maxThreads, QObject* parent) : QObject(parent)
{
    QuitTokens::instance().add(this);
    pool_.setMaxThreadCount(maxThreads);
    // Threads that sat idle for a while are let go; a poll loop (at most 2 s apart) keeps
    // its thread warm.
    pool_.setExpiryTimeout(10'000);
}

BackgroundRunner::~BackgroundRunner()
{
    // Quit: the work still running stops waiting on its peers, so the wait is short.
    quit(this);
    pool_.waitForDone();
    QuitTokens::instance().remove(this);
}

BackgroundRunner& BackgroundRunner::shared()
{
    static QPointer<BackgroundRunner> instance;
    if (!instance) {
        instance = new BackgroundRunner(defaultMaxThreads, QCoreApplication::instance());
        // Quitting ends the work's requests before the objects that await them go.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            const BackgroundRunner* runner = instance;
            connect(application, &QCoreApplication::aboutToQuit, instance, [runner] { quit(runner); });
        }
    }
    return *instance;
}

void BackgroundRunner::waitForDone()
{
    pool_.waitForDone();
}

void BackgroundRunner::startOnPool(std::function<void()> job)
{
    pool_.start([quitToken = QuitTokens::instance().of(this), job = std::move(job)] {
        const vedaziv::ThreadCancellationScope scope(quitToken);
        job();
    });
}

void BackgroundRunner::deliver(std::function<void()> delivery)
{
    // Queued onto the thread of this runner (the main thread); dropped if the runner is gone.
    QMetaObject::invokeMethod(this, std::move(delivery), Qt::QueuedConnection);
}

struct BackgroundLane::Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> pending;
    bool draining = false;
};

BackgroundLane::BackgroundLane(BackgroundRunner& runner) : runner_(runner), queue_(std::make_shared<Queue>()) {}

void BackgroundLane::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(queue_->mutex);
        queue_->pending.push_back(std::move(job));
        if (std::exchange(queue_->draining, true))
            return; // the running drain takes it
    }
    // One drain at a time runs the pieces in order, until none is left.
    runner_.startOnPool([queue = queue_] {
        for (;;) {
            std::function<void()> next;
            {
                std::lock_guard lock(queue->mutex);
                if (queue->pending.empty()) {
                    queue->draining = false;
                    return;
                }
                next = std::move(queue->pending.front());
                queue->pending.pop_front();
            }
            next();
        }
    });
}

} // namespace lumarok

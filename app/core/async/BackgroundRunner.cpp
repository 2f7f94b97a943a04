#include "app/core/async/BackgroundRunner.h"

#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QMetaObject>

namespace lumarok {

BackgroundRunner::BackgroundRunner(int maxThreads, QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(maxThreads);
    // Threads that sat idle for a while are let go; a poll loop (at most 2 s apart) keeps
    // its thread warm.
    pool_.setExpiryTimeout(10'000);
}

BackgroundRunner::~BackgroundRunner()
{
    pool_.waitForDone();
}

BackgroundRunner& BackgroundRunner::shared()
{
    static QPointer<BackgroundRunner> instance;
    if (!instance)
        instance = new BackgroundRunner(defaultMaxThreads, QCoreApplication::instance());
    return *instance;
}

void BackgroundRunner::waitForDone()
{
    pool_.waitForDone();
}

void BackgroundRunner::startOnPool(std::function<void()> job)
{
    pool_.start(std::move(job));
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

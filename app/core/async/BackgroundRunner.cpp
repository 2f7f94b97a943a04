#include "app/core/async/BackgroundRunner.h"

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

} // namespace lumarok

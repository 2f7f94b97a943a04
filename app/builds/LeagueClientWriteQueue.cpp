/*
 * Runs queued jobs one after another: `push` starts a job when none is running, and each outcome
 * calls `startNext` for the following one.
 */
#include "app/builds/LeagueClientWriteQueue.h"

namespace lumarok {

LeagueClientWriteQueue::LeagueClientWriteQueue(BackgroundRunner& runner, QObject* parent)
    : QObject(parent)
    , runner_(runner)
{
}

LeagueClientWriteQueue::~LeagueClientWriteQueue()
{
    if (running_)
        running_->cancel();
}

void LeagueClientWriteQueue::push(Job job)
{
    waiting_.push_back(std::move(job));
    if (!running_)
        startNext();
}

void LeagueClientWriteQueue::startNext()
{
    if (waiting_.empty()) {
        running_.reset();
        return;
    }
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = runner_.run(
        this, [job = std::move(job)](const vedaziv::CancelToken& cancel) { return job(cancel); },
        [this](std::function<void()> deliver) {
            // `running_` is still set here, so a job that the callback enqueues waits behind the
            // others instead of starting at once.
            deliver();
            startNext();
        },
        [this](std::exception_ptr) {
            // Jobs catch their own errors; nothing else can fail here.
            startNext();
        });
}

} // namespace lumarok

#pragma once

#include <map>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "app/core/async/Scheduler.h"

namespace lumarok {

// Timers on the thread that owns the scheduler (the main thread in the application).
class QtScheduler final : public Scheduler {
public:
    QtScheduler() = default;
    ~QtScheduler() override;

    TimePoint now() const override;
    WallTime wallNow() const override;

protected:
    std::uint64_t start(Duration delay, bool repeating, std::function<void()> action) override;
    void stop(std::uint64_t id) override;
    bool isScheduled(std::uint64_t id) const override;

private:
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, QPointer<QTimer>> timers_;
};

} // namespace lumarok

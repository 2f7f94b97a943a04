#pragma once

// The one second beat of the overlay canvas: every countdown (objective timers, minimap
// badges) is recomputed on its tick, each model reading the game clock once per tick.
// Runs on the Scheduler, so tests drive it with virtual time.

#include <QObject>

#include "app/core/async/Scheduler.h"

namespace lumarok {

class OverlayClock final : public QObject {
    Q_OBJECT

public:
    static constexpr Scheduler::Duration interval{1000};

    // Ticks every second from now on (the application's scheduler by default).
    explicit OverlayClock(Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    // Starts over on another scheduler.
    void setScheduler(Scheduler& scheduler);

signals:
    void ticked();

private:
    ScheduledTimer timer_;
};

} // namespace lumarok

#pragma once

// Tells the overlay whether a game is running: every 2 s the game's process is asked of
// the shared game lookup (GameProcessLookup); when there is none, the game's Live Client is
// asked whether it answers. Presence is gained at once and lost only after three failed
// Live Client probes in a row.
//
// Threads: the monitor lives on the main thread. The game lookup and the Live Client
// probe block, so both run on the BackgroundRunner, one of each in flight
// (a tick that finds a read still running is skipped). The first report therefore comes
// when the first read answers, not before start() returns.

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/Scheduler.h"
#include "app/game/GameProcessLookup.h"
#include "app/platform/RunningApplications.h"

namespace vedaziv {
class RiotGameSDKProtocol;
}

namespace lumarok {

class GameProcessMonitorProtocol {
public:
    using PresenceChanged = std::function<void(bool)>;
    virtual ~GameProcessMonitorProtocol() = default;
    virtual const PresenceChanged& onGamePresenceChanged() const = 0;
    // Told each new presence, on the main thread.
    virtual void setOnGamePresenceChanged(PresenceChanged callback) = 0;
    // Runs one tick at once, then every 2 s; does nothing while started.
    virtual void start() = 0;
    // Ends the ticks; the presence keeps its value, and a probe in flight still reports.
    virtual void stop() = 0;
    virtual bool isGameRunning() const = 0;
};

class GameProcessMonitor final : public QObject, public GameProcessMonitorProtocol {
    Q_OBJECT
    Q_PROPERTY(bool isGameRunning READ isGameRunning NOTIFY isGameRunningChanged)

public:
    static constexpr Scheduler::Duration tickInterval{2000};
    static constexpr std::int64_t absentProbesBeforeLoss = 3;

    struct Collaborators {
        // A lookup of its own over these applications when no lookup is handed in.
        std::shared_ptr<const RunningApplicationList> applications;
        const vedaziv::RiotGameSDKProtocol* sdk = nullptr;          // the shared facade by default
        Scheduler* scheduler = nullptr;                             // Scheduler::main() by default
        BackgroundRunner* runner = nullptr;                         // BackgroundRunner::shared() by default
        std::shared_ptr<GameProcessLookup> gameLookup;              // GameProcessLookup::choose
    };

    // Starts nothing.
    explicit GameProcessMonitor(Collaborators collaborators, QObject* parent = nullptr);
    // Over the system's process table, the shared facade, scheduler and runner.
    GameProcessMonitor();
    ~GameProcessMonitor() override;

    const PresenceChanged& onGamePresenceChanged() const override { return onGamePresenceChanged_; }
    void setOnGamePresenceChanged(PresenceChanged callback) override { onGamePresenceChanged_ = std::move(callback); }
    void start() override;
    void stop() override;
    bool isGameRunning() const override { return isGameRunning_; }

    bool isStarted() const { return timer_.isActive(); }
    bool isReadingApplications() const { return isScanning_; }
    bool isProbingLiveClient() const { return isProbingLiveClient_; }
    std::int64_t consecutiveAbsentTicks() const { return consecutiveAbsentTicks_; }

signals:
    void isGameRunningChanged();

private:
    void tick();
    void scanned(bool gameClientFound);
    void probed(bool reachable);
    void setGameRunning(bool running);

    std::shared_ptr<GameProcessLookup> gameLookup_;
    const vedaziv::RiotGameSDKProtocol& sdk_;
    Scheduler& scheduler_;
    BackgroundRunner& runner_;

    PresenceChanged onGamePresenceChanged_;
    bool isGameRunning_ = false;
    ScheduledTimer timer_;
    bool isScanning_ = false;
    bool isProbingLiveClient_ = false;
    std::int64_t consecutiveAbsentTicks_ = 0;
};

} // namespace lumarok

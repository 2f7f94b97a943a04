/*
 * Checks for a running game in two stages on a timer. tick() searches for the process in the
 * background, scanned() takes the answer and starts a Live Client probe when there is no process,
 * and probed() counts the failures. A success in either stage resets that count, and both stages
 * end in setGameRunning(), which reports changes only.
 */
#include "app/overlay/GameProcessMonitor.h"

#include <QPointer>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/log/LumarokFileLog.h"

namespace lumarok {

// The sdk, scheduler and runner are kept as references, so those handed in must outlive the
// monitor.
GameProcessMonitor::GameProcessMonitor(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , gameLookup_(GameProcessLookup::choose(std::move(collaborators.gameLookup), std::move(collaborators.applications)))
    , sdk_(collaborators.sdk ? *collaborators.sdk : vedaziv::RiotGameSDK::shared())
    , scheduler_(collaborators.scheduler ? *collaborators.scheduler : Scheduler::main())
    , runner_(collaborators.runner ? *collaborators.runner : BackgroundRunner::shared())
{
}

GameProcessMonitor::GameProcessMonitor()
    : GameProcessMonitor(Collaborators{})
{
}

GameProcessMonitor::~GameProcessMonitor() = default;

void GameProcessMonitor::start()
{
    if (timer_.isActive())
        return;
    tick();
    QPointer<GameProcessMonitor> self(this);
    timer_ = scheduler_.every(tickInterval, [self] {
        if (self)
            self->tick();
    });
}

void GameProcessMonitor::stop()
{
    timer_.cancel();
}

void GameProcessMonitor::tick()
{
    if (isScanning_)
        return;
    isScanning_ = true;
    // The job holds its own share of the lookup and a time taken here, so it does not touch the
    // monitor from the background thread.
    auto lookup = gameLookup_;
    runner_.run(
        this, [lookup, now = scheduler_.now()] { return lookup->gameProcess(now).has_value(); },
        [this](bool found) {
            // Cleared on failure as well: left set, it would make every later tick return early.
            isScanning_ = false;
            scanned(found);
        },
        [this](std::exception_ptr) {
            // An unreadable process table finds no game client.
            isScanning_ = false;
            scanned(false);
        });
}

void GameProcessMonitor::scanned(bool gameClientFound)
{
    if (gameClientFound) {
        consecutiveAbsentTicks_ = 0;
        setGameRunning(true);
        return;
    }
    // Absences are counted per finished probe, so a probe slower than the tick interval counts
    // once.
    if (isProbingLiveClient_)
        return;
    isProbingLiveClient_ = true;
    const vedaziv::RiotGameSDKProtocol* sdk = &sdk_;
    runner_.run(
        this, [sdk](const vedaziv::CancelToken& cancel) { return sdk->isLiveClientAvailable(cancel); },
        [this](bool reachable) { probed(reachable); }, [this](std::exception_ptr) { probed(false); });
}

void GameProcessMonitor::probed(bool reachable)
{
    isProbingLiveClient_ = false;
    if (reachable) {
        consecutiveAbsentTicks_ = 0;
        setGameRunning(true);
        return;
    }
    ++consecutiveAbsentTicks_;
    // Failures one and two keep the presence and the third ends it; a success in between starts
    // again from 0.
    if (consecutiveAbsentTicks_ >= absentProbesBeforeLoss)
        setGameRunning(false);
}

void GameProcessMonitor::setGameRunning(bool running)
{
    if (running == isGameRunning_)
        return;
    if (!running && consecutiveAbsentTicks_ < absentProbesBeforeLoss)
        return;
    // Set before the signal and the callback, so a listener that reads isGameRunning() gets the
    // new value.
    isGameRunning_ = running;
    vedaziv::log::logger("quillmore.Lumarok", "Module_GameMonitor")->info("Ingame-Presenz erkannt: {}", running ? 1 : 0);
    LumarokFileLog::info(running ? LumarokLogCode::gamePresenceOn : LumarokLogCode::gamePresenceOff,
                         LumarokLogModule::gameMonitor);
    emit isGameRunningChanged();
    if (onGamePresenceChanged_)
        onGamePresenceChanged_(running);
}

} // namespace lumarok

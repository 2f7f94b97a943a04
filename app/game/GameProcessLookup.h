#pragma once

// The game's process for every reader that asks for it (the overlay's keep-on-top tick,
// the game process monitor, the hub's presence poll, jungle vision's capture): one look at
// the process table serves them all.
//
// - While no game is known, the whole table is scanned at most once every scanInterval;
//   a reader asking sooner gets the answer of the last scan.
// - A known game process is confirmed on every ask through its own entry in the table
//   (it still exists and is still the game), so a game's end is seen at the next tick of
//   each reader. A reader that finds it gone scans the table afresh, even within
//   scanInterval of the last scan.
//
// Each reader keeps its own tick and passes its scheduler's time of that tick.
//
// Threads: gameProcess blocks on the process table and is called on the BackgroundRunner,
// never on the main thread; concurrent callers wait for one another, so one scan serves
// those who asked while it ran.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "app/core/async/Scheduler.h"
#include "app/platform/RunningApplications.h"

namespace lumarok {

class GameProcessLookup {
public:
    static constexpr Scheduler::Duration scanInterval{2000};

    explicit GameProcessLookup(std::shared_ptr<const RunningApplicationList> applications);

    // The process id of the running game client, or none. `now` is the asking reader's
    // scheduler time. Throws when the process table cannot be listed.
    std::optional<std::int32_t> gameProcess(Scheduler::TimePoint now);

    // Scans of the whole table so far.
    std::uint64_t fullScans() const { return fullScans_.load(); }

    // The application's lookup over the system's process table.
    static std::shared_ptr<GameProcessLookup> shared();
    // A reader's lookup: the one handed in; else one of its own over the applications
    // handed in (tests); else the shared one.
    static std::shared_ptr<GameProcessLookup> choose(std::shared_ptr<GameProcessLookup> given,
                                                     std::shared_ptr<const RunningApplicationList> applications);

private:
    std::optional<std::int32_t> scan(Scheduler::TimePoint now);

    std::shared_ptr<const RunningApplicationList> applications_;
    std::mutex mutex_;
    std::optional<std::int32_t> known_;
    std::optional<Scheduler::TimePoint> lastScan_;
    std::atomic<std::uint64_t> fullScans_{0};
};

} // namespace lumarok

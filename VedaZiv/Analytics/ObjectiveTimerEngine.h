#pragma once

// Respawn timers of the neutral objectives and inhibitors, built from the kill events of
// the Live Client feed, and the fixed spawn tables of the objectives and jungle camps.
// Everything works on game seconds passed in by the caller; nothing reads a clock.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "VedaZiv/Analytics/JungleCamp.h"
#include "VedaZiv/LiveClient/LiveClientEvent.h"

namespace vedaziv {

struct ObjectiveTimer;

// The objectives that get a respawn timer after a kill.
class ObjectiveKind {
public:
    enum Value : std::uint8_t { dragon, baron, herald, inhibitor };

    constexpr ObjectiveKind(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<ObjectiveKind, 4>& allCases();
    // "dragon", "baron", "herald", "inhibitor".
    std::string_view rawValue() const;
    static std::optional<ObjectiveKind> fromRawValue(std::string_view text);

    // "DragonKill", "BaronKill", "HeraldKill", "InhibKilled", compared case-sensitively.
    static std::optional<ObjectiveKind> fromEventName(std::string_view eventName);
    std::string_view eventName() const;
    // Seconds from the kill until the objective is back.
    double respawnDelaySeconds() const;

private:
    Value value_;
};

// The neutral objectives with a fixed first spawn, in the order the overlay lists them.
class NeutralObjectiveSpawn {
public:
    enum Value : std::uint8_t { dragon, voidgrubs, herald, baron };

    constexpr NeutralObjectiveSpawn(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<NeutralObjectiveSpawn, 4>& allCases();
    // The case name, which is also the identity.
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    static std::optional<NeutralObjectiveSpawn> fromRawValue(std::string_view text);

    // Game time of the first spawn.
    double firstSpawnSeconds() const;
    // The kind whose timers stand for this objective after its first kill; the void grubs
    // have none.
    std::optional<ObjectiveKind> objectiveKind() const;

    // Not yet spawned: the game time is before the first spawn and no timer of the
    // objective's kind is running.
    bool awaitsFirstSpawn(double gameTime, const std::vector<ObjectiveTimer>& runningTimers) const;
    // The objectives that await their first spawn, in list order.
    static std::vector<NeutralObjectiveSpawn> awaitingFirstSpawn(double gameTime,
                                                                 const std::vector<ObjectiveTimer>& runningTimers);

private:
    Value value_;
};

// One running respawn timer.
struct ObjectiveTimer {
    // Within this many seconds of its respawn a timer counts as soon.
    static constexpr double soonThresholdSeconds = 30;

    // "dragon", "baron", "herald", "inhibitor" or "inhibitor:" + the inhibitor's name.
    std::string id;
    ObjectiveKind kind = ObjectiveKind::dragon;
    double respawnAt = 0; // game seconds

    // Seconds until the respawn, never below 0.
    double remainingSeconds(double gameTime) const;
    bool isAvailable(double gameTime) const;
    // More than 0 and at most 30 seconds left.
    bool isSoon(double gameTime) const;

    friend bool operator==(const ObjectiveTimer&, const ObjectiveTimer&) = default;
};

// Folds the complete event list of every tick into one timer per objective (one per
// named inhibitor). Events are remembered until reset, so a list sent again and again
// never restarts a timer. Main thread only.
class ObjectiveTimerEngine {
public:
    ObjectiveTimerEngine() = default;

    // Accepts the kill events not seen before and returns the timers still running at
    // the game time, earliest respawn first.
    std::vector<ObjectiveTimer> ingest(const std::vector<LiveClientEvent>& events, double gameTime);
    // Forgets every event and timer.
    void reset();

    const std::unordered_set<std::string>& processedEventKeys() const { return processedEventKeys_; }
    const std::map<std::string, ObjectiveTimer>& timersByKey() const { return timersByKey_; }

private:
    std::unordered_set<std::string> processedEventKeys_;
    std::map<std::string, ObjectiveTimer> timersByKey_;
};

} // namespace vedaziv

template <>
struct std::hash<vedaziv::ObjectiveKind> {
    std::size_t operator()(vedaziv::ObjectiveKind kind) const noexcept { return static_cast<std::size_t>(kind); }
};
template <>
struct std::hash<vedaziv::NeutralObjectiveSpawn> {
    std::size_t operator()(vedaziv::NeutralObjectiveSpawn spawn) const noexcept
    {
        return static_cast<std::size_t>(spawn);
    }
};

/*
 * Turns kill events into respawn timers and works out which objectives still await their first
 * spawn. ingest maps an event name to a kind, drops events whose key was seen before, and stores
 * kill time plus respawn delay under a timer key. The list it returns has the form that the
 * first-spawn queries take as their running timers. Seen keys and timers are kept until reset, so
 * without a reset between games a new event that repeats an old id would be ignored.
 */
#include "VedaZiv/Analytics/ObjectiveTimerEngine.h"

#include <algorithm>

#include "VedaZiv/Support/NumberFormat.h"

namespace vedaziv {

namespace {

template <class Enum, std::size_t N>
std::optional<Enum> caseWithRawValue(const std::array<Enum, N>& cases, std::string_view text)
{
    for (Enum value : cases) {
        if (value.rawValue() == text)
            return value;
    }
    return std::nullopt;
}

// Remembers an event by its id, or by name, time to the millisecond and inhibitor name
// when the game sent no id.
std::string deduplicationKey(const LiveClientEvent& event)
{
    // The "id:" and "ev:" prefixes keep the two key forms from colliding in the shared set.
    if (event.eventID)
        return "id:" + std::to_string(*event.eventID);
    // Name and time are dereferenced unchecked, so both must be present; ingest skips events
    // lacking either before it asks for a key.
    return "ev:" + *event.eventName + ":" + numfmt::threeDecimals(*event.eventTime) + ":"
        + event.inhibKilled.value_or("");
}

std::string timerKey(ObjectiveKind kind, const LiveClientEvent& event)
{
    // Named inhibitors get a key each, so several can count down side by side. Without a name they
    // share the key "inhibitor", and a later kill replaces the earlier timer.
    if (kind == ObjectiveKind::inhibitor && event.inhibKilled && !event.inhibKilled->empty())
        return "inhibitor:" + *event.inhibKilled;
    return std::string(kind.rawValue());
}

} // namespace

// MARK: ObjectiveKind

const std::array<ObjectiveKind, 4>& ObjectiveKind::allCases()
{
    static const std::array<ObjectiveKind, 4> cases{dragon, baron, herald, inhibitor};
    return cases;
}

std::string_view ObjectiveKind::rawValue() const
{
    static constexpr std::array<std::string_view, 4> names{"dragon", "baron", "herald", "inhibitor"};
    return names[value_];
}

std::optional<ObjectiveKind> ObjectiveKind::fromRawValue(std::string_view text)
{
    return caseWithRawValue(allCases(), text);
}

std::string_view ObjectiveKind::eventName() const
{
    static constexpr std::array<std::string_view, 4> names{"DragonKill", "BaronKill", "HeraldKill", "InhibKilled"};
    return names[value_];
}

std::optional<ObjectiveKind> ObjectiveKind::fromEventName(std::string_view eventName)
{
    for (ObjectiveKind kind : allCases()) {
        if (kind.eventName() == eventName)
            return kind;
    }
    return std::nullopt;
}

double ObjectiveKind::respawnDelaySeconds() const
{
    // Indexed by Value, so the order is dragon, baron, herald, inhibitor. A dragon killed at 400
    // is back at 700.
    static constexpr std::array<double, 4> delays{300, 360, 360, 300};
    return delays[value_];
}

// MARK: NeutralObjectiveSpawn

const std::array<NeutralObjectiveSpawn, 4>& NeutralObjectiveSpawn::allCases()
{
    static const std::array<NeutralObjectiveSpawn, 4> cases{dragon, voidgrubs, herald, baron};
    return cases;
}

std::string_view NeutralObjectiveSpawn::rawValue() const
{
    static constexpr std::array<std::string_view, 4> names{"dragon", "voidgrubs", "herald", "baron"};
    return names[value_];
}

std::optional<NeutralObjectiveSpawn> NeutralObjectiveSpawn::fromRawValue(std::string_view text)
{
    return caseWithRawValue(allCases(), text);
}

double NeutralObjectiveSpawn::firstSpawnSeconds() const
{
    // This enum has its own order: dragon, voidgrubs, herald, baron. The tables of ObjectiveKind
    // can't be reused by index.
    static constexpr std::array<double, 4> seconds{300, 480, 900, 1200};
    return seconds[value_];
}

std::optional<ObjectiveKind> NeutralObjectiveSpawn::objectiveKind() const
{
    // Mapped case by case because the numeric values differ: baron is 3 here but 1 in
    // ObjectiveKind.
    switch (value_) {
    case dragon:
        return ObjectiveKind::dragon;
    case voidgrubs:
        return std::nullopt;
    case herald:
        return ObjectiveKind::herald;
    case baron:
        return ObjectiveKind::baron;
    }
    return std::nullopt;
}

bool NeutralObjectiveSpawn::awaitsFirstSpawn(double gameTime, const std::vector<ObjectiveTimer>& runningTimers) const
{
    // The spawn second itself counts as spawned: a dragon at game time 300 no longer waits.
    if (gameTime >= firstSpawnSeconds())
        return false;
    const auto kind = objectiveKind();
    // Without a kind there is no timer to look for, so the clock alone decides for the void grubs.
    return !kind || std::none_of(runningTimers.begin(), runningTimers.end(),
                                 [&](const ObjectiveTimer& timer) { return timer.kind == *kind; });
}

std::vector<NeutralObjectiveSpawn> NeutralObjectiveSpawn::awaitingFirstSpawn(
    double gameTime, const std::vector<ObjectiveTimer>& runningTimers)
{
    std::vector<NeutralObjectiveSpawn> awaiting;
    for (NeutralObjectiveSpawn spawn : allCases()) {
        if (spawn.awaitsFirstSpawn(gameTime, runningTimers))
            awaiting.push_back(spawn);
    }
    return awaiting;
}

// MARK: ObjectiveTimer

double ObjectiveTimer::remainingSeconds(double gameTime) const
{
    const double remaining = respawnAt - gameTime;
    return remaining > 0 ? remaining : 0;
}

bool ObjectiveTimer::isAvailable(double gameTime) const
{
    return respawnAt <= gameTime;
}

bool ObjectiveTimer::isSoon(double gameTime) const
{
    const double remaining = respawnAt - gameTime;
    // With respawnAt 700 this is true from 670 up to just before 700. At 700 nothing remains and
    // isAvailable takes over.
    return remaining > 0 && remaining <= soonThresholdSeconds;
}

// MARK: ObjectiveTimerEngine

std::vector<ObjectiveTimer> ObjectiveTimerEngine::ingest(const std::vector<LiveClientEvent>& events, double gameTime)
{
    for (const LiveClientEvent& event : events) {
        if (!event.eventName)
            continue;
        const auto kind = ObjectiveKind::fromEventName(*event.eventName);
        // An event without a time is not remembered, so a later copy with a time still counts.
        if (!kind || !event.eventTime)
            continue;
        // The key is recorded at this point, after the kind and time checks; insert reports false
        // in second for a key already held, which keeps a resent list from touching the timers.
        if (!processedEventKeys_.insert(deduplicationKey(event)).second)
            continue;
        std::string key = timerKey(*kind, event);
        // The timer takes its own copy of the key as its id, so moving the key into the map
        // afterwards leaves the id intact.
        ObjectiveTimer timer{key, *kind, *event.eventTime + kind->respawnDelaySeconds()};
        // A new kill overwrites the timer of the same key, so the last new event in list order
        // decides.
        timersByKey_.insert_or_assign(std::move(key), std::move(timer));
    }

    std::vector<ObjectiveTimer> running;
    for (const auto& [key, timer] : timersByKey_) {
        // Expired timers are filtered out here but stay in the map, where timersByKey still shows
        // them.
        if (timer.respawnAt > gameTime)
            running.push_back(timer);
    }
    // The map yields timers in key order and the stable sort keeps that for ties: baron comes
    // before dragon when both respawn at the same second.
    std::stable_sort(running.begin(), running.end(),
                     [](const ObjectiveTimer& a, const ObjectiveTimer& b) { return a.respawnAt < b.respawnAt; });
    return running;
}

void ObjectiveTimerEngine::reset()
{
    processedEventKeys_.clear();
    timersByKey_.clear();
}

} // namespace vedaziv

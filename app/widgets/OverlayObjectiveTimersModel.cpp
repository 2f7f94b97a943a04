/*
 * Collects the objective, own-camp and enemy-camp countdowns into one Snapshot and turns it into
 * rows for three keyed lists. refresh reads the game clock once and passes it to snapshot, so
 * every row is measured from the same moment. The result stays in current_, which backs the plain
 * properties and also tells toggleCamp what the button showed when it was tapped. updated goes out
 * after all three lists are replaced.
 */
#include "app/widgets/OverlayObjectiveTimersModel.h"

#include <algorithm>

#include "app/hub/RiotGameDataCoordinator.h"
#include "app/widgets/OverlayCountdown.h"

namespace lumarok {

namespace {

using vedaziv::JungleCamp;
using vedaziv::NeutralObjectiveSpawn;
using vedaziv::ObjectiveKind;

// Holds plain pointers, which is fine for the string literals lookOf returns; text built at run
// time would have to outlive the Look.
struct Look {
    const char* titleKey;
    const char* symbol;
};

Look lookOf(NeutralObjectiveSpawn spawn)
{
    switch (spawn) {
    case NeutralObjectiveSpawn::dragon:
        return {"overlay.objective.dragon", "flame.fill"};
    case NeutralObjectiveSpawn::voidgrubs:
        return {"overlay.objective.voidgrubs", "ant.fill"};
    case NeutralObjectiveSpawn::herald:
        return {"overlay.objective.herald", "eye.fill"};
    case NeutralObjectiveSpawn::baron:
        // Leaves the switch for the final return, which also serves a value that no case names.
        break;
    }
    return {"overlay.objective.baron", "crown.fill"};
}

// Keeps the same keys and symbols as the overload above for dragon, herald and baron, so an
// objective looks alike before its first spawn and while its timer runs. Change both together.
Look lookOf(ObjectiveKind kind)
{
    switch (kind) {
    case ObjectiveKind::dragon:
        return {"overlay.objective.dragon", "flame.fill"};
    case ObjectiveKind::baron:
        return {"overlay.objective.baron", "crown.fill"};
    case ObjectiveKind::herald:
        return {"overlay.objective.herald", "eye.fill"};
    case ObjectiveKind::inhibitor:
        break;
    }
    return {"overlay.objective.inhibitor", "shield.lefthalf.filled"};
}

// Passes the size along because a string_view need not end in a null character.
QString text(std::string_view raw)
{
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace

OverlayObjectiveTimersModel::OverlayObjectiveTimersModel(QObject* parent)
    : OverlayTimerModel(parent)
    , objectiveRows_({QStringLiteral("titleKey"), QStringLiteral("symbol"), QStringLiteral("countdown"),
                      QStringLiteral("soon")})
    , campButtons_({QStringLiteral("nameKey"), QStringLiteral("countdown"), QStringLiteral("active"),
                    QStringLiteral("soon")})
    , enemyRows_({QStringLiteral("nameKey"), QStringLiteral("countdown"), QStringLiteral("soon")})
{
}

// The key stands for the kind of camp only, so the own buttons and the enemy rows share it.
QString OverlayObjectiveTimersModel::campNameKey(JungleCamp camp)
{
    switch (camp) {
    case JungleCamp::blueSentinel:
        return QStringLiteral("overlay.jungle.camp.blue");
    case JungleCamp::gromp:
        return QStringLiteral("overlay.jungle.camp.gromp");
    case JungleCamp::murkWolves:
        return QStringLiteral("overlay.jungle.camp.wolves");
    case JungleCamp::raptors:
        return QStringLiteral("overlay.jungle.camp.raptors");
    case JungleCamp::redBrambleback:
        return QStringLiteral("overlay.jungle.camp.red");
    case JungleCamp::krugs:
        return QStringLiteral("overlay.jungle.camp.krugs");
    case JungleCamp::scuttler:
        break;
    }
    return QStringLiteral("overlay.jungle.camp.scuttler");
}

OverlayObjectiveTimersModel::Snapshot OverlayObjectiveTimersModel::snapshot(const RiotGameDataCoordinator& hub,
                                                                             double now)
{
    Snapshot out;
    const auto& timers = hub.objectiveTimers();
    // First spawns come before running timers in the list. Their remaining time is not clamped
    // here, so these rows rely on awaitingFirstSpawn to leave out what is already due.
    for (const NeutralObjectiveSpawn spawn : NeutralObjectiveSpawn::awaitingFirstSpawn(now, timers)) {
        const Look look = lookOf(spawn);
        const double remaining = spawn.firstSpawnSeconds() - now;
        out.objectives.push_back({text(spawn.rawValue()), QString::fromLatin1(look.titleKey),
                                  QString::fromLatin1(look.symbol), remaining,
                                  remaining <= overlayCountdownSoonSeconds});
    }
    // A due timer keeps its row for as long as the hub lists it: with respawnAt at 600 and now at
    // 605, remaining is -5, shown as 0 with soon false. That is why soon also tests for more than
    // 0.
    for (const auto& timer : timers) {
        const Look look = lookOf(timer.kind);
        const double remaining = timer.respawnAt - now;
        out.objectives.push_back({QString::fromStdString(timer.id), QString::fromLatin1(look.titleKey),
                                  QString::fromLatin1(look.symbol), std::max(remaining, 0.0),
                                  remaining > 0 && remaining <= overlayCountdownSoonSeconds});
    }
    // Due timers count as rows too, so the waiting state needs both sources to be empty.
    out.showsObjectiveWaiting = out.objectives.empty();

    const auto& respawns = hub.jungleCampRespawns();
    for (const JungleCamp camp : JungleCamp::allCases()) {
        // A timer entry takes precedence even when it is due, and then gives 0 rather than falling
        // back to the first spawn. Without an entry the first spawn counts only once there is a
        // live game time: for a camp due at 90 and now at 60 that is 30. Failing both, the button
        // stays in the list, inactive at 0.
        double remaining = 0;
        if (const auto entry = respawns.find({camp, JungleCampTerritory::ally}); entry != respawns.end())
            remaining = std::max(entry->second - now, 0.0);
        else if (hub.hasLiveGameTimeSample())
            remaining = std::max(camp.firstSpawnSeconds() - now, 0.0);
        out.camps.push_back({camp, campNameKey(camp), remaining, remaining > 0,
                             remaining > 0 && remaining <= overlayCountdownSoonSeconds});
    }
    // Unlike the own buttons, an enemy camp has no row without a running timer, and its first
    // spawn is not counted down.
    for (const auto& tracked : TrackedJungleCamp::all()) {
        if (tracked.territory != JungleCampTerritory::enemy)
            continue;
        const auto entry = respawns.find(tracked);
        if (entry == respawns.end() || entry->second <= now)
            continue;
        const double remaining = entry->second - now;
        out.enemies.push_back(
            {tracked, campNameKey(tracked.camp), remaining, remaining <= overlayCountdownSoonSeconds});
    }
    out.jungleHintKey = hub.isJungleVisionRunning() ? QStringLiteral("overlay.jungle.hint_auto")
                                                    : QStringLiteral("overlay.jungle.hint");
    return out;
}

void OverlayObjectiveTimersModel::refresh()
{
    // A default Snapshot has showsObjectiveWaiting false and no hint, so both are set by hand. Its
    // camp list is empty, which removes the buttons as well.
    if (!hub()) {
        current_ = Snapshot{};
        current_.showsObjectiveWaiting = true;
        current_.jungleHintKey = QStringLiteral("overlay.jungle.hint");
    } else {
        current_ = snapshot(*hub(), hub()->currentGameTimeSeconds());
    }
    QList<QVariantMap> objectives;
    for (const auto& row : current_.objectives)
        objectives.append({{QStringLiteral("key"), row.id},
                           {QStringLiteral("titleKey"), row.titleKey},
                           {QStringLiteral("symbol"), row.symbol},
                           {QStringLiteral("countdown"), countdownText(row.remaining)},
                           {QStringLiteral("soon"), row.soon}});
    objectiveRows_.setRows(std::move(objectives));
    QList<QVariantMap> camps;
    for (const auto& button : current_.camps)
        camps.append({{QStringLiteral("key"), text(button.camp.rawValue())},
                      {QStringLiteral("nameKey"), button.nameKey},
                      {QStringLiteral("countdown"), countdownText(button.remaining)},
                      {QStringLiteral("active"), button.active},
                      {QStringLiteral("soon"), button.soon}});
    campButtons_.setRows(std::move(camps));
    QList<QVariantMap> enemies;
    for (const auto& row : current_.enemies)
        enemies.append({{QStringLiteral("key"), QString::fromStdString(row.camp.id())},
                        {QStringLiteral("nameKey"), row.nameKey},
                        {QStringLiteral("countdown"), countdownText(row.remaining)},
                        {QStringLiteral("soon"), row.soon}});
    enemyRows_.setRows(std::move(enemies));
    emit updated();
}

// Always acts on the local team's camp; an unknown name or a missing hub makes the tap do nothing.
// The rows are not rebuilt here but when refresh next runs.
void OverlayObjectiveTimersModel::toggleCamp(const QString& camp)
{
    const auto known = JungleCamp::fromRawValue(camp.toStdString());
    if (!hub() || !known)
        return;
    const TrackedJungleCamp tracked{*known, JungleCampTerritory::ally};
    // The button as the user saw it: counting down a timer of the hub's.
    const auto button = std::find_if(current_.camps.begin(), current_.camps.end(),
                                     [&](const CampButton& b) { return b.camp == *known; });
    const bool wasActive = button != current_.camps.end() && button->active;
    // An active button alone is not enough, since it may be counting down to a first spawn with no
    // timer in the hub; such a tap starts a timer. A due timer that the hub still holds leaves the
    // button inactive, so that tap starts a new one too.
    if (wasActive && hub()->jungleCampRespawns().contains(tracked))
        hub()->clearJungleCampTimer(tracked);
    else
        hub()->markJungleCampCleared(tracked);
}





} // namespace lumarok

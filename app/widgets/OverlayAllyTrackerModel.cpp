/*
 * Copies the hub's allies into plain rows and mirrors them into a keyed list for QML. Each
 * refresh() is a full pass: it rebuilds current_ through the static rows(), hands the list the
 * same data as variant maps, and emits updated() last, so listeners find both already replaced.
 * observedHubSignals() tells the base class which hub signal matters here.
 */
#include "app/widgets/OverlayAllyTrackerModel.h"

#include "app/core/PlayerRoleText.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

OverlayAllyTrackerModel::OverlayAllyTrackerModel(QObject* parent)
    : OverlayTimerModel(parent)
    , allies_({QStringLiteral("summonerName"), QStringLiteral("portraitUrl"), QStringLiteral("dead"),
               QStringLiteral("localPlayer"), QStringLiteral("roleKey"), QStringLiteral("level"),
               QStringLiteral("countdown"), QStringLiteral("ultimateUnlocked")})
{
}

std::vector<OverlayAllyTrackerModel::Row> OverlayAllyTrackerModel::rows(const std::vector<AllySnapshot>& allies,
                                                                       const std::string& version)
{
    std::vector<Row> out;
    for (const auto& ally : allies) {
        Row row;
        row.id = ally.id;
        row.summonerName = ally.summonerName;
        row.portrait = championPortrait(ally.championName, version);
        row.dead = ally.isDead;
        row.localPlayer = ally.isLocalPlayer;
        row.roleKey = playerRoleTitleKey(ally.role);
        row.level = QString::number(ally.level);
        row.countdown = ally.respawnCountdownText();
        // Level 5 still gives false, level 6 gives true.
        row.ultimateUnlocked = ally.level > 5;
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<OverlayTimerModel::HubSignal> OverlayAllyTrackerModel::observedHubSignals() const
{
    return {&RiotGameDataCoordinator::alliesChanged};
}

void OverlayAllyTrackerModel::refresh()
{
    // Without a hub the rows become empty, which clears the list and turns showsWaiting on. The
    // call has to stay above the next declaration, because the local variable rows hides the
    // function of that name from there on.
    current_ = hub() ? rows(hub()->allies(), dataDragonVersion()) : std::vector<Row>{};
    QList<QVariantMap> rows;
    for (const auto& row : current_)
        rows.append({{QStringLiteral("key"), row.id},
                     {QStringLiteral("summonerName"), row.summonerName},
                     {QStringLiteral("portraitUrl"), row.portrait.toString()},
                     {QStringLiteral("dead"), row.dead},
                     {QStringLiteral("localPlayer"), row.localPlayer},
                     {QStringLiteral("roleKey"), row.roleKey},
                     {QStringLiteral("level"), row.level},
                     {QStringLiteral("countdown"), row.countdown.value_or(QString())},
                     {QStringLiteral("ultimateUnlocked"), row.ultimateUnlocked}});
    allies_.setRows(std::move(rows));
    // Emitted on every refresh, even when no row differs from the last pass.
    emit updated();
}

} // namespace lumarok

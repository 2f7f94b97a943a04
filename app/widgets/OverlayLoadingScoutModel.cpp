/*
 * Splits the hub's scouted players into an ally and an enemy column and mirrors each into its own
 * keyed list. refresh() reads the phase, players and catalog from the hub, lets the static
 * columns() build the result, then fills both lists before it emits updated(). The hub's signals
 * and a new locale lead to the same full rebuild.
 */
#include "app/widgets/OverlayLoadingScoutModel.h"

#include "app/game/LeagueItemPriceCatalog.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

namespace {

QStringList rowRoles()
{
    return {QStringLiteral("displayName"), QStringLiteral("portraitUrl"), QStringLiteral("standing"),
            QStringLiteral("ranked"),      QStringLiteral("winLoss")};
}

// QML gets an empty string for a missing standing or win and loss text; the separate ranked flag
// tells whether a standing exists at all.
QList<QVariantMap> rowsOf(const std::vector<OverlayLoadingScoutModel::Row>& rows)
{
    QList<QVariantMap> out;
    for (const auto& row : rows)
        out.append({{QStringLiteral("key"), row.id},
                    {QStringLiteral("displayName"), row.displayName},
                    {QStringLiteral("portraitUrl"), row.portrait.toString()},
                    {QStringLiteral("standing"), row.standing.value_or(QString())},
                    {QStringLiteral("ranked"), row.standing.has_value()},
                    {QStringLiteral("winLoss"), row.winLoss.value_or(QString())}});
    return out;
}

} // namespace

OverlayLoadingScoutModel::OverlayLoadingScoutModel(QObject* parent)
    : OverlayTimerModel(parent), allies_(rowRoles()), enemies_(rowRoles())
{
}

std::optional<QString> OverlayLoadingScoutModel::winLossText(const ScoutedPlayer& player)
{
    // A count of 0 is still a known count: 3 wins and 0 losses give "3W 0L", while a missing one
    // gives no text.
    if (!player.wins || !player.losses)
        return std::nullopt;
    return QStringLiteral("%1W %2L").arg(*player.wins).arg(*player.losses);
}

OverlayLoadingScoutModel::Columns OverlayLoadingScoutModel::columns(GameLifecyclePhase phase,
                                                                    const std::vector<ScoutedPlayer>& players,
                                                                    const LeagueItemPriceCatalog* catalog,
                                                                    const QString& locale)
{
    Columns out;
    out.shown = phase == GameLifecyclePhase::loading && !players.empty();
    // Returning early leaves both columns empty, so leaving the loading phase also clears the
    // lists.
    if (!out.shown)
        return out;
    for (const auto& player : players) {
        // The portrait starts empty and is filled below only when the champion and the catalog are
        // both there.
        Row row{player.id, player.displayName, {}, player.rankSummaryText(locale), winLossText(player)};
        if (player.championId && catalog)
            row.portrait = catalog->championIconURL(*player.championId);
        (player.isAlly ? out.allies : out.enemies).push_back(std::move(row));
    }
    return out;
}

// The standing lines are text already written in a language, so a new locale has to rebuild the
// rows. An unchanged one returns early and spares that work.
void OverlayLoadingScoutModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit localeChanged();
    refresh();
}

std::vector<OverlayTimerModel::HubSignal> OverlayLoadingScoutModel::observedHubSignals() const
{
    return {&RiotGameDataCoordinator::lifecyclePhaseChanged, &RiotGameDataCoordinator::loadingScoutPlayersChanged};
}

void OverlayLoadingScoutModel::refresh()
{
    const LeagueItemPriceCatalog* catalog = hub() ? hub()->itemPriceCatalog().get() : nullptr;
    // Without a hub the default Columns hides the view and empties both lists.
    current_ = hub() ? columns(hub()->lifecyclePhase(), hub()->loadingScoutPlayers(), catalog, locale_) : Columns{};
    allies_.setRows(rowsOf(current_.allies));
    enemies_.setRows(rowsOf(current_.enemies));
    emit updated();
}

} // namespace lumarok

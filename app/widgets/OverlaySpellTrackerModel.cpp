/*
 * Builds one row per tracked enemy, with a portrait and a tile for each spell that can be on
 * cooldown. refresh takes the enemies, the cooldown tracker and the game time from the hub, lets
 * rows compute the tiles, and flattens them into nested maps for the keyed list. Each tile carries
 * a text key made by slotKey; clearCooldown gets such a key back and parses it, so the two must
 * agree on the format.
 */
#include "app/widgets/OverlaySpellTrackerModel.h"

#include <cmath>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

namespace {

// No address gives an empty QUrl, which refresh passes on as an empty string.
QUrl urlOf(const std::optional<std::string>& address)
{
    return address ? QUrl(QString::fromStdString(*address)) : QUrl();
}

} // namespace

OverlaySpellTrackerModel::OverlaySpellTrackerModel(QObject* parent)
    : OverlayTimerModel(parent)
    , enemies_({QStringLiteral("summonerName"), QStringLiteral("portraitUrl"), QStringLiteral("tiles")})
{
}

// A summoner spell with id 4 becomes "spell.4". Any change to this format has to be made in
// clearCooldown as well.
QString OverlaySpellTrackerModel::slotKey(vedaziv::TrackedSpellSlot slot)
{
    return slot.isUltimate() ? QStringLiteral("ultimate") : QStringLiteral("spell.%1").arg(slot.spellId());
}

std::vector<OverlaySpellTrackerModel::Row> OverlaySpellTrackerModel::rows(const std::vector<TrackedEnemy>& enemies,
                                                                         const vedaziv::SpellCooldownTracker& tracker,
                                                                         double gameTime, const std::string& version)
{
    std::vector<Row> out;
    for (const auto& enemy : enemies) {
        Row row{enemy.id, enemy.summonerName, {}, {}};
        row.portrait = championPortrait(enemy.championName, version);
        const auto tile = [&](vedaziv::TrackedSpellSlot slot, QUrl icon) {
            const auto cooldown = tracker.cooldown(enemy.id.toStdString(), slot, gameTime);
            QString remaining;
            // The text stays empty while the spell is ready. Otherwise it is the nearest whole
            // second, so 12.4 reads "12", and a cooldown with 0.4 left reads "0" without being
            // ready yet.
            if (!cooldown.isReady)
                remaining = QString::number(static_cast<long long>(std::round(cooldown.remaining)));
            row.tiles.push_back({slot, std::move(icon), cooldown.isReady, remaining});
        };
        for (const auto& spell : enemy.summonerSpells)
            tile(vedaziv::TrackedSpellSlot::summonerSpell(spell.spellId),
                 urlOf(vedaziv::RiotDataDragonURLBuilder::summonerSpellIconURL(version, spell.spellId)));
        // The ultimate comes after the summoner spells, from level 6 on and only with an
        // ultimateCooldown. It has no icon address; the view can tell it by the "ultimate" flag.
        if (enemy.level > 5 && enemy.ultimateCooldown)
            tile(vedaziv::TrackedSpellSlot::ultimate(), QUrl());
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<OverlayTimerModel::HubSignal> OverlaySpellTrackerModel::observedHubSignals() const
{
    return {&RiotGameDataCoordinator::trackedEnemiesChanged};
}

void OverlaySpellTrackerModel::refresh()
{
    // Cleared first, so that a missing hub or an empty enemy list also empties the rows shown.
    current_.clear();
    // The clock is read only while there is something to count down.
    if (hub() && !hub()->trackedEnemies().empty()) {
        current_ = rows(hub()->trackedEnemies(), hub()->spellCooldownTracker(), hub()->currentGameTimeSeconds(),
                        dataDragonVersion());
    }
    // This local name hides the member function rows from here on, so the call to it has to stay
    // above.
    QList<QVariantMap> rows;
    for (const auto& row : current_) {
        QVariantList tiles;
        for (const auto& tile : row.tiles)
            tiles.append(QVariantMap{{QStringLiteral("key"), slotKey(tile.slot)},
                                     {QStringLiteral("ultimate"), tile.slot.isUltimate()},
                                     {QStringLiteral("iconUrl"), tile.icon.toString()},
                                     {QStringLiteral("ready"), tile.ready},
                                     {QStringLiteral("remaining"), tile.remaining}});
        rows.append({{QStringLiteral("key"), row.id},
                     {QStringLiteral("summonerName"), row.summonerName},
                     {QStringLiteral("portraitUrl"), row.portrait.toString()},
                     {QStringLiteral("tiles"), tiles}});
    }
    enemies_.setRows(std::move(rows));
    emit updated();
}

void OverlaySpellTrackerModel::clearCooldown(const QString& enemyId, const QString& slot)
{
    if (!hub())
        return;
    std::optional<vedaziv::TrackedSpellSlot> known;
    if (slot == QStringLiteral("ultimate")) {
        known = vedaziv::TrackedSpellSlot::ultimate();
    } else if (slot.startsWith(QStringLiteral("spell."))) {
        // "spell." is six characters long, so mid(6) leaves the number. ok is false for an empty
        // or non-numeric rest, and the request is then ignored.
        bool ok = false;
        const qlonglong id = slot.mid(6).toLongLong(&ok);
        if (ok)
            known = vedaziv::TrackedSpellSlot::summonerSpell(id);
    }
    if (!known)
        return;
    hub()->spellCooldownTracker().clear(enemyId.toStdString(), *known);
    // The cooldown was cleared directly on the tracker, so the rows are rebuilt here at once
    // instead of waiting for another refresh.
    refresh();
}

} // namespace lumarok

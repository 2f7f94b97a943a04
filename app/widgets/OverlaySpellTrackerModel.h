#pragma once

// The spell tracker's rows: one per enemy of the hub's list, in its order, with the
// portrait address, the name and one tile per summoner spell, then the ultimate's tile
// ("R") from level 6 when the enemy has an ultimate cooldown. Each tile asks the hub's
// SpellCooldownTracker for its cooldown at the hub's game time, read once per refresh:
// ready, or the remaining seconds rounded (halves away from zero) as a whole number.
// Recomputed on every tick of the canvas's clock while there are enemies, and when the
// list or the Data Dragon catalog changes. A long press on a tile clears its cooldown;
// a tap does nothing.
//
// Threads: main thread only.

#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "VedaZiv/Analytics/SpellCooldownTracker.h"
#include "app/core/models/LiveGameSnapshots.h"
#include "app/ui/KeyedListModel.h"
#include "app/widgets/OverlayTimerModel.h"

namespace lumarok {

class OverlaySpellTrackerModel : public OverlayTimerModel {
    Q_OBJECT
    Q_PROPERTY(bool showsWaiting READ showsWaiting NOTIFY updated)
    // Rows: key (the enemy's id), summonerName, portraitUrl, tiles (a list of maps with
    // key (the slot: "spell.<id>" or "ultimate"), ultimate, iconUrl, ready, remaining).
    Q_PROPERTY(QObject* enemies READ enemiesObject CONSTANT)

public:
    struct Tile {
        vedaziv::TrackedSpellSlot slot = vedaziv::TrackedSpellSlot::ultimate();
        QUrl icon;
        bool ready = true;
        // The rounded remaining seconds while cooling down; empty when ready.
        QString remaining;
        bool operator==(const Tile&) const = default;
    };
    struct Row {
        QString id;
        QString summonerName;
        QUrl portrait;
        std::vector<Tile> tiles;
        bool operator==(const Row&) const = default;
    };

    explicit OverlaySpellTrackerModel(QObject* parent = nullptr);

    // `version`: the Data Dragon version of the portraits and icons (empty: none).
    static std::vector<Row> rows(const std::vector<TrackedEnemy>& enemies, const vedaziv::SpellCooldownTracker& tracker,
                                 double gameTime, const std::string& version);
    static QString slotKey(vedaziv::TrackedSpellSlot slot);

    void refresh() override;
    // The long press: forgets the tile's cooldown and shows it ready at once.
    Q_INVOKABLE void clearCooldown(const QString& enemyId, const QString& slot);

    const std::vector<Row>& current() const { return current_; }
    bool showsWaiting() const { return current_.empty(); }
    KeyedListModel& enemyRows() { return enemies_; }

signals:
    void updated();

protected:
    std::vector<HubSignal> observedHubSignals() const override;
    bool observesImageCatalog() const override { return true; }

private:
    QObject* enemiesObject() { return &enemies_; }

    std::vector<Row> current_;
    KeyedListModel enemies_;
};

} // namespace lumarok

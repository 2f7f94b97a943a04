#pragma once

// The ally tracker's rows: one per ally of the hub's list, in its order, with the
// portrait address (dimmed while dead), the name (the local player's stands out), the
// role's catalog key, the level, and either the respawn countdown ("%d:%02d" while dead
// and waiting) or the ultimate marker (unlocked from level 6). Recomputed when the list
// or the Data Dragon catalog changes and on every tick of the canvas's clock.
//
// Threads: main thread only.

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "app/core/models/LiveGameSnapshots.h"
#include "app/ui/KeyedListModel.h"
#include "app/widgets/OverlayTimerModel.h"

namespace lumarok {

class OverlayAllyTrackerModel : public OverlayTimerModel {
    Q_OBJECT
    Q_PROPERTY(bool showsWaiting READ showsWaiting NOTIFY updated)
    // Rows: key (the ally's id), summonerName, portraitUrl, dead, localPlayer, roleKey,
    // level, countdown (empty: the ultimate marker), ultimateUnlocked.
    Q_PROPERTY(QObject* allies READ alliesObject CONSTANT)

public:
    struct Row {
        QString id;
        QString summonerName;
        QUrl portrait;
        bool dead = false;
        bool localPlayer = false;
        QString roleKey;
        QString level;
        std::optional<QString> countdown;
        bool ultimateUnlocked = false;
        bool operator==(const Row&) const = default;
    };

    explicit OverlayAllyTrackerModel(QObject* parent = nullptr);

    // `version`: the Data Dragon version of the portraits (empty: none).
    static std::vector<Row> rows(const std::vector<AllySnapshot>& allies, const std::string& version);

    void refresh() override;

    const std::vector<Row>& current() const { return current_; }
    bool showsWaiting() const { return current_.empty(); }
    KeyedListModel& allyRows() { return allies_; }

signals:
    void updated();

protected:
    std::vector<HubSignal> observedHubSignals() const override;
    bool observesImageCatalog() const override { return true; }

private:
    QObject* alliesObject() { return &allies_; }

    std::vector<Row> current_;
    KeyedListModel allies_;
};

} // namespace lumarok

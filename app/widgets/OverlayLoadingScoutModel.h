#pragma once

// The loading scout's two columns from the hub's loading-screen scouting: shown only in
// the loading phase with scouted players; allies and enemies each in the hub's order,
// every player with the portrait address (empty: the placeholder tile), the standing
// line (the rank summary, or none: the unranked text) and "11W 9L" while both counts are
// known. Recomputed when the phase, the players, the Data Dragon catalog or the locale
// change.
//
// Threads: main thread only.

#include <optional>
#include <vector>

#include <QString>
#include <QUrl>

#include "app/core/models/GameState.h"
#include "app/core/models/LiveGameSnapshots.h"
#include "app/ui/KeyedListModel.h"
#include "app/widgets/OverlayTimerModel.h"

namespace lumarok {

class LeagueItemPriceCatalog;

class OverlayLoadingScoutModel : public OverlayTimerModel {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY updated)
    // Rows: key (the player's id), displayName, portraitUrl, standing, ranked, winLoss.
    Q_PROPERTY(QObject* allies READ alliesObject CONSTANT)
    Q_PROPERTY(QObject* enemies READ enemiesObject CONSTANT)
    // The resolved locale ("de", "en") of the standing lines' percentages; the view binds it
    // to the application's language.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)

public:
    struct Row {
        QString id;
        QString displayName;
        QUrl portrait;
        std::optional<QString> standing;
        std::optional<QString> winLoss;
        bool operator==(const Row&) const = default;
    };
    struct Columns {
        bool shown = false;
        std::vector<Row> allies;
        std::vector<Row> enemies;
    };

    explicit OverlayLoadingScoutModel(QObject* parent = nullptr);

    // `catalog` gives the portraits (none without one); `locale`'s language writes the win
    // rates.
    static Columns columns(GameLifecyclePhase phase, const std::vector<ScoutedPlayer>& players,
                           const LeagueItemPriceCatalog* catalog, const QString& locale);
    // "11W 9L"; none unless both counts are known.
    static std::optional<QString> winLossText(const ScoutedPlayer& player);

    void refresh() override;

    const Columns& current() const { return current_; }
    bool shown() const { return current_.shown; }
    KeyedListModel& allyRows() { return allies_; }
    KeyedListModel& enemyRows() { return enemies_; }
    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);

signals:
    void updated();
    void localeChanged();

protected:
    std::vector<HubSignal> observedHubSignals() const override;
    bool observesImageCatalog() const override { return true; }

private:
    QObject* alliesObject() { return &allies_; }
    QObject* enemiesObject() { return &enemies_; }

    Columns current_;
    QString locale_ = QStringLiteral("en");
    KeyedListModel allies_;
    KeyedListModel enemies_;
};

} // namespace lumarok

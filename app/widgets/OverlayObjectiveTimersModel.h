#pragma once

// The numbers of the objective timers widget, recomputed on every tick of the canvas's
// clock and whenever the hub's timers, camps or game clock change, each time from one
// reading of the hub's game clock:
//   - the first spawns still ahead (dragon, voidgrubs, herald, baron; a running timer of
//     the same kind hides dragon, herald and baron) and one row per running timer;
//   - one button per camp of the local team's jungle, counting down its respawn (or, with
//     a Live Client game time, its first spawn); a tap clears a running timer and starts
//     one otherwise;
//   - one row per enemy camp whose timer runs, in TrackedJungleCamp::all's order;
//   - the hint under the jungle title, which says whether jungle vision runs.
//
// Threads: main thread only.

#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "VedaZiv/Analytics/JungleCamp.h"
#include "app/junglevision/TrackedJungleCamp.h"
#include "app/widgets/OverlayTimerModel.h"
#include "app/ui/KeyedListModel.h"

namespace lumarok {

class RiotGameDataCoordinator;

class OverlayObjectiveTimersModel : public OverlayTimerModel {
    Q_OBJECT
    // Rows: key, titleKey, symbol, countdown, soon.
    Q_PROPERTY(QObject* objectiveRows READ objectiveRowsObject CONSTANT)
    Q_PROPERTY(bool showsObjectiveWaiting READ showsObjectiveWaiting NOTIFY updated)
    // Rows: key (the camp's raw value), nameKey, countdown, active, soon.
    Q_PROPERTY(QObject* campButtons READ campButtonsObject CONSTANT)
    // Rows: key (the tracked camp's id), nameKey, countdown, soon.
    Q_PROPERTY(QObject* enemyRows READ enemyRowsObject CONSTANT)
    Q_PROPERTY(QString jungleHintKey READ jungleHintKey NOTIFY updated)

public:
    struct ObjectiveRow {
        QString id; // the spawn's raw value, or the timer's id
        QString titleKey;
        QString symbol;
        double remaining = 0;
        bool soon = false;
    };
    struct CampButton {
        vedaziv::JungleCamp camp;
        QString nameKey;
        double remaining = 0;
        bool active = false;
        bool soon = false;
    };
    struct EnemyRow {
        TrackedJungleCamp camp;
        QString nameKey;
        double remaining = 0;
        bool soon = false;
    };
    struct Snapshot {
        std::vector<ObjectiveRow> objectives;
        bool showsObjectiveWaiting = false;
        std::vector<CampButton> camps;
        std::vector<EnemyRow> enemies;
        QString jungleHintKey;
    };

    explicit OverlayObjectiveTimersModel(QObject* parent = nullptr);

    static Snapshot snapshot(const RiotGameDataCoordinator& hub, double now);
    static QString campNameKey(vedaziv::JungleCamp camp);

    void refresh() override;
    // A tap on the camp's button (raw camp value): clears its running timer when the
    // button counted one down, else starts the camp's respawn timer.
    Q_INVOKABLE void toggleCamp(const QString& camp);

    const Snapshot& current() const { return current_; }
    bool showsObjectiveWaiting() const { return current_.showsObjectiveWaiting; }
    const QString& jungleHintKey() const { return current_.jungleHintKey; }
    KeyedListModel& objectiveRows() { return objectiveRows_; }
    KeyedListModel& campButtons() { return campButtons_; }
    KeyedListModel& enemyRows() { return enemyRows_; }

signals:
    void updated();

private:
    QObject* objectiveRowsObject() { return &objectiveRows_; }
    QObject* campButtonsObject() { return &campButtons_; }
    QObject* enemyRowsObject() { return &enemyRows_; }

    Snapshot current_;
    KeyedListModel objectiveRows_;
    KeyedListModel campButtons_;
    KeyedListModel enemyRows_;
};

} // namespace lumarok

#pragma once

// The common part of the overlay's countdown models: the hub they read and the canvas's
// clock. `refresh` runs on every tick and on every change of the hub's timers, camps,
// side and game clock.
//
// Threads: main thread only.

#include <vector>

#include <QObject>
#include <QPointer>

#include "app/widgets/OverlayClock.h"

namespace lumarok {

class RiotGameDataCoordinator;

class OverlayTimerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* hub READ hubObject WRITE setHubObject NOTIFY hubChanged)
    Q_PROPERTY(QObject* clock READ clockObject WRITE setClockObject NOTIFY clockChanged)

public:
    ~OverlayTimerModel() override;

    // Reads the game clock once and publishes what it shows.
    Q_INVOKABLE virtual void refresh() = 0;

    RiotGameDataCoordinator* hub() const;
    void setHub(RiotGameDataCoordinator* hub);
    void setClock(OverlayClock* clock);

signals:
    void hubChanged();
    void clockChanged();

protected:
    explicit OverlayTimerModel(QObject* parent = nullptr);

private:
    QObject* hubObject() const;
    void setHubObject(QObject* object);
    QObject* clockObject() const { return clock_; }
    void setClockObject(QObject* object) { setClock(qobject_cast<OverlayClock*>(object)); }

    QPointer<RiotGameDataCoordinator> hub_;
    QPointer<OverlayClock> clock_;
    QMetaObject::Connection clockConnection_;
    std::vector<QMetaObject::Connection> hubConnections_;
};

} // namespace lumarok

#pragma once

// The common part of the overlay widgets' models: the hub they read and, for those that
// count down, the canvas's clock. `refresh` runs on every tick of the clock (when one is
// set) and on every change of the hub's properties the model observes: by default the
// timers, camps, side and game clock; the portraits' Data Dragon catalog when asked.
//
// Threads: main thread only.

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "app/widgets/OverlayClock.h"

namespace lumarok {

class RiotGameDataCoordinator;

class OverlayTimerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* hub READ hubObject WRITE setHubObject NOTIFY hubChanged)
    Q_PROPERTY(QObject* clock READ clockObject WRITE setClockObject NOTIFY clockChanged)
    // The content revision of the portraits' images (the hub catalog's image revision).
    Q_PROPERTY(int contentRevision READ imageRevision NOTIFY contentRevisionChanged)

public:
    ~OverlayTimerModel() override;

    // Reads the game clock once and publishes what it shows.
    Q_INVOKABLE virtual void refresh() = 0;

    RiotGameDataCoordinator* hub() const;
    void setHub(RiotGameDataCoordinator* hub);
    void setClock(OverlayClock* clock);
    // The Data Dragon square portrait of a champion key; empty without a key or version.
    static QUrl championPortrait(const std::optional<QString>& championKey, const std::string& version);

signals:
    void hubChanged();
    void clockChanged();
    void contentRevisionChanged();

protected:
    using HubSignal = void (RiotGameDataCoordinator::*)();

    explicit OverlayTimerModel(QObject* parent = nullptr);
    // The hub's signals that call `refresh`.
    virtual std::vector<HubSignal> observedHubSignals() const;
    // Whether a new Data Dragon snapshot or image revision of the hub's catalog calls it too.
    virtual bool observesImageCatalog() const { return false; }
    // The hub catalog's Data Dragon version (empty without a snapshot) and image revision.
    std::string dataDragonVersion() const;
    int imageRevision() const;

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

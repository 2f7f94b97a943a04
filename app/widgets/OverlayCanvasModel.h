#pragma once

// What the overlay canvas (qml/overlay/OverlayRootView.qml) shows, and the environment it
// hands every widget: the layouts placed in widget containers (one per enabled layout of
// the current game mode, never the spell and ally trackers), whether the minimap timers
// layer is drawn, the glass opacity of the cards, the mode and hold key that decide what
// takes the mouse, the status line's subtitle, the hub, and the one-second clock of every
// countdown. The container rules (size limits, the hit rule) live here too, so that they
// are tested without a window.
//
// The canvas builds no TFT import coordinator of its own: it hands the widgets the
// application's (`tftCoordinator`); without one the TFT widget shows its empty state.
//
// Threads: main thread only.

#include <vector>

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include "app/core/models/GameState.h"
#include "app/core/models/LiveGameSnapshots.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayConfiguration.h"
#include "app/widgets/OverlayClock.h"
#include "app/ui/KeyedListModel.h"

namespace lumarok {

class OverlayCoordinator;


class OverlayCanvasModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* coordinator READ coordinatorObject WRITE setCoordinatorObject NOTIFY coordinatorChanged)
    Q_PROPERTY(QObject* hub READ hubObject WRITE setHubObject NOTIFY hubChanged)
    // The application's TFT import coordinator, for the TFT panel (null: its empty state).
    Q_PROPERTY(QObject* tftCoordinator READ tftCoordinator WRITE setTftCoordinator NOTIFY tftCoordinatorChanged)
    // The application's resolved locale ("de", "en"), for the status texts.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // Rows: key (the layout's id), layoutId, kind (raw value), originX, originY, width, height.
    Q_PROPERTY(QObject* visibleLayouts READ visibleLayoutsObject CONSTANT)
    Q_PROPERTY(bool showsMinimapTimers READ showsMinimapTimers NOTIFY showsMinimapTimersChanged)
    Q_PROPERTY(double glassOpacity READ glassOpacity NOTIFY glassOpacityChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY interactionChanged)
    Q_PROPERTY(bool interactHeld READ interactHeld NOTIFY interactionChanged)
    Q_PROPERTY(QString statusSubtitle READ statusSubtitle NOTIFY statusSubtitleChanged)
    Q_PROPERTY(QObject* clock READ clockObject CONSTANT)

public:
    // Drags shorter than this (in points) neither move nor resize.
    static constexpr double dragThreshold = 10;
    // The card opacity where nothing sets one.
    static constexpr double defaultGlassOpacity = 0.88;

    explicit OverlayCanvasModel(QObject* parent = nullptr);
    ~OverlayCanvasModel() override;

    // The rules, as pure functions.
    static std::vector<OverlayWidgetLayout> visibleLayouts(const OverlayConfiguration& configuration,
                                                           ActiveGameMode gameMode);
    static bool showsMinimapTimers(const OverlayConfiguration& configuration, OverlayDisplayMode displayMode,
                                   ActiveGameMode gameMode);
    // The kind's size limits, the same table the coordinator stores sizes with.
    static QSizeF clampedSize(OverlayWidgetKind kind, double width, double height);
    // The size a container draws its widget at while a resize drag of `resizeDelta` runs.
    static QSizeF effectiveSize(const OverlayWidgetLayout& layout, QSizeF resizeDelta);
    // Edit mode takes every widget's clicks; with the hold key held in play mode only the
    // objective timers and the TFT panel take them.
    static bool acceptsHits(OverlayInteractionMode mode, bool interactHeld, OverlayWidgetKind kind);
    // The status line's second line, by the first matching rule: live with a champion
    // ("%@" filled with its name), live, Live Client connected, League client only,
    // nothing connected.
    static QString statusSubtitle(const InGameStatsSnapshot& stats, RiotConnectionState liveClientState,
                                  RiotConnectionState lcuState, const QString& locale);
    static QString statusSubtitle(const RiotGameDataCoordinator& hub, const QString& locale);

    // For QML: by the kind's raw value (an unknown kind keeps the size, takes no hits).
    Q_INVOKABLE QSizeF clampedSize(const QString& kind, double width, double height) const;
    Q_INVOKABLE bool acceptsHits(const QString& kind) const;
    // A finished move or resize, stored through the coordinator.
    Q_INVOKABLE void moveWidget(const QString& layoutId, double x, double y);
    Q_INVOKABLE void resizeWidget(const QString& layoutId, double width, double height);

    OverlayCoordinator* coordinator() const;
    void setCoordinator(OverlayCoordinator* coordinator);
    RiotGameDataCoordinator* hub() const;
    void setHub(RiotGameDataCoordinator* hub);
    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);
    KeyedListModel& layouts() { return layouts_; }
    bool showsMinimapTimers() const { return showsMinimapTimers_; }
    double glassOpacity() const;
    bool editing() const;
    bool interactHeld() const;
    const QString& statusSubtitle() const { return statusSubtitle_; }
    OverlayClock& clock() { return clock_; }

signals:
    void coordinatorChanged();
    void hubChanged();
    void tftCoordinatorChanged();
    void localeChanged();
    void showsMinimapTimersChanged();
    void glassOpacityChanged();
    void interactionChanged();
    void statusSubtitleChanged();

private:
    QObject* coordinatorObject() const;
    void setCoordinatorObject(QObject* object);
    QObject* hubObject() const;
    void setHubObject(QObject* object);
    QObject* tftCoordinator() const { return tftCoordinator_; }
    void setTftCoordinator(QObject* object);
    QObject* visibleLayoutsObject() { return &layouts_; }
    QObject* clockObject() { return &clock_; }
    void updateLayouts();
    void updateStatusSubtitle();

    QPointer<OverlayCoordinator> coordinator_;
    QPointer<RiotGameDataCoordinator> hub_;
    QPointer<QObject> tftCoordinator_;
    QString locale_ = QStringLiteral("en");
    KeyedListModel layouts_;
    bool showsMinimapTimers_ = false;
    QString statusSubtitle_;
    OverlayClock clock_;
    std::vector<QMetaObject::Connection> coordinatorConnections_;
    std::vector<QMetaObject::Connection> hubConnections_;
};

} // namespace lumarok

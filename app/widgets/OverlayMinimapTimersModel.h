#pragma once

// The countdown badges drawn over the game's minimap: one per camp whose respawn timer
// runs, one on the dragon pit and one on the pit that voidgrubs, herald and baron share.
// The minimap is the square in the bottom-right corner of the canvas whose side follows
// the canvas height and the game's "MinimapScale" (game.cfg, through
// LeagueGameConfigReader). Recomputed on every tick of the canvas's clock and when the
// hub's timers, camps or side change, from one reading of the game clock.
//
// The reader stays with the model (so its cache holds for as long as the layer is on the
// canvas) but is only used off the main thread, one step after the other on a
// BackgroundLane: first where game.cfg lies (the League installations, read from the
// process table), once, when the model is made; then, on each refresh, the scale (a date
// check, a read when the file changed). The square follows the last scale read, so a
// changed file shows from the refresh after its read; a refresh while a read is under way
// asks for one more read after it.
//
// Threads: main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRectF>

#include "VedaZiv/Analytics/ObjectiveTimerEngine.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/junglevision/LeagueGameConfigReader.h"
#include "app/widgets/OverlayTimerModel.h"
#include "app/ui/KeyedListModel.h"

namespace lumarok {

class RiotGameDataCoordinator;

class OverlayMinimapTimersModel : public OverlayTimerModel {
    Q_OBJECT
    // The canvas's size.
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaChanged)
    Q_PROPERTY(QRectF minimapSquare READ minimapSquare NOTIFY updated)
    // Rows: key, x, y (the badge's centre on the canvas), countdown, soon, enemy.
    Q_PROPERTY(QObject* badges READ badgesObject CONSTANT)

public:
    // The pits on the minimap, as fractions of its side from its top-left corner.
    static constexpr QPointF dragonPit{0.6657219973009447, 0.7033801491835225};
    static constexpr QPointF baronPit{0.3340080971659919, 0.29635105167663467};

    struct Badge {
        QString id;
        QPointF centre;
        double remaining = 0;
        bool soon = false;
        bool enemy = false;
    };

    // The application's model: the system's game.cfg places.
    explicit OverlayMinimapTimersModel(QObject* parent = nullptr);
    OverlayMinimapTimersModel(LeagueGameConfigFiles files, BackgroundRunner& runner, QObject* parent = nullptr);

    // The square of side round(height x fraction) in the area's bottom-right corner; the
    // fraction is scale x 0.252 within 0.12...0.45 (0.126 at a scale of 0.5 or less).
    static QRectF minimapSquare(double width, double height, double scale);
    // The dragon pit: the first dragon timer's time, or the first spawn at 300; none when
    // that is due.
    static std::optional<double> dragonPitRemaining(const std::vector<vedaziv::ObjectiveTimer>& timers, double now);
    // The baron pit: the earliest herald or baron timer's time while it is ahead, else the
    // nearest first spawn ahead of voidgrubs (480), herald (900) and baron (1200).
    static std::optional<double> baronPitRemaining(const std::vector<vedaziv::ObjectiveTimer>& timers, double now);
    static std::vector<Badge> badges(const RiotGameDataCoordinator& hub, double now, const QRectF& square);

    void refresh() override;

    double areaWidth() const { return areaWidth_; }
    void setAreaWidth(double width);
    double areaHeight() const { return areaHeight_; }
    void setAreaHeight(double height);
    const QRectF& minimapSquare() const { return minimapSquare_; }
    const std::vector<Badge>& currentBadges() const { return currentBadges_; }
    KeyedListModel& badgeRows() { return badges_; }
    // The scale last read from game.cfg (1.0 before the first read).
    double minimapScale() const { return scale_; }
    // Whether the places of game.cfg were found.
    bool configFilesResolved() const { return configFilesResolved_; }

signals:
    void areaChanged();
    void updated();

private:
    void resolveConfigFiles();
    // Reads the scale on the lane unless a read is under way (then once more after it).
    void readScale();
    void publish();
    QObject* badgesObject() { return &badges_; }

    // Used only by the lane's work.
    std::shared_ptr<LeagueGameConfigReader> reader_;
    BackgroundLane lane_;
    double scale_ = 1.0;
    bool reading_ = false;
    bool readAgain_ = false;
    bool configFilesResolved_ = false;
    double areaWidth_ = 0;
    double areaHeight_ = 0;
    QRectF minimapSquare_;
    std::vector<Badge> currentBadges_;
    KeyedListModel badges_;
};

} // namespace lumarok

/*
 * Places countdown badges on the minimap square and hands them to the view as keyed rows. Two
 * paths meet in publish: refresh calls it with the last known scale, and work finished on the lane
 * calls it again, after the first lookup and then whenever a read brings a different scale.
 * publish derives the square from the canvas size and the scale, asks badges for the camps and
 * pits whose time is still ahead, and emits updated last. reading_ and readAgain_ fold the
 * refreshes that arrive during a read into one further read.
 */
#include "app/widgets/OverlayMinimapTimersModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/hub/RiotGameDataCoordinator.h"
#include "app/widgets/OverlayCountdown.h"

namespace lumarok {

namespace {

using vedaziv::ObjectiveKind;

// Seconds on the game clock, so 300 is 5:00. They fill in where no respawn timer decides a pit's
// time; the last three share the baron pit.
constexpr double dragonFirstSpawn = 300;
constexpr double voidgrubsFirstSpawn = 480;
constexpr double heraldFirstSpawn = 900;
constexpr double baronFirstSpawn = 1200;

} // namespace

OverlayMinimapTimersModel::OverlayMinimapTimersModel(QObject* parent)
    : OverlayMinimapTimersModel(LeagueGameConfigFiles::system(), BackgroundRunner::shared(), parent)
{
}

OverlayMinimapTimersModel::OverlayMinimapTimersModel(LeagueGameConfigFiles files, BackgroundRunner& runner,
                                                     QObject* parent)
    : OverlayTimerModel(parent)
    , reader_(std::make_shared<LeagueGameConfigReader>(std::move(files)))
    , lane_(runner)
    , badges_({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("countdown"), QStringLiteral("soon"),
               QStringLiteral("enemy")})
{
    // Called from the body because the work needs reader_ and lane_, which are both constructed by
    // then.
    resolveConfigFiles();
}

// While this step runs, readScale only sets readAgain_. Success drops that request, because the
// work has just read the scale itself. After a failure the scale stays as it was and the next
// refresh starts an ordinary read.
void OverlayMinimapTimersModel::resolveConfigFiles()
{
    // The lane runs the reads after this, so none of them sees a half-set reader.
    reading_ = true;
    // The work holds its own shared_ptr, so the reader lives as long as the work does, even if the
    // model goes first.
    lane_.run(
        this,
        [reader = reader_] {
            reader->setConfigFiles(reader->files().resolve());
            return reader->readMinimapScale();
        },
        [this](double scale) {
            configFilesResolved_ = true;
            reading_ = false;
            scale_ = scale;
            readAgain_ = false;
            publish();
        },
        [this](std::exception_ptr) {
            reading_ = false;
            readAgain_ = false;
        });
}

void OverlayMinimapTimersModel::readScale()
{
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    lane_.run(
        this, [reader = reader_] { return reader->readMinimapScale(); },
        [this](double scale) {
            reading_ = false;
            // Has to be compared before scale_ takes the new value.
            const bool changed = scale != scale_;
            scale_ = scale;
            // reading_ is already false here; otherwise this call would only set readAgain_ again.
            // The exchange clears the flag first, so one request leads to one read.
            if (std::exchange(readAgain_, false))
                readScale();
            // Calls publish rather than refresh, which would start a new read at the end of a
            // read.
            if (changed)
                publish();
        },
        [this](std::exception_ptr) { reading_ = false; });
}

// For a 1920 x 1080 canvas at scale 1.0 the fraction is 0.252, the side round(272.16) = 272 and
// the top-left corner (1648, 808). The upper limit of 0.45 already takes hold at a scale of about
// 1.79.
QRectF OverlayMinimapTimersModel::minimapSquare(double width, double height, double scale)
{
    double fraction = 0;
    if (scale <= 0.5)
        fraction = 0.126;
    else if (scale > 2.0)
        fraction = 0.45;
    else
        fraction = std::clamp(scale * 0.252, 0.12, 0.45);
    const double side = std::round(height * fraction);
    return {width - side, height - side, side, side};
}

std::optional<double> OverlayMinimapTimersModel::dragonPitRemaining(const std::vector<vedaziv::ObjectiveTimer>& timers,
                                                                    double now)
{
    const auto dragon = std::find_if(timers.begin(), timers.end(),
                                     [](const auto& timer) { return timer.kind == ObjectiveKind::dragon; });
    // With no dragon timer and now at 280 this gives 300 - 280 = 20; at 300 it gives 0, which
    // counts as due and returns none.
    const double remaining = (dragon != timers.end() ? dragon->respawnAt : dragonFirstSpawn) - now;
    return remaining > 0 ? std::optional(remaining) : std::nullopt;
}

std::optional<double> OverlayMinimapTimersModel::baronPitRemaining(const std::vector<vedaziv::ObjectiveTimer>& timers,
                                                                   double now)
{
    std::optional<double> earliest;
    for (const auto& timer : timers)
        if (timer.kind == ObjectiveKind::baron || timer.kind == ObjectiveKind::herald)
            earliest = std::min(earliest.value_or(timer.respawnAt), timer.respawnAt);
    if (earliest && *earliest - now > 0)
        return *earliest - now;
    // Reached when there is no herald or baron timer, or the earliest one is due. At 500 voidgrubs
    // are past, herald is 400 away and baron 700, so the result is 400; from 1200 on there is
    // none.
    std::optional<double> nearest;
    for (const double spawn : {voidgrubsFirstSpawn, heraldFirstSpawn, baronFirstSpawn})
        if (spawn - now > 0)
            nearest = std::min(nearest.value_or(spawn - now), spawn - now);
    return nearest;
}

std::vector<OverlayMinimapTimersModel::Badge> OverlayMinimapTimersModel::badges(const RiotGameDataCoordinator& hub,
                                                                               double now, const QRectF& square)
{
    std::vector<Badge> out;
    // Turns a fraction of the minimap into canvas coordinates: 0.5 across a square that starts at
    // 1648 and is 272 wide gives 1784. Centres are therefore tied to the square they were computed
    // with.
    const auto place = [&](QPointF fraction) {
        return QPointF(square.left() + square.width() * fraction.x(), square.top() + square.height() * fraction.y());
    };
    const auto badge = [&](QString id, QPointF centre, double remaining, bool enemy) {
        out.push_back({std::move(id), centre, remaining, remaining <= overlayCountdownSoonSeconds, enemy});
    };
    // Until the side is known, camps are placed as for the blue team.
    const bool isBlue = hub.localTeamIsBlue().value_or(true);
    const auto& respawns = hub.jungleCampRespawns();
    for (const auto& tracked : TrackedJungleCamp::all()) {
        const auto entry = respawns.find(tracked);
        if (entry == respawns.end() || entry->second - now <= 0)
            continue;
        const auto point = TrackedJungleCamp::normalizedMinimapPoint(tracked.camp, tracked.territory, isBlue);
        if (!point)
            continue;
        badge(QString::fromStdString(tracked.id()), place(*point), entry->second - now,
              tracked.territory == JungleCampTerritory::enemy);
    }
    if (const auto remaining = dragonPitRemaining(hub.objectiveTimers(), now))
        badge(QStringLiteral("pit.dragon"), place(dragonPit), *remaining, false);
    if (const auto remaining = baronPitRemaining(hub.objectiveTimers(), now))
        badge(QStringLiteral("pit.baron"), place(baronPit), *remaining, false);
    return out;
}

void OverlayMinimapTimersModel::refresh()
{
    readScale();
    publish();
}

// Badge centres are absolute, so a change of size or scale needs all of them computed again.
// Without a hub the rows become empty, but the square still follows the canvas. minimapSquare_ is
// stored before updated goes out, as that signal announces it.
void OverlayMinimapTimersModel::publish()
{
    const QRectF square = minimapSquare(areaWidth_, areaHeight_, scale_);
    currentBadges_ = hub() ? badges(*hub(), hub()->currentGameTimeSeconds(), square) : std::vector<Badge>{};
    QList<QVariantMap> rows;
    for (const auto& badge : currentBadges_)
        rows.append({{QStringLiteral("key"), badge.id},
                     {QStringLiteral("x"), badge.centre.x()},
                     {QStringLiteral("y"), badge.centre.y()},
                     {QStringLiteral("countdown"), countdownText(badge.remaining)},
                     {QStringLiteral("soon"), badge.soon},
                     {QStringLiteral("enemy"), badge.enemy}});
    badges_.setRows(std::move(rows));
    minimapSquare_ = square;
    emit updated();
}

void OverlayMinimapTimersModel::setAreaWidth(double width)
{
    // Setting the same value again neither signals nor starts a scale read.
    if (areaWidth_ == width)
        return;
    areaWidth_ = width;
    emit areaChanged();
    refresh();
}

void OverlayMinimapTimersModel::setAreaHeight(double height)
{
    if (areaHeight_ == height)
        return;
    areaHeight_ = height;
    emit areaChanged();
    refresh();
}

} // namespace lumarok

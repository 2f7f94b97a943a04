#pragma once

// What the profile hero of the dashboard's overview shows: the signed-in player's
// identity, level, solo/duo standing and record, the profile icon and the background
// splash, in display form for a locale. The overview's view model feeds it the hub's
// profile, item catalog and live flag; the view (app/qml/dashboard/
// DashboardProfileHeroView.qml) only lays it out. Main thread.

#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>

#include "VedaZiv/StaticData/DDragonModels.h"
#include "app/core/models/ProfileModels.h"

namespace lumarok {

class LeagueItemPriceCatalog;

class DashboardProfileHeroModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(QString gameName READ gameName NOTIFY changed)
    // "#" and the tag line.
    Q_PROPERTY(QString tagLineText READ tagLineText NOTIFY changed)
    Q_PROPERTY(QString levelText READ levelText NOTIFY changed)
    // The platform id in upper case; empty without one (no chip).
    Q_PROPERTY(QString platformText READ platformText NOTIFY changed)
    // The localised rank; empty when unranked (the view shows the unranked text).
    Q_PROPERTY(QString rankText READ rankText NOTIFY changed)
    Q_PROPERTY(bool isRanked READ isRanked NOTIFY changed)
    // The record "12W 8L"; empty without both wins and losses (no line).
    Q_PROPERTY(QString recordText READ recordText NOTIFY changed)
    Q_PROPERTY(QUrl iconURL READ iconURL NOTIFY changed)
    Q_PROPERTY(QUrl backgroundURL READ backgroundURL NOTIFY changed)
    Q_PROPERTY(int contentRevision READ contentRevision NOTIFY changed)
    Q_PROPERTY(bool isLive READ isLive NOTIFY changed)

public:
    explicit DashboardProfileHeroModel(QObject* parent = nullptr);

    // The splash art behind the hero: none for an absent skin id or one below 1; the
    // keyed Data Dragon splash when the snapshot's champion index knows the champion
    // (skin id / 1000), else the splash addressed by the numeric champion id (none below
    // 1000).
    static QUrl backgroundSplashURL(std::optional<int> backgroundSkinId,
                                    const std::optional<vedaziv::RiotDataDragonSnapshot>& snapshot);
    // The profile icon of the snapshot's version; none without a snapshot or for an icon
    // id below 1 (absent counts as 0).
    static QUrl profileIconURL(std::optional<int> profileIconId,
                               const std::optional<vedaziv::RiotDataDragonSnapshot>& snapshot);

    // Takes the inputs and recomputes; `catalog` may be absent (no snapshot, revision 0).
    void update(const std::optional<SummonerProfile>& profile, const LeagueItemPriceCatalog* catalog, bool isLive,
                const QString& locale);

    bool hasProfile() const { return hasProfile_; }
    QString gameName() const { return gameName_; }
    QString tagLineText() const { return tagLineText_; }
    QString levelText() const { return levelText_; }
    QString platformText() const { return platformText_; }
    QString rankText() const { return rankText_; }
    bool isRanked() const { return !rankText_.isEmpty(); }
    QString recordText() const { return recordText_; }
    QUrl iconURL() const { return iconURL_; }
    QUrl backgroundURL() const { return backgroundURL_; }
    int contentRevision() const { return contentRevision_; }
    bool isLive() const { return isLive_; }

signals:
    void changed();

private:
    bool hasProfile_ = false;
    QString gameName_;
    QString tagLineText_;
    QString levelText_;
    QString platformText_;
    QString rankText_;
    QString recordText_;
    QUrl iconURL_;
    QUrl backgroundURL_;
    int contentRevision_ = 0;
    bool isLive_ = false;
};

} // namespace lumarok

/*
 * Turns a profile, the item catalog, the live flag and a locale into the hero's display fields.
 * The update method is the one way in: it builds a complete new set of values, compares it with
 * the stored set and, on a difference, replaces all of it and emits a single signal. The two
 * address functions keep no state and work from an id and the catalog's snapshot alone.
 */
#include "app/dashboard/DashboardProfileHeroModel.h"

#include <tuple>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {

namespace {

QUrl toUrl(const std::optional<std::string>& address)
{
    return address ? QUrl(QString::fromStdString(*address)) : QUrl();
}

} // namespace

DashboardProfileHeroModel::DashboardProfileHeroModel(QObject* parent) : QObject(parent) {}

QUrl DashboardProfileHeroModel::backgroundSplashURL(std::optional<int> backgroundSkinId,
                                                    const std::optional<vedaziv::RiotDataDragonSnapshot>& snapshot)
{
    if (!backgroundSkinId || *backgroundSkinId < 1)
        return {};
    // Skin id 103015 splits into champion 103 (103015 / 1000) and skin number 15 (the remainder).
    const std::int64_t skinId = *backgroundSkinId;
    const std::int64_t championId = skinId / 1000;
    const std::int64_t skinNumber = skinId % 1000;
    if (snapshot) {
        // Once the champion is found, the builder's answer is final: if it gives no address the
        // result is empty, and the numeric fallback below is not tried.
        const auto& keys = snapshot->championIndex.keysByID;
        if (const auto key = keys.find(championId); key != keys.end())
            return toUrl(vedaziv::RiotDataDragonURLBuilder::championSplashURL(snapshot->version, key->second,
                                                                                skinNumber));
    }
    return toUrl(vedaziv::RiotProfileBackgroundURLBuilder::splashURL(skinId));
}

QUrl DashboardProfileHeroModel::profileIconURL(std::optional<int> profileIconId,
                                               const std::optional<vedaziv::RiotDataDragonSnapshot>& snapshot)
{
    // The address needs the snapshot's version, so unlike the splash the icon has no fallback
    // without one.
    if (!snapshot)
        return {};
    return toUrl(vedaziv::RiotDataDragonURLBuilder::profileIconURL(snapshot->version, profileIconId.value_or(0)));
}

void DashboardProfileHeroModel::update(const std::optional<SummonerProfile>& profile,
                                       const LeagueItemPriceCatalog* catalog, bool isLive, const QString& locale)
{
    // Static, so the reference below has a lasting empty snapshot to bind to when there is no
    // catalog.
    static const std::optional<vedaziv::RiotDataDragonSnapshot> noSnapshot;
    const auto& snapshot = catalog ? catalog->snapshot() : noSnapshot;

    const bool hasProfile = profile.has_value();
    // These stay empty without a profile, so signing out clears what the previous player left.
    QString gameName, tagLineText, levelText, platformText, rankText, recordText;
    QUrl iconURL, backgroundURL;
    if (profile) {
        gameName = profile->gameName;
        tagLineText = QStringLiteral("#") + profile->tagLine;
        levelText = QString::number(profile->summonerLevel);
        platformText = profile->platformId.value_or(QString()).toUpper();
        // isRanked is derived from this text, so a missing rank has to become an empty string.
        rankText = localizedRankText(profile->soloRankTier, profile->soloRankDivision, locale).value_or(QString());
        recordText = profile->formattedSoloRecord(locale).value_or(QString());
        iconURL = profileIconURL(profile->profileIconId, snapshot);
        backgroundURL = backgroundSplashURL(profile->backgroundSkinId, snapshot);
    }
    const int revision = catalog ? catalog->visualContentRevision() : 0;

    // References to the members, in the same order as the values in `next`. Swapping two texts in
    // only one of the lists would still compile and would show them in each other's place.
    auto current = std::tie(hasProfile_, gameName_, tagLineText_, levelText_, platformText_, rankText_,
                                  recordText_, iconURL_, backgroundURL_, contentRevision_, isLive_);
    const auto next = std::make_tuple(hasProfile, gameName, tagLineText, levelText, platformText, rankText,
                                      recordText, iconURL, backgroundURL, revision, isLive);
    // The overview calls this on every content pass, so equal values must stay silent. The
    // revision and the live flag take part: a new revision alone, with the same addresses, still
    // counts as a change.
    if (current == next)
        return;
    // Assigning to the tuple of references writes every member at once, before the signal, so
    // receivers never see a mix of old and new values.
    current = next;
    emit changed();
}

} // namespace lumarok

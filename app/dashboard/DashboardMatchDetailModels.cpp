/*
 * Turns the hub's match detail into the texts, lists and maps shown by the match sheet and its
 * three tabs. Each model gets the hub through setHub, which connects the hub's change signals to
 * recompute; recompute rebuilds the content from scratch and emits contentChanged. The tab models
 * also follow the item price catalog, because their icon addresses come from it. What the user
 * picks (tab, highlighted player, opponent) is stored apart from the rebuilt content and so
 * survives a recompute. Sorting, the choice of opponent and the bar widths are worked out by
 * functions that need no model.
 */
#include "app/dashboard/DashboardMatchDetailModels.h"

#include <algorithm>

#include <QVariantMap>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {

namespace {

// Fixes the order in which tabs() lists the tabs and the set that matchDetailTabFromRawValue can
// recognise; a tab left out here can be neither listed nor selected by name.
constexpr MatchDetailTab allTabs[] = {MatchDetailTab::scoreboard, MatchDetailTab::stats, MatchDetailTab::compare};

QUrl portraitURL(const LeagueItemPriceCatalog* catalog, const MatchParticipantDetail& participant)
{
    if (!catalog)
        return {};
    // The id is widened to the 64-bit optional the catalog takes. A missing id stays missing, and
    // the name is passed along with it.
    const auto id = participant.championId ? std::optional<std::int64_t>(*participant.championId) : std::nullopt;
    return catalog->resolvedChampionIconURL(id, participant.championName);
}

QUrl spellIconURL(const LeagueItemPriceCatalog* catalog, int spellId)
{
    // The address contains the snapshot's version, so there is no icon before a snapshot exists;
    // the tab models recompute on snapshotChanged and fill it in then.
    if (!catalog || !catalog->snapshot())
        return {};
    return dashboardURL(vedaziv::RiotDataDragonURLBuilder::summonerSpellIconURL(catalog->snapshot()->version, spellId));
}

QUrl runeStyleURL(const std::optional<int>& styleId)
{
    // Needs the style id alone, so rune icons have an address even without a catalog.
    return styleId ? dashboardURL(vedaziv::RiotDataDragonURLBuilder::runeStyleIconURL(*styleId)) : QUrl();
}

QVariantList statRows(const std::vector<MatchStatDefinition>& table, const std::vector<MatchParticipantDetail>& columns)
{
    QVariantList rows;
    // One row per statistic, with its cells in the order of the columns: cell 3 of every row
    // belongs to columns[3]. The caller must therefore build its headings from the same sorted
    // list.
    for (const auto& stat : table) {
        QStringList cells;
        for (const auto& participant : columns)
            cells.append(stat.value(participant));
        rows.append(QVariantMap{{QStringLiteral("titleKey"), stat.localizationKey}, {QStringLiteral("cells"), cells}});
    }
    return rows;
}

QVariantList compareRows(const std::vector<MatchStatDefinition>& table, const MatchParticipantDetail& local,
                         const MatchParticipantDetail& opponent)
{
    QVariantList rows;
    for (const auto& stat : table) {
        // The texts are for display and the numeric values are the raw amounts behind them, in a
        // form that bar lengths can be computed from.
        rows.append(QVariantMap{{QStringLiteral("titleKey"), stat.localizationKey},
                                {QStringLiteral("localText"), stat.value(local)},
                                {QStringLiteral("opponentText"), stat.value(opponent)},
                                {QStringLiteral("localValue"), stat.numericValue(local)},
                                {QStringLiteral("opponentValue"), stat.numericValue(opponent)}});
    }
    return rows;
}

QVariantMap section(const QString& titleKey, QVariantList rows)
{
    return {{QStringLiteral("titleKey"), titleKey}, {QStringLiteral("rows"), std::move(rows)}};
}

} // namespace

// These strings serve two purposes: selectTab accepts them as tab names and titleKey appends them
// to its prefix, so stats becomes "dashboard.match_detail.tab.stats". Changing one also changes
// the localization key that has to exist.
QString rawValue(MatchDetailTab tab)
{
    switch (tab) {
    case MatchDetailTab::scoreboard:
        return QStringLiteral("scoreboard");
    case MatchDetailTab::stats:
        return QStringLiteral("stats");
    case MatchDetailTab::compare:
        return QStringLiteral("compare");
    }
    return {};
}

std::optional<MatchDetailTab> matchDetailTabFromRawValue(const QString& raw)
{
    // Compares with the output of rawValue, so the two directions cannot drift apart. The match is
    // exact and case-sensitive: "Stats" is no tab.
    for (const auto tab : allTabs) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString titleKey(MatchDetailTab tab)
{
    return QStringLiteral("dashboard.match_detail.tab.") + rawValue(tab);
}

DashboardMatchDetailBody DashboardMatchDetailBody::make(const MatchDetailLoadState& state, bool hasDetail,
                                                        const QString& locale)
{
    // hasDetail counts in the loaded state alone, where a missing detail becomes empty. Idle is
    // shown as loading, so the sheet has something to show before a request has started, and a
    // failure carries its reason in the given locale.
    switch (state.kind) {
    case MatchDetailLoadState::idle:
    case MatchDetailLoadState::loading:
        return {loading, {}};
    case MatchDetailLoadState::failed:
        return {failed, state.reason.displayText(locale)};
    case MatchDetailLoadState::loaded:
        return {hasDetail ? loaded : empty, {}};
    }
    return {};
}

DashboardMatchDetailHeader DashboardMatchDetailHeader::make(const MatchDetail& detail, const QString& locale)
{
    DashboardMatchDetailHeader header;
    // When the local player is not among the participants, win keeps its default and the rest of
    // the header is still filled.
    if (const auto local = detail.localParticipant())
        header.win = local->win;
    header.queueKey = detail.queueLocalizationKey;
    header.duration = detail.formattedDuration();
    header.endDate = detail.formattedEndDate(locale);
    header.mapKey = detail.mapLocalizationKey;
    return header;
}

// --- The sheet ---

DashboardMatchDetailModel::DashboardMatchDetailModel(QObject* parent)
    : QObject(parent), locale_(AppResolvedLocaleKey::current())
{
    recompute();
}

DashboardMatchDetailModel::~DashboardMatchDetailModel()
{
    // Disconnected here because QObject's own destructor would do it only after members such as
    // body_ and header_ are gone.
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
}

void DashboardMatchDetailModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub == hub_)
        return;
    // The content is rebuilt for the new hub before hubChanged goes out, so its listeners do not
    // read the previous hub's match.
    hub_ = hub;
    reconnect();
    emit hubChanged();
}

void DashboardMatchDetailModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    // The failure text and the header's end date depend on the locale, so both are built again.
    locale_ = locale;
    recompute();
}

void DashboardMatchDetailModel::setMatchId(const QString& matchId)
{
    if (matchId == matchId_)
        return;
    // Only stores the id for a later retry; nothing is loaded and the shown content stays as it
    // is.
    matchId_ = matchId;
    emit matchIdChanged();
}

QStringList DashboardMatchDetailModel::tabs() const
{
    QStringList list;
    for (const auto tab : allTabs)
        list.append(rawValue(tab));
    return list;
}

QString DashboardMatchDetailModel::bodyState() const
{
    switch (body_.kind) {
    case DashboardMatchDetailBody::loading:
        return QStringLiteral("loading");
    case DashboardMatchDetailBody::failed:
        return QStringLiteral("failed");
    case DashboardMatchDetailBody::loaded:
        return QStringLiteral("loaded");
    case DashboardMatchDetailBody::empty:
        return QStringLiteral("empty");
    }
    return {};
}

QString DashboardMatchDetailModel::tabTitleKey(const QString& tab)
{
    const auto parsed = matchDetailTabFromRawValue(tab);
    return parsed ? titleKey(*parsed) : QString();
}

void DashboardMatchDetailModel::selectTab(const QString& tab)
{
    const auto parsed = matchDetailTabFromRawValue(tab);
    // An unknown name and the tab already selected are both ignored without a signal.
    if (!parsed || *parsed == selectedTab_)
        return;
    selectedTab_ = *parsed;
    emit selectedTabChanged();
}

void DashboardMatchDetailModel::retry()
{
    if (hub_)
        hub_->loadMatchDetail(matchId_);
}

void DashboardMatchDetailModel::close()
{
    // The hub's detail is reset before the dismissal is requested. The request is emitted without
    // a hub too, so the sheet can still be closed.
    if (hub_)
        hub_->resetMatchDetail();
    emit dismissRequested();
}

void DashboardMatchDetailModel::reconnect()
{
    // The old connections go first; otherwise the previous hub would keep triggering recompute
    // after a switch.
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    if (hub_) {
        // The detail and its load state have separate signals, and the body depends on both, so
        // either one rebuilds everything.
        const auto content = [this] { recompute(); };
        for (const auto signal :
             {&RiotGameDataCoordinator::matchDetailChanged, &RiotGameDataCoordinator::matchDetailStateChanged})
            connections_.push_back(connect(hub_, signal, this, content));
    }
    recompute();
}

void DashboardMatchDetailModel::recompute()
{
    // Gives the conditional below an empty value of the same type to refer to when there is no
    // hub; it has to live as long as detail is used.
    const std::optional<MatchDetail> none;
    const auto& detail = hub_ ? hub_->matchDetail() : none;
    body_ = DashboardMatchDetailBody::make(hub_ ? hub_->matchDetailState() : MatchDetailLoadState{},
                                           detail.has_value(), locale_);
    // Cleared first, so that a detail that has gone leaves no header of the earlier match behind.
    header_.reset();
    if (detail)
        header_ = DashboardMatchDetailHeader::make(*detail, locale_);
    emit contentChanged();
}

// --- Scoreboard ---

QString scoreboardPlayerGoldText(long long gold)
{
    return compactGold(gold);
}

QString scoreboardTeamGoldText(long long gold, const QLocale& locale)
{
    // Written in full with the locale's digit grouping, such as 12,345 in US English, whereas a
    // player's gold uses the compact form.
    return locale.toString(gold);
}

bool isScoreboardLocalRow(const MatchParticipantDetail& participant, const MatchDetail& detail)
{
    return participant.puuid == detail.localPlayerPuuid;
}

// --- Statistics table ---

std::vector<MatchParticipantDetail> statsTableColumns(const MatchDetail& detail)
{
    // Sorts a copy by team and then by sortIndex, leaving the match untouched: (200, 0), (100, 1),
    // (100, 0) becomes (100, 0), (100, 1), (200, 0). The stable sort keeps players with equal keys
    // in their original order.
    auto columns = detail.participants;
    std::stable_sort(columns.begin(), columns.end(), [](const MatchParticipantDetail& a, const MatchParticipantDetail& b) {
        return std::pair(a.teamId, a.sortIndex) < std::pair(b.teamId, b.sortIndex);
    });
    return columns;
}

QString statsTableInitialHighlight(const MatchDetail& detail)
{
    const auto local = detail.localParticipant();
    // Falls back to the puuid recorded in the match when the local player has no participant
    // entry; that value may then match no column.
    return local ? local->puuid : detail.localPlayerPuuid;
}

// --- Comparison ---

std::vector<MatchParticipantDetail> DashboardMatchComparison::opponentCandidates(const MatchDetail& detail)
{
    const auto local = detail.localParticipant();
    std::vector<MatchParticipantDetail> candidates;
    for (const auto& participant : detail.participants) {
        // Without a local participant nobody is left out, so every participant is a candidate.
        if (!local || participant.id() != local->id())
            candidates.push_back(participant);
    }
    return candidates;
}

std::optional<MatchParticipantDetail> DashboardMatchComparison::defaultOpponent(const MatchDetail& detail)
{
    const auto candidates = opponentCandidates(detail);
    if (candidates.empty())
        return std::nullopt;
    // The first candidate from another team wins. With the local player on team 100 and candidates
    // from teams 100, 200 and 200, the second is taken. If all share the local team, or there is
    // no local participant, the first candidate is used.
    if (const auto local = detail.localParticipant()) {
        for (const auto& candidate : candidates) {
            if (candidate.teamId != local->teamId)
                return candidate;
        }
    }
    return candidates.front();
}

QString DashboardMatchComparison::resolvedOpponentKey(const MatchDetail& detail,
                                                      const std::optional<QString>& selectionKey)
{
    // A selection counts only while it names a candidate of this match. The local player's own id,
    // or an id kept from another match, falls through to the default opponent.
    if (selectionKey) {
        const auto candidates = opponentCandidates(detail);
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const MatchParticipantDetail& c) { return c.id() == *selectionKey; }))
            return *selectionKey;
    }
    const auto fallback = defaultOpponent(detail);
    return fallback ? fallback->id() : QString();
}

std::optional<MatchParticipantDetail> DashboardMatchComparison::selectedOpponent(
    const MatchDetail& detail, const std::optional<QString>& selectionKey)
{
    const QString key = resolvedOpponentKey(detail, selectionKey);
    // An empty key means that there was neither a valid selection nor a default, which happens
    // when the match has no candidates.
    if (key.isEmpty())
        return std::nullopt;
    for (const auto& participant : detail.participants) {
        if (participant.id() == key)
            return participant;
    }
    return std::nullopt;
}

std::vector<std::pair<QString, const std::vector<MatchStatDefinition>*>> DashboardMatchComparison::sections(
    const MatchDetail& detail)
{
    // The pairs point to the statistic tables instead of copying them, so the tables must outlive
    // the returned list. The order here is the order on screen.
    std::vector<std::pair<QString, const std::vector<MatchStatDefinition>*>> list{
        {QStringLiteral("dashboard.match_detail.section.overview"), &MatchStatDefinition::overviewStats()},
        {QStringLiteral("dashboard.match_detail.section.combat"), &MatchStatDefinition::combatStats()},
    };
    // The damage section is appended last, and left out when the match has no detailed statistics.
    if (detail.hasDetailedStats())
        list.emplace_back(QStringLiteral("dashboard.match_detail.section.damage"), &MatchStatDefinition::damageStats());
    return list;
}

std::pair<double, double> DashboardMatchComparison::barWidths(long long local, long long opponent, double stripWidth)
{
    // The larger value fills its half of the strip and the other is drawn in proportion: 300
    // against 600 in a strip of 204 gives a half of 100 and widths of 50 and 100. The 1 prevents a
    // division by zero when both values are 0.
    const double scale = static_cast<double>(std::max({local, opponent, 1LL}));
    // Four units of the strip are kept free of bars; a strip narrower than that gives 0 instead of
    // a negative width.
    const double half = std::max(0.0, (stripWidth - 4) / 2);
    return {half * static_cast<double>(local) / scale, half * static_cast<double>(opponent) / scale};
}

// --- The tabs' common part ---

DashboardMatchDetailTabModel::~DashboardMatchDetailTabModel()
{
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
}

void DashboardMatchDetailTabModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub == hub_)
        return;
    hub_ = hub;
    reconnect();
    emit hubChanged();
}

int DashboardMatchDetailTabModel::contentRevision() const
{
    const auto* assets = catalog();
    // Without a catalog the revision is 0.
    return assets ? assets->visualContentRevision() : 0;
}

const MatchDetail* DashboardMatchDetailTabModel::detail() const
{
    // Points into the hub's own detail, so it must not be kept once the hub may have replaced it;
    // each recompute asks for it again.
    return hub_ && hub_->matchDetail() ? &*hub_->matchDetail() : nullptr;
}

const LeagueItemPriceCatalog* DashboardMatchDetailTabModel::catalog() const
{
    return hub_ ? hub_->itemPriceCatalog().get() : nullptr;
}

void DashboardMatchDetailTabModel::reconnect()
{
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    // One handler serves all sources; recompute is the subclass's version, so each tab rebuilds
    // its own content.
    const auto content = [this] { recompute(); };
    if (hub_) {
        connections_.push_back(connect(hub_, &RiotGameDataCoordinator::matchDetailChanged, this, content));
        // Icon addresses can change while the match stays the same, so a new snapshot or icon
        // revision also triggers a rebuild.
        if (const auto& assets = hub_->itemPriceCatalog()) {
            connections_.push_back(connect(assets.get(), &LeagueItemPriceCatalog::snapshotChanged, this, content));
            connections_.push_back(
                connect(assets.get(), &LeagueItemPriceCatalog::visualContentRevisionChanged, this, content));
        }
    }
    recompute();
}

// --- Scoreboard model ---

DashboardMatchScoreboardModel::DashboardMatchScoreboardModel(QObject* parent)
    : DashboardMatchDetailTabModel(parent), locale_(AppResolvedLocaleKey::current())
{
}

void DashboardMatchScoreboardModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    recompute();
}

void DashboardMatchScoreboardModel::recompute()
{
    // Cleared before the match is looked up, so that losing the match or the hub empties the
    // scoreboard.
    teams_.clear();
    const MatchDetail* match = detail();
    const LeagueItemPriceCatalog* assets = catalog();
    if (match) {
        // The label pattern and language are the same for every team, so they are looked up once
        // before the loop.
        const QString labelFormat =
            AppStringCatalog::localized(QStringLiteral("dashboard.match_detail.team_label"), locale_);
        const QString language = AppStringCatalog::languageCode(locale_);
        for (const auto& team : match->teams) {
            QVariantList bans;
            // Each ban adds an entry even when there is no catalog, so the number and order of
            // bans stay right and only the icons are blank.
            for (const int championId : team.banChampionIds)
                bans.append(assets ? assets->championIconURL(championId) : QUrl());
            QVariantList players;
            for (const auto& participant : match->participantsOnTeam(team.teamId)) {
                players.append(QVariantMap{
                    {QStringLiteral("id"), participant.id()},
                    {QStringLiteral("isLocal"), isScoreboardLocalRow(participant, *match)},
                    {QStringLiteral("name"), participant.displayName},
                    {QStringLiteral("level"), QString::number(participant.champLevel)},
                    {QStringLiteral("portraitURL"), portraitURL(assets, participant)},
                    {QStringLiteral("spells"), QVariantList{spellIconURL(assets, participant.summonerSpell1Id),
                                                            spellIconURL(assets, participant.summonerSpell2Id)}},
                    {QStringLiteral("runes"), QVariantList{runeStyleURL(participant.primaryPerkStyleId),
                                                           runeStyleURL(participant.subPerkStyleId)}},
                    {QStringLiteral("items"),
                     dashboardItemCellList(dashboardItemCells(participant.items, participant.trinketId, assets))},
                    {QStringLiteral("kda"), participant.kdaText()},
                    {QStringLiteral("creepScore"), QString::number(participant.creepScore)},
                    {QStringLiteral("gold"), scoreboardPlayerGoldText(participant.goldEarned)},
                });
            }
            // The objectives are a bare list whose meaning lies in the position: towers,
            // inhibitors, dragons, barons, rift heralds, hordes. A reader must use the same order.
            // The team's gold follows the system locale, while the label follows locale_.
            teams_.append(QVariantMap{
                {QStringLiteral("teamId"), team.teamId},
                {QStringLiteral("label"),
                 AppStringCatalog::format(labelFormat, language, {static_cast<long long>(team.teamId)})},
                {QStringLiteral("kda"), team.kdaText()},
                {QStringLiteral("gold"), scoreboardTeamGoldText(team.goldEarned, QLocale::system())},
                {QStringLiteral("bans"), bans},
                {QStringLiteral("objectives"),
                 QVariantList{team.towerKills, team.inhibitorKills, team.dragonKills, team.baronKills,
                              team.riftHeraldKills, team.hordeKills}},
                {QStringLiteral("players"), players},
            });
        }
    }
    emit contentChanged();
}

// --- Statistics table model ---

void DashboardMatchStatsTableModel::recompute()
{
    columns_.clear();
    sections_.clear();
    if (const MatchDetail* match = detail()) {
        // The headings and both sections use this one sorted list, which keeps every cell under
        // its player.
        const auto columns = statsTableColumns(*match);
        for (const auto& participant : columns) {
            columns_.append(QVariantMap{{QStringLiteral("id"), participant.id()},
                                        {QStringLiteral("puuid"), participant.puuid},
                                        {QStringLiteral("iconURL"), portraitURL(catalog(), participant)}});
        }
        sections_.append(section(QStringLiteral("dashboard.match_detail.section.combat"),
                                 statRows(MatchStatDefinition::combatStats(), columns)));
        sections_.append(section(QStringLiteral("dashboard.match_detail.section.damage"),
                                 statRows(MatchStatDefinition::damageStats(), columns)));
    }
    emit contentChanged();
}

void DashboardMatchStatsTableModel::shown()
{
    // Showing the tab puts the highlight back on the local player, replacing one chosen earlier;
    // without a match it stays as it was.
    if (const MatchDetail* match = detail())
        highlight(statsTableInitialHighlight(*match));
}

void DashboardMatchStatsTableModel::highlight(const QString& puuid)
{
    if (highlightedPuuid_ == puuid)
        return;
    highlightedPuuid_ = puuid;
    emit highlightedPuuidChanged();
}

// --- Comparison model ---

void DashboardMatchCompareModel::recompute()
{
    // Everything derived is cleared first, while selectionKey_ is kept, since it is the user's
    // choice and not part of the match.
    candidates_.clear();
    sections_.clear();
    localCard_.clear();
    opponentCard_.clear();
    resolvedKey_.clear();
    const MatchDetail* match = detail();
    const auto local = match ? match->localParticipant() : std::nullopt;
    hasLocal_ = local.has_value();
    hasDetailedStats_ = match && match->hasDetailedStats();
    // A comparison needs the local player. Without one the candidate list stays empty as well,
    // although opponentCandidates would then return everyone.
    if (local) {
        for (const auto& candidate : DashboardMatchComparison::opponentCandidates(*match)) {
            candidates_.append(QVariantMap{{QStringLiteral("key"), candidate.id()},
                                           {QStringLiteral("displayName"), candidate.displayName}});
        }
        // The key actually in use is stored beside the selection instead of replacing it. A
        // selection that does not fit this match is thus passed over, not lost, and applies again
        // once a match contains it.
        resolvedKey_ = DashboardMatchComparison::resolvedOpponentKey(*match, selectionKey_);
        const auto card = [this](const MatchParticipantDetail& participant) {
            return QVariantMap{{QStringLiteral("displayName"), participant.displayName},
                               {QStringLiteral("kda"), participant.kdaText()},
                               {QStringLiteral("portraitURL"), portraitURL(catalog(), participant)}};
        };
        localCard_ = card(*local);
        // The opponent card and the sections are filled together or not at all; in a match with
        // only the local player just the local card appears.
        if (const auto opponent = DashboardMatchComparison::selectedOpponent(*match, selectionKey_)) {
            opponentCard_ = card(*opponent);
            for (const auto& [titleKey, table] : DashboardMatchComparison::sections(*match))
                sections_.append(section(titleKey, compareRows(*table, *local, *opponent)));
        }
    }
    emit contentChanged();
}

void DashboardMatchCompareModel::shown()
{
    // An existing choice is kept when the tab is shown again, even if it does not fit the current
    // match; recompute then falls back to the default opponent.
    if (selectionKey_)
        return;
    if (const MatchDetail* match = detail()) {
        // Storing the default as the selection pins it: later calls of shown return early, and a
        // rebuilt match keeps this opponent as long as it is still a candidate.
        if (const auto fallback = DashboardMatchComparison::defaultOpponent(*match))
            chooseOpponent(fallback->id());
    }
}

void DashboardMatchCompareModel::chooseOpponent(const QString& key)
{
    // The key is stored unchecked, because recompute resolves it against the candidates and
    // announces the result through contentChanged.
    selectionKey_ = key;
    recompute();
}

double DashboardMatchCompareModel::barWidth(qint64 value, qint64 other, double stripWidth)
{
    // Returns the width for the first value, so the opponent's bar needs the arguments swapped:
    // (300, 600, 204) gives 50 and (600, 300, 204) gives 100. Both calls use the same scale, as it
    // comes from the larger value.
    return DashboardMatchComparison::barWidths(value, other, stripWidth).first;
}

} // namespace lumarok

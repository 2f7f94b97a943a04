/*
 * Turns the hub's match history into values ready for display: one row per match, the most played
 * champions, and a status text for when there is no list to show. Free functions and static make()
 * builders do the formatting from their arguments, while the tab model holds the results. Data
 * flows one way: a hub or catalog signal runs recompute(), which rebuilds the stored state and
 * then announces it, and the list getters convert that state to variant maps on request. Opening
 * and dismissing a match go the other way, from the view through the model to the hub's detail
 * loading.
 */
#include "app/dashboard/DashboardMatchHistoryModel.h"

#include <algorithm>

#include <QVariantMap>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Support/NumberFormat.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {

// A missing address becomes an empty QUrl, so callers can pass the result on without testing for
// it.
QUrl dashboardURL(const std::optional<std::string>& address)
{
    return address ? QUrl(QString::fromStdString(*address)) : QUrl();
}

// The map keys are looked up by name in the views, so renaming one here breaks them without a
// compile error.
QVariantList dashboardItemCellList(const std::vector<DashboardItemCell>& cells)
{
    QVariantList list;
    for (const auto& cell : cells)
        list.append(QVariantMap{{QStringLiteral("iconURL"), cell.iconURL}, {QStringLiteral("isFilled"), cell.isFilled}});
    return list;
}

// Below 1000 the plain number, otherwise thousands with at most one decimal: 850 gives "850",
// 12000 gives "12k" and 12340 gives "12.3k".
QString matchHistoryGoldText(long long gold)
{
    if (gold < 1000)
        return QString::number(gold);
    QString text = QString::fromStdString(vedaziv::numfmt::oneDecimal(static_cast<double>(gold) / 1000.0));
    // Whole thousands lose their decimal, so "12.0" becomes "12". The match relies on a dot as the
    // decimal separator.
    text.remove(QStringLiteral(".0"));
    return text + QLatin1Char('k');
}

// The icon address contains the data version of the catalog's snapshot, so until a snapshot is
// loaded the result is an empty URL.
QUrl dashboardItemIconURL(const LeagueItemPriceCatalog* catalog, int itemId)
{
    if (!catalog || !catalog->snapshot())
        return {};
    return dashboardURL(vedaziv::RiotDataDragonURLBuilder::itemIconURL(catalog->snapshot()->version, itemId));
}

// Returns at most three champions, most played first. Percentages are shares of the whole history,
// not of the three returned, so they may add up to less than 100. For the history A, B, B, C the
// result is B 50, A 25, C 25.
std::vector<DashboardRecentChampion> recentChampions(const std::vector<MatchHistoryEntry>& history)
{
    if (history.empty())
        return {};
    // Counted in order of first appearance; the stable sort keeps that order for ties.
    std::vector<std::pair<QString, int>> counts;
    for (const auto& entry : history) {
        const auto found = std::find_if(counts.begin(), counts.end(),
                                        [&](const auto& pair) { return pair.first == entry.championName; });
        if (found == counts.end())
            counts.emplace_back(entry.championName, 1);
        else
            ++found->second;
    }
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const auto total = static_cast<long long>(history.size());
    std::vector<DashboardRecentChampion> result;
    // Integer division drops the fraction: 1 match of 3 gives 33. The 100LL makes the
    // multiplication 64-bit.
    for (std::size_t i = 0; i < counts.size() && i < 3; ++i)
        result.push_back({counts[i].first, static_cast<int>(counts[i].second * 100LL / total)});
    return result;
}

// Picks a title by load state, then adds an optional hint and error line. It isn't told how many
// rows exist, so a loaded state gets the "empty" title even when there are matches.
DashboardMatchHistoryStateView DashboardMatchHistoryStateView::make(const MatchHistoryLoadState& givenState,
                                                                    bool hasProfile,
                                                                    const std::optional<QString>& givenHintKey,
                                                                    RiotConnectionState restState,
                                                                    const std::optional<QString>& lastErrorKey,
                                                                    const QString& locale)
{
    MatchHistoryLoadState state = givenState;
    std::optional<QString> hintKey = givenHintKey;
    // Idle without a profile would otherwise fall into the loading case below and show a spinner
    // though nothing is loading. It is treated as unavailable instead, with a login hint unless
    // the caller gave its own.
    if (state.kind == MatchHistoryLoadState::idle && !hasProfile) {
        state = MatchHistoryLoadState::of(MatchHistoryLoadState::unavailable);
        if (!hintKey)
            hintKey = QStringLiteral("dashboard.match_history.needs_login");
    }
    DashboardMatchHistoryStateView view;
    switch (state.kind) {
    case MatchHistoryLoadState::idle:
    case MatchHistoryLoadState::loading:
        view.showsLoading = true;
        view.title = AppStringCatalog::localized(QStringLiteral("dashboard.match_history.loading"), locale);
        // Returns early, so loading shows neither a hint nor the last error.
        return view;
    case MatchHistoryLoadState::loaded:
        view.title = AppStringCatalog::localized(QStringLiteral("dashboard.match_history.empty"), locale);
        break;
    case MatchHistoryLoadState::unavailable:
        view.title = AppStringCatalog::localized(QStringLiteral("dashboard.match_history.unavailable"), locale);
        break;
    case MatchHistoryLoadState::failed:
        view.title = AppStringCatalog::localized(
            state.messageKey.isEmpty() ? QStringLiteral("dashboard.load_error.failed") : state.messageKey, locale);
        break;
    }
    const bool restConnected = restState == RiotConnectionState::connected;
    // A specific hint wins over the general one about the API, which appears only while the REST
    // connection isn't up.
    if (hintKey)
        view.hint = AppStringCatalog::localized(*hintKey, locale);
    else if (!restConnected)
        view.hint = AppStringCatalog::localized(QStringLiteral("dashboard.match_history.api_hint"), locale);
    // While connected, an error left over from something else stays hidden unless the history load
    // itself failed.
    const bool showsLastError = state.kind == MatchHistoryLoadState::failed || !restConnected;
    if (lastErrorKey && showsLastError)
        view.errorLine = AppStringCatalog::localized(*lastErrorKey, locale);
    // A failed load is its own last error: its text stands once, as the title.
    if (view.errorLine == view.title)
        view.errorLine.clear();
    return view;
}

// The result has seven cells whatever the input: slots 0 to 5 come from the item list and slot 6
// is the trinket. A short list is padded with empty cells and entries past the sixth are ignored.
// Items {1001, 0, 3006} with trinket 3340 fill cells 0, 2 and 6.
std::vector<DashboardItemCell> dashboardItemCells(const std::vector<int>& items, int trinketId,
                                                  const LeagueItemPriceCatalog* catalog)
{
    std::vector<DashboardItemCell> cells;
    for (std::size_t slot = 0; slot < 7; ++slot) {
        const int id = slot < 6 ? (slot < items.size() ? items[slot] : 0) : trinketId;
        // A slot with an item counts as filled even when its icon URL is empty because no snapshot
        // is loaded yet.
        cells.push_back({id > 0 ? dashboardItemIconURL(catalog, id) : QUrl(), id > 0});
    }
    return cells;
}

// Without a catalog the champion and item icons stay empty, but the text fields are still
// complete. Result, queue and map are stored as catalog keys, not as translated text.
DashboardMatchHistoryRow DashboardMatchHistoryRow::make(const MatchHistoryEntry& entry,
                                                        const LeagueItemPriceCatalog* catalog, const QString& locale)
{
    DashboardMatchHistoryRow row;
    row.matchId = entry.matchId;
    row.win = entry.win;
    row.resultKey = entry.win ? QStringLiteral("dashboard.match_history.win")
                              : QStringLiteral("dashboard.match_history.loss");
    row.queueKey = entry.queueLocalizationKey;
    row.duration = entry.formattedDuration();
    row.level = QString::number(entry.champLevel);
    if (catalog) {
        // Converts the optional id to the 64-bit optional the catalog takes. The champion name
        // goes along with it, so an entry without an id can still be looked up.
        const auto id = entry.championId ? std::optional<std::int64_t>(*entry.championId) : std::nullopt;
        row.championIconURL = catalog->resolvedChampionIconURL(id, entry.championName);
    }
    row.items = dashboardItemCells(entry.items, entry.trinketId, catalog);
    row.kda = QStringLiteral("%1 / %2 / %3").arg(entry.kills).arg(entry.deaths).arg(entry.assists);
    row.creepScore = QString::number(entry.creepScore);
    row.gold = matchHistoryGoldText(entry.goldEarned);
    row.mapKey = entry.mapLocalizationKey;
    row.dateAndDuration = entry.dateAndDurationText(locale);
    return row;
}

// Fills the state once without a hub, so the getters have content before setHub() is called.
DashboardMatchHistoryTabModel::DashboardMatchHistoryTabModel(QObject* parent)
    : QObject(parent), locale_(AppResolvedLocaleKey::current())
{
    recompute();
}

// The connected lambda uses this object's members, which are destroyed before the QObject base
// drops its connections. Disconnecting here closes that gap.
DashboardMatchHistoryTabModel::~DashboardMatchHistoryTabModel()
{
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
}

// Reconnecting recomputes first, so listeners of hubChanged already read the new hub's rows. A
// null hub is allowed and resets the model to its state without a hub.
void DashboardMatchHistoryTabModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub == hub_)
        return;
    hub_ = hub;
    reconnect();
    emit hubChanged();
}

// Rows and status hold text already formatted for the old locale, so they are rebuilt, and
// recompute() sends the change signal.
void DashboardMatchHistoryTabModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    recompute();
}

// The id is stored as given, without checking that a row has it. An unchanged id emits nothing,
// which keeps a two-way binding from looping.
void DashboardMatchHistoryTabModel::setScrollAnchorMatchId(const QString& matchId)
{
    if (matchId == scrollAnchorMatchId_)
        return;
    scrollAnchorMatchId_ = matchId;
    emit scrollAnchorMatchIdChanged();
}

// Old connections go first; otherwise the previous hub would still trigger recomputes, and
// repeated calls would stack up duplicates. The closing recompute() also runs without a hub, to
// clear what the old one left.
void DashboardMatchHistoryTabModel::reconnect()
{
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    const auto content = [this] { recompute(); };
    if (hub_) {
        // The braced list deduces a single pointer type, so a signal added here must have the same
        // signature as the others.
        for (const auto signal :
             {&RiotGameDataCoordinator::summonerProfileChanged, &RiotGameDataCoordinator::matchHistoryChanged,
              &RiotGameDataCoordinator::matchHistoryStateChanged,
              &RiotGameDataCoordinator::matchHistoryIsRefreshingChanged,
              &RiotGameDataCoordinator::matchHistoryHintKeyChanged, &RiotGameDataCoordinator::restStateChanged,
              &RiotGameDataCoordinator::lastErrorMessageChanged})
            connections_.push_back(connect(hub_, signal, this, content));
        // Catalog changes matter because the rows store icon URLs that depend on its snapshot.
        if (const auto& catalog = hub_->itemPriceCatalog()) {
            connections_.push_back(connect(catalog.get(), &LeagueItemPriceCatalog::snapshotChanged, this, content));
            connections_.push_back(
                connect(catalog.get(), &LeagueItemPriceCatalog::visualContentRevisionChanged, this, content));
        }
    }
    recompute();
}

// Rebuilds everything from the hub's current values instead of patching single fields, so it can
// serve as the slot for any of the connected signals.
void DashboardMatchHistoryTabModel::recompute()
{
    const LeagueItemPriceCatalog* catalog = hub_ ? hub_->itemPriceCatalog().get() : nullptr;
    std::vector<DashboardMatchHistoryRow> rows;
    if (hub_) {
        for (const auto& entry : hub_->matchHistory())
            rows.push_back(DashboardMatchHistoryRow::make(entry, catalog, locale_));
        stateView_ = DashboardMatchHistoryStateView::make(hub_->matchHistoryState(),
                                                          hub_->summonerProfile().has_value(),
                                                          hub_->matchHistoryHintKey(), hub_->restState(),
                                                          hub_->lastErrorKey(), locale_);
        recent_ = recentChampions(hub_->matchHistory());
        isRefreshing_ = hub_->matchHistoryIsRefreshing();
    } else {
        stateView_ = DashboardMatchHistoryStateView::make(MatchHistoryLoadState{}, false, std::nullopt,
                                                          RiotConnectionState::disconnected, std::nullopt, locale_);
        recent_.clear();
        isRefreshing_ = false;
    }
    // Must be compared before the move below overwrites the old rows. contentChanged goes out on
    // every run, but rowsChanged only for a real difference, so a view isn't made to rebuild its
    // list when, say, only the connection state changed.
    const bool rowsChanged = rows != rows_;
    rows_ = std::move(rows);
    emit contentChanged();
    if (rowsChanged)
        emit this->rowsChanged();
}

QVariantList DashboardMatchHistoryTabModel::rows() const
{
    QVariantList list;
    for (const auto& row : rows_) {
        list.append(QVariantMap{
            {QStringLiteral("matchId"), row.matchId},
            {QStringLiteral("win"), row.win},
            {QStringLiteral("resultKey"), row.resultKey},
            {QStringLiteral("queueKey"), row.queueKey},
            {QStringLiteral("duration"), row.duration},
            {QStringLiteral("level"), row.level},
            {QStringLiteral("championIconURL"), row.championIconURL},
            {QStringLiteral("items"), dashboardItemCellList(row.items)},
            {QStringLiteral("kda"), row.kda},
            {QStringLiteral("creepScore"), row.creepScore},
            {QStringLiteral("gold"), row.gold},
            {QStringLiteral("mapKey"), row.mapKey},
            {QStringLiteral("dateAndDuration"), row.dateAndDuration},
        });
    }
    return list;
}

// The shown name is localized, but the icon lookup uses the stored name, since the counts keep no
// champion id. Text is formatted at call time with the current locale.
QVariantList DashboardMatchHistoryTabModel::recentChampionList() const
{
    const LeagueItemPriceCatalog* catalog = hub_ ? hub_->itemPriceCatalog().get() : nullptr;
    const QString format = AppStringCatalog::localized(QStringLiteral("dashboard.match_history.play_rate"), locale_);
    const QString language = AppStringCatalog::languageCode(locale_);
    QVariantList list;
    for (const auto& champion : recent_) {
        list.append(QVariantMap{
            {QStringLiteral("name"), shownChampionName(champion.name, locale_)},
            {QStringLiteral("percent"), champion.percent},
            {QStringLiteral("playRateText"),
             AppStringCatalog::format(format, language, {static_cast<long long>(champion.percent)})},
            {QStringLiteral("iconURL"), catalog ? catalog->resolvedChampionIconURL(std::nullopt, champion.name) : QUrl()},
        });
    }
    return list;
}

// Gives views a number that moves when the catalog's visual content does; 0 without a hub or
// catalog.
int DashboardMatchHistoryTabModel::contentRevision() const
{
    return hub_ && hub_->itemPriceCatalog() ? hub_->itemPriceCatalog()->visualContentRevision() : 0;
}

// The id is announced before loading starts, so the sheet can already be up while the detail
// loads. Opening the same match again emits and loads again.
void DashboardMatchHistoryTabModel::openMatch(const QString& matchId)
{
    presentedMatchId_ = matchId;
    emit presentedMatchIdChanged();
    if (hub_)
        hub_->loadMatchDetail(matchId);
}

// Calling this with nothing presented emits no signal, but the hub's detail is still reset, so no
// earlier match lingers for the next opening.
void DashboardMatchHistoryTabModel::dismissMatchDetail()
{
    if (presentedMatchId_) {
        presentedMatchId_.reset();
        emit presentedMatchIdChanged();
    }
    if (hub_)
        hub_->resetMatchDetail();
}

} // namespace lumarok

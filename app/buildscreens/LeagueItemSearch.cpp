/*
 * Turns an item catalog and a typed query into the rows of a suggestion list, and keeps a marked
 * row over them. The static functions compute from the catalog they are given; the instance feeds
 * them its own catalog, query and limit. A change to one of these, or to the active flag, goes
 * through refresh, which rebuilds the rows and leaves them empty while inactive. Marked rows count
 * from 0 for the none row, so a suggestion's index is its row minus 1.
 */
#include "app/buildscreens/LeagueItemSearch.h"

#include <QVariantMap>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Support/Json.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/ui/SuggestionListMark.h"

namespace lumarok {

LeagueItemSearch::LeagueItemSearch(QObject* parent) : QObject(parent) {}

// Keeps the catalog's order and matches the trimmed query anywhere in the name, ignoring case. A
// blank query returns every purchasable item, a null catalog nothing.
std::vector<vedaziv::ItemCatalogEntry> LeagueItemSearch::matchingItems(const LeagueItemPriceCatalog* catalog,
                                                                       const QString& query)
{
    if (!catalog)
        return {};
    std::vector<vedaziv::ItemCatalogEntry> all = catalog->purchasableItems();
    const QString wanted = query.trimmed();
    if (wanted.isEmpty())
        return all;
    std::vector<vedaziv::ItemCatalogEntry> matches;
    for (auto& entry : all)
        if (QString::fromStdString(entry.name).contains(wanted, Qt::CaseInsensitive))
            matches.push_back(std::move(entry));
    return matches;
}

std::vector<vedaziv::ItemCatalogEntry> LeagueItemSearch::suggestions(const LeagueItemPriceCatalog* catalog,
                                                                     const QString& query, int limit)
{
    auto items = matchingItems(catalog, query);
    // A negative limit counts as 0: with 5 matches, -1 gives an empty list and 3 keeps the first
    // three.
    if (static_cast<int>(items.size()) > std::max(0, limit))
        items.resize(static_cast<std::size_t>(std::max(0, limit)));
    return items;
}

QString LeagueItemSearch::itemLabel(const LeagueItemPriceCatalog* catalog, std::int64_t itemId)
{
    if (catalog)
        if (const auto name = catalog->itemName(itemId))
            return QString::fromStdString(*name);
    // Without a catalog or a known name the id itself is the label: 42 reads "#42".
    return QStringLiteral("#") + QString::number(itemId);
}

QUrl LeagueItemSearch::itemIconURL(const LeagueItemPriceCatalog* catalog, std::int64_t itemId)
{
    // The URL is built from the snapshot's version, so until a snapshot exists there is no icon.
    if (!catalog || !catalog->snapshot() || itemId < 1)
        return {};
    const auto url = vedaziv::RiotDataDragonURLBuilder::itemIconURL(catalog->snapshot()->version, itemId);
    return url ? QUrl(QString::fromStdString(*url)) : QUrl();
}

QUrl LeagueItemSearch::itemIconURL(const LeagueItemPriceCatalog* catalog, const QString& itemId)
{
    const auto id = vedaziv::json::parseDecimal(itemId.toStdString());
    return id ? itemIconURL(catalog, *id) : QUrl();
}

QObject* LeagueItemSearch::catalog() const
{
    return catalog_.data();
}

void LeagueItemSearch::setCatalog(QObject* catalog)
{
    // An object of another type casts to null and so clears the catalog.
    auto* typed = qobject_cast<LeagueItemPriceCatalog*>(catalog);
    if (typed == catalog_)
        return;
    // Otherwise the previous catalog's signals would keep refreshing this search.
    if (catalog_)
        disconnect(catalog_, nullptr, this, nullptr);
    catalog_ = typed;
    if (catalog_) {
        connect(catalog_, &LeagueItemPriceCatalog::snapshotChanged, this, [this] {
            // Names may differ in the new snapshot, so the selection's label is announced even if
            // the rows stay equal.
            emit selectionTextChanged();
            refresh();
            // Needed besides refresh, which returns early on equal rows: an empty list can still
            // go from Loading to NoResults.
            emit listStateChanged();
        });
        connect(catalog_, &LeagueItemPriceCatalog::loadStateChanged, this, &LeagueItemSearch::listStateChanged);
    }
    emit catalogChanged();
    emit selectionTextChanged();
    refresh();
    emit listStateChanged();
}

void LeagueItemSearch::setQuery(const QString& query)
{
    if (query == query_)
        return;
    query_ = query;
    emit queryChanged();
    refresh();
}

void LeagueItemSearch::setSelection(qint64 selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    emit selectionChanged();
    emit selectionTextChanged();
}

void LeagueItemSearch::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    emit activeChanged();
    refresh();
}

void LeagueItemSearch::setMaxSuggestions(int count)
{
    if (count == maxSuggestions_)
        return;
    maxSuggestions_ = count;
    refresh();
}

LeagueItemSearch::ListState LeagueItemSearch::listState(const LeagueItemPriceCatalog* catalog, bool hasSuggestions)
{
    // A snapshot decides first, so a reload running or failed behind it doesn't hide the items.
    if (catalog && catalog->snapshot())
        return hasSuggestions ? ListState::Items : ListState::NoResults;
    if (catalog && catalog->isLoading() && !catalog->lastLoadFailed())
        return ListState::Loading;
    return ListState::Unavailable;
}

LeagueItemSearch::ListState LeagueItemSearch::listState() const
{
    return listState(catalog_.data(), !suggestions_.isEmpty());
}

QString LeagueItemSearch::selectionText() const
{
    return selection_ >= 1 ? itemLabel(catalog_.data(), selection_) : QString();
}

QUrl LeagueItemSearch::selectionIconUrl() const
{
    return itemIconURL(catalog_.data(), std::int64_t{selection_});
}

void LeagueItemSearch::refresh()
{
    QVariantList rows;
    if (active_) {
        for (const auto& entry : suggestions(catalog_.data(), query_, maxSuggestions_))
            rows.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(entry.id)},
                                    {QStringLiteral("title"), QString::fromStdString(entry.name)},
                                    {QStringLiteral("iconUrl"), itemIconURL(catalog_.data(), entry.id)}});
    }
    // Equal rows keep the mark where it is.
    if (rows == suggestions_)
        return;
    suggestions_ = std::move(rows);
    // A row number could now point at another item, so the mark is dropped before the new rows are
    // announced.
    setMarkedRow(SuggestionListMark::none);
    emit suggestionsChanged();
    emit listStateChanged();
}

void LeagueItemSearch::setMarkedRow(int row)
{
    if (row == markedRow_)
        return;
    markedRow_ = row;
    emit markedRowChanged();
}

// With 3 suggestions the mark has 4 rows, 0 to 3.
void LeagueItemSearch::moveMark(int step)
{
    // The none row, then the suggestions.
    if (active_)
        setMarkedRow(SuggestionListMark::moved(markedRow_, step, 1 + static_cast<int>(suggestions_.size()),
                                               SuggestionListMark::firstDownRow(query_, 1)));
}

// An empty map means no choice, unlike the none row, which is a choice with id 0 and an empty
// title. Row 2 gives the suggestion at index 1.
QVariantMap LeagueItemSearch::returnChoice() const
{
    if (!active_)
        return {};
    const int row = SuggestionListMark::returnRow(markedRow_, 1 + static_cast<int>(suggestions_.size()), 1,
                                                  static_cast<int>(suggestions_.size()));
    if (row == 0)
        return {{QStringLiteral("id"), QVariant::fromValue<qint64>(0)}, {QStringLiteral("title"), QString()}};
    if (row < 1)
        return {};
    return suggestions_.at(row - 1).toMap();
}

} // namespace lumarok

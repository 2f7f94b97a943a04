#pragma once

// What the item search picker (app/qml/buildscreens/LeagueItemSearchPicker.qml) lists and
// shows: the purchasable items whose name contains the query, the label of a chosen item
// and the item icon addresses. One per picker; the picker keeps its own view state (the
// field's text, focus, whether the list is wanted) and writes the query and the selection
// here. Main thread.

#include <cstdint>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "VedaZiv/StaticData/DDragonModels.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {


class LeagueItemSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(qint64 selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // Suggestions are worked out only while the list is shown.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int maxSuggestions READ maxSuggestions WRITE setMaxSuggestions NOTIFY suggestionsChanged)
    // [{id, title, iconUrl}] of the first `maxSuggestions` matching items.
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)
    // What the list shows after the none row.
    Q_PROPERTY(ListState listState READ listState NOTIFY listStateChanged)
    // The selection's label, empty below 1.
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY selectionTextChanged)
    Q_PROPERTY(QUrl selectionIconUrl READ selectionIconUrl NOTIFY selectionTextChanged)
    // The row the keys have marked in the shown list: 0 the none row, 1 and on the
    // suggestions; -1 none (SuggestionListMark). The rows changing mark none.
    Q_PROPERTY(int markedRow READ markedRow NOTIFY markedRowChanged)

public:
    // Items: the suggestions. NoResults: the loaded items hold no match. Without loaded
    // item data: Loading while the catalog's first load runs, else Unavailable (a load
    // failed, or none was made); the items follow as soon as the catalog has loaded.
    enum class ListState { Items, NoResults, Loading, Unavailable };
    Q_ENUM(ListState)

    static constexpr int defaultMaxSuggestions = 14;

    explicit LeagueItemSearch(QObject* parent = nullptr);

    // The purchasable items (by name) whose name contains the trimmed query, ignoring
    // case (accents count); all of them for a blank query; none without a snapshot.
    static std::vector<vedaziv::ItemCatalogEntry> matchingItems(const LeagueItemPriceCatalog* catalog,
                                                                const QString& query);
    // The first `limit` of them.
    static std::vector<vedaziv::ItemCatalogEntry> suggestions(const LeagueItemPriceCatalog* catalog,
                                                              const QString& query, int limit = defaultMaxSuggestions);
    // The catalog's name of the item; "#" and the id without a snapshot or an entry.
    static QString itemLabel(const LeagueItemPriceCatalog* catalog, std::int64_t itemId);
    // The Data Dragon icon of the item in the snapshot's version; none without a snapshot
    // or for an id below 1. The text form reads a decimal id with an optional sign.
    static QUrl itemIconURL(const LeagueItemPriceCatalog* catalog, std::int64_t itemId);
    static QUrl itemIconURL(const LeagueItemPriceCatalog* catalog, const QString& itemId);

    QObject* catalog() const;
    void setCatalog(QObject* catalog);
    QString query() const { return query_; }
    void setQuery(const QString& query);
    qint64 selection() const { return selection_; }
    void setSelection(qint64 selection);
    bool active() const { return active_; }
    void setActive(bool active);
    int maxSuggestions() const { return maxSuggestions_; }
    void setMaxSuggestions(int count);
    QVariantList suggestions() const { return suggestions_; }
    ListState listState() const;
    static ListState listState(const LeagueItemPriceCatalog* catalog, bool hasSuggestions);
    QString selectionText() const;
    QUrl selectionIconUrl() const;

    Q_INVOKABLE QUrl iconUrl(qint64 itemId) const { return itemIconURL(catalog_.data(), std::int64_t{itemId}); }

    int markedRow() const { return markedRow_; }
    // Down (1) or Up (-1) in the shown list.
    Q_INVOKABLE void moveMark(int step);
    // What Return chooses: {id, title} of the marked row (id 0 for the none row), or of
    // the only suggestion when none is marked; an empty map for nothing.
    Q_INVOKABLE QVariantMap returnChoice() const;

signals:
    void catalogChanged();
    void queryChanged();
    void selectionChanged();
    void activeChanged();
    void suggestionsChanged();
    void listStateChanged();
    void selectionTextChanged();
    void markedRowChanged();

private:
    void refresh();
    void setMarkedRow(int row);

    QPointer<LeagueItemPriceCatalog> catalog_;
    QString query_;
    qint64 selection_ = 0;
    bool active_ = false;
    int maxSuggestions_ = defaultMaxSuggestions;
    QVariantList suggestions_;
    int markedRow_ = -1;
};

} // namespace lumarok

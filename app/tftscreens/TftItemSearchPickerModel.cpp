/*
 * Keeps the query text, the open list and the marked row in step while catalog, selection and
 * focus change underneath them. Typing and focus changes alter the query or the two flags behind
 * isOpen; catalog, query and selection changes end in listChanged, after which the rows are
 * computed afresh from the catalog, not cached. A press and the Return key both end in select,
 * which settles the state before it emits chosen. Focus decides who owns the text: the user while
 * focused, otherwise the title of the selection.
 */
#include "app/tftscreens/TftItemSearchPickerModel.h"

#include <QVariantMap>

#include "app/core/Observable.h"
#include "app/tft/TftItemCatalog.h"
#include "app/ui/SuggestionListMark.h"

namespace lumarok {

TftItemSearchPickerModel::TftItemSearchPickerModel(QObject* parent) : QObject(parent)
{
    // Other rows, or none shown: nothing stays marked.
    connect(this, &TftItemSearchPickerModel::listChanged, this, [this] { setMarkedRow(SuggestionListMark::none); });
    connect(this, &TftItemSearchPickerModel::isOpenChanged, this, [this] { setMarkedRow(SuggestionListMark::none); });
    // Runs after the connects above and goes through the whole setter, because a null catalog
    // never takes its early return; this subscribes to the shared catalog.
    setCatalog(nullptr);
}

TftItemCatalog* TftItemSearchPickerModel::catalog() const
{
    return catalog_.data();
}

TftItemCatalog& TftItemSearchPickerModel::catalogRef() const
{
    return catalog_ ? *catalog_ : TftItemCatalog::shared();
}

void TftItemSearchPickerModel::setCatalog(TftItemCatalog* catalog)
{
    // Null is let through even when catalog_ is already null: the constructor relies on it, and it
    // moves the subscriptions to the shared catalog after a set catalog was destroyed.
    if (catalog_ && catalog_ == catalog)
        return;
    // The old catalog's connections go first, otherwise its changes would still refresh this list.
    for (const auto& connection : catalogConnections_)
        disconnect(connection);
    catalogConnections_.clear();
    catalog_ = catalog;
    TftItemCatalog& observed = catalogRef();
    catalogConnections_ << connect(&observed, &TftItemCatalog::entriesChanged, this, &TftItemSearchPickerModel::listChanged)
                        << connect(&observed, &TftItemCatalog::isLoadingChanged, this, &TftItemSearchPickerModel::listChanged)
                        // Titles follow the entries; an unfocused field shows the new title.
                        << connect(&observed, &TftItemCatalog::entriesChanged, this, [this] {
                               if (!isFieldFocused_)
                                   synchroniseQuery();
                           });
    emit catalogChanged();
    emit listChanged();
    if (!isFieldFocused_)
        synchroniseQuery();
}

void TftItemSearchPickerModel::setSelection(const QString& key)
{
    // An unchanged key stops here, so a caller writing the chosen key back into selection causes
    // no second refresh.
    if (!assignIfChanged(selection_, key, [this] { emit selectionChanged(); }))
        return;
    emit listChanged();
    // While the user types, the typed text stays.
    if (!isFieldFocused_)
        synchroniseQuery();
}

void TftItemSearchPickerModel::setFieldFocused(bool focused)
{
    if (focused == isFieldFocused_)
        return;
    // Both flags change, but isOpen flips at most once: on gaining focus the second call can open
    // the list, on losing it the first call closes it.
    setIsFieldFocusedValue(focused);
    setShowsSuggestions(focused);
    synchroniseQuery();
}

void TftItemSearchPickerModel::editQuery(const QString& text)
{
    // Text equal to the query, such as a title just set from here, does not reopen a closed list.
    if (text == query_)
        return;
    setQuery(text);
    if (isFieldFocused_)
        setShowsSuggestions(true);
}

void TftItemSearchPickerModel::choose(const QString& key)
{
    select(key, false);
}

void TftItemSearchPickerModel::select(const QString& key, bool keepFocus)
{
    // While the field has focus setSelection leaves the typed text alone, so the title is set
    // explicitly next; that also replaces the text when the same key is chosen again.
    setSelection(key);
    setQuery(key.isEmpty() ? QString() : titleOf(key));
    setShowsSuggestions(false);
    // Clearing the flag here means that a later setFieldFocused(false) from the view finds nothing
    // to change.
    if (!keepFocus)
        setIsFieldFocusedValue(false);
    emit chosen(key);
}

void TftItemSearchPickerModel::moveMark(int step)
{
    // The no-item row, then the item rows.
    if (isOpen())
        setMarkedRow(SuggestionListMark::moved(markedRow_, step, 1 + static_cast<int>(suggestionRows().size()),
                                               SuggestionListMark::firstDownRow(query_, 1)));
}

bool TftItemSearchPickerModel::chooseByKeys()
{
    if (!isOpen())
        return false;
    // The keys count only in the Items state; while loading or without results the no-item row is
    // the only one.
    const QStringList keys = listState() == ListState::Items ? suggestions() : QStringList();
    const int row = SuggestionListMark::returnRow(markedRow_, 1 + static_cast<int>(keys.size()), 1,
                                                  static_cast<int>(keys.size()));
    if (row < 0)
        return false;
    // Row 0 is the no-item row, so item rows are shifted by one: with 3 keys there are 4 rows, and
    // row 2 takes keys.at(1).
    select(row == 0 ? QString() : keys.at(row - 1), true);
    return true;
}

void TftItemSearchPickerModel::setMarkedRow(int row)
{
    if (row == markedRow_)
        return;
    markedRow_ = row;
    emit markedRowChanged();
}

void TftItemSearchPickerModel::closeSuggestions()
{
    synchroniseQuery();
    setShowsSuggestions(false);
}

QString TftItemSearchPickerModel::titleOf(const QString& key) const
{
    return catalogRef().nameFor(key);
}

TftItemSearchPickerModel::ListState TftItemSearchPickerModel::listState() const
{
    const TftItemCatalog& source = catalogRef();
    // A reload with entries already present keeps offering them; Loading needs an empty catalog.
    if (source.isLoading() && source.entries().empty())
        return ListState::Loading;
    return suggestions().isEmpty() ? ListState::NoResults : ListState::Items;
}

QStringList TftItemSearchPickerModel::suggestions() const
{
    // With 20 matches the first 14 remain, with 5 all of them.
    return catalogRef().searchKeys(query_).mid(0, maxSuggestions());
}

QVariantList TftItemSearchPickerModel::suggestionRows() const
{
    QVariantList rows;
    if (listState() != ListState::Items)
        return rows;
    for (const QString& key : suggestions()) {
        rows.push_back(QVariantMap{{QStringLiteral("key"), key},
                                   {QStringLiteral("title"), titleOf(key)},
                                   {QStringLiteral("iconURL"), catalogRef().iconURLFor(key)},
                                   {QStringLiteral("isSelected"), key == selection_}});
    }
    return rows;
}

void TftItemSearchPickerModel::synchroniseQuery()
{
    setQuery(selection_.isEmpty() ? QString() : titleOf(selection_));
}

void TftItemSearchPickerModel::setQuery(const QString& text)
{
    if (assignIfChanged(query_, text, [this] { emit queryChanged(); }))
        emit listChanged();
}

void TftItemSearchPickerModel::setShowsSuggestions(bool value)
{
    // Open depends on two flags, so it is compared before and after: showing suggestions without
    // focus changes the flag but emits no isOpenChanged.
    const bool wasOpen = isOpen();
    assignIfChanged(showsSuggestions_, value, [this] { emit showsSuggestionsChanged(); });
    if (wasOpen != isOpen())
        emit isOpenChanged();
}

void TftItemSearchPickerModel::setIsFieldFocusedValue(bool value)
{
    const bool wasOpen = isOpen();
    assignIfChanged(isFieldFocused_, value, [this] { emit isFieldFocusedChanged(); });
    if (wasOpen != isOpen())
        emit isOpenChanged();
}

} // namespace lumarok

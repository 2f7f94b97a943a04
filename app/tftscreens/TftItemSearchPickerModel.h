#pragma once

// The state of one item search picker (app/qml/tftscreens/TftItemSearchPicker.qml): the
// typed query, whether the suggestion list may show and whether the field has focus, and
// the rows the list offers for the catalog's entries. The caller owns the selection: it
// sets `selection` and writes the key of `chosen` back into its slot. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace lumarok {

class TftItemCatalog;

class TftItemSearchPickerModel : public QObject {
    Q_OBJECT
    // The catalog searched for suggestions and asked for titles and icons; none: the
    // shared catalog.
    Q_PROPERTY(lumarok::TftItemCatalog* catalog READ catalog WRITE setCatalog NOTIFY catalogChanged)
    // The chosen item key as the caller holds it; empty: no item.
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(bool showsSuggestions READ showsSuggestions NOTIFY showsSuggestionsChanged)
    Q_PROPERTY(bool isFieldFocused READ isFieldFocused NOTIFY isFieldFocusedChanged)
    // The list is open: suggestions may show and the field has focus.
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(int maxSuggestions READ maxSuggestions CONSTANT)
    // What follows the no-item row: the loading row, the item rows or the empty-result text.
    Q_PROPERTY(ListState listState READ listState NOTIFY listChanged)
    // The item rows: maps of key, title, iconURL and isSelected, in the catalog's order.
    Q_PROPERTY(QVariantList suggestionRows READ suggestionRows NOTIFY listChanged)
    // The no-item row carries the checkmark while nothing is selected.
    Q_PROPERTY(bool noItemSelected READ noItemSelected NOTIFY selectionChanged)
    // The row the keys have marked in the open list: 0 the no-item row, 1 and on the item
    // rows; -1 none (SuggestionListMark). The list changing or closing marks none.
    Q_PROPERTY(int markedRow READ markedRow NOTIFY markedRowChanged)

public:
    enum class ListState { Loading, Items, NoResults };
    Q_ENUM(ListState)

    static constexpr int defaultMaxSuggestions = 14;

    explicit TftItemSearchPickerModel(QObject* parent = nullptr);

    TftItemCatalog* catalog() const;
    void setCatalog(TftItemCatalog* catalog);
    QString selection() const { return selection_; }
    void setSelection(const QString& key);
    QString query() const { return query_; }
    bool showsSuggestions() const { return showsSuggestions_; }
    bool isFieldFocused() const { return isFieldFocused_; }
    bool isOpen() const { return showsSuggestions_ && isFieldFocused_; }
    int maxSuggestions() const { return defaultMaxSuggestions; }

    ListState listState() const;
    // The first `maxSuggestions` keys the catalog finds for the query.
    QStringList suggestions() const;
    QVariantList suggestionRows() const;
    bool noItemSelected() const { return selection_.isEmpty(); }

    // The catalog entry's name of the key, else the name made from the key.
    QString titleOf(const QString& key) const;

    // The view reports the field's focus and the user's typing.
    Q_INVOKABLE void setFieldFocused(bool focused);
    Q_INVOKABLE void editQuery(const QString& text);
    // A row was pressed: selects its key (empty for the no-item row) and closes the list;
    // emits `chosen` for the caller to store.
    Q_INVOKABLE void choose(const QString& key);
    // Escape in the field: closes the list and shows the chosen item's title again; the
    // field keeps its focus, and typing opens the list again.
    Q_INVOKABLE void closeSuggestions();

    int markedRow() const { return markedRow_; }
    // Down (1) or Up (-1) in the open list.
    Q_INVOKABLE void moveMark(int step);
    // Return in the open list: chooses the marked row, or the only item row when none is
    // marked, as a press would, but the field keeps the focus; false when it chose nothing.
    Q_INVOKABLE bool chooseByKeys();

signals:
    void catalogChanged();
    void selectionChanged();
    void queryChanged();
    void showsSuggestionsChanged();
    void isFieldFocusedChanged();
    void isOpenChanged();
    void listChanged();
    void chosen(const QString& key);
    void markedRowChanged();

private:
    void synchroniseQuery();
    void setQuery(const QString& text);
    void setShowsSuggestions(bool value);
    void setIsFieldFocusedValue(bool value);
    void setMarkedRow(int row);
    // The choice of a row; the field gives up its focus unless `keepFocus`.
    void select(const QString& key, bool keepFocus);
    TftItemCatalog& catalogRef() const;

    QPointer<TftItemCatalog> catalog_;
    QString selection_;
    QString query_;
    bool showsSuggestions_ = false;
    bool isFieldFocused_ = false;
    int markedRow_ = -1;
    QList<QMetaObject::Connection> catalogConnections_;
};

} // namespace lumarok

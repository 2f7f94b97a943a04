#pragma once

// A list model of rows keyed by their "key" that views repeat over. A new list is applied
// row by row (rows that left are removed, new ones inserted, moved ones moved, changed
// ones updated in place, reporting only the roles whose values changed), so a delegate
// keeps its identity, and a drag, a press or the keyboard focus in it, as long as its key
// stays in the list. Keys repeated in one list are told apart by their place ("<key>#2").

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace lumarok {

class KeyedListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The roles the delegates read, besides "key".
    explicit KeyedListModel(QStringList roles, QObject* parent = nullptr);

    // True when anything a delegate reads changed.
    bool setRows(QList<QVariantMap> rows);
    const QList<QVariantMap>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    // The row's value of a role, as QML reads it.
    Q_INVOKABLE QVariant get(int row, const QString& role) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    // Puts the new values into the row and reports the roles that changed.
    bool update(int row, const QVariantMap& values);

    QStringList roles_;
    QList<QVariantMap> rows_;
};

} // namespace lumarok

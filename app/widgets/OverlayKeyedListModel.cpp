/*
 * Holds a list of variant maps for QML and, in setRows(), edits it step by step towards the new
 * list, so that views see single removals, moves, inserts and changes rather than a reset. Rows
 * are matched by their key, after repeated keys have been numbered. data() and roleNames() share
 * one numbering, which starts at Qt::UserRole and follows roles_.
 */
#include "app/widgets/OverlayKeyedListModel.h"

#include <QSet>

namespace lumarok {

namespace {

const QString idRole = QStringLiteral("key");

QString keyOf(const QVariantMap& row)
{
    return row.value(idRole).toString();
}

} // namespace

OverlayKeyedListModel::OverlayKeyedListModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles))
{
    // The key always takes the first role, so callers leave it out of their list.
    roles_.prepend(idRole);
}

void OverlayKeyedListModel::setRows(QList<QVariantMap> rows)
{
    // Repeated ids become distinct keys.
    QHash<QString, int> seen;
    for (QVariantMap& row : rows) {
        const QString key = keyOf(row);
        // The first row keeps its key: a, a, b becomes a, a#2, b.
        if (const int n = ++seen[key]; n > 1)
            row.insert(idRole, key + QStringLiteral("#") + QString::number(n));
    }
    const int before = count();

    QSet<QString> wanted;
    for (const QVariantMap& row : rows)
        wanted.insert(keyOf(row));
    // Goes backwards so that a removal does not shift rows still to be checked.
    for (int i = count() - 1; i >= 0; --i) {
        if (!wanted.contains(keyOf(rows_[i]))) {
            beginRemoveRows(QModelIndex(), i, i);
            rows_.removeAt(i);
            endRemoveRows();
        }
    }
    // Before each step the rows above i already match the new list, so a key is searched only
    // below i. Held a, b, c with new c, a, b: c moves to the top, then a and b match in place.
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows[i]);
        if (i < count() && keyOf(rows_[i]) == key) {
            if (rows_[i] != rows[i]) {
                rows_[i] = rows[i];
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        int found = -1;
        for (int j = i + 1; j < count(); ++j) {
            if (keyOf(rows_[j]) == key) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
            rows_.move(found, i);
            endMoveRows();
            if (rows_[i] != rows[i]) {
                rows_[i] = rows[i];
                emit dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows(QModelIndex(), i, i);
            rows_.insert(i, rows[i]);
            endInsertRows();
        }
    }
    // Compares only the totals: one row removed and another inserted emits nothing.
    if (count() != before)
        emit countChanged();
}

QVariant OverlayKeyedListModel::get(int row, const QString& role) const
{
    return row >= 0 && row < count() ? rows_[row].value(role) : QVariant();
}

int OverlayKeyedListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant OverlayKeyedListModel::data(const QModelIndex& index, int role) const
{
    const int at = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= count() || at < 0 || at >= roles_.size())
        return {};
    return rows_[index.row()].value(roles_[at]);
}

QHash<int, QByteArray> OverlayKeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i)
        names.insert(Qt::UserRole + i, roles_[i].toUtf8());
    return names;
}

} // namespace lumarok

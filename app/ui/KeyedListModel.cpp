/*
 * Turns the held rows into a new list through the smallest row signals it can find, and serves the
 * values to views. setRows() first makes repeated keys distinct, then drops the rows that left,
 * then walks the new list from the top, where update() handles rows whose key stays.
 */
#include "app/ui/KeyedListModel.h"

#include <QSet>

namespace lumarok {

namespace {

const QString idRole = QStringLiteral("key");

QString keyOf(const QVariantMap& row)
{
    return row.value(idRole).toString();
}

} // namespace

KeyedListModel::KeyedListModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles))
{
    // The key takes index 0; update(), data() and roleNames() all number a role as Qt::UserRole
    // plus its index here.
    roles_.prepend(idRole);
}

bool KeyedListModel::setRows(QList<QVariantMap> rows)
{
    // Repeated keys become distinct keys.
    QHash<QString, int> seen;
    for (QVariantMap& row : rows) {
        const QString key = keyOf(row);
        if (const int n = ++seen[key]; n > 1)
            row.insert(idRole, key + QStringLiteral("#") + QString::number(n));
    }
    const int before = count();
    bool changed = false;

    QSet<QString> wanted;
    for (const QVariantMap& row : rows)
        wanted.insert(keyOf(row));
    // Backwards, so a removal does not shift the rows still to be checked.
    for (int i = count() - 1; i >= 0; --i) {
        if (!wanted.contains(keyOf(rows_[i]))) {
            beginRemoveRows(QModelIndex(), i, i);
            rows_.removeAt(i);
            endRemoveRows();
            changed = true;
        }
    }
    // Rows above i are already final, so the search starts below it. Old a, b, c and new c, a: b
    // is removed, c moves from 1 to 0, a then matches at 1.
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows[i]);
        if (i < count() && keyOf(rows_[i]) == key) {
            // update() stands first, or an earlier change would short-circuit it away.
            changed = update(i, rows[i]) || changed;
            continue;
        }
        int found = -1;
        for (int j = i + 1; j < count(); ++j) {
            if (keyOf(rows_[j]) == key) {
                found = j;
                break;
            }
        }
        changed = true;
        if (found >= 0) {
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
            rows_.move(found, i);
            endMoveRows();
            update(i, rows[i]);
        } else {
            beginInsertRows(QModelIndex(), i, i);
            rows_.insert(i, rows[i]);
            endInsertRows();
        }
    }
    if (count() != before)
        emit countChanged();
    return changed;
}

bool KeyedListModel::update(int row, const QVariantMap& values)
{
    QList<int> changedRoles;
    for (int i = 0; i < roles_.size(); ++i) {
        if (rows_[row].value(roles_[i]) != values.value(roles_[i]))
            changedRoles.append(Qt::UserRole + i);
    }
    // The whole map is stored even when no listed role differs, so rows() also carries values
    // outside the roles.
    rows_[row] = values;
    if (changedRoles.isEmpty())
        return false;
    emit dataChanged(index(row), index(row), changedRoles);
    return true;
}

QVariant KeyedListModel::get(int row, const QString& role) const
{
    return row >= 0 && row < count() ? rows_[row].value(role) : QVariant();
}

int KeyedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const
{
    const int at = role - Qt::UserRole;
    // Built-in roles such as Qt::DisplayRole lie below Qt::UserRole and get an empty value.
    if (!index.isValid() || index.row() >= count() || at < 0 || at >= roles_.size())
        return {};
    return rows_[index.row()].value(roles_[at]);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i)
        names.insert(Qt::UserRole + i, roles_[i].toUtf8());
    return names;
}

} // namespace lumarok

// The rows that views repeat over: a new list reaches them row by row, so the row of a key
// that stays is the same row (a view keeps its delegate, and the focus in it), and a
// changed row reports only the roles whose values changed.

#include <map>
#include <set>

#include <QPersistentModelIndex>

#include <gtest/gtest.h>

#include "app/ui/KeyedListModel.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

// Hands a list of keyed rows to a model, replaces it with a second list, and compares what the
// model kept and signalled with a table of expectations. Persistent indexes taken between the two
// calls show which rows survived, and the signal handlers are connected after the first call so
// that they record the second alone. Keys are read back from the model's own rows, because the
// model renames repeated ones.
QVariantMap row(const char* key, int value = 0, const char* text = "")
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("value"), value},
            {QStringLiteral("text"), QString::fromLatin1(text)}};
}

QStringList keys(const KeyedListModel& model)
{
    QStringList result;
    for (const QVariantMap& row : model.rows())
        result.append(row.value(QStringLiteral("key")).toString());
    return result;
}

} // namespace

TEST(KeyedListModel, ANewListKeepsTheRowsOfStayingKeysAndReportsOnlyChangedRoles)
{
    using Roles = std::map<QString, std::set<QString>>;
    // Keys in changed are the names the model gives. In the repeated-key case the second "a" is
    // held as "a#2", so its value going from 1 to 2 is expected there, while the new third row,
    // "a#3", needs no report.
    const struct {
        const char* name;
        QList<QVariantMap> before;
        QList<QVariantMap> after;
        Roles changed;
    } cases[] = {
        {"nothing changes", {row("a"), row("b")}, {row("a"), row("b")}, {}},
        {"one value changes", {row("a"), row("b", 1)}, {row("a"), row("b", 2)}, {{"b", {"value"}}}},
        {"both values of a row change", {row("a", 1, "x")}, {row("a", 2, "y")}, {{"a", {"value", "text"}}}},
        {"a row comes first", {row("a"), row("b")}, {row("c"), row("a"), row("b")}, {}},
        {"a row leaves", {row("a"), row("b"), row("c")}, {row("a"), row("c")}, {}},
        {"rows change places, one changes its text",
         {row("a"), row("b"), row("c")},
         {row("c"), row("a", 0, "x"), row("b")},
         {{"a", {"text"}}}},
        {"a repeated key joins", {row("a"), row("a", 1)}, {row("a"), row("a", 2), row("a")}, {{"a#2", {"value"}}}},
        {"everything leaves", {row("a"), row("b")}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedListModel model({QStringLiteral("value"), QStringLiteral("text")});
        model.setRows(c.before);
        const QStringList keysBefore = keys(model);
        // The model's insert, remove and move notifications carry these indexes along; the index
        // of a removed row turns invalid. Both outcomes are checked at the end.
        std::map<QString, QPersistentModelIndex> indexes;
        for (int i = 0; i < model.count(); ++i)
            indexes.emplace(keysBefore[i], QPersistentModelIndex(model.index(i)));

        int resets = 0;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        Roles reported;
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             for (int i = from.row(); i <= to.row(); ++i) {
                                 // In Qt an empty role list means that any role may have changed.
                                 // The assertion leaves only this handler, not the test.
                                 ASSERT_FALSE(roles.isEmpty()) << "every role reported as changed";
                                 for (const int role : roles)
                                     reported[keys(model)[i]].insert(QString::fromUtf8(model.roleNames().value(role)));
                             }
                         });
        const bool changed = model.setRows(c.after);

        const QStringList keysAfter = keys(model);
        QStringList wanted;
        QHash<QString, int> seen;
        for (const QVariantMap& row : c.after) {
            const QString key = row.value(QStringLiteral("key")).toString();
            // Numbering follows the order in the list: a, a, a must come out as a, a#2, a#3.
            const int n = ++seen[key];
            wanted.append(n > 1 ? key + QStringLiteral("#") + QString::number(n) : key);
        }
        EXPECT_EQ(keysAfter, wanted);
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(reported, c.changed);
        // A row that joins, leaves or moves makes setRows return true even with no role reported;
        // only identical lists give false.
        EXPECT_EQ(changed, keysBefore != keysAfter || !c.changed.empty());
        for (int i = 0; i < model.count(); ++i) {
            EXPECT_EQ(model.get(i, QStringLiteral("value")), model.rows()[i].value(QStringLiteral("value")));
            EXPECT_EQ(model.data(model.index(i), Qt::UserRole + 1), model.rows()[i].value(QStringLiteral("value")));
        }
        // Every row whose key stayed is still the same row, now at its key's new place.
        for (const auto& [key, index] : indexes) {
            SCOPED_TRACE(key.toStdString());
            if (keysAfter.contains(key)) {
                ASSERT_TRUE(index.isValid());
                // When a, b, c becomes c, a, b, the index taken for "a" at row 0 must now say row
                // 1.
                EXPECT_EQ(index.row(), keysAfter.indexOf(key));
            } else {
                EXPECT_FALSE(index.isValid());
            }
        }
    }
}

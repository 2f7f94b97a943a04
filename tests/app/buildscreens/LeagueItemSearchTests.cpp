// The item search picker's list: which items match a query, how many are offered, what
// it says without item data, the label of a chosen item, and the item icon addresses.

#include <atomic>
#include <stdexcept>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/buildscreens/LeagueItemSearch.h"
#include "tests/app/buildscreens/BuildScreensTestSupport.h"
#include "tests/support/CallGate.h"

using namespace lumarok;
using buildscreentests::LoadedCatalog;
using buildscreentests::shopItem;

namespace {

std::vector<std::int64_t> idsOf(const std::vector<vedaziv::ItemCatalogEntry>& items)
{
    std::vector<std::int64_t> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

} // namespace

TEST(LeagueItemSearch, MatchesNamesByContainmentIgnoringCaseButNotAccents)
{
    LoadedCatalog sample(buildscreentests::sampleItems());
    LoadedCatalog accents({shopItem(1, "Épée"), shopItem(2, "Epee"), shopItem(3, "Zhonya's Hourglass")});
    struct Case {
        const char* query;
        std::vector<std::int64_t> ids;
    };
    // By name: Berserker's Greaves, Boots, Doran's Blade, Infinity Edge, Plated
    // Steelcaps, Sorcerer's Shoes (the potion is no shop item).
    for (const auto& [query, ids] : std::vector<Case>{
             {"", {3006, 1001, 1055, 3031, 3047, 3020}},
             {" \t\n", {3006, 1001, 1055, 3031, 3047, 3020}},
             {"  boots ", {1001}},
             {"BOOTS", {1001}},
             {"e", {3006, 1055, 3031, 3047, 3020}},
             {"'s", {3006, 1055, 3020}},
             {"3006", {}}, // ids do not match
             {"potion", {}},
             {"xyz", {}}})
        EXPECT_EQ(idsOf(LeagueItemSearch::matchingItems(sample.catalog.get(), QString::fromUtf8(query))), ids)
            << query;
    EXPECT_EQ(idsOf(LeagueItemSearch::matchingItems(accents.catalog.get(), QStringLiteral("épée"))),
              (std::vector<std::int64_t>{1}));
    EXPECT_EQ(idsOf(LeagueItemSearch::matchingItems(accents.catalog.get(), QStringLiteral("epee"))),
              (std::vector<std::int64_t>{2}));

    // Without a snapshot, or without a catalog, nothing matches.
    BackgroundRunner runner(1);
    LeagueItemPriceCatalog unloaded([](const vedaziv::CancelToken&) -> vedaziv::RiotDataDragonSnapshot { throw 1; },
                                    runner);
    EXPECT_TRUE(LeagueItemSearch::matchingItems(&unloaded, "").empty());
    EXPECT_TRUE(LeagueItemSearch::matchingItems(nullptr, "").empty());
}

TEST(LeagueItemSearch, OffersTheFirstFourteenMatchesByName)
{
    std::vector<vedaziv::ItemCatalogEntry> items;
    // Thirty rings, created in reverse name order, and one item that does not match.
    for (int i = 30; i >= 1; --i)
        items.push_back(shopItem(4000 + i, QStringLiteral("Ring %1").arg(i, 2, 10, QChar('0')).toStdString()));
    items.push_back(shopItem(1001, "Boots"));
    LoadedCatalog catalog(items);
    const auto offered = LeagueItemSearch::suggestions(catalog.catalog.get(), QStringLiteral("ring"));
    std::vector<std::int64_t> expected;
    for (int i = 1; i <= 14; ++i)
        expected.push_back(4000 + i);
    EXPECT_EQ(idsOf(offered), expected);

    // The picker's object offers them only while its list is shown.
    LeagueItemSearch search;
    int changed = 0;
    QObject::connect(&search, &LeagueItemSearch::suggestionsChanged, [&] { ++changed; });
    search.setCatalog(catalog.catalog.get());
    search.setQuery(QStringLiteral("ring"));
    EXPECT_TRUE(search.suggestions().isEmpty());
    search.setActive(true);
    ASSERT_EQ(search.suggestions().size(), 14);
    EXPECT_EQ(search.suggestions().first().toMap().value("title"), QStringLiteral("Ring 01"));
    search.setQuery(QStringLiteral("boo"));
    ASSERT_EQ(search.suggestions().size(), 1);
    EXPECT_EQ(search.suggestions().first().toMap().value("id").toLongLong(), 1001);
    EXPECT_EQ(changed, 2);
}

TEST(LeagueItemSearch, LabelsAndIconsOfItemIds)
{
    LoadedCatalog sample(buildscreentests::sampleItems());
    const QString base = QString::fromStdString(vedaziv::RiotDataDragonURLBuilder::baseURLString());
    const QString greaves = base + "/cdn/14.1.1/img/item/3006.png";
    struct Case {
        const char* id;
        QString url;
    };
    for (const auto& [id, url] : std::vector<Case>{
             {"3006", greaves}, {"+3006", greaves}, {"abc", QString()}, {"", QString()}, {"0", QString()}, {"-4", QString()}})
        EXPECT_EQ(LeagueItemSearch::itemIconURL(sample.catalog.get(), QString::fromUtf8(id)).toString(), url) << id;
    EXPECT_TRUE(LeagueItemSearch::itemIconURL(nullptr, QStringLiteral("3006")).isEmpty());

    EXPECT_EQ(LeagueItemSearch::itemLabel(sample.catalog.get(), 3006), QStringLiteral("Berserker's Greaves"));
    EXPECT_EQ(LeagueItemSearch::itemLabel(sample.catalog.get(), 4242), QStringLiteral("#4242"));
    EXPECT_EQ(LeagueItemSearch::itemLabel(nullptr, 3006), QStringLiteral("#3006"));

    LeagueItemSearch search;
    search.setSelection(3006);
    EXPECT_EQ(search.selectionText(), QStringLiteral("#3006"));
    int text = 0;
    QObject::connect(&search, &LeagueItemSearch::selectionTextChanged, [&] { ++text; });
    search.setCatalog(sample.catalog.get());
    EXPECT_EQ(search.selectionText(), QStringLiteral("Berserker's Greaves"));
    EXPECT_EQ(search.selectionIconUrl().toString(), greaves);
    EXPECT_GE(text, 1);
    search.setSelection(0);
    EXPECT_TRUE(search.selectionText().isEmpty());
}

// What the list says after the none row, through the catalog's loads: "loading" only
// while its first load runs, "could not be loaded" after a failed load (also while the
// catalog tries again) or without any load, the items once a load succeeded, and "no
// match" only for loaded items that do not match.
TEST(LeagueItemSearch, TheListStateFollowsTheCatalogsLoads)
{
    using State = LeagueItemSearch::ListState;
    testsupport::CallGate gate;
    std::atomic<bool> fails{true};
    const vedaziv::RiotDataDragonSnapshot loaded =
        LoadedCatalog(buildscreentests::sampleItems()).catalog->snapshot().value();
    BackgroundRunner runner(2);
    LeagueItemPriceCatalog catalog(
        [&](const vedaziv::CancelToken&) {
            gate.pass();
            if (fails)
                throw std::runtime_error("Data Dragon nicht erreichbar");
            return loaded;
        },
        runner);
    LeagueItemSearch search;
    int changes = 0;
    QObject::connect(&search, &LeagueItemSearch::listStateChanged, [&] { ++changes; });
    search.setCatalog(&catalog);
    search.setActive(true);
    search.setQuery(QStringLiteral("boots"));
    const auto settle = [&] {
        runner.waitForDone();
        QCoreApplication::processEvents();
    };

    EXPECT_EQ(LeagueItemSearch::listState(nullptr, false), State::Unavailable);
    EXPECT_EQ(search.listState(), State::Unavailable); // never loaded

    gate.close();
    catalog.load();
    EXPECT_TRUE(catalog.isLoading());
    EXPECT_EQ(search.listState(), State::Loading);
    gate.open();
    settle();
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_TRUE(catalog.lastLoadFailed());
    EXPECT_EQ(search.listState(), State::Unavailable);

    // Trying again after a failure: still "could not be loaded" until it succeeds.
    fails = false;
    gate.close();
    changes = 0;
    catalog.load();
    EXPECT_EQ(search.listState(), State::Unavailable);
    gate.open();
    settle();
    EXPECT_FALSE(catalog.lastLoadFailed());
    EXPECT_EQ(search.listState(), State::Items);
    EXPECT_GE(changes, 1);
    ASSERT_EQ(search.suggestions().size(), 1);
    EXPECT_EQ(search.suggestions().first().toMap().value("id").toLongLong(), 1001);

    search.setQuery(QStringLiteral("xyz"));
    EXPECT_EQ(search.listState(), State::NoResults);

    // A later failed load keeps the loaded items.
    fails = true;
    catalog.load();
    settle();
    EXPECT_TRUE(catalog.lastLoadFailed());
    search.setQuery(QString());
    EXPECT_EQ(search.listState(), State::Items);
}

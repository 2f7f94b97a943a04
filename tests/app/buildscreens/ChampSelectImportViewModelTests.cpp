// What the champion-select sheet shows of the coordinator: its texts and icon addresses.

#include <functional>

#include <gtest/gtest.h>

#include "app/builds/LeagueBuildLimits.h"
#include "app/buildscreens/ChampSelectImportViewModel.h"
#include "tests/app/builds/ChampSelectTestSupport.h"
#include "tests/support/QtPrinting.h"

using lumarok::ChampSelectImportStatus;
using lumarok::ChampSelectImportViewModel;
using vedaziv::PlayerRole;

TEST(ChampSelectImportSheet, CooldownText)
{
    const struct {
        std::optional<std::vector<double>> cooldowns;
        std::optional<QString> expected;
    } table[] = {
        {std::vector<double>{120.4, 99.6, 80}, QStringLiteral("120 / 100 / 80 s")},
        {std::vector<double>{0.5, 1.5}, QStringLiteral("0 / 2 s")}, // halves to even, as "%.0f"
        {std::vector<double>{1234567}, QStringLiteral("1234567 s")}, // no grouping
        {std::vector<double>{}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(ChampSelectImportViewModel::cooldownText(row.cooldowns), row.expected)
            << row.expected.value_or(QStringLiteral("none")).toStdString();
}

TEST(ChampSelectImportSheet, ItemIconOfAnEntrysId)
{
    const std::optional<std::string> version = "14.1.1";
    const QString icon3006 = ChampSelectImportViewModel::itemIconUrl(version, "3006");
    EXPECT_TRUE(icon3006.endsWith(QStringLiteral("/cdn/14.1.1/img/item/3006.png"))) << icon3006.toStdString();
    const struct {
        const char* id;
        std::optional<std::string> version;
        QString expected;
    } table[] = {
        {"3006", version, icon3006},
        {"+3006", version, icon3006},
        {"abc", version, QString()},
        {"30 06", version, QString()},
        {"", version, QString()},
        {"3006", std::nullopt, QString()}, // no catalog snapshot
    };
    for (const auto& row : table)
        EXPECT_EQ(ChampSelectImportViewModel::itemIconUrl(row.version, row.id), row.expected) << row.id;
}

TEST(ChampSelectImportSheet, RoleLabelsAndStatusLines)
{
    const struct {
        PlayerRole role;
        const char* english;
    } roles[] = {{PlayerRole::top, "Top"},         {PlayerRole::jungle, "Jungle"},   {PlayerRole::mid, "Mid"},
                 {PlayerRole::adc, "ADC"},         {PlayerRole::support, "Support"}, {PlayerRole::unknown, "Unknown"}};
    for (const auto& row : roles)
        EXPECT_EQ(ChampSelectImportViewModel::roleLabel(row.role, "en"), QString::fromLatin1(row.english));
    EXPECT_EQ(ChampSelectImportViewModel::roleLabel(PlayerRole::unknown, "de"), QStringLiteral("Unbekannt"));

    const struct {
        ChampSelectImportStatus status;
        const char* locale;
        const char* expected;
    } lines[] = {
        {ChampSelectImportStatus::idle(), "en", ""},
        {ChampSelectImportStatus::importingRunes(), "en", "Writing into the client …"},
        {ChampSelectImportStatus::importingItemSet(), "en", "Writing into the client …"},
        {ChampSelectImportStatus::success(), "en", "Written into the client."},
        {ChampSelectImportStatus::autoApplied(3), "en", "Applied automatically (builds: 3)."},
        {ChampSelectImportStatus::autoApplied(3), "de", "Automatisch übernommen (Builds: 3)."},
        {ChampSelectImportStatus::failed(QStringLiteral("Der Client lehnte ab.")), "en", "Der Client lehnte ab."},
        // A key is shown in the sheet's language.
        {ChampSelectImportStatus::failed(QStringLiteral("builds.client_error.refused")), "en",
         "The League client refused the change."},
        {ChampSelectImportStatus::failed(QStringLiteral("builds.client_error.refused")), "de",
         "Der League Client hat die Änderung abgelehnt."},
    };
    for (const auto& row : lines)
        EXPECT_EQ(ChampSelectImportViewModel::statusLine(row.status, QString::fromLatin1(row.locale)),
                  QString::fromUtf8(row.expected))
            << row.status.rawValue().toStdString();
}

namespace {
class ChampSelectSheetTest : public buildtests::ChampSelectTest {
protected:
    // The sheet over the coordinator and the catalog, the coordinator's first poll answered.
    void showPolled(ChampSelectImportViewModel& sheet, lumarok::ChampSelectImportCoordinator& polled)
    {
        sheet.setCoordinator(&polled);
        sheet.setCatalog(catalog.get());
        polled.startPolling();
        settle();
    }
};
} // namespace

TEST_F(ChampSelectSheetTest, TheSheetFollowsThePickAndTheRecommendation)
{
    answer(buildtests::pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    ChampSelectImportViewModel sheet;
    sheet.setLocale(QStringLiteral("en"));
    sheet.setCoordinator(&coordinator);
    sheet.setCatalog(catalog.get());
    EXPECT_FALSE(sheet.hasPick());
    EXPECT_FALSE(sheet.hasRecommendation());

    coordinator.startPolling();
    settle();
    ASSERT_TRUE(sheet.hasRecommendation());
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("Ahri \u00B7 Mid"));
    EXPECT_EQ(sheet.cooldownTextOfRecommendation(), QStringLiteral("130 / 105 / 80 s"));
    EXPECT_EQ(sheet.spellIconUrls().size(), 2);
    EXPECT_FALSE(sheet.primaryStyleIconUrl().isEmpty());
    EXPECT_FALSE(sheet.itemBlocks().isEmpty());
    // The catalog has loaded its snapshot with the pick: the portrait has its address.
    EXPECT_TRUE(sheet.portraitUrl().endsWith(QStringLiteral("/14.1.1/img/champion/Ahri.png"))) << sheet.portraitUrl().toStdString();

    coordinator.setIsPresented(true);
    sheet.close();
    EXPECT_FALSE(coordinator.isPresented());
    EXPECT_TRUE(sheet.hasRecommendation()); // closing leaves the coordinator's values
}

// What a row of the sheet's width holds: as many 30 px icons 8 px apart as fit, and past
// them a "+N" in the place of the last one.
TEST(ChampSelectImportSheet, TheSheetDrawsWhatItsWidthHoldsAndCountsTheRest)
{
    using Part = ChampSelectImportViewModel::ShownPart;
    const struct {
        std::size_t count;
        qreal width;
        Part expected;
    } items[] = {
        {0, 472, {0, 0}},
        {12, 472, {12, 0}},    // 12 * 30 + 11 * 8 = 448
        {13, 472, {11, 2}},
        {64, 472, {11, 53}},
        {12, 447.9, {10, 2}},  // one pixel short of 12
        {11, 410, {11, 0}},    // exactly 11
        {64, 30, {0, 64}},     // one icon's room: the "+N" alone
        {64, 0, {0, 64}},      // not laid out yet
        {1, 0, {1, 0}},
        {64, -5, {0, 64}},
    };
    for (const auto& row : items)
        EXPECT_EQ(ChampSelectImportViewModel::shownItems(row.count, row.width), row.expected)
            << row.count << " in " << row.width;
}

namespace {
// The blocks the sheet draws: per block its item ids and its "+N".
std::vector<std::pair<QStringList, QString>> drawnBlocks(const ChampSelectImportViewModel& sheet)
{
    std::vector<std::pair<QStringList, QString>> drawn;
    for (const auto& block : sheet.itemBlocks()) {
        const auto map = block.toMap();
        QStringList ids;
        for (const auto& item : map.value(QStringLiteral("items")).toList())
            ids << item.toMap().value(QStringLiteral("id")).toString();
        drawn.emplace_back(ids, map.value(QStringLiteral("moreText")).toString());
    }
    return drawn;
}

// Blocks of `items` items, ids counted up from 1001 over the whole set.
std::vector<vedaziv::ItemBlock> numberedBlocks(std::size_t blocks, std::size_t items)
{
    std::vector<vedaziv::ItemBlock> set;
    for (std::size_t b = 0; b < blocks; ++b) {
        vedaziv::ItemBlock block{std::string(lumarok::LeagueBuildLimits::blockTitle, 'W'), {}};
        for (std::size_t i = 0; i < items; ++i)
            block.items.push_back({std::to_string(1001 + b * items + i), 1});
        set.push_back(std::move(block));
    }
    return set;
}
} // namespace

// A build at its bounds, and one stored before them with more blocks and items and a longer
// rune page name than a build takes today: the sheet counts what a build may hold and draws
// of it what its width holds, in the sheet's language.
TEST_F(ChampSelectSheetTest, ALargeBuildIsDrawnAsFarAsTheSheetHoldsIt)
{
    using Limits = lumarok::LeagueBuildLimits;
    const QStringList firstEleven = {"1001", "1002", "1003", "1004", "1005", "1006",
                                     "1007", "1008", "1009", "1010", "1011"};
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(size ? "one over" : "at the bounds");
        folder.write(lumarok::LeagueBuildStore::fileName, "[]");
        auto stored = buildtests::build("long", 103, 100, true, PlayerRole::mid);
        stored.runePage.name = std::string(Limits::name + size, 'R');
        stored.itemSet.blocks = numberedBlocks(Limits::blocks + size, Limits::itemsPerBlock + size);
        storeBuild(stored);
        answer(buildtests::pickSession(103, "MIDDLE"));
        auto& coordinator = build();
        ChampSelectImportViewModel sheet;
        sheet.setLocale(QStringLiteral("de"));
        sheet.setItemRowWidth(472);
        showPolled(sheet, coordinator);
        ASSERT_TRUE(sheet.hasRecommendation());
        EXPECT_EQ(sheet.runePageName().size(), static_cast<qsizetype>(Limits::name));
        const auto drawn = drawnBlocks(sheet);
        ASSERT_EQ(drawn.size(), Limits::blocks);
        EXPECT_EQ(drawn[0].first, firstEleven);
        for (const auto& [ids, more] : drawn) {
            EXPECT_EQ(ids.size(), 11);
            EXPECT_EQ(more, QStringLiteral("+53"));
        }
        coordinator.stopPolling();
    }
}

// The item rows change only with what they draw: neither a status step (importing,
// success, applied automatically) nor a width that holds as many icons makes them anew.
TEST_F(ChampSelectSheetTest, TheItemRowsChangeOnlyWithWhatTheyDraw)
{
    auto stored = buildtests::build("large", 103, 100, true, PlayerRole::mid);
    stored.itemSet.blocks = numberedBlocks(32, 64);
    storeBuild(stored);
    answer(buildtests::pickSession(103, "MIDDLE"));
    auto& coordinator = build();
    ChampSelectImportViewModel sheet;
    sheet.setLocale(QStringLiteral("de"));
    sheet.setItemRowWidth(472);
    std::vector<lumarok::ChampSelectImportStatus> statuses;
    QObject::connect(&coordinator, &lumarok::ChampSelectImportCoordinator::importStatusChanged,
                     [&] { statuses.push_back(coordinator.importStatus()); });
    // The pick: the recommendation, then its automatic application (importing, applied
    // automatically) change the rows once.
    int changes = 0;
    QObject::connect(&sheet, &ChampSelectImportViewModel::itemBlocksChanged, [&] { ++changes; });
    showPolled(sheet, coordinator);
    ASSERT_EQ(coordinator.importStatus(), ChampSelectImportStatus::autoApplied(1));
    EXPECT_EQ(statuses.size(), 2u);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(drawnBlocks(sheet).size(), 32u);

    const struct {
        const char* step;
        std::function<void()> act;
        int expectedChanges;
        std::size_t statusSteps;
    } steps[] = {
        {"an item-set import", [&] { coordinator.importItemSet(); }, 0, 2},
        {"a rune import", [&] { coordinator.importRunes(); }, 0, 2},
        {"a width holding as many", [&] { sheet.setItemRowWidth(480); }, 0, 0},
        {"a width holding fewer", [&] { sheet.setItemRowWidth(400); }, 1, 0},
        {"the other language (the same \"+N\")", [&] { sheet.setLocale(QStringLiteral("en")); }, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        statuses.clear();
        changes = 0;
        step.act();
        settle();
        EXPECT_EQ(changes, step.expectedChanges);
        EXPECT_EQ(statuses.size(), step.statusSteps);
    }
    coordinator.stopPolling();
}

// A champion the game data does not know keeps "Unknown" as its name in the pick (and in
// the rune page sent to the client); the sheet says so in its own language.
TEST_F(ChampSelectSheetTest, AnUnknownChampionReadsInTheSheetsLanguageBothWays)
{
    answer(buildtests::pickSession(9999, "UTILITY"));
    auto& coordinator = build();
    ChampSelectImportViewModel sheet;
    showPolled(sheet, coordinator);
    ASSERT_TRUE(coordinator.pick());
    EXPECT_EQ(coordinator.pick()->championName, "Unknown");
    const struct {
        const char* locale;
        const char* word;
        const char* otherWord;
    } steps[] = {{"de", "Unbekannt", "Unknown"}, {"en", "Unknown", "Unbekannt"}, {"de", "Unbekannt", "Unknown"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.locale);
        sheet.setLocale(QString::fromLatin1(step.locale));
        EXPECT_TRUE(sheet.subtitle().startsWith(QString::fromLatin1(step.word) + QStringLiteral(" \u00B7 ")))
            << sheet.subtitle().toStdString();
        EXPECT_FALSE(sheet.subtitle().contains(QString::fromLatin1(step.otherWord))) << sheet.subtitle().toStdString();
    }
}

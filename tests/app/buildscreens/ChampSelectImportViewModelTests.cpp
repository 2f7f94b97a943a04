// What the champion-select sheet shows of the coordinator: its texts and icon addresses.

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

// A build stored before the bounds with a longer rune page name and more blocks and items
// than a build takes today: the sheet shows what a build may hold, at the bound whole.
TEST_F(ChampSelectSheetTest, AStoredBuildPastItsBoundsIsShownWithinThem)
{
    using Limits = lumarok::LeagueBuildLimits;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(size ? "one over" : "at the bounds");
        folder.write(lumarok::LeagueBuildStore::fileName, "[]");
        auto stored = buildtests::build("long", 103, 100, true, PlayerRole::mid);
        stored.runePage.name = std::string(Limits::name + size, 'R');
        stored.itemSet.blocks.assign(Limits::blocks + size,
                                     {"Core", std::vector<vedaziv::ItemEntry>(Limits::itemsPerBlock + size, {"3006", 1})});
        storeBuild(stored);
        answer(buildtests::pickSession(103, "MIDDLE"));
        auto& coordinator = build();
        ChampSelectImportViewModel sheet;
        showPolled(sheet, coordinator);
        ASSERT_TRUE(sheet.hasRecommendation());
        EXPECT_EQ(sheet.runePageName().size(), static_cast<qsizetype>(Limits::name));
        const auto blocks = sheet.itemBlocks();
        ASSERT_EQ(blocks.size(), static_cast<qsizetype>(Limits::blocks));
        for (const auto& block : blocks)
            EXPECT_EQ(block.toList().size(), static_cast<qsizetype>(Limits::itemsPerBlock));
        coordinator.stopPolling();
    }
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

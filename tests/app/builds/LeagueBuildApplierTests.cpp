// The applier through the real facade over a fake League client that keeps what is
// written, and the rule for the application's rune page.

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "app/builds/LeagueBuildApplier.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/builds/LeagueClientWritesFixture.h"
#include "tests/support/LogCapture.h"

using lumarok::LeagueBuildApplier;
using lumarok::LeagueChampionBuild;

namespace {

// The one perk id works as a marker: the page that reaches the client carries it, so a test can
// tell which build supplied the runes. The uid is likewise unique per id, so the written item sets
// can be told apart and their order checked.
LeagueChampionBuild namedBuild(const std::string& id, bool active, std::int64_t perk)
{
    auto value = buildtests::build(id, 103, 100, active);
    value.name = "Build " + id;
    value.itemSet.uid = "lumarok-mid-103-" + id;
    value.runePage.selectedPerkIds = {perk};
    return value;
}

} // namespace

TEST(LeagueBuildApplier, MakeRunePageNamesAndCleansThePage)
{
    // 14 letters, then e with a combining acute accent (one character, two code points),
    // then 15 more: 30 characters after the prefix, cut to 25 in all.
    const std::string combining = std::string(14, 'a') + "e\xCC\x81" + std::string(15, 'b');
    // The limit is 25 characters, prefix included. "Lumarok – " takes 10 of them, so 14 letters
    // and the accented e fill the other 15. A name already starting with "Lumarok " gets no second
    // prefix and keeps 17 of its x's after those 8 characters. That check respects case, so
    // "lumarok mid" is prefixed.
    const struct {
        const char* name;
        std::string given;
        std::string expected;
    } cases[] = {
        {"own name", "Lumarok Ahri", "Lumarok Ahri"},
        {"other name", "Core", "Lumarok – Core"},
        {"surrounding blanks and line breaks", " \n Core\t ", "Lumarok – Core"},
        {"blanks only", "    ", "Lumarok"},
        {"empty", "", "Lumarok"},
        {"lower-case product word", "lumarok mid", "Lumarok – lumarok mid"},
        {"30 characters after the prefix", combining, "Lumarok – " + std::string(14, 'a') + "e\xCC\x81"},
        {"own name longer than 25", "Lumarok " + std::string(30, 'x'), "Lumarok " + std::string(17, 'x')},
    };
    // Each field the new page must not inherit gets a telling value here, so a leak from the
    // stored page shows up in the comparison.
    vedaziv::RunePage stored;
    stored.id = 77;
    stored.name = "stored name";
    stored.primaryStyleId = 8100;
    stored.subStyleId = 8300;
    stored.selectedPerkIds = {8112, 8126};
    stored.isActive = true;
    stored.isDeletable = false;
    stored.isEditable = false;
    stored.current = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = LeagueBuildApplier::makeRunePage(stored, c.given);
        // The id and the active, deletable and editable marks stay unset. Because whole pages are
        // compared, carrying any of them over fails the case.
        vedaziv::RunePage expected;
        expected.name = c.expected;
        expected.primaryStyleId = 8100;
        expected.subStyleId = 8300;
        expected.selectedPerkIds = {8112, 8126};
        expected.current = true;
        EXPECT_EQ(page, expected) << page.name;
    }
}

TEST(LeagueBuildApplier, AppliesThroughTheFacade)
{
    // The inactive build comes first in the list, so the first case can tell "the active one" from
    // "the first one".
    const auto a = namedBuild("A", false, 8005);
    const auto b = namedBuild("B", true, 8008);
    const struct {
        const char* name;
        std::vector<LeagueChampionBuild> builds;
        bool clientRuns;
        int expectedCount;
        std::optional<std::string> expectedError;
        std::vector<std::string> expectedUids;
        // An empty value also selects the other branch of the checks below: no page written and no
        // request made.
        std::optional<std::int64_t> expectedPerk; // of the written rune page
    } cases[] = {
        {"the active build gives the page", {a, b}, true, 2, {}, {"user-1", "lumarok-mid-103-A", "lumarok-mid-103-B"}, 8008},
        {"none active: the first", {a, namedBuild("C", false, 8010)}, true, 2, {},
         {"user-1", "lumarok-mid-103-A", "lumarok-mid-103-C"}, 8005},
        {"no client", {a, b}, false, 0, vedaziv::RiotError::lcuNotRunning().errorDescription(), {"user-1"}, {}},
        {"no builds", {}, true, 0, {}, {"user-1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client per case, since it keeps what is written. Its collection already holds
        // "user-1", which has to survive ahead of the added sets.
        buildtests::LeagueClientWrites client;
        if (!c.clientRuns)
            client.removeClient();
        testsupport::LogCapture log;
        int count = 0;
        std::optional<std::string> error;
        // A failure arrives as an exception, so count keeps its 0 and the error text is compared
        // instead.
        try {
            count = LeagueBuildApplier::apply(c.builds, client.sdk);
        } catch (const vedaziv::RiotError& thrown) {
            error = thrown.errorDescription();
        }
        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(error, c.expectedError);
        EXPECT_EQ(client.collectionUids(), c.expectedUids);
        const auto pages = client.writtenRunePages();
        if (c.expectedPerk) {
            // Stops the case here when the number of pages is wrong, as the next lines read
            // pages[0].
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].selectedPerkIds, std::vector<std::int64_t>{*c.expectedPerk});
            EXPECT_FALSE(pages[0].id);
            EXPECT_EQ(pages[0].current, true);
            EXPECT_NE(log.text().find("Champion-Builds angewendet: 2 Sets, Runen von "), std::string::npos);
        } else {
            // Nothing reached the client: no rune page was asked for.
            EXPECT_TRUE(pages.empty());
            EXPECT_TRUE(client.lcu.requests().empty());
        }
    }
}

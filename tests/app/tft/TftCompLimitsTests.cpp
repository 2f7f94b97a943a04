// The limits of a composition (notes, units, items of a unit, trait names) at each way
// in: pasted JSON, a team-planner code, a web team-builder address and the application's
// own links, each at the limit and one over; and the parser and board decoder bounded.

#include <functional>

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

#include "app/core/AppLocaleManager.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TacticsToolsBoardDecoder.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftExternalCompImportService.h"
#include "app/tft/TftImportSettings.h"
#include "app/tft/TftItemCatalog.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/Fixtures.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using State = LumarokAsyncUIState;

namespace {

std::size_t characters(const std::string& text)
{
    const QString string = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    std::size_t count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A JSON composition "Limits" with the given members after its name.
std::string compJson(const std::string& members)
{
    return R"({"name":"Limits")" + (members.empty() ? std::string() : "," + members) + "}";
}

std::string unitsJson(std::size_t count, std::size_t items = 0)
{
    std::string units;
    for (std::size_t i = 0; i < count; ++i) {
        std::string keys;
        for (std::size_t k = 0; k < items; ++k)
            keys += std::string(k ? "," : "") + "\"TFT_Item_" + std::to_string(k) + "\"";
        units += std::string(i ? "," : "") + R"({"championKey":"TFT13_Vi","itemKeys":[)" + keys + "]}";
    }
    return R"("units":[)" + units + "]";
}

State refused(const char* key, std::size_t limit)
{
    return State::failed(QString::fromLatin1(key), {static_cast<long long>(limit)});
}

const std::string teamPlannerNote = "Imported from the team planner code ";
const std::string dataPath = "/static/s17/data.js";

class TftCompLimits : public tfttest::SyncFixture, protected tfttest::PlannerWorld {
protected:
    TftCompLimits()
    {
        preferences->preferences.backendSyncEnabled = true;
        TftImportSettings::setTacticsToolsHostFragment("127.0.0.1");
        TftImportSettings::setTacticsToolsStaticBaseURL(web.baseUrl());
        web.serve(dataPath, testsupport::readFixture("tft/s17-data.js"));
        storeActiveSet(TftLocalSet{"ACTIVE", "Active", {tfttest::comp("A1", "First")}, std::nullopt, false},
                       {TftLocalSet{"OTHER", "Other", {}, std::nullopt, false}});
    }
    ~TftCompLimits() override
    {
        settle();
        TftImportSettings::setTacticsToolsHostFragment("");
        TftImportSettings::setTacticsToolsStaticBaseURL("");
    }

    std::unique_ptr<TftCompImportCoordinator> make()
    {
        auto coordinator = std::make_unique<TftCompImportCoordinator>(TftCompImportCoordinator::Collaborators{
            access(true), itemCatalog, &tftItems, &champions, bridge,
            std::make_shared<const TftExternalCompImportService>(nullptr, nullptr, &runner)});
        coordinator->startUp();
        return coordinator;
    }
    // The outcome of an import into the set that is not active (so that only the
    // team-planner import itself writes into the planner).
    State importText(TftCompImportCoordinator& coordinator, const std::string& text)
    {
        bool done = false;
        coordinator.importFromText(QString::fromStdString(text), "OTHER", false, [&] { done = true; });
        for (int round = 0; round < 200 && !done; ++round)
            settle();
        settle();
        EXPECT_TRUE(done);
        return coordinator.importState();
    }
    // A team-builder address whose page the web server serves; `slash` adds a "/" at the
    // end, so that a note made of it can take any length.
    std::string teamBuilderPage(const std::string& code, const std::string& title = "Board", bool slash = false)
    {
        const std::string path = "/team-builder/" + code + (slash ? "/" : "");
        web.serve(path, "<html><title>" + title + " - TFT Team Builder Set 17</title></html>");
        return web.baseUrl() + path;
    }
    // The note a team-builder import of the board code writes, for a code of `padding`
    // characters after the board "bCAA".
    std::string teamBuilderNote(const std::string& code, bool slash) const
    {
        return "Imported from " + web.baseUrl() + "/team-builder/" + code + (slash ? "/" : "") + " (board code " + code
            + ").";
    }

    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::english, "de_DE");
    TftItemCatalog tftItems{QString::fromStdString((folder.path() / "items.json").string()), nullptr, &runner};
    TftChampionIconCatalog champions{QString::fromStdString((folder.path() / "champions.json").string()), nullptr,
                                     &runner};
    testsupport::StaticFileServer web;
};

} // namespace

// Every way in, at each limit and one over: taken whole at the limit; one over refused
// with the line that names the limit, nothing stored. A note the application writes from
// a code or an address keeps its first part with an ellipsis instead.
TEST_F(TftCompLimits, EachLimitAtEachWayIn)
{
    auto coordinator = make();
    using Check = std::function<void(const TftCompSnapshot&)>;
    const auto notesOf = [](std::size_t length, bool cut = false) -> Check {
        return [=](const TftCompSnapshot& comp) {
            EXPECT_EQ(characters(comp.notes), length);
            EXPECT_EQ(comp.notes.ends_with("…"), cut);
        };
    };
    const auto unitsOf = [](std::size_t count) -> Check {
        return [=](const TftCompSnapshot& comp) { EXPECT_EQ(comp.units.size(), count); };
    };
    const auto itemsOf = [](std::size_t count) -> Check {
        return [=](const TftCompSnapshot& comp) {
            ASSERT_FALSE(comp.units.empty());
            EXPECT_EQ(comp.units.front().itemKeys.size(), count);
        };
    };
    const auto traitOf = [](std::size_t length) -> Check {
        return [=](const TftCompSnapshot& comp) {
            ASSERT_EQ(comp.traits.size(), 1u);
            EXPECT_EQ(characters(comp.traits.front().name), length);
        };
    };
    const std::size_t notes = tftCompNotesLimit;
    const std::size_t units = tftCompUnitLimit;
    const std::size_t items = tftUnitItemLimit;
    const std::size_t trait = tftTraitNameLimit;
    // Codes of one unit whose team-planner note is as long as wanted: a zero chunk ends the
    // champions, the zeros after it only lengthen the code.
    const auto plannerCode = [&](std::size_t noteLength) {
        const std::string start = "02001000", end = "TFTSet13";
        return start + std::string(noteLength - teamPlannerNote.size() - start.size() - end.size(), '0') + end;
    };
    // Board codes of one unit whose note is as long as wanted: "~" ends the board.
    const auto boardCode = [&](std::size_t noteLength, bool& slash) {
        const std::size_t fixed = teamBuilderNote("", false).size();
        slash = (noteLength - fixed) % 2 == 1;
        return "bCAA" + std::string((noteLength - fixed - (slash ? 1 : 0)) / 2 - 4, '~');
    };
    bool slashAtLimit = false, slashOver = false;
    const std::string boardAtLimit = boardCode(notes, slashAtLimit);
    const std::string boardOver = boardCode(notes + 1, slashOver);
    const std::string longTitle(trait + 1, 'T');

    const struct {
        const char* way;
        std::string text;
        State outcome;
        Check stored;
    } cases[] = {
        {"JSON notes at the limit", compJson(R"("notes":")" + std::string(notes, 'n') + "\""), State::success("Limits"),
         notesOf(notes)},
        {"JSON notes one over", compJson(R"("notes":")" + std::string(notes + 1, 'n') + "\""),
         refused("tft.import.error.notes_too_long", notes), {}},
        {"JSON units at the limit", compJson(unitsJson(units)), State::success("Limits"), unitsOf(units)},
        {"JSON units one over", compJson(unitsJson(units + 1)), refused("tft.import.error.too_many_units", units), {}},
        {"JSON items at the limit", compJson(unitsJson(1, items)), State::success("Limits"), itemsOf(items)},
        {"JSON items one over", compJson(unitsJson(1, items + 1)), refused("tft.import.error.too_many_items", items),
         {}},
        {"JSON trait name at the limit", compJson(R"("traits":[{"name":")" + std::string(trait, 't') + "\"}]"),
         State::success("Limits"), traitOf(trait)},
        {"JSON trait name one over", compJson(R"("traits":[{"name":")" + std::string(trait + 1, 't') + "\"}]"),
         refused("tft.import.error.trait_name_too_long", trait), {}},

        {"team-planner units at the limit", "02" + repeated("001", units) + "TFTSet13",
         State::success("Team planner comp (13)"), unitsOf(units)},
        {"team-planner units one over", "02" + repeated("001", units + 1) + "TFTSet13",
         refused("tft.import.error.too_many_units", units), {}},
        {"team-planner note at the limit", plannerCode(notes), State::success("Team planner comp (13)"),
         notesOf(notes)},
        {"team-planner note one over: cut", plannerCode(notes + 1), State::success("Team planner comp (13)"),
         notesOf(notes, true)},

        {"web units at the limit", teamBuilderPage("bC" + repeated("AA", units)), State::success("Board"),
         unitsOf(units)},
        {"web units one over", teamBuilderPage("bC" + repeated("AA", units + 1)),
         refused("tft.import.error.too_many_units", units), {}},
        {"web items at the limit", teamBuilderPage("bCAA.DDDD"), State::success("Board"), itemsOf(items)},
        {"web items one over", teamBuilderPage("bCAA.EDDDD"), refused("tft.import.error.too_many_items", items), {}},
        {"web note at the limit", teamBuilderPage(boardAtLimit, "Board", slashAtLimit), State::success("Board"),
         notesOf(notes)},
        {"web note one over: cut", teamBuilderPage(boardOver, "Board", slashOver), State::success("Board"),
         notesOf(notes, true)},
        // A page title's name is held to the name's limit, as long as a trait name's: the
        // trait read from it never passes that.
        {"web trait name at the limit", teamBuilderPage("bCAA", std::string(trait, 'T')),
         State::success(QString(static_cast<qsizetype>(trait), QLatin1Char('T'))), traitOf(trait)},
        {"web trait name from a longer title", teamBuilderPage("bCAA", longTitle),
         State::success(QString(static_cast<qsizetype>(trait), QLatin1Char('T'))), traitOf(trait)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const auto before = store->findSet("OTHER")->comps.size();
        const auto writes = plannerWrites().size();
        const State outcome = importText(*coordinator, c.text);
        if (c.stored) {
            // Named uniquely in the set: "Limits (2)" and so on.
            EXPECT_EQ(outcome.kind(), State::Kind::Success);
            EXPECT_TRUE(outcome.message().startsWith(c.outcome.message())) << outcome.message().toStdString();
            ASSERT_TRUE(coordinator->editingComp());
            c.stored(*coordinator->editingComp());
            ASSERT_EQ(store->findSet("OTHER")->comps.size(), before + 1);
            c.stored(store->findSet("OTHER")->comps.back());
        } else {
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(store->findSet("OTHER")->comps.size(), before) << "nothing stored";
            EXPECT_EQ(plannerWrites().size(), writes) << "nothing written into the team planner";
        }
    }
}

// A shared composition or set from the backend is held to the same limits; a refused set
// adds no set.
TEST_F(TftCompLimits, SharedLinksPastALimitAreRefused)
{
    const std::string longNotes(tftCompNotesLimit + 1, 'n');
    backend.on("GET", "/api/v1/builds/b1",
               FakeAnswer::json(R"({"build":{"id":"b1","gameType":"tft_comp","externalId":"ext","name":"Geteilt",
                 "patchVersion":"14.2","itemKeys":[],"metadata":{"notes":")"
                                + longNotes + R"(","units":[{"championKey":"TFT13_Vi"}]}}})"));
    std::string units;
    for (std::size_t i = 0; i <= tftCompUnitLimit; ++i)
        units += std::string(i ? "," : "") + R"({"championKey":"TFT13_Vi"})";
    backend.on("GET", "/api/v1/build-sets/s1",
               FakeAnswer::json(R"({"set":{"id":"s1","externalId":"x","name":"Shared","sharePublic":false,"builds":[
                 {"id":"b1","gameType":"tft_comp","externalId":"ext","name":"Geteilt","patchVersion":"14.2",
                  "itemKeys":[],"metadata":{"units":[)" + units + "]}}]}}"));
    auto coordinator = make();
    const auto setsBefore = store->loadSets().size();

    EXPECT_EQ(importText(*coordinator, "lumarok://import?id=b1"),
              refused("tft.import.error.notes_too_long", tftCompNotesLimit));
    EXPECT_EQ(importText(*coordinator, "https://lumarok.example/import/set/s1"),
              refused("tft.import.error.too_many_units", tftCompUnitLimit));
    EXPECT_EQ(store->loadSets().size(), setsBefore);
    EXPECT_TRUE(store->findSet("OTHER")->comps.empty());
    EXPECT_EQ(coordinator->activeSetId(), "ACTIVE");
}

// A save from the editor past a limit is refused the same way, the stored copy unchanged.
TEST_F(TftCompLimits, ASavePastALimitIsRefused)
{
    auto coordinator = make();
    TftCompSnapshot edited = store->findSet("ACTIVE")->comps.front();
    edited.notes = std::string(tftCompNotesLimit + 1, 'n');
    bool done = false;
    coordinator->saveEditedComp(edited, std::string("ACTIVE"), [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(coordinator->importState(), refused("tft.import.error.notes_too_long", tftCompNotesLimit));
    EXPECT_EQ(store->findSet("ACTIVE")->comps.front().notes, "");
}

// The readers give no more units than one past the limit, however long the code.
TEST(TftCompLimitsReaders, TheParserAndTheBoardDecoderStopOnePastTheUnitLimit)
{
    const std::size_t many = 100'000;
    EXPECT_EQ(LeagueTftTeamPlannerCodeParser::parse("02" + repeated("001", many) + "TFTSet13").championNumbers.size(),
              tftCompUnitLimit + 1);
    EXPECT_EQ(LeagueTftTeamPlannerCodeParser::parse("01" + repeated("01", many) + "TFTSet13").championNumbers.size(),
              tftCompUnitLimit + 1);
    EXPECT_EQ(TacticsToolsSet17BoardDecoder::decodeBoard("bC" + repeated("AA", many), {}, {}).size(),
              tftCompUnitLimit + 1);
}

// A note longer than the limit shows its first part with an ellipsis, and never more.
TEST(TftCompLimitsReaders, BoundedNotes)
{
    const std::string atLimit(tftCompNotesLimit, 'n');
    EXPECT_EQ(boundedTftNotes(atLimit), atLimit);
    const std::string shown = boundedTftNotes(std::string(1024 * 1024, 'n'));
    EXPECT_EQ(shown, std::string(tftCompNotesLimit - 1, 'n') + "…");
    // Counted in user-perceived characters: "é" as e and a combining accent is one.
    const std::string accents = repeated("e\xcc\x81", tftCompNotesLimit);
    EXPECT_EQ(boundedTftNotes(accents), accents);
    EXPECT_EQ(characters(boundedTftNotes(accents + "x")), tftCompNotesLimit);
}

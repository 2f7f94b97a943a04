// The limits of a composition (notes, units, items of a unit, trait names) at each way
// in: pasted JSON, a team-planner code, a web team-builder address and the application's
// own links, each at the limit and one over; and the parser and board decoder bounded.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

#include "app/core/AppLocaleManager.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TacticsToolsBoardDecoder.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompJSONImporter.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftExternalCompImportService.h"
#include "app/tft/TftImportSettings.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "VedaZiv/Support/Json.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WideTexts.h"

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

using testsupport::repeated;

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

    // Without the sync service nothing is uploaded after an import.
    std::unique_ptr<TftCompImportCoordinator> make(bool withSyncService = true)
    {
        auto coordinator = std::make_unique<TftCompImportCoordinator>(TftCompImportCoordinator::Collaborators{
            access(withSyncService), itemCatalog, &tftItems, &champions, bridge,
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
    const auto traitCount = [](std::size_t count) -> Check {
        return [=](const TftCompSnapshot& comp) { EXPECT_EQ(comp.traits.size(), count); };
    };
    // A page title of that many one-letter traits ("a,a,…"), and its name.
    const auto traitTitle = [](std::size_t count) {
        std::string title = "a";
        for (std::size_t i = 1; i < count; ++i)
            title += ",a";
        return title;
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
        {"JSON notes of one character past their ceiling",
         compJson(R"("notes":"a)" + repeated("\xcc\x81", 500'000) + "\""),
         refused("tft.import.error.notes_too_long", notes), {}},
        // One character of a letter and 30 marks is whole; one of 31 or more passes the
        // bound, also within the notes' ceiling of bytes.
        {"JSON notes of a letter and 30 marks", compJson(R"("notes":"Kurz a)" + repeated("\xcc\x81", 30) + "\""),
         State::success("Limits"),
         [](const TftCompSnapshot& comp) { EXPECT_EQ(comp.notes, "Kurz a" + repeated("\xcc\x81", 30)); }},
        {"JSON notes of a letter and 31 marks", compJson(R"("notes":"Kurz a)" + repeated("\xcc\x81", 31) + "\""),
         refused("tft.import.error.notes_too_long", notes), {}},
        {"JSON notes of a letter and 95,990 marks", compJson(R"("notes":"a)" + repeated("\xcc\x81", 95'990) + "\""),
         refused("tft.import.error.notes_too_long", notes), {}},
        {"JSON trait name of a letter and 31 marks",
         compJson(R"("traits":[{"name":"a)" + repeated("\xcc\x81", 31) + "\"}]"),
         refused("tft.import.error.trait_name_too_long", trait), {}},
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
        // The same name as the row before: its suffix keeps the name within its bound.
        {"web trait name from a longer title", teamBuilderPage("bCAA", longTitle),
         State::success(QString(static_cast<qsizetype>(trait) - 4, QLatin1Char('T')) + QStringLiteral(" (2)")),
         traitOf(trait)},
        // The name's limit holds the traits a title gives to the traits' limit.
        // Pages of their own ("~" ends the board, "/" ends the address).
        {"web traits at the limit", teamBuilderPage("bCAA", traitTitle(tftCompTraitLimit), true),
         State::success(QString::fromStdString(traitTitle(tftCompTraitLimit))), traitCount(tftCompTraitLimit)},
        {"web traits from a longer title", teamBuilderPage("bCAA~", traitTitle(tftCompTraitLimit + 1), true),
         State::success(QString::fromStdString(traitTitle(tftCompTraitLimit))), traitCount(tftCompTraitLimit)},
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

namespace {

// One field of a composition or of a unit with a bound of its own: the members of a JSON
// composition and the backend build of a shared link that carry a value of `n`
// characters or entries (an empty text where the way does not carry the field), what was
// stored of it, and the line of one over.
struct FieldBound {
    const char* field;
    std::size_t bound;
    const char* refusal;
    std::function<std::string(std::size_t)> json;
    std::function<std::string(std::size_t)> remote;
    std::function<std::size_t(const TftCompSnapshot&)> stored;
};

std::string listOf(std::size_t count, const std::function<std::string(std::size_t)>& entry)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + entry(i);
    return out;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string unitJson(const std::string& members, const std::string& items = "[]");

// A backend build of a shared link: its fields, then a resolved composition of one unit
// (Vi) unless `composition` names its own members.
std::string remoteBuild(const std::string& id, const std::string& fields, const std::string& composition = {})
{
    return R"({"id":)" + quoted(id) + R"(,"gameType":"tft_comp","name":"Geteilt","itemKeys":[],)"
        + (fields.find("\"externalId\"") == std::string::npos ? R"("externalId":"ext",)" : "")
        + (fields.find("\"patchVersion\"") == std::string::npos ? R"("patchVersion":"14.2",)" : "")
        + fields + (fields.empty() ? "" : ",") + R"("composition":{)"
        + (composition.empty() ? unitJson("") : composition) + "}}";
}

std::string asset(const std::string& key, const std::string& url = {})
{
    return R"({"id":"a","type":"tft_item","key":)" + quoted(key) + R"(,"patchVersion":"14.2")"
        + (url.empty() ? "" : R"(,"url":)" + quoted(url)) + "}";
}

// One resolved unit (Vi) with the given items and further members.
std::string unitJson(const std::string& members, const std::string& items)
{
    return R"("units":[{"championKey":"TFT13_Vi","starLevel":1,"items":)" + items
        + (members.empty() ? "" : "," + members) + "}]";
}

// A count that stands for one character of the letter and 50,000 combining accents
// (100 kB): past the ceiling of every bound of a text, the icon address's (98,304 bytes)
// too.
constexpr std::size_t oneHugeCharacter = std::size_t{1} << 40;

std::vector<FieldBound> fieldBounds()
{
    const auto text = [](char c) {
        return [c](std::size_t n) {
            return n >= oneHugeCharacter / 2 ? c + repeated("\xcc\x81", 50'000) : std::string(n, c);
        };
    };
    const auto firstUnit = [](const TftCompSnapshot& comp) -> const TftCompUnitSnapshot& { return comp.units.at(0); };
    return {
        {"id", tftCompKeyLimit, "tft.import.error.id_too_long",
         [=](std::size_t n) { return R"("externalId":)" + quoted(text('i')(n)); },
         [=](std::size_t n) { return remoteBuild("b", R"("externalId":)" + quoted(text('i')(n))); },
         [](const TftCompSnapshot& comp) { return comp.id.size(); }},
        {"build id", tftCompKeyLimit, "tft.import.error.remote_build_id_too_long",
         [=](std::size_t n) { return R"("remoteBuildId":)" + quoted(text('r')(n)); },
         [=](std::size_t n) { return remoteBuild(text('r')(n), ""); },
         [](const TftCompSnapshot& comp) { return comp.remoteBuildId.value_or("").size(); }},
        {"patch version", tftCompKeyLimit, "tft.import.error.patch_version_too_long",
         [=](std::size_t n) { return R"("patchVersion":)" + quoted(text('p')(n)); },
         [=](std::size_t n) { return remoteBuild("b", R"("patchVersion":)" + quoted(text('p')(n))); },
         [](const TftCompSnapshot& comp) { return comp.patchVersion.size(); }},
        {"set version", tftCompKeyLimit, "tft.import.error.set_version_too_long",
         [=](std::size_t n) { return R"("setVersion":)" + quoted(text('s')(n)); },
         [=](std::size_t n) { return remoteBuild("b", R"("setVersion":)" + quoted(text('s')(n))); },
         [](const TftCompSnapshot& comp) { return comp.setVersion.value_or("").size(); }},
        {"trait key", tftCompKeyLimit, "tft.import.error.trait_key_too_long",
         [=](std::size_t n) { return R"("traits":[{"key":)" + quoted(text('t')(n)) + R"(,"name":"Trait"}])"; },
         [=](std::size_t n) {
             return remoteBuild("b", "", unitJson("") + R"(,"traits":[{"key":)" + quoted(text('t')(n))
                                             + R"(,"name":"Trait"}])");
         },
         [](const TftCompSnapshot& comp) { return comp.traits.at(0).key.value_or("").size(); }},
        {"traits", tftCompTraitLimit, "tft.import.error.too_many_traits",
         [=](std::size_t n) {
             return R"("traits":[)" + listOf(n, [](std::size_t) { return std::string(R"({"name":"T"})"); }) + "]";
         },
         [=](std::size_t n) {
             return remoteBuild("b", "", unitJson("") + R"(,"traits":[)"
                                             + listOf(n, [](std::size_t) { return std::string(R"({"name":"T"})"); })
                                             + "]");
         },
         [](const TftCompSnapshot& comp) { return comp.traits.size(); }},
        {"augment key", tftCompKeyLimit, "tft.import.error.augment_key_too_long",
         [=](std::size_t n) { return R"("augments":[)" + quoted(text('a')(n)) + "]"; },
         [=](std::size_t n) { return remoteBuild("b", "", unitJson("") + R"(,"augments":[)" + asset(text('a')(n)) + "]"); },
         [](const TftCompSnapshot& comp) { return comp.augmentKeys.at(0).size(); }},
        {"augments", tftCompAugmentLimit, "tft.import.error.too_many_augments",
         [=](std::size_t n) {
             return R"("augments":[)" + listOf(n, [](std::size_t) { return std::string(R"("A")"); }) + "]";
         },
         [=](std::size_t n) {
             return remoteBuild("b", "", unitJson("") + R"(,"augments":[)"
                                             + listOf(n, [](std::size_t) { return asset("A"); }) + "]");
         },
         [](const TftCompSnapshot& comp) { return comp.augmentKeys.size(); }},
        {"champion key", tftCompKeyLimit, "tft.import.error.champion_key_too_long",
         [=](std::size_t n) { return R"("units":[{"championKey":)" + quoted(text('K')(n)) + "}]"; },
         [=](std::size_t n) {
             return remoteBuild("b", "", R"("units":[{"championKey":)" + quoted(text('K')(n))
                                             + R"(,"starLevel":1,"items":[]}])");
         },
         [=](const TftCompSnapshot& comp) { return firstUnit(comp).championKey.size(); }},
        {"item key", tftCompKeyLimit, "tft.import.error.item_key_too_long",
         [=](std::size_t n) { return unitJson(R"("itemKeys":[)" + quoted(text('I')(n)) + "]"); },
         [=](std::size_t n) { return remoteBuild("b", "", unitJson("", "[" + asset(text('I')(n)) + "]")); },
         [=](const TftCompSnapshot& comp) { return firstUnit(comp).itemKeys.at(0).size(); }},
        {"champion icon address", tftIconURLLimit, "tft.import.error.icon_url_too_long", {},
         [=](std::size_t n) {
             return remoteBuild("b", "", unitJson(R"("champion":)" + asset("TFT13_Vi", "https://" + text('u')(n - 8))));
         },
         [=](const TftCompSnapshot& comp) { return firstUnit(comp).championIconURL.value_or("").size(); }},
        {"item icon address", tftIconURLLimit, "tft.import.error.icon_url_too_long", {},
         [=](std::size_t n) {
             return remoteBuild("b", "", unitJson("", "[" + asset("Blue", "https://" + text('u')(n - 8)) + "]"));
         },
         [=](const TftCompSnapshot& comp) { return firstUnit(comp).itemIconURLs.at(0).size(); }},
        // A unit's icons are as many as its items at most: one over is refused as an item over.
        {"item icons", tftUnitItemLimit, "tft.import.error.too_many_items", {},
         [=](std::size_t n) {
             return remoteBuild("b", "", unitJson("", "[" + listOf(n, [](std::size_t i) {
                 return asset("Item" + std::to_string(i), "https://cdn/" + std::to_string(i) + ".png");
             }) + "]"));
         },
         [=](const TftCompSnapshot& comp) { return firstUnit(comp).itemIconURLs.size(); }},
    };
}

} // namespace

// Every bounded field of a composition and of a unit, at each way in that carries it
// (pasted JSON, a shared composition's link, a shared set's link): taken whole at its
// bound; one over, and a text of one character past the ceiling of its bound, refused
// with the line that names the bound, nothing stored.
TEST_F(TftCompLimits, EveryFieldAtItsBoundAndOneOverAtEveryWayIn)
{
    auto coordinator = make(false);
    int link = 0;
    // Each composition taken is removed again, so that the next one is not taken as its copy.
    const auto emptyOther = [&] { store->upsertSet(TftLocalSet{"OTHER", "Other", {}, std::nullopt, false}); };
    for (const auto& row : fieldBounds()) {
        // A text's row also takes one character larger than the ceiling of its bound: in
        // JSON where JSON carries the field, else in a shared composition; the champion's
        // key at every way in.
        const bool isText = std::string_view(row.refusal).ends_with("_too_long");
        const bool hugeEverywhere = std::string_view(row.field) == "champion key";
        for (const std::size_t n : {row.bound, row.bound + 1, oneHugeCharacter}) {
            const bool huge = n == oneHugeCharacter;
            if (huge && !isText)
                continue;
            const bool links = !huge || hugeEverywhere || !row.json;
            const bool sets = !huge || hugeEverywhere;
            const bool over = n > row.bound;
            const State refusal = refused(row.refusal, row.bound);
            // A JSON text or a composition link imported into the set "OTHER".
            const auto importIntoOther = [&](const std::string& way, const std::string& text) {
                SCOPED_TRACE(std::string(row.field) + " in " + way + ", " + std::to_string(n));
                const auto before = store->findSet("OTHER")->comps.size();
                const State outcome = importText(*coordinator, text);
                if (over) {
                    EXPECT_EQ(outcome, refusal);
                    EXPECT_EQ(store->findSet("OTHER")->comps.size(), before);
                    return;
                }
                EXPECT_EQ(outcome.kind(), State::Kind::Success) << outcome.message().toStdString();
                ASSERT_EQ(store->findSet("OTHER")->comps.size(), before + 1);
                EXPECT_EQ(row.stored(store->findSet("OTHER")->comps.back()), n);
                emptyOther();
            };
            if (row.json)
                importIntoOther("JSON", compJson(row.json(n)));
            if (!links)
                continue;
            const std::string build = row.remote(n);
            const std::string buildId = "b" + std::to_string(++link);
            backend.on("GET", "/api/v1/builds/" + buildId, FakeAnswer::json(R"({"build":)" + build + "}"));
            importIntoOther("a shared composition", "lumarok://import?id=" + buildId);
            if (sets) {
                SCOPED_TRACE(std::string(row.field) + " in a shared set, " + std::to_string(n));
                const std::string id = "s" + std::to_string(++link);
                backend.on("GET", "/api/v1/build-sets/" + id,
                           FakeAnswer::json(R"({"set":{"id":)" + quoted(id)
                                            + R"(,"externalId":"x","name":"Shared","sharePublic":false,"builds":[)"
                                            + build + "]}}"));
                const auto setsBefore = store->loadSets();
                const State outcome = importText(*coordinator, "https://lumarok.example/import/set/" + id);
                const auto sets = store->loadSets();
                if (over) {
                    EXPECT_EQ(outcome, refusal);
                    EXPECT_EQ(sets.size(), setsBefore.size());
                } else {
                    ASSERT_EQ(sets.size(), setsBefore.size() + 1);
                    const auto found = std::find_if(sets.begin(), sets.end(), [&](const TftLocalSet& set) {
                        return set.remoteSetId == id;
                    });
                    ASSERT_NE(found, sets.end());
                    EXPECT_EQ(row.stored(found->comps.at(0)), n);
                    store->removeSet(found->id);
                }
            }
        }
    }
}

// The readers stop one entry past a list's bound, however long the list they are given.
TEST(TftCompLimitsReaders, TheJSONAndBackendReadersStopOnePastEachListBound)
{
    const std::string many = listOf(10'000, [](std::size_t) { return std::string(R"("A")"); });
    const std::string traits = listOf(10'000, [](std::size_t) { return std::string(R"({"name":"T"})"); });
    const std::string units = listOf(
        10'000, [](std::size_t) { return std::string(R"({"championKey":"TFT13_Vi","starLevel":1,"items":[]})"); });
    const auto json = TftCompJSONImporter::importComp(
        R"({"name":"Many","augments":[)" + many + R"(],"traits":[)" + traits + R"(],"units":[{"championKey":"V","itemKeys":[)"
            + many + "]}," + units + "]}",
        "14.1");
    EXPECT_EQ(json.augmentKeys.size(), tftCompAugmentLimit + 1);
    EXPECT_EQ(json.traits.size(), tftCompTraitLimit + 1);
    EXPECT_EQ(json.units.size(), tftCompUnitLimit + 1);
    EXPECT_EQ(json.units.at(0).itemKeys.size(), tftUnitItemLimit + 1);

    const auto assets = listOf(10'000, [](std::size_t) { return asset("A"); });
    for (const bool resolved : {true, false}) {
        SCOPED_TRACE(resolved ? "resolved" : "metadata");
        const std::string members = R"("units":[{"championKey":"V","starLevel":1,)"
            + (resolved ? R"("items":[)" + assets : R"("itemKeys":[)" + many) + "]}," + units + R"(],"traits":[)" + traits
            + R"(],"augments":[)" + (resolved ? assets : many) + "]";
        const std::string build = R"({"id":"b","gameType":"tft_comp","externalId":"e","name":"N","patchVersion":"1",)"
                                  R"("itemKeys":[],)"
            + std::string(resolved ? R"("composition":{)" : R"("metadata":{)") + members + "}}";
        const auto comp = TftCompSnapshot::fromRemoteBuild(
            vedaziv::LumarokRemoteBuild::fromJson(vedaziv::json::parse(build)));
        ASSERT_TRUE(comp);
        EXPECT_EQ(comp->augmentKeys.size(), tftCompAugmentLimit + 1);
        EXPECT_EQ(comp->traits.size(), tftCompTraitLimit + 1);
        EXPECT_EQ(comp->units.size(), tftCompUnitLimit + 1);
        EXPECT_EQ(comp->units.at(0).itemKeys.size(), tftUnitItemLimit + 1);
    }
}

// The check of a whole composition, field by field: each at its bound passes, one over
// throws the kind that names it.
TEST(TftCompLimitsReaders, TheCheckNamesEachFieldPastItsBound)
{
    using Kind = TftCompLimitError::Kind;
    using Change = std::function<void(TftCompSnapshot&, std::size_t)>;
    const auto unitOf = [](TftCompSnapshot& comp) -> TftCompUnitSnapshot& { return comp.units.at(0); };
    const struct {
        const char* field;
        Kind kind;
        Change change;
    } rows[] = {
        {"notes", Kind::notesTooLong, [](TftCompSnapshot& c, std::size_t n) { c.notes = std::string(n, 'n'); }},
        {"id", Kind::idTooLong, [](TftCompSnapshot& c, std::size_t n) { c.id = std::string(n, 'i'); }},
        {"build id", Kind::remoteBuildIdTooLong,
         [](TftCompSnapshot& c, std::size_t n) { c.remoteBuildId = std::string(n, 'r'); }},
        {"patch", Kind::patchVersionTooLong, [](TftCompSnapshot& c, std::size_t n) { c.patchVersion = std::string(n, 'p'); }},
        {"set", Kind::setVersionTooLong, [](TftCompSnapshot& c, std::size_t n) { c.setVersion = std::string(n, 's'); }},
        {"units", Kind::tooManyUnits, [](TftCompSnapshot& c, std::size_t n) { c.units.resize(n, c.units.at(0)); }},
        {"traits", Kind::tooManyTraits,
         [](TftCompSnapshot& c, std::size_t n) { c.traits.assign(n, TftTraitSnapshot{std::nullopt, "T"}); }},
        {"trait name", Kind::traitNameTooLong,
         [](TftCompSnapshot& c, std::size_t n) { c.traits = {{std::nullopt, std::string(n, 't')}}; }},
        {"trait key", Kind::traitKeyTooLong,
         [](TftCompSnapshot& c, std::size_t n) { c.traits = {{std::string(n, 'k'), "T"}}; }},
        {"augments", Kind::tooManyAugments, [](TftCompSnapshot& c, std::size_t n) { c.augmentKeys.assign(n, "A"); }},
        {"augment key", Kind::augmentKeyTooLong,
         [](TftCompSnapshot& c, std::size_t n) { c.augmentKeys = {std::string(n, 'a')}; }},
        {"champion key", Kind::championKeyTooLong,
         [=](TftCompSnapshot& c, std::size_t n) { unitOf(c).championKey = std::string(n, 'K'); }},
        {"items", Kind::tooManyItems, [=](TftCompSnapshot& c, std::size_t n) { unitOf(c).itemKeys.assign(n, "I"); }},
        {"item key", Kind::itemKeyTooLong,
         [=](TftCompSnapshot& c, std::size_t n) { unitOf(c).itemKeys = {std::string(n, 'I')}; }},
        {"champion icon", Kind::iconURLTooLong,
         [=](TftCompSnapshot& c, std::size_t n) { unitOf(c).championIconURL = std::string(n, 'u'); }},
        {"item icon", Kind::iconURLTooLong,
         [=](TftCompSnapshot& c, std::size_t n) { unitOf(c).itemIconURLs = {std::string(n, 'u')}; }},
        {"item icons", Kind::tooManyItemIcons,
         [=](TftCompSnapshot& c, std::size_t n) { unitOf(c).itemIconURLs.assign(n, "u"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        const std::size_t bound = tftCompLimit(row.kind);
        TftCompSnapshot comp = tfttest::comp("C");
        comp.units = {TftCompUnitSnapshot{"TFT13_Vi"}};
        row.change(comp, bound);
        EXPECT_NO_THROW(checkTftCompLimits(comp));
        row.change(comp, bound + 1);
        try {
            checkTftCompLimits(comp);
            ADD_FAILURE() << "one over was taken";
        } catch (const TftCompLimitError& error) {
            EXPECT_EQ(error.kind(), row.kind);
        }
    }
}

// The backend's answer to an upload whose id, build id or a version passes its bound is
// not taken: the stored copy keeps its fields, and the line names the bound.
TEST_F(TftCompLimits, AnUploadAnswerPastABoundIsNotTaken)
{
    const std::string longText(tftCompKeyLimit + 1, 'x');
    const struct {
        const char* field;
        std::function<void(vedaziv::LumarokRemoteBuild&)> change;
        const char* refusal;
    } rows[] = {
        {"id", [&](vedaziv::LumarokRemoteBuild& r) { r.externalId = longText; }, "tft.import.error.id_too_long"},
        {"build id", [&](vedaziv::LumarokRemoteBuild& r) { r.id = longText; },
         "tft.import.error.remote_build_id_too_long"},
        {"patch", [&](vedaziv::LumarokRemoteBuild& r) { r.patchVersion = longText; },
         "tft.import.error.patch_version_too_long"},
        {"set", [&](vedaziv::LumarokRemoteBuild& r) { r.setVersion = longText; },
         "tft.import.error.set_version_too_long"},
    };
    auto coordinator = make();
    service->holding = true;
    settle();
    service->pending.clear();
    int saves = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        TftCompSnapshot edited = store->findSet("ACTIVE")->comps.front();
        edited.name = "Saved " + std::to_string(++saves);
        coordinator->saveEditedComp(edited, std::string("ACTIVE"), [] {});
        for (int round = 0; round < 200 && service->pending.empty(); ++round)
            settle();
        ASSERT_EQ(service->pending.size(), 1u);
        const TftCompSnapshot before = store->findSet("ACTIVE")->comps.front();
        EXPECT_EQ(before.name, edited.name);
        auto call = std::move(service->pending.front());
        service->pending.pop_front();
        auto answer = tfttest::FakeTftSyncService::answerFor(call.comp, call.sharePublic);
        row.change(answer);
        call.onValue({0, answer});
        settle();
        EXPECT_EQ(coordinator->importState(), refused(row.refusal, tftCompKeyLimit));
        EXPECT_EQ(store->findSet("ACTIVE")->comps.front(), before);
        EXPECT_EQ(store->loadComps().front(), before);
    }
}

// A set's name is held to its bound at every way in, typed into the new-set field (a
// paste of a mebibyte among them) and a shared set's: its first 120 user-perceived
// characters within their ceiling of bytes are stored. One character larger than the
// ceiling keeps its letter and "…". The new-set field trims before it cuts.
TEST_F(TftCompLimits, SetNamesAreHeldToTheirBoundAtEveryWayIn)
{
    auto coordinator = make(false);
    TftSetBuilderCoordinator builder(TftSetBuilderCoordinator::Collaborators{access(false), std::string("https://x.test/")});
    int link = 0;
    const std::string limit(tftSetNameLimit, 'N');
    const struct {
        const char* what;
        std::string name;
        std::string kept;
        bool shared;
    } cases[] = {
        {"at the bound", limit, limit, true},
        {"one over", limit + "N", limit, true},
        {"a mebibyte", std::string(1024 * 1024, 'N'), limit, true},
        {"one character of 500,000 accents", "N" + repeated("\xcc\x81", 500'000), "N…", true},
        {"blanks before the name", "   " + limit + "N", limit, false},
    };
    for (const auto& c : cases) {
        {
            SCOPED_TRACE(std::string("typed, ") + c.what);
            builder.setNewSetName(QString::fromStdString(c.name));
            EXPECT_EQ(builder.newSetName().trimmed().toStdString(), c.kept);
            const auto created = builder.createSet();
            ASSERT_TRUE(created);
            EXPECT_EQ(store->findSet(created->id)->name, c.kept);
        }
        if (!c.shared)
            continue;
        {
            SCOPED_TRACE(std::string("shared set, ") + c.what);
            const std::string id = "n" + std::to_string(++link);
            backend.on("GET", "/api/v1/build-sets/" + id,
                       FakeAnswer::json(R"({"set":{"id":)" + quoted(id) + R"(,"externalId":"x","name":)" + quoted(c.name)
                                        + R"(,"sharePublic":false,"builds":[)" + remoteBuild("b", "") + "]}}"));
            EXPECT_EQ(importText(*coordinator, "https://lumarok.example/import/set/" + id).kind(), State::Kind::Success);
            const auto sets = store->loadSets();
            const auto found = std::find_if(sets.begin(), sets.end(),
                                            [&](const TftLocalSet& set) { return set.remoteSetId == id; });
            ASSERT_NE(found, sets.end());
            EXPECT_EQ(found->name, c.kept);
        }
    }
}

// What a view shows of a key or name: whole at the bound, else its first part and "…",
// counted in user-perceived characters within their ceiling of bytes, the same from a
// QString.
TEST(TftCompLimitsReaders, BoundedShownText)
{
    const std::string skinFamily = "\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\U0001F3FB\u200D"
                                   "\U0001F466\U0001F3FB";
    const std::size_t bound = tftCompKeyLimit;
    const std::string cut = std::string(bound - 1, 'k') + "…";
    const std::string accents = repeated("e\xcc\x81", bound);
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"at the bound", std::string(bound, 'k'), std::string(bound, 'k')},
        {"one over", std::string(bound + 1, 'k'), cut},
        {"500,000", std::string(500'000, 'k'), cut},
        {"accents at the bound", accents, accents},
        {"accents one over", accents + "x", repeated("e\xcc\x81", bound - 1) + "…"},
        // 100 families of four with skin tones: 100 characters of 41 bytes.
        {"families with skin tones", repeated(skinFamily, 100), repeated(skinFamily, 100)},
        {"families one over", repeated(skinFamily, bound + 1), repeated(skinFamily, bound - 1) + "…"},
        {"one character of 500,000 accents", "K" + repeated("\xcc\x81", 500'000), "K…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boundedTftShownText(c.text), c.shown);
        EXPECT_EQ(boundedTftShownText(QString::fromStdString(c.text)).toStdString(), c.shown);
    }
}

// The upload of a composition stored with a key past its bound gives that unit no icon
// address made from the key (which would pass the address's bound), the others theirs,
// and the stored copy gains none.
TEST_F(TftCompLimits, AStoredKeyPastItsBoundMakesNoIconAddress)
{
    TftCompSnapshot stored = tfttest::comp("L", "Long key");
    TftCompUnitSnapshot longUnit;
    longUnit.championKey = "TFT13_" + std::string(tftIconURLLimit, 'x');
    stored.units = {longUnit, TftCompUnitSnapshot{"TFT13_Vi"}};
    storeActiveSet(TftLocalSet{"ACTIVE", "Active", {stored}, std::nullopt, false});
    auto coordinator = make();
    bool done = false;
    coordinator->uploadPendingComps([&] { done = true; });
    for (int round = 0; round < 200 && !done; ++round)
        settle();
    ASSERT_TRUE(done);
    const auto uploaded = std::find_if(service->synced.begin(), service->synced.end(),
                                       [](const TftCompSnapshot& comp) { return comp.id == "L"; });
    ASSERT_NE(uploaded, service->synced.end());
    EXPECT_FALSE(uploaded->units.at(0).championIconURL);
    EXPECT_TRUE(uploaded->units.at(1).championIconURL);
    EXPECT_FALSE(store->findSet("ACTIVE")->comps.at(0).units.at(0).championIconURL);
    EXPECT_EQ(store->findSet("ACTIVE")->comps.at(0).units.at(0).championKey, longUnit.championKey);
}

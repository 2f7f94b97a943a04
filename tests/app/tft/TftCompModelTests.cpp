/*
 * Checks the rules around Teamfight Tactics compositions: how their names are shown and kept
 * unique, how they are written to and read from JSON, how backend builds turn into local
 * snapshots, and which message key an import failure gets. The helpers in the anonymous namespace
 * supply the input, above all one richly filled composition that the tests copy and then alter.
 * Most tests run a table of inputs with expected results and print the input on failure, so a
 * broken row can be told from its neighbours. The remote tests feed JSON text through the
 * backend's own build type before converting it, so they cover decoding and conversion together.
 * The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokBuildSetTransferTypes.h"
#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Http.h"
#include "app/sync/LumarokBackendAccess.h"
#include "app/sync/LumarokSyncError.h"
#include "app/core/AppStringCatalog.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompModel.h"
#include "app/tft/TftCompName.h"

using namespace lumarok;
namespace json = vedaziv::json;

namespace {

// Sets nothing but the champion key, so star level, items, icons and board position keep the
// defaults of the struct. Tests that compare or serialise such a unit therefore also depend on
// those defaults.
TftCompUnitSnapshot unit(std::string key)
{
    TftCompUnitSnapshot value;
    value.championKey = std::move(key);
    return value;
}

// Holds both forms of the optional parts: a unit with items, icon and position beside a bare one,
// and a trait with a key beside one without. Tests compare against these values directly, so
// changing one here can shift expectations elsewhere, such as the public flag that the merge test
// counts on being true.
TftCompSnapshot fullComp()
{
    TftCompSnapshot comp;
    comp.id = "C-1";
    comp.remoteBuildId = "r-9";
    comp.name = "Reroll Ahri";
    comp.patchVersion = "14.2.1";
    comp.setVersion = "TFTSet13";
    comp.units = {unit("TFT13_Ahri"), unit("TFT13_Jinx")};
    comp.units[0].starLevel = 3;
    comp.units[0].itemKeys = {"TFT_Item_Blue", "TFT_Item_Jeweled"};
    comp.units[0].championIconURL = "https://example.test/ahri.png";
    // One icon for two item keys, because the two lists need not have the same length.
    comp.units[0].itemIconURLs = {"https://example.test/blue.png"};
    comp.units[0].boardPosition = TftBoardPosition{2, 5};
    comp.traits = {{std::string("TFT13_Scholar"), "Scholar"}, {std::nullopt, "Sniper"}};
    comp.augmentKeys = {"TFT_Augment_A"};
    // The umlaut takes the non-ASCII text through the JSON round trip as well.
    comp.notes = "Früh leveln";
    comp.sharePublic = true;
    return comp;
}

json::Json parsed(const char* text)
{
    return json::parse(text);
}

} // namespace

TEST(TftCompNames, ChampionAndSummaryNames)
{
    // A TFT set prefix is dropped and the last non-empty part kept, so "TFT13__Vel_Koz_" gives
    // "Koz", while "Lee_Sin" has no such prefix and merely swaps its underscore for a space. The
    // prefix is case-sensitive, as "tft13_Jinx" shows. A space goes before a capital that follows
    // a lower-case letter or a digit: "A1B2cDE" splits before B and before the D, but not between
    // D and E. A known name wins once trimmed, unless it is blank; a blank key gives "?" even when
    // a name is known.
    const struct {
        const char* key;
        std::optional<std::string> known;
        const char* expected;
    } cases[] = {
        {"TFT13_MissFortune", std::nullopt, "Miss Fortune"},
        {"TFT9_Kaisa", std::nullopt, "Kaisa"},
        {"TFT13_Jarvan4", std::nullopt, "Jarvan4"},
        {"Lee_Sin", std::nullopt, "Lee Sin"},
        {"tft13_Jinx", std::nullopt, "tft13 Jinx"},
        {"   ", std::string("Ahri"), "?"},
        {"TFT13_Ahri", std::string("  "), "Ahri"},
        {"TFT13_Ahri", std::string(" Ahri the Fox "), "Ahri the Fox"},
        {"TFT", std::nullopt, "TFT"},
        {"TFT13__Vel_Koz_", std::nullopt, "Koz"},
        {"aBcD", std::nullopt, "a Bc D"},
        {"A1B2cDE", std::nullopt, "A1 B2c DE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(championDisplayName(c.key, c.known), c.expected) << c.key;

    // The name counts as a default only if it starts with exactly this wording and something
    // follows it. The bare "Team Planner", a lower-case spelling and a prefixed "My" are all
    // treated as names the user chose.
    const struct {
        const char* name;
        bool isDefault;
    } planner[] = {{"Team Planner TFT Set 13", true}, {"Team Planner 1, 2", true}, {"Team Planner", false},
                   {"team planner TFT", false}, {"My Team Planner TFT", false}};
    for (const auto& c : planner)
        EXPECT_EQ(isTeamPlannerDefaultName(c.name), c.isDefault) << c.name;

    const QMap<QString, QString> names{{"TFT13_Ahri", "Ahri (Katalog)"}};
    // Five units are one more than the title lists, so the first four appear and an ellipsis
    // stands for the rest. Only Ahri is in the catalog map; the other names are derived from their
    // keys.
    std::vector<TftCompUnitSnapshot> five{unit("TFT13_Ahri"), unit("TFT13_Jinx"), unit("TFT13_Vi"),
                                          unit("TFT13_MissFortune"), unit("TFT13_Zed")};
    EXPECT_EQ(compSummaryTitle(five, names, "en"), "Ahri (Katalog), Jinx, Vi, Miss Fortune\u2026");
    // With exactly four units nothing is cut off, so the ellipsis must vanish.
    five.pop_back();
    EXPECT_EQ(compSummaryTitle(five, names, "en"), "Ahri (Katalog), Jinx, Vi, Miss Fortune");
    EXPECT_EQ(compSummaryTitle({}, names, "en"), AppStringCatalog::localized("tft.comp.unnamed", "en").toStdString());
    EXPECT_EQ(compSummaryTitle({}, names, "de"), "Unbenannte Comp");

    TftCompSnapshot comp;
    comp.units = {unit("TFT13_Jinx")};
    // A blank or planner-default name is replaced by the summary of the units, here "Jinx". Any
    // other name is kept and only trimmed, which is why the bare "Team Planner" survives.
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"  Fast 8 ", "Fast 8"}, {"Team Planner TFT Set 13", "Jinx"}, {"Team Planner", "Team Planner"}, {" \n", "Jinx"}}) {
        comp.name = name;
        EXPECT_EQ(compDisplayName(comp), shown) << name;
    }

    EXPECT_EQ(teamPlannerDefaultName(std::string("Set 13"), "de"), "Team-Planer-Comp (Set 13)");
    // An empty set label behaves like a missing one, so no empty pair of brackets is appended.
    EXPECT_EQ(teamPlannerDefaultName(std::string(""), "en"), "Team planner comp");
    EXPECT_EQ(teamPlannerDefaultName(std::nullopt, "en"), "Team planner comp");
}

TEST(TftCompNames, UniqueNamesIgnoreLetterCaseBeyondAscii)
{
    // Both strings have the full permitted length and differ only in case, so they collide and the
    // suffix has no room. " (2)" takes four characters, hence the expected base is cut to the
    // limit minus four.
    const std::string atBound(tftCompNameLimit, 'T');
    const std::string atBoundLower(tftCompNameLimit, 't');
    const struct {
        std::string base;
        // The entries are already in lower case; the candidate is folded before it is looked up,
        // while the result keeps the spelling of the base.
        std::set<std::string> taken;
        // A free name comes back without a suffix, and counting starts at 2 and goes on until a
        // name is free: with "reroll" and "reroll (2)" taken, the result is "Reroll (3)". A blank
        // base becomes "Comp" first and is then checked like any other.
        std::string expected;
    } cases[] = {
        // A name at its bound makes room for its suffix, so the app makes no name past it.
        {atBound, {atBoundLower}, std::string(tftCompNameLimit - 4, 'T') + " (2)"},
        {atBound, {atBoundLower, std::string(tftCompNameLimit - 4, 't') + " (2)"},
         std::string(tftCompNameLimit - 4, 'T') + " (3)"},
        {" Reroll ", {"reroll", "reroll (2)"}, "Reroll (3)"},
        {"", {}, "Comp"},
        {" \n", {"comp"}, "Comp (2)"},
        {"Fast 8", {"reroll"}, "Fast 8"},
        // Full Unicode lower case: "ÄRGER" and "Ärger" are one name.
        {"ÄRGER", {"ärger"}, "ÄRGER (2)"},
        {"Ölwechsel", {"ölwechsel", "ölwechsel (2)"}, "Ölwechsel (3)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uniqueName(c.base, c.taken), c.expected) << c.base;

    // Both entries are copies of the same composition, so they need separate ids below: the id
    // decides which entry is left out of the comparison.
    TftLocalSet set{"S", "Set", {fullComp(), fullComp()}, std::nullopt, false};
    set.comps[0].id = "A";
    // The surrounding spaces and capitals show that stored names are trimmed and folded before
    // comparing, since "éclair" must still collide with this one.
    set.comps[0].name = " ÉCLAIR ";
    set.comps[1].id = "B";
    set.comps[1].name = "Other";
    // Its own earlier name never collides; another composition's name does, whatever the case.
    EXPECT_EQ(uniqueCompName("éclair", "A", set), "éclair");
    // "NEW" matches no composition in the set, so nothing is left out and the name of "A" counts
    // as taken.
    EXPECT_EQ(uniqueCompName("éclair", "NEW", set), "éclair (2)");
}

TEST(TftCompJson, RoundTripsAndStrictness)
{
    const TftCompSnapshot comp = fullComp();
    EXPECT_EQ(TftCompSnapshot::fromJson(comp.toJson()), comp);

    // Strips the optional values to show that an unset one leaves its key out of the JSON
    // altogether, rather than writing null, and still reads back as unset.
    TftCompSnapshot bare = comp;
    bare.remoteBuildId.reset();
    bare.setVersion.reset();
    bare.units = {unit("TFT13_Vi")};
    const auto bareJson = bare.toJson();
    EXPECT_FALSE(bareJson.contains("remoteBuildId"));
    EXPECT_FALSE(bareJson.contains("setVersion"));
    EXPECT_FALSE(bareJson["units"][0].contains("boardPosition"));
    EXPECT_FALSE(bareJson["units"][0].contains("championIconURL"));
    EXPECT_EQ(TftCompSnapshot::fromJson(bareJson), bare);

    // Mixes a full and a bare composition, so the set's round trip covers present and absent
    // optionals side by side. The second entry is also the one damaged further down.
    const TftLocalSet set{"S1", "Set", {comp, bare}, std::string("remote"), true};
    EXPECT_EQ(TftLocalSet::fromJson(set.toJson()), set);
    const TftCompSetSnapshot shared{"S1", std::nullopt, "Geteilt", {comp}};
    EXPECT_EQ(TftCompSetSnapshot::fromJson(shared.toJson()), shared);
    const TftActiveSetInfo info{"S1", "Set", 2};
    EXPECT_EQ(TftActiveSetInfo::fromJson(info.toJson()), info);

    // The tolerant set.
    EXPECT_EQ(TftLocalSet::fromJson(parsed(R"({"id":"S","name":"N"})")), (TftLocalSet{"S", "N", {}, std::nullopt, false}));
    // An explicit null counts the same as a missing key: no compositions and not public.
    EXPECT_EQ(TftLocalSet::fromJson(parsed(R"({"id":"S","name":"N","comps":null,"sharePublic":null})")),
              (TftLocalSet{"S", "N", {}, std::nullopt, false}));
    // Tolerance ends at wrong types and at the name: a string for the flag, an object in place of
    // the list and a missing name all throw.
    for (const char* bad : {R"({"id":"S","name":"N","sharePublic":"yes"})", R"({"id":"S"})",
                            R"({"id":"S","name":"N","comps":{}})"})
        EXPECT_THROW(TftLocalSet::fromJson(parsed(bad)), json::DecodingError) << bad;

    // Compositions have no defaults.
    for (const char* key : {"notes", "sharePublic", "units", "name"}) {
        // Starts from fresh JSON for each key, so exactly one field is broken at a time and a
        // throw can be traced to it.
        auto value = comp.toJson();
        value.erase(key);
        EXPECT_THROW(TftCompSnapshot::fromJson(value), json::DecodingError) << key;
        // Puts the erased key back with a null value, since null must be refused just like
        // absence; this is stricter than the set's own fields above.
        value[key] = nullptr;
        EXPECT_THROW(TftCompSnapshot::fromJson(value), json::DecodingError) << key;
    }
    // One bad composition fails the strict set, while the skipping reader leaves it out.
    auto withBad = set.toJson();
    withBad["comps"][1].erase("notes");
    EXPECT_THROW(TftLocalSet::fromJson(withBad), json::DecodingError);
    std::size_t skipped = 0;
    // Reports the number of dropped entries through its second argument and keeps the rest, so one
    // damaged composition does not cost the user the whole set.
    const auto kept = TftLocalSet::fromJsonSkippingComps(withBad, skipped);
    EXPECT_EQ(skipped, 1u);
    // Asserts rather than expects, because the next line indexes the list and must not run if it
    // is empty.
    ASSERT_EQ(kept.comps.size(), 1u);
    EXPECT_EQ(kept.comps[0], comp);
}

TEST(TftCompRemote, DownloadsClampFallBackToMetadataAndDropOtherBuilds)
{
    // A resolved composition: its values are held within the board and the star levels.
    const auto resolved = vedaziv::LumarokRemoteBuild::fromJson(parsed(R"({
      "id":"r1","gameType":"tft_comp","externalId":"","name":"Remote","patchVersion":"14.3","setVersion":"13",
      "itemKeys":[],
      "composition":{
        "units":[
          {"championKey":"TFT13_Ahri","starLevel":0,
           "champion":{"id":"a","type":"tft_champion","key":"TFT13_Ahri","patchVersion":"14.3","url":"https://cdn/ahri.png"},
           "items":[{"id":"i","type":"tft_item","key":"Blue","patchVersion":"14.3","url":"https://cdn/blue.png"},null,
                    {"id":"j","type":"tft_item","key":"Sword","patchVersion":"14.3"}],
           "position":{"row":-1,"col":9}},
          {"championKey":"TFT13_Vi","starLevel":5,"items":[]}],
        "traits":[{"key":"Scholar"},{"name":"Sniper"},{}],
        "augments":[{"id":"g","type":"tft_augment","key":"Aug1","patchVersion":"14.3"}],
        "notes":""},
      "metadata":{"notes":"ignored","sharePublic":true,"units":[{"championKey":"TFT13_Zed"}]}})"));
    // This build carries both a resolved composition and metadata. Units and notes must come from
    // the composition, so neither the Zed unit nor the "ignored" note may show up in the result.
    const auto comp = TftCompSnapshot::fromRemoteBuild(resolved);
    ASSERT_TRUE(comp);
    EXPECT_EQ(comp->id, "r1"); // an empty externalId gives the build's id
    EXPECT_EQ(comp->remoteBuildId, "r1");
    EXPECT_EQ(comp->setVersion, "13");
    ASSERT_EQ(comp->units.size(), 2u);
    // Star levels are held within 1 to 3: the 0 sent here is raised to 1, and the second unit's 5
    // is lowered to 3.
    EXPECT_EQ(comp->units[0].starLevel, 1);
    // The null item is skipped. "Sword" has no URL, so it appears among the keys but not among the
    // icons; the two lists must not be paired by index.
    EXPECT_EQ(comp->units[0].itemKeys, (std::vector<std::string>{"Blue", "Sword"}));
    EXPECT_EQ(comp->units[0].itemIconURLs, (std::vector<std::string>{"https://cdn/blue.png"}));
    EXPECT_EQ(comp->units[0].championIconURL, "https://cdn/ahri.png");
    // Rows run from 0 to 3 and columns from 0 to 6. Row -1 and column 9 are moved to the nearest
    // edge, giving 0 and 6, instead of the position being dropped.
    EXPECT_EQ(comp->units[0].boardPosition, (TftBoardPosition{0, 6}));
    EXPECT_EQ(comp->units[1].starLevel, 3);
    EXPECT_FALSE(comp->units[1].boardPosition);
    // A trait with only a key shows that key as its name, one with only a name has no key, and an
    // empty one is kept as "?".
    EXPECT_EQ(comp->traits, (std::vector<TftTraitSnapshot>{{std::string("Scholar"), "Scholar"}, {std::nullopt, "Sniper"},
                                                           {std::nullopt, "?"}}));
    EXPECT_EQ(comp->augmentKeys, std::vector<std::string>{"Aug1"});
    EXPECT_EQ(comp->notes, ""); // an empty resolved note counts as present
    // The flag comes from the metadata even though the composition is resolved, as the composition
    // above carries none.
    EXPECT_TRUE(comp->sharePublic);

    // Without resolved units (even with resolved traits) the units come from the metadata.
    const auto fromMetadata = vedaziv::LumarokRemoteBuild::fromJson(parsed(R"({
      "id":"r2","gameType":"tft_comp","externalId":"local-2","name":"Meta","patchVersion":"14.3","itemKeys":[],
      "composition":{"units":[],"traits":[{"name":"Bruiser"}],"augments":[]},
      "metadata":{"units":[{"championKey":"TFT13_Zed","starLevel":2.5,"itemKeys":["A",5,"B"],"row":9,"col":-3},
                           {"championKey":""},{"starLevel":2},"text",
                           {"championKey":"TFT13_Vi","starLevel":7,"row":1}],
                  "traits":[{"key":"K"},"Bare",7,{"name":"N","key":"K2"}],
                  "augments":["X",1,"Y"],"notes":"Meta-Notiz","sharePublic":"yes"}})"));
    const auto metaComp = TftCompSnapshot::fromRemoteBuild(fromMetadata);
    ASSERT_TRUE(metaComp);
    EXPECT_EQ(metaComp->id, "local-2");
    // Of the five metadata entries, the one with an empty key, the one without a key and the plain
    // text are dropped without failing the download.
    ASSERT_EQ(metaComp->units.size(), 2u);
    EXPECT_EQ(metaComp->units[0].starLevel, 1); // 2.5 is no integer
    EXPECT_EQ(metaComp->units[0].itemKeys, (std::vector<std::string>{"A", "B"}));
    // Row 9 and column -3 are clamped to 3 and 0, so metadata positions follow the same bounds as
    // resolved ones.
    EXPECT_EQ(metaComp->units[0].boardPosition, (TftBoardPosition{3, 0}));
    EXPECT_EQ(metaComp->units[1].starLevel, 3);
    EXPECT_FALSE(metaComp->units[1].boardPosition); // a row without a column
    // The choice of source is made per field: the units fell back to the metadata, but the
    // resolved trait is present, so the metadata's traits are ignored.
    EXPECT_EQ(metaComp->traits, (std::vector<TftTraitSnapshot>{{std::nullopt, "Bruiser"}}));
    EXPECT_EQ(metaComp->augmentKeys, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(metaComp->notes, "Meta-Notiz");
    // The text "yes" is not a boolean and counts as not public here, whereas the local set's
    // reader throws on it.
    EXPECT_FALSE(metaComp->sharePublic);

    // Has no composition at all, so the traits are read from the metadata. A plain string becomes
    // a name without a key, the number is skipped, and a name is preferred to a key for display.
    const auto metaTraits = vedaziv::LumarokRemoteBuild::fromJson(parsed(R"({
      "id":"r3","gameType":"tft_comp","externalId":"x","name":"T","patchVersion":"1","itemKeys":[],
      "metadata":{"traits":[{"key":"K"},"Bare",7,{"name":"N","key":"K2"},{}]}})"));
    EXPECT_EQ(TftCompSnapshot::fromRemoteBuild(metaTraits)->traits,
              (std::vector<TftTraitSnapshot>{{std::string("K"), "K"}, {std::nullopt, "Bare"}, {std::string("K2"), "N"},
                                             {std::nullopt, "?"}}));

    // A build of another game type gives no snapshot. It is reused below to show that a set leaves
    // such builds out instead of failing.
    const auto champion = vedaziv::LumarokRemoteBuild::fromJson(parsed(
        R"({"id":"l1","gameType":"lol_item","externalId":"e","name":"Jinx","patchVersion":"14.3","itemKeys":[]})"));
    EXPECT_FALSE(TftCompSnapshot::fromRemoteBuild(champion));

    vedaziv::LumarokRemoteBuildSet remoteSet;
    remoteSet.id = "set-remote";
    remoteSet.externalId = "";
    remoteSet.name = "Geteilt";
    remoteSet.builds = {champion, fromMetadata};
    const auto set = TftCompSetSnapshot::fromRemoteSet(remoteSet);
    EXPECT_EQ(set.id, "set-remote");
    EXPECT_EQ(set.remoteSetId, "set-remote");
    ASSERT_EQ(set.comps.size(), 1u);
    EXPECT_EQ(set.comps[0].id, "local-2");
    // A non-empty external id takes precedence as the local id; the earlier empty one made the set
    // fall back to its backend id.
    remoteSet.externalId = "local-set";
    EXPECT_EQ(TftCompSetSnapshot::fromRemoteSet(remoteSet).id, "local-set");
}

TEST(TftCompRemote, MergeTakesOnlyTheBackendsFields)
{
    const TftCompSnapshot local = fullComp();
    // Leaves out the set version and sends an empty external id, so both must stay local, while
    // its name differs to prove that the local name is not overwritten.
    auto remote = vedaziv::LumarokRemoteBuild::fromJson(parsed(R"({
      "id":"srv-1","gameType":"tft_comp","externalId":"","name":"Server name","patchVersion":"14.9","itemKeys":[],
      "metadata":{"sharePublic":false}})"));
    auto merged = TftCompSnapshot::mergingRemoteBuild(remote, local);
    EXPECT_EQ(merged.id, local.id); // an empty externalId keeps the local id
    EXPECT_EQ(merged.remoteBuildId, "srv-1");
    EXPECT_EQ(merged.patchVersion, "14.9");
    EXPECT_EQ(merged.setVersion, local.setVersion);
    // The local flag is true, so false can only have come from the metadata.
    EXPECT_FALSE(merged.sharePublic);
    EXPECT_EQ(merged.name, local.name);
    EXPECT_EQ(merged.units, local.units);
    EXPECT_EQ(merged.notes, local.notes);

    remote.externalId = "ext";
    remote.setVersion = "14";
    // Without metadata there is no public flag in the answer, and the merge must not read that as
    // false.
    remote.metadata.reset();
    merged = TftCompSnapshot::mergingRemoteBuild(remote, local);
    EXPECT_EQ(merged.id, "ext");
    EXPECT_EQ(merged.setVersion, "14");
    EXPECT_TRUE(merged.sharePublic); // no flag in the answer: the local one
}

TEST(TftCompImportError, MessagesAreKeysForEveryKindOfFailure)
{
    using Kind = TftCompImportError::Kind;
    // Wraps an error object so that it can be passed as the exception pointer the function takes;
    // the table below builds its pointers directly.
    const auto message = [](const auto& error) { return importErrorMessage(std::make_exception_ptr(error)).toStdString(); };
    const struct {
        // An exception pointer lets unrelated error types share one table, down to a plain int
        // that does not derive from std::exception. Status 500 has a message of its own, while 404
        // as a failed request gives the general server message and differs from the separate
        // not-found error.
        std::exception_ptr error;
        const char* expected;
    } cases[] = {
        {std::make_exception_ptr(TftCompImportError(Kind::importBlockedInGame)), "tft.import.error.in_game"},
        {std::make_exception_ptr(TftCompImportError(Kind::notTftComp)), "tft.import.error.not_tft"},
        {std::make_exception_ptr(TftCompImportError(Kind::emptySet)), "tft.import.error.empty_set"},
        {std::make_exception_ptr(vedaziv::RiotError::requestFailed(500)), "tft.import.error.team_planner_lcu"},
        {std::make_exception_ptr(vedaziv::RiotError::requestFailed(404)), "tft.import.error.server"},
        {std::make_exception_ptr(vedaziv::RiotError::unauthorized()), "tft.import.error.session_expired"},
        {std::make_exception_ptr(vedaziv::RiotError::notFound()), "tft.import.error.not_found"},
        {std::make_exception_ptr(vedaziv::RiotError::rateLimitExceeded(30)), "tft.import.error.rate_limited"},
        {std::make_exception_ptr(vedaziv::RiotError::lcuNotRunning()), "tft.import.error.league_client"},
        {std::make_exception_ptr(vedaziv::RiotError::decodingFailed()), "tft.import.error.bad_answer"},
        {std::make_exception_ptr(LumarokSyncError::notAuthenticated()), "builds.sync.error.not_authenticated"},
        {std::make_exception_ptr(LumarokSyncError::syncDisabled()), "builds.sync.error.disabled"},
        {std::make_exception_ptr(LumarokSyncError::syncFailed()), "builds.sync.error.failed"},
        {std::make_exception_ptr(LumarokBackendNotConfiguredError()), "app.error.backend_not_configured"},
        {std::make_exception_ptr(vedaziv::http::TransportError(vedaziv::http::TransportError::Kind::timedOut, 28, "t")),
         "tft.import.error.network"},
        {std::make_exception_ptr(json::DecodingError("kaputt")), "tft.import.error.bad_answer"},
        {std::make_exception_ptr(std::runtime_error("irgendwas")), "tft.import.error.unexpected"},
        {std::make_exception_ptr(42), "tft.import.error.unexpected"},
    };
    for (const auto& c : cases) {
        const auto key = importErrorMessage(c.error).toStdString();
        EXPECT_EQ(key, c.expected);
        // Every message is a key the catalog has, so no raw description reaches the user.
        EXPECT_TRUE(AppStringCatalog::shared().table().count(key)) << key;
    }
    EXPECT_EQ(message(TftCompImportError(Kind::missingName)), "tft.import.error.missing_name");
    // Errors of the same kind are equal, and the two kinds compared next hash differently, so the
    // hash depends on the kind.
    EXPECT_EQ(TftCompImportError(Kind::emptySet), TftCompImportError(Kind::emptySet));
    EXPECT_NE(std::hash<TftCompImportError>()(TftCompImportError(Kind::emptySet)),
              std::hash<TftCompImportError>()(TftCompImportError(Kind::invalidJSON)));
    // Its description is the catalog's text.
    EXPECT_EQ(TftCompImportError(Kind::importBlockedInGame).errorDescription("de_DE"),
              AppStringCatalog::localized("tft.import.error.in_game", "de"));
}

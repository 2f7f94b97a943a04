// The build library screen's own state over the window's view model, on the temporary
// build store and the scripted facade.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "app/builds/LeagueBuildShareCode.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "tests/app/buildscreens/BuildLibraryTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace buildscreentests;
using lumarok::BuildSyncStatusArea;
using lumarok::LumarokAsyncUIState;
using lumarok::MyBuildsScreenModel;

namespace {

// Keeps the order and any repeated ids, so comparing the result with a list checks the sort order
// as well as which builds are there.
std::vector<std::string> ids(const std::vector<lumarok::LeagueChampionBuild>& builds)
{
    std::vector<std::string> result;
    for (const auto& build : builds)
        result.push_back(build.id);
    return result;
}

// Adds the screen on top of the inherited store, catalog and view model. A test stores its builds
// first, calls makeScreen(), then shown() and settle(); without shown() the view model's list of
// builds stays empty.
class BuildLibraryScreenTest : public BuildScreensTest {
protected:
    // The locale is fixed to English so that expected texts can be written out literally. The
    // screen gets plain pointers to the catalog and the view model, so both must outlive it. A
    // second call replaces the screen, and references to the former one are then dangling.
    MyBuildsScreenModel& makeScreen()
    {
        screen = std::make_unique<MyBuildsScreenModel>();
        screen->setLocale(QStringLiteral("en"));
        screen->setCatalog(catalog.get());
        screen->setViewModel(&makeViewModel());
        return *screen;
    }
    // The catalog and the view model belong to the base fixture. Dropping the screen here, before
    // the base is torn down, means it never holds pointers to objects that are already gone.
    ~BuildLibraryScreenTest() override { screen.reset(); }

    std::unique_ptr<MyBuildsScreenModel> screen;
};

} // namespace

// Builds are grouped by champion id, not by name: the three builds of 103 carry two different
// names and still share one group. The group's title comes from the newest build (a3, created at
// 500), although the active build a2 (200) stands first inside the group.
TEST(CustomBuildGroups, NamedAfterTheNewestBuildActiveFirstCardsByNameIgnoringCase)
{
    // Sets the champion's name after building, because the shared helper takes no name. That lets
    // builds of one champion carry different names, and names differ in case.
    auto make = [](std::string id, std::int64_t championId, std::string championName, double createdAt,
                   bool active = false) {
        auto value = buildtests::build(std::move(id), championId, createdAt, active);
        value.championName = std::move(championName);
        return value;
    };
    // The view model's order: newest first.
    const std::vector<lumarok::LeagueChampionBuild> builds{
        make("a3", 103, "Ahri (new name)", 500),
        make("z1", 26, "zilean", 400),
        make("b1", 62, "Wukong", 300),
        make("a2", 103, "Ahri", 200, true),
        make("a1", 103, "Ahri", 100),
        make("c1", 1, "annie", 50),
    };
    const auto groups = MyBuildsScreenModel::customBuildGroups(builds);
    // Fatal on purpose: the loop below runs over the groups and indexes the expected table with
    // the same counter, so a fifth group would read past the table's end.
    ASSERT_EQ(groups.size(), 4u);
    // The lower-case names make the sort visible. Compared by character code, "Wukong" would come
    // before "annie", since capitals sort ahead of small letters; ignoring case gives Ahri, annie,
    // Wukong, zilean.
    const struct {
        std::int64_t championId;
        const char* name;
        std::vector<std::string> ids;
    } expected[] = {
        {103, "Ahri (new name)", {"a2", "a3", "a1"}}, // the active one, then newest first
        {1, "annie", {"c1"}},                            // by name, ignoring case
        {62, "Wukong", {"b1"}},
        {26, "zilean", {"z1"}},
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(groups[i].championId, expected[i].championId);
        EXPECT_EQ(groups[i].championName, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(ids(groups[i].builds), expected[i].ids);
    }
    // No builds give no groups, not one group without cards.
    EXPECT_TRUE(MyBuildsScreenModel::customBuildGroups({}).empty());
}

// The expected values are the hint's key, whether the card shows, and whether a retry is offered.
// Sync being off decides the hint before the token is looked at, so both rows with sync off and an
// idle state expect the same. The card depends on the state alone: idle hides it, the other states
// show it. The retry needs both sync and a token, whatever the state is.
TEST(BuildSyncStatusArea, HintAndCardForEverySyncSettingTokenAndState)
{
    const auto failed = LumarokAsyncUIState::failed(QStringLiteral("Builds imported: 2."));
    const struct {
        bool syncEnabled;
        bool hasToken;
        LumarokAsyncUIState state;
        BuildSyncStatusArea expected;
    } table[] = {
        {false, false, LumarokAsyncUIState::idle(), {QStringLiteral("builds.sync.disabled_hint"), false, false}},
        {false, true, LumarokAsyncUIState::idle(), {QStringLiteral("builds.sync.disabled_hint"), false, false}},
        // Import and apply outcomes show also while sync is off or no one is signed in,
        // without a retry.
        {false, true, failed, {QStringLiteral("builds.sync.disabled_hint"), true, false}},
        {true, false, LumarokAsyncUIState::idle(), {QStringLiteral("builds.sync.needs_login"), false, false}},
        {true, false, LumarokAsyncUIState::success(QStringLiteral("ok")), {QStringLiteral("builds.sync.needs_login"), true, false}},
        {true, true, LumarokAsyncUIState::idle(), {QString(), false, true}},
        {true, true, LumarokAsyncUIState::loading(), {QString(), true, true}},
        {true, true, failed, {QString(), true, true}},
    };
    for (const auto& row : table) {
        // The rows have no names, so the three inputs themselves identify the row that fails.
        SCOPED_TRACE(testing::Message() << row.syncEnabled << row.hasToken << int(row.state.kind()));
        EXPECT_EQ(lumarok::buildSyncStatusArea(row.syncEnabled, row.hasToken, row.state), row.expected);
    }
}

// The number of builds in the view model serves as the sign of a reload. The store is always ahead
// of it by the builds added since the last load, so an unwanted reload shows as a count that is
// too high, and a missed one as a count that is too low.
TEST_F(BuildLibraryScreenTest, ReloadsOnFirstDisplayNotForTftAndOnReturningToLeague)
{
    storeBuild(named("a", 103, "Ahri", "One", 100));
    auto& s = makeScreen();
    EXPECT_TRUE(viewModel->customBuilds().empty());
    // Each step stores one more build behind the view model's back: only a reload shows it.
    const auto stored = [&] { return viewModel->customBuilds().size(); };
    s.shown();
    settle();
    EXPECT_EQ(stored(), 1u);

    // The store now holds two builds while the view model still knows one. That gap has to survive
    // both the repeated shown() and the switch to the other tab.
    storeBuild(named("b", 103, "Ahri", "Two", 200));
    s.shown(); // the same screen again: no second first display
    settle();
    EXPECT_EQ(stored(), 1u);

    s.selectTab(QStringLiteral("tft"));
    settle();
    EXPECT_EQ(s.selectedTab(), lumarok::BuildLibraryTab::tft);
    EXPECT_EQ(stored(), 1u);

    // Coming back from the other tab loads the build stored in between, so the count goes from 1
    // to 2.
    s.selectTab(QStringLiteral("lol"));
    settle();
    EXPECT_EQ(stored(), 2u);

    // Choosing the tab that is already selected is no return to it: the store holds three builds
    // and the view model stays at two.
    storeBuild(named("c", 103, "Ahri", "Three", 300));
    s.selectTab(QStringLiteral("lol")); // already selected
    settle();
    EXPECT_EQ(stored(), 2u);
}

TEST_F(BuildLibraryScreenTest, TheImportFieldClearsOnlyAfterAnImportThatStoredBuilds)
{
    auto& s = makeScreen();
    // Spaces and tabs count as an empty field, but a line break counts as content. A lone "\n"
    // therefore enables the button, and the import below has to turn it down.
    const struct {
        const char* text;
        bool canImport;
    } fields[] = {{"", false}, {" \t ", false}, {"\n", true}, {" LMKB1.x ", true}};
    for (const auto& field : fields) {
        s.setImportCodeText(QString::fromLatin1(field.text));
        EXPECT_EQ(s.canImport(), field.canImport) << field.text;
    }

    // An import that finds no code fails visibly through the sync state and leaves the field as it
    // was, so the user can correct the text instead of typing it again.
    s.setImportCodeText(QStringLiteral("\n"));
    s.importFromField();
    settle();
    EXPECT_EQ(s.importCodeText(), QStringLiteral("\n"));
    EXPECT_EQ(viewModel->syncState().kind(), LumarokAsyncUIState::Kind::Failed);

    // Two champions in one collection code, set into the field with a space at either end: the
    // import has to accept the code despite them.
    const std::string code = lumarok::LeagueBuildShareCode::encode(
        {named("x", 103, "Ahri", "One", 1), named("y", 62, "MonkeyKing", "Two", 2)}, "LMKC1.");
    s.setImportCodeText(QString::fromStdString(" " + code + " "));
    s.importFromField();
    // While the import runs, the button rests.
    EXPECT_FALSE(s.canImport());
    settle();
    EXPECT_TRUE(s.canImport() || s.importCodeText().isEmpty());
    EXPECT_EQ(s.importCodeText(), QString());
    EXPECT_EQ(viewModel->customBuilds().size(), 2u);
    // Two cards, a build each.
    EXPECT_EQ(s.customRows().size(), 4);

    // Text typed while an import runs stays in the field.
    s.setImportCodeText(QString::fromStdString(code));
    // The import is still running when the new text arrives, because its result is delivered in
    // settle(). Clearing the field without regard to what it holds by then would lose that text.
    s.importFromField();
    s.setImportCodeText(QStringLiteral("LMKB1.next"));
    settle();
    EXPECT_EQ(s.importCodeText(), QStringLiteral("LMKB1.next"));
    EXPECT_TRUE(s.canImport());
    // Importing the same code a second time adds its two builds again instead of merging them with
    // the first two, so the library holds four.
    EXPECT_EQ(viewModel->customBuilds().size(), 4u);
}

TEST_F(BuildLibraryScreenTest, CreateAndEditOpenTheEditorAndDismissingStoresNothing)
{
    storeBuild(named("core", 62, "MonkeyKing", "Core", 100));
    auto& s = makeScreen();
    s.shown();
    settle();

    // No catalog data: the new build's champion is 103 named "Unknown", in the middle lane.
    s.createBuild();
    // Fatal, because the lines below dereference the draft, which is there to read once the editor
    // is open.
    ASSERT_TRUE(s.isEditorPresented());
    EXPECT_EQ(s.editorDraft()->id(), "__new__");
    EXPECT_EQ(s.editorDraft()->championId, 103);
    EXPECT_EQ(s.editorDraft()->championName, "Unknown");
    EXPECT_EQ(s.editorDraft()->role, vedaziv::PlayerRole::mid);
    EXPECT_TRUE(s.championOptions().isEmpty());
    s.dismissEditor();
    EXPECT_FALSE(s.isEditorPresented());

    // The screen got its catalog in makeScreen() and is not told about this load, yet the next
    // draft and the champion options already use the loaded names.
    loadCatalog();
    s.createBuild();
    EXPECT_EQ(s.editorDraft()->championName, "Ahri");
    // By display name: Ahri before Wukong (key MonkeyKing).
    EXPECT_EQ(s.championOptions(),
              (QList<lumarok::LeagueChampionOption>{{103, "Ahri", "Ahri"}, {62, "Wukong", "Wukong"}}));

    // Editing while the new build's draft is still open replaces that draft. No dismissal is
    // needed in between.
    s.editBuild(QStringLiteral("core"));
    EXPECT_EQ(s.editorDraft()->id(), "core");
    EXPECT_EQ(s.editorDraft()->buildName, "Core");
    s.editBuild(QStringLiteral("unknown")); // an unknown id changes nothing
    EXPECT_EQ(s.editorDraftId(), QStringLiteral("core"));
    s.dismissEditor();
    settle();
    // The library holds just the build stored at the start, so neither of the two new drafts left
    // a trace, and nothing was written to the client either.
    EXPECT_EQ(ids(store->loadAll()), std::vector<std::string>{"core"});
    EXPECT_EQ(writeCount(), 0u);
}

// A build saved while the game data was not loaded keeps "Unknown" as its champion and in
// its name (both go to the League client), as do its copies with their numbers; its card
// reads in the screen's language both ways. A name of the user's that begins with those
// words reads as it was typed.
TEST_F(BuildLibraryScreenTest, AnUnknownChampionsCardReadsInTheScreensLanguageBothWays)
{
    const std::string untyped = "Lumarok \u2013 Unknown";
    storeBuild(named("u", 103, "Unknown", untyped, 100));
    storeBuild(named("u12", 103, "Unknown", untyped + " (12)", 50));
    // These two look like the generated name but count as the user's own words: one has more text
    // after it, the other ends in "(1)". Copies are numbered from 2, as the duplicate below shows,
    // so "(1)" is no copy's number and the name stays untranslated.
    storeBuild(named("own", 103, "Unknown", untyped + " jungle path", 40));
    storeBuild(named("own1", 103, "Unknown", untyped + " (1)", 30));
    auto& s = makeScreen();
    s.shown();
    settle();
    // "Duplizieren" of the first: the copy's name as the League client receives it.
    s.duplicate(QStringLiteral("u"));
    settle();
    // Maps names to ids, since the copy's id is not known in advance and its name is what
    // identifies it.
    std::map<std::string, std::string> stored;
    for (const auto& build : store->loadAll())
        stored[build.name] = build.id;
    // Has to come before the lookup below: operator[] on a missing name would insert an empty id,
    // and the later search for the copy's row would fail with a misleading message.
    ASSERT_TRUE(stored.contains(untyped + " (2)"));
    const std::string copy = stored[untyped + " (2)"];

    const QString de = QStringLiteral("Lumarok \u2013 Unbekannt");
    const QString en = QStringLiteral("Lumarok \u2013 Unknown");
    const struct {
        std::string id;
        QString shownDe;
        QString shownEn;
    } cases[] = {
        {"u", de, en},
        {copy, de + " (2)", en + " (2)"},
        {"u12", de + " (12)", en + " (12)"},
        {"own", en + " jungle path", en + " jungle path"},
        {"own1", en + " (1)", en + " (1)"},
    };
    // German comes twice, with English between, so that each text has to be worked out from the
    // stored name. A translation applied to the text shown last would not find its way back.
    for (const char* locale : {"de", "en", "de"}) {
        SCOPED_TRACE(locale);
        s.setLocale(QString::fromLatin1(locale));
        const auto& rows = s.customRows();
        // One champion row and five build rows: the four stored builds and the copy. The
        // champion's row is the first, which the next check relies on.
        ASSERT_EQ(rows.size(), 6);
        EXPECT_EQ(rows.at(0).value("championName"), QString::fromLatin1(locale) == "de" ? "Unbekannt" : "Unknown");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            // Rows are found by build id and not by position, so this test does not depend on the
            // sort order. A row without a "buildId" reads as an empty string and matches no case.
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const QVariantMap& row) {
                return row.value("buildId").toString().toStdString() == c.id;
            });
            ASSERT_NE(row, rows.end());
            EXPECT_EQ(row->value("name").toString().toStdString(),
                      (QString::fromLatin1(locale) == "de" ? c.shownDe : c.shownEn).toStdString());
        }
    }
    // Only the shown text was translated. The stored champion and the start of each stored name
    // are still the English words, after three changes of language and one duplication.
    for (const auto& build : store->loadAll()) {
        EXPECT_EQ(build.championName, "Unknown");
        EXPECT_TRUE(build.name.starts_with(untyped)) << build.name;
    }
}

TEST_F(BuildLibraryScreenTest, ASavedBuildIsStoredBeforeItGoesIntoTheClientAndAFailedWriteKeepsTheEditor)
{
    auto& s = makeScreen();
    s.shown();
    settle();
    s.createBuild();
    // The build is made once and saved twice, so the retry after the failure carries the same id.
    // That is what the checks of the stored ids below compare with.
    const auto build = s.editorDraft()->makeBuild(stamp.stamp());

    // From here on the store cannot write its file, until whatever now stands at the file's path
    // is removed below.
    breakBuildFile();
    // The outcome comes back directly: a text to show when the write failed, nullopt when it
    // worked. The editor stays open on a failure, so the draft is not lost with it.
    const auto error = s.saveEditedBuild(build);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("The builds could not be saved; the stored builds are unchanged."));
    EXPECT_TRUE(s.isEditorPresented());
    // Settling before counting gives a client write that was merely queued the time to arrive;
    // without it, a count of 0 would prove little.
    settle();
    EXPECT_EQ(writeCount(), 0u);

    // Clears the path again, so that the same build can now be stored. remove_all copes with a
    // file as well as with a folder standing there.
    std::filesystem::remove_all(folder.path() / lumarok::LeagueBuildStore::fileName);
    EXPECT_EQ(s.saveEditedBuild(build), std::nullopt);
    EXPECT_FALSE(s.isEditorPresented());
    // Stored at once, whether or not the client takes it.
    EXPECT_EQ(ids(store->loadAll()), std::vector<std::string>{build.id});
    settle();
    // These are totals for the whole test, so one item set and one rune page also show that the
    // failed first attempt sent nothing.
    EXPECT_EQ(itemSetWrites.size(), 1u);
    EXPECT_EQ(runePageWrites.size(), 1u);
    EXPECT_EQ(ids(viewModel->customBuilds()), std::vector<std::string>{build.id});
}

TEST_F(BuildLibraryScreenTest, CopyCodeAndShareAllPutCodesOnTheClipboard)
{
    storeBuild(named("old", 103, "Ahri", "Old", 100));
    storeBuild(named("active", 103, "Ahri", "Active", 50, true));
    storeBuild(named("new", 103, "Ahri", "New", 300));
    storeBuild(named("other", 62, "MonkeyKing", "Other", 400));
    auto& s = makeScreen();
    s.shown();
    settle();
    auto* clipboard = QGuiApplication::clipboard();
    // Reads the clipboard as an import would, after checking that the text starts with the
    // expected prefix (rfind from position 0 matches only at the start). Comparing the decoded
    // names checks both which builds were copied and their order.
    const auto decodedNames = [&](const char* prefix) {
        const std::string text = clipboard->text().toStdString();
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        std::vector<std::string> names;
        for (const auto& build : lumarok::LeagueBuildShareCode::decode(text, stamp.stamp()))
            names.push_back(build.name);
        return names;
    };

    // A single build travels under "LMKB1.", while sharing all builds of a champion uses "LMKC1.",
    // even if that champion has just one.
    s.copyCode(QStringLiteral("old"));
    EXPECT_EQ(decodedNames("LMKB1."), std::vector<std::string>{"Old"});

    // From the store: the active build first, then newest first.
    s.shareAll(103);
    EXPECT_EQ(decodedNames("LMKC1."), (std::vector<std::string>{"Active", "New", "Old"}));

    // A marker text shows that an unknown build id, and a champion without stored builds, leave
    // the clipboard alone instead of emptying it or copying an empty collection.
    clipboard->setText(QStringLiteral("before"));
    s.copyCode(QStringLiteral("unknown"));
    s.shareAll(266);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
}

// "Share all" and "Copy code" copy only a code that an import takes: past its length or
// its number of builds, or with a stored build past one of a build's bounds, the row says
// so (naming the build and the bound it passes) and the clipboard keeps what it had; the
// row's next copy that works takes the line away.
TEST_F(BuildLibraryScreenTest, ACodeAnImportWouldRefuseIsNotCopiedAndItsRowSaysSo)
{
    using Limits = lumarok::LeagueBuildLimits;
    // Builds whose code passes the length limit with fewer builds than the count limit.
    std::vector<lumarok::LeagueChampionBuild> heavy;
    // 600 builds stay under the limit of 1000, but their block titles alone take 600 * 8 * 100 =
    // 480,000 characters, and 96,000 item entries come on top. The check after the loop confirms
    // that the code is too long.
    for (int i = 0; i < 600; ++i) {
        auto build = named("h" + std::to_string(i), 1, "Annie", "Heavy " + std::to_string(i), i);
        build.itemSet.blocks.assign(8, {std::string(100, 'B'), std::vector<vedaziv::ItemEntry>(20, {"3006", 1})});
        heavy.push_back(std::move(build));
    }
    ASSERT_GT(lumarok::LeagueBuildShareCode::encode(heavy, "LMKC1.").size(), Limits::codeLength);
    std::vector<lumarok::LeagueChampionBuild> many;
    // The "<=" is deliberate: it makes one build more than the limit allows. Perks and blocks are
    // emptied so that the code stays short, and the check below confirms that the length cannot be
    // the reason for the refusal.
    for (int i = 0; i <= static_cast<int>(Limits::builds); ++i) {
        auto build = named("m" + std::to_string(i), 2, "Olaf", "M", i);
        build.runePage.selectedPerkIds.clear();
        build.itemSet.blocks.clear();
        many.push_back(std::move(build));
    }
    ASSERT_LE(lumarok::LeagueBuildShareCode::encode(many, "LMKC1.").size(), Limits::codeLength);
    // One character over the bound and exactly at it, each under a champion of its own. Sharing
    // all builds of one champion id therefore meets one kind of case at a time.
    auto pastBound = named("long", 3, "Galio", "Long", 1);
    pastBound.championName = std::string(Limits::championName + 1, 'G');
    auto atBound = named("at", 4, std::string(Limits::championName, 'T'), "At", 1);
    auto longTitle = named("title", 5, "Lux", "Title", 1);
    longTitle.itemSet.blocks = {{std::string(Limits::blockTitle + 1, 'B'), {{"3006", 1}}}};
    std::vector<lumarok::LeagueChampionBuild> all = heavy;
    all.insert(all.end(), many.begin(), many.end());
    all.push_back(pastBound);
    all.push_back(atBound);
    all.push_back(longTitle);
    // The store takes builds that are past the sharing bounds; those bounds apply when a code is
    // made. The whole list is saved in one go and before the screen loads it.
    ASSERT_EQ(store->save(all), lumarok::LeagueBuildWriteResult::written);

    auto& s = makeScreen();
    s.shown();
    settle();
    auto* clipboard = QGuiApplication::clipboard();
    const QString tooLarge = QStringLiteral(
        "A code of these builds would be larger than an import takes (at most 1,048,576 characters and 1000 builds, "
        "each build within the bounds of its texts and lists). Nothing was copied.");
    const QString championNamePast = QStringLiteral(
        "The build \u201cLong\u201d cannot be shared: its champion name is longer than an import takes (at most 120 "
        "characters). Nothing was copied.");
    // The row key names the place where the message belongs: "champion:<id>" for sharing all of a
    // champion's builds, "build:<id>" for copying one. The same build "long" is thus reported at
    // two different rows, with the same text.
    const struct {
        const char* name;
        std::function<void()> action;
        QString row;
        QString refusal; // empty: copied
    } cases[] = {
        {"past the code's length", [&] { s.shareAll(1); }, QStringLiteral("champion:1"), tooLarge},
        {"past the number of builds", [&] { s.shareAll(2); }, QStringLiteral("champion:2"), tooLarge},
        {"a build past a bound, all of its champion", [&] { s.shareAll(3); }, QStringLiteral("champion:3"),
         championNamePast},
        {"a build past a bound, alone", [&] { s.copyCode(QStringLiteral("long")); }, QStringLiteral("build:long"),
         championNamePast},
        {"a block title past its bound", [&] { s.copyCode(QStringLiteral("title")); }, QStringLiteral("build:title"),
         QStringLiteral("The build \u201cTitle\u201d cannot be shared: an item block's title is longer than an import "
                        "takes (at most 120 characters). Nothing was copied.")},
        {"a build at its bounds", [&] { s.shareAll(4); }, QStringLiteral("champion:4"), {}},
    };
    // Goes up once for each refused copy. The copy that works has to leave the screen's count
    // alone, so a comparison with the number of cases would be wrong.
    int failures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard->setText(QStringLiteral("before"));
        c.action();
        // The build at its bounds is copied whole and decodes to one build. Its row must not be
        // the failed one; the message of the refused case before it belongs to another row and may
        // remain.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(lumarok::LeagueBuildShareCode::decode(clipboard->text().toStdString(), stamp.stamp()).size(), 1u);
            EXPECT_NE(s.failedRowKey(), c.row);
            continue;
        }
        EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
        EXPECT_EQ(s.failedRowKey(), c.row);
        EXPECT_EQ(s.rowFailureText(), c.refusal);
        EXPECT_EQ(s.rowFailureCount(), ++failures);
    }
    // The lines name the limits in German too, grouped as German writes numbers; the
    // row's next copy that works takes it away.
    s.setLocale(QStringLiteral("de"));
    s.shareAll(1);
    EXPECT_EQ(s.rowFailureText(),
              QStringLiteral("Der Code dieser Builds wäre größer, als ein Import annimmt (höchstens 1.048.576 Zeichen "
                             "und 1000 Builds, jeder Build in den Grenzen seiner Texte und Listen). Es wurde nichts "
                             "kopiert."));
    s.shareAll(3);
    EXPECT_EQ(s.rowFailureText(),
              QStringLiteral("Der Build \u201eLong\u201c lässt sich nicht teilen: sein Champion-Name ist länger, als ein "
                             "Import annimmt (höchstens 120 Zeichen). Es wurde nichts kopiert."));
    // Copies that work in other rows ("build:at", then "champion:4") leave the message at
    // "champion:3" alone. A copy says something about its own row, unlike a write, which concerns
    // the whole library.
    s.copyCode(QStringLiteral("at"));
    EXPECT_EQ(s.failedRowKey(), QStringLiteral("champion:3"));
    s.shareAll(4);
    EXPECT_EQ(s.failedRowKey(), QStringLiteral("champion:3"));
    // A write that works takes every row's line away.
    s.duplicate(QStringLiteral("at"));
    settle();
    EXPECT_EQ(s.failedRowKey(), QString());
}

// A row's action whose write fails says so beside that row, again when the text is the
// same (the count tells the row to bring it into view); the next write that works takes
// the line away.
TEST_F(BuildLibraryScreenTest, ARowsFailedWriteIsSaidBesideThatRow)
{
    storeBuild(named("core", 103, "Ahri", "Core", 100, true));
    storeBuild(named("poke", 103, "Ahri", "Poke", 200));
    // A disk that is full while `full` holds: every byte seems written, the close says "no space".
    const auto full = std::make_shared<bool>(true);
    // The real close runs first, so the handle is released even when the failure is simulated, and
    // errno is set after it because the real call could change it. The flag is shared rather than
    // captured by reference, so it lives as long as the store's copy of these calls.
    vedaziv::files::FileWriteCalls calls;
    calls.close = [full](int handle) {
        const int closed = ::close(handle);
        if (!*full)
            return closed;
        errno = ENOSPC;
        return -1;
    };
    // Takes the place of the store that wrote the two builds, on the same folder, so the builds
    // are there but new writes fail. It has to be set before makeScreen(), which builds the view
    // model.
    store = std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(folder.path().string()),
                                                        lumarok::Instant::now, calls);
    auto& s = makeScreen();
    s.shown();
    settle();
    const QString failed = QStringLiteral("The builds could not be saved; the stored builds are unchanged.");
    // The last two cases fail at the same row with the same text. Only the count tells them apart,
    // which is why it has to rise on every failure.
    const struct {
        const char* name;
        std::function<void()> action;
        const char* row;
    } cases[] = {
        {"Aktivieren", [&] { s.setActive(QStringLiteral("poke")); }, "build:poke"},
        {"Duplizieren", [&] { s.duplicate(QStringLiteral("core")); }, "build:core"},
        {"Löschen", [&] { s.remove(QStringLiteral("poke")); }, "build:poke"},
        {"Löschen again, the same text", [&] { s.remove(QStringLiteral("poke")); }, "build:poke"},
    };
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.action();
        settle();
        EXPECT_EQ(s.failedRowKey(), QString::fromLatin1(c.row));
        EXPECT_EQ(s.rowFailureText(), failed);
        EXPECT_EQ(s.rowFailureCount(), ++count);
    }
    *full = false;
    // The last failure stood at "build:poke", while this write starts from "build:core": a write
    // that works clears the message of a different row too.
    s.duplicate(QStringLiteral("core"));
    settle();
    EXPECT_EQ(s.failedRowKey(), QString());
    EXPECT_EQ(s.rowFailureText(), QString());
}

TEST_F(BuildLibraryScreenTest, TheDamageReportTellsWhatWasLoadedAndWhereTheCopyIs)
{
    // One readable build, put beside an empty object below, gives a file that is valid JSON but
    // only partly usable. The text of the second case is cut off and does not parse at all.
    const std::string good = named("g", 103, "Ahri", "Good", 1).toJson().dump();
    const struct {
        const char* name;
        std::string text;
        bool blockCopies; // every name a copy could take is taken
        const char* key;
        const char* english; // with "<copy>" for the copy's file name
        const char* german;
    } cases[] = {
        {"some builds loaded", "[" + good + ",{}]", false, "builds.library.damaged",
         "Part of your build library was damaged. Everything readable was loaded; a copy of the damaged file was kept "
         "beside it as \u201c<copy>\u201d.",
         "Ein Teil deiner Build-Bibliothek war beschädigt. Alles Lesbare wurde geladen; eine Kopie der beschädigten "
         "Datei liegt daneben als \u201e<copy>\u201c."},
        {"nothing readable", "[{\"id\":", false, "builds.library.damaged_nothing_loaded",
         "Your build library is damaged and no build in it could be read. A copy of the damaged file was kept beside "
         "it as \u201c<copy>\u201d; what you save now starts a new library.",
         "Deine Build-Bibliothek ist beschädigt, kein Build darin war lesbar. Eine Kopie der beschädigten Datei liegt "
         "daneben als \u201e<copy>\u201c; was du jetzt speicherst, beginnt eine neue Bibliothek."},
        {"no copy possible", "[" + good + ",{}]", true, "builds.library.damaged_not_kept",
         "Your build library is damaged, and no safety copy of it could be made. The file stays as it is; changes to "
         "your builds are saved only once such a copy succeeds.",
         "Deine Build-Bibliothek ist beschädigt, und es konnte keine Sicherungskopie davon angelegt werden. Die Datei "
         "bleibt unverändert; Änderungen an deinen Builds werden erst gespeichert, wenn die Kopie gelingt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder local;
        // 2025-03-14 10:15:00 UTC names the copies.
        auto localStore = std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(local.path().string()),
                                                                      [] { return lumarok::Instant{763640100.75}; });
        // The damaged text has to be in place before shown(), because the first display is what
        // loads the library and finds the damage.
        local.write(lumarok::LeagueBuildStore::fileName, c.text);
        // Folders occupy the names a copy would take: the plain name for attempt 1, then "-2" up
        // to "-1000". The store's clock stands at 10:15:00.75, and the names carry whole seconds,
        // hence "101500Z".
        if (c.blockCopies)
            for (int attempt = 1; attempt <= 1000; ++attempt)
                std::filesystem::create_directories(
                    local.path() / ("league_champion_builds.damaged-20250314T101500Z" +
                                    (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + ".json"));
        store = localStore;
        auto& s = makeScreen();
        s.shown();
        settle();
        EXPECT_EQ(s.libraryDamageKey(), QString::fromLatin1(c.key));
        // Finds the copy as the one regular file besides the library itself. The blocking folders
        // are not regular files, so the name stays empty in the case without a copy.
        QString copy;
        for (const auto& entry : std::filesystem::directory_iterator(local.path()))
            if (entry.is_regular_file() && entry.path().filename() != lumarok::LeagueBuildStore::fileName)
                copy = QString::fromStdString(entry.path().filename().string());
        EXPECT_EQ(copy.isEmpty(), c.blockCopies);
        // The copy holds the damaged text byte for byte, including the part that could not be
        // read, so nothing is lost when a later save replaces the library.
        if (!copy.isEmpty())
            EXPECT_EQ(testsupport::readFile(local.path() / copy.toStdString()), c.text);
        EXPECT_EQ(s.libraryDamageText(), QString::fromUtf8(c.english).replace("<copy>", copy));
        s.setLocale(QStringLiteral("de"));
        EXPECT_EQ(s.libraryDamageText(), QString::fromUtf8(c.german).replace("<copy>", copy));
        // Dismissing clears the key and the text together, so no message is left behind without
        // its reason.
        s.dismissLibraryDamage();
        EXPECT_EQ(s.libraryDamageKey(), QString());
        EXPECT_EQ(s.libraryDamageText(), QString());
        // The screen goes before the view model it points to, and both before this round's folder
        // goes out of scope. The next round starts with a fresh pair on its own store.
        screen.reset();
        viewModel.reset();
    }
}

TEST(RemoteBuildRow, IconsOnlyForValidAddressesAndKeysOnlyWithoutItems)
{
    const auto row = [](const char* json) {
        return MyBuildsScreenModel::remoteBuildRow(vedaziv::LumarokRemoteBuild::fromJson(nlohmann::json::parse(json)));
    };
    const char* asset = R"({"id":"a","type":"item","key":"3006","patchVersion":"14.1.1","url":"https://cdn.example/3006.png"})";
    // What hides the keys is that the build lists items, not that an icon can be shown. In the
    // second case no address is usable, so the icon list is empty, yet showsItemIcons is true and
    // the key text is empty.
    const struct {
        const char* name;
        std::string json;
        QString iconUrl;
        QString championKey;
        QStringList itemIcons;
        bool showsItemIcons;
        QString keysText;
    } table[] = {
        {"keys without items", R"({"id":"r","externalId":"e","name":"N","patchVersion":"1","itemKeys":["3006","3020"],"items":[]})",
         {}, {}, {}, false, QStringLiteral("3006 \u00B7 3020")},
        {"items hide the keys, also without a usable address",
         R"({"id":"r","externalId":"e","name":"N","patchVersion":"1","itemKeys":["3006"],"items":[null,{"id":"b","type":"item","key":"1","patchVersion":"1","url":"not a url"}]})",
         {}, {}, {}, true, {}},
        {"item icons and the champion",
         std::string(R"({"id":"r","externalId":"e","name":"N","patchVersion":"1","championKey":"Ahri","itemKeys":[],"items":[)") +
             asset + R"(],"champion":{"id":"c","type":"champion","key":"Ahri","patchVersion":"1","url":"https://cdn.example/Ahri.png"}})",
         QStringLiteral("https://cdn.example/Ahri.png"), QStringLiteral("Ahri"),
         {QStringLiteral("https://cdn.example/3006.png")}, true, {}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        const QVariantMap value = row(c.json.c_str());
        EXPECT_EQ(value.value("iconUrl").toString(), c.iconUrl);
        EXPECT_EQ(value.value("championKey").toString(), c.championKey);
        EXPECT_EQ(value.value("itemIconUrls").toStringList(), c.itemIcons);
        EXPECT_EQ(value.value("showsItemIcons").toBool(), c.showsItemIcons);
        EXPECT_EQ(value.value("itemKeysText").toString(), c.keysText);
    }
}

// What the online list shows of a backend's build stays within a build's bounds: the
// champion's key as long as a champion's name, as many item keys and icons as a block
// holds items, each key as long as an item id; at the bound whole, one over cut there.
TEST(RemoteBuildRow, TheBackendsTextsAndListsAreShownWithinABuildsBounds)
{
    using Limits = lumarok::LeagueBuildLimits;
    // Makes `count` keys of `length` characters, so that the number of keys and the length of a
    // key can be tested apart from each other.
    const auto keysOf = [](std::size_t count, std::size_t length) {
        nlohmann::json keys = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i)
            keys.push_back(std::string(length, '7'));
        return keys;
    };
    // Each icon gets an address of its own, so the number shown cannot shrink because equal
    // addresses were merged.
    const auto iconsOf = [](std::size_t count) {
        nlohmann::json icons = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i)
            icons.push_back({{"id", "a"}, {"type", "item"}, {"key", "3006"}, {"patchVersion", "1"},
                             {"url", "https://cdn.example/" + std::to_string(i) + ".png"}});
        return icons;
    };
    // A complete build with empty lists, made anew for each size, so that a field set for one case
    // cannot carry over into the next.
    const auto base = [] {
        return nlohmann::json{{"id", "r"}, {"externalId", "e"}, {"name", "N"}, {"patchVersion", "1"},
                              {"itemKeys", nlohmann::json::array()}, {"items", nlohmann::json::array()}};
    };
    // Each case names a bound, a way to fill that field with n characters or entries, and a way to
    // read from the row how many of them are shown.
    const struct {
        const char* name;
        std::size_t bound;
        std::function<void(nlohmann::json&, std::size_t)> set;
        std::function<std::size_t(const QVariantMap&)> shown;
    } fields[] = {
        {"champion key", lumarok::championNameLimit,
         [](auto& json, auto n) { json["championKey"] = std::string(n, 'K'); },
         [](const QVariantMap& row) { return static_cast<std::size_t>(row.value("championKey").toString().size()); }},
        {"item keys", Limits::itemsPerBlock, [&](auto& json, auto n) { json["itemKeys"] = keysOf(n, 4); },
         [](const QVariantMap& row) {
             // The row holds the keys as one joined text, so they are counted by splitting it at
             // the separator. This works because at least one key is set; an empty text would also
             // split into one part.
             return static_cast<std::size_t>(row.value("itemKeysText").toString().split(QStringLiteral(" \u00B7 ")).size());
         }},
        {"an item key", Limits::itemId, [&](auto& json, auto n) { json["itemKeys"] = keysOf(1, n); },
         [](const QVariantMap& row) { return static_cast<std::size_t>(row.value("itemKeysText").toString().size()); }},
        {"item icons", Limits::itemsPerBlock, [&](auto& json, auto n) { json["items"] = iconsOf(n); },
         [](const QVariantMap& row) { return static_cast<std::size_t>(row.value("itemIconUrls").toList().size()); }},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        // Both sizes expect the same result: at the bound nothing may be lost, and one over must
        // lose exactly one. A cut that is off by one in either direction fails one of the two.
        for (const std::size_t size : {field.bound, field.bound + 1}) {
            SCOPED_TRACE(size);
            auto json = base();
            field.set(json, size);
            EXPECT_EQ(field.shown(MyBuildsScreenModel::remoteBuildRow(vedaziv::LumarokRemoteBuild::fromJson(json))),
                      field.bound);
        }
    }
}

// A build stored with its champion's name or its own name past the bound (before the
// bound, or by hand) is shown with the name cut to the bound, and stays in the library as
// it was; one at the bound is shown whole.
TEST_F(BuildLibraryScreenTest, AStoredNamePastItsBoundIsShownCutAndStoredUnchanged)
{
    // A thousand times the bound, far more than one over, beside a build exactly at it. Both have
    // to come out at the same shown length.
    const std::string longName(lumarok::championNameLimit * 1000, 'K');
    storeBuild(named("long", 103, longName, std::string(lumarok::leagueBuildNameLimit * 1000, 'L'), 100));
    storeBuild(named("at", 62, std::string(lumarok::championNameLimit, 'W'),
                     std::string(lumarok::leagueBuildNameLimit, 'A'), 200));
    // Taken after both builds are stored and before the screen exists, so any rewrite caused by
    // loading or showing them would differ from it.
    const std::string before = testsupport::readFile(folder.path() / lumarok::LeagueBuildStore::fileName);
    auto& s = makeScreen();
    s.shown();
    settle();
    for (const auto& row : s.customRows())
        if (row.value("kind") == QStringLiteral("champion"))
            EXPECT_EQ(row.value("championName").toString().size(), static_cast<qsizetype>(lumarok::championNameLimit));
        else
            EXPECT_EQ(row.value("name").toString().size(), static_cast<qsizetype>(lumarok::leagueBuildNameLimit));
    EXPECT_EQ(testsupport::readFile(folder.path() / lumarok::LeagueBuildStore::fileName), before);
    EXPECT_EQ(viewModel->customBuilds().size(), 2u);
}

// The page's list changes row by row as the builds do, so the rows that stay keep their
// delegates (and the focus in them): a duplicate inserts one row, "set active" moves the
// two builds that trade places (the active one first, then the newest), a deletion
// removes its row (and the card's with its last build), a change of language changes
// texts in place at most; nothing resets the list.
TEST_F(BuildLibraryScreenTest, TheListOfBuildsChangesRowByRow)
{
    storeBuild(named("core", 103, "Ahri", "Core", 100, true));
    storeBuild(named("poke", 103, "Ahri", "Poke", 200));
    storeBuild(named("bruiser", 62, "MonkeyKing", "Bruiser", 150));
    auto& s = makeScreen();
    s.shown();
    settle();
    // The list is observed through the general model interface, whose signals are what a view
    // reacts to. The check stops the test before connecting to a null object.
    auto* rows = qobject_cast<QAbstractItemModel*>(s.customRowsObject());
    ASSERT_NE(rows, nullptr);
    const auto keys = [&] {
        QStringList result;
        for (const auto& row : s.customRows())
            result << row.value("key").toString();
        return result;
    };
    ASSERT_EQ(keys(), (QStringList{"champion:103", "build:core", "build:poke", "champion:62", "build:bruiser"}));

    // Inserted and removed count rows, since one signal can cover a range; moved and changed count
    // signals. A layoutChanged is counted with the resets, because it too announces a change of
    // the list as a whole and not of single rows.
    struct Counts {
        int inserted = 0, removed = 0, moved = 0, changed = 0, resets = 0;
        bool operator==(const Counts&) const = default;
    } counts;
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) { counts.inserted += last - first + 1; });
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) { counts.removed += last - first + 1; });
    QObject::connect(rows, &QAbstractItemModel::rowsMoved, [&] { ++counts.moved; });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, [&] { ++counts.changed; });
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++counts.resets; });
    QObject::connect(rows, &QAbstractItemModel::layoutChanged, [&] { ++counts.resets; });

    // Each step starts from the list the step before it left. The copy is the newest build, so it
    // lands between the active "core" and "poke". Setting "poke" active then swaps the outer two
    // around it, which takes two moves. Deleting "bruiser" removes two rows, its own and that of
    // champion 62.
    const struct {
        const char* action;
        std::function<void()> run;
        Counts expected;
        QStringList keys;
    } steps[] = {
        {"duplicate", [&] { viewModel->duplicate(QStringLiteral("poke")); }, {1, 0, 0, 1, 0},
         {"champion:103", "build:core", "build:0A1B2C3D-0000-4000-8000-000000000001", "build:poke", "champion:62",
          "build:bruiser"}},
        {"set active", [&] { viewModel->setActive(QStringLiteral("poke")); }, {0, 0, 2, 2, 0},
         {"champion:103", "build:poke", "build:0A1B2C3D-0000-4000-8000-000000000001", "build:core", "champion:62",
          "build:bruiser"}},
        {"delete", [&] { viewModel->remove(QStringLiteral("core")); }, {0, 1, 0, 1, 0},
         {"champion:103", "build:poke", "build:0A1B2C3D-0000-4000-8000-000000000001", "champion:62", "build:bruiser"}},
        {"delete a card's last", [&] { viewModel->remove(QStringLiteral("bruiser")); }, {0, 2, 0, 0, 0},
         {"champion:103", "build:poke", "build:0A1B2C3D-0000-4000-8000-000000000001"}},
        {"language", [&] { s.setLocale(QStringLiteral("de")); }, {0, 0, 0, 0, 0},
         {"champion:103", "build:poke", "build:0A1B2C3D-0000-4000-8000-000000000001"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        // Starts again at zero, so a step is judged by its own signals and not by those of the
        // steps before.
        counts = {};
        step.run();
        settle();
        EXPECT_EQ(keys(), step.keys);
        EXPECT_EQ(counts.inserted, step.expected.inserted);
        EXPECT_EQ(counts.removed, step.expected.removed);
        EXPECT_EQ(counts.moved, step.expected.moved);
        // A lower bound, unlike the other counts: texts may be refreshed in place more often than
        // needed without a row losing its delegate.
        EXPECT_GE(counts.changed, step.expected.changed);
        EXPECT_EQ(counts.resets, 0);
    }
    // Positions count champion rows too, so "build:poke" is at 1, right behind its champion's row
    // at 0. A key that is not in the list gives -1.
    EXPECT_EQ(s.rowOfKey(QStringLiteral("build:poke")), 1);
    EXPECT_EQ(s.rowOfKey(QStringLiteral("build:gone")), -1);
}

/*
 * Exercises a composition store that keeps its lists as JSON text and its ids in UserDefaults.
 * Each test gets its own defaults file in a temporary folder, so no state passes from one test to
 * the next. The tests work from two sides: through the store's own calls, and through the raw
 * bytes under its keys, which show what was really written or left alone. Damaged values are
 * planted directly in the defaults, since the store itself would not write them. Within a test the
 * steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <QString>

#include "app/core/UserDefaults.h"
#include "app/tft/TftCompStore.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using tfttest::comp;
using tfttest::ids;

namespace {

class TftStore : public testing::Test {
protected:
    // Reads the bytes past the store. A key that was never written gives nullopt, while a written
    // empty list gives "[]"; several checks depend on that difference.
    std::optional<std::string> stored(const char* key) const
    {
        const auto bytes = defaults.data(key);
        return bytes ? std::optional<std::string>(bytes->toStdString()) : std::nullopt;
    }

    // The order is needed: the defaults take their path from the folder, and the store works on
    // the defaults. Destruction runs the other way round.
    testsupport::TemporaryFolder folder;
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.ini").string())};
    TftCompStore store{defaults};
};

} // namespace

TEST_F(TftStore, UpsertsOrderRemovalsAndTheOverlayComposition)
{
    EXPECT_TRUE(store.loadComps().empty());
    EXPECT_TRUE(store.loadSets().empty());
    EXPECT_FALSE(store.loadActiveSetInfo());

    // The flat library: new ones first, known ones in place.
    store.upsertComp(comp("A"));
    store.upsertComp(comp("B"));
    auto renamed = comp("A");
    renamed.name = "A2";
    store.upsertComp(renamed);
    // A, then B in front of it, gives B, A. The second A is written where the first one stood; had
    // it counted as new, the order would be A, B.
    EXPECT_EQ(ids(store.loadComps()), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(store.loadComps()[1].name, "A2");

    // Sets: new ones first; a composition new to a set goes last; an unknown set takes nothing.
    store.upsertSet({"S1", "One", {comp("X")}, std::nullopt, false});
    store.upsertSet({"S2", "Two", {}, std::nullopt, false});
    store.upsertCompInSet(comp("Y"), "S1");
    // X is already in S1, so it is replaced in place. Appending it would give X, Y, X below.
    store.upsertCompInSet(comp("X"), "S1");
    // Comparing the stored text, not the loaded sets, also catches a needless rewrite.
    const auto before = stored(TftCompStore::setsKey);
    store.upsertCompInSet(comp("Z"), "missing");
    EXPECT_EQ(stored(TftCompStore::setsKey), before);
    const auto sets = store.loadSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].id, "S2");
    EXPECT_EQ(ids(sets[1].comps), (std::vector<std::string>{"X", "Y"}));

    // removeComp clears the overlay's composition only when it was that one.
    store.saveActiveCompId("B");
    store.removeComp("A");
    EXPECT_EQ(store.loadActiveCompId(), "B");
    store.removeComp("B");
    EXPECT_FALSE(store.loadActiveCompId());
    // The key itself has to go, not just its value.
    EXPECT_FALSE(defaults.contains(TftCompStore::activeCompIdKey));

    // Replacing the library moves the overlay to the first composition, here P. With an empty list
    // there is none, so the id is cleared, yet the library key stays, holding "[]".
    store.replaceLibrary({comp("P"), comp("Q")});
    EXPECT_EQ(store.loadActiveCompId(), "P");
    store.replaceLibrary({});
    EXPECT_EQ(stored(TftCompStore::libraryKey), "[]");
    EXPECT_FALSE(store.loadActiveCompId());

    // Every copy: the flat library and two sets are replaced and removed in one call each.
    store.saveComps({comp("X")});
    // S2 was empty, so X becomes its first composition, as it already is in S1. That is why the
    // loop below may read index 0 of every set.
    store.upsertCompInSet(comp("X"), "S2");
    auto changed = comp("X");
    changed.notes = "neu";
    EXPECT_TRUE(store.updateCompEverywhere(changed));
    EXPECT_EQ(store.loadComps()[0].notes, "neu");
    for (const auto& set : store.loadSets())
        EXPECT_EQ(set.comps[0].notes, "neu") << set.id;
    // False means that no list held the id.
    EXPECT_FALSE(store.updateCompEverywhere(comp("nowhere")));
    store.removeCompEverywhere("X");
    EXPECT_FALSE(store.holdsComp("X"));
    // Index 1 is S1, because S2 was added later and stands in front.
    EXPECT_EQ(ids(store.loadSets()[1].comps), std::vector<std::string>{"Y"});
}

TEST_F(TftStore, MigratesAFlatLibraryOnceAndRemovingTheActiveSetClearsItsIdAndSummary)
{
    EXPECT_FALSE(store.migrateLibraryIntoSet("Meine Comps")); // nothing to migrate
    store.saveComps({comp("A"), comp("B"), comp("C")});
    // B rather than the first composition, so that the check after the migration shows the choice
    // was kept and not reset to A.
    store.saveActiveCompId("B");
    const auto migrated = store.migrateLibraryIntoSet("Meine Comps");
    ASSERT_TRUE(migrated);
    EXPECT_EQ(ids(migrated->comps), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(store.loadSets(), std::vector<TftLocalSet>{*migrated});
    EXPECT_EQ(store.loadActiveLocalSetId(), migrated->id);
    EXPECT_EQ(store.loadActiveSetInfo(), (TftActiveSetInfo{migrated->id, "Meine Comps", 3}));
    EXPECT_EQ(ids(store.loadComps()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(store.loadActiveCompId(), "B");
    EXPECT_EQ(migrated->id.size(), 36u);
    // Upper-casing changes nothing, so the id holds no lower-case letter.
    EXPECT_EQ(QString::fromStdString(migrated->id).toUpper().toStdString(), migrated->id);

    const auto setsBefore = stored(TftCompStore::setsKey);
    // The flat library still holds three compositions, but a set now exists, so nothing is
    // migrated and nothing written.
    EXPECT_FALSE(store.migrateLibraryIntoSet("Nochmal"));
    EXPECT_EQ(stored(TftCompStore::setsKey), setsBefore);

    // Removing another set keeps both; removing the active one clears its id and summary.
    store.upsertSet({"OTHER", "Other", {}, std::nullopt, false});
    store.removeSet("OTHER");
    EXPECT_EQ(store.loadActiveLocalSetId(), migrated->id);
    EXPECT_TRUE(store.loadActiveSetInfo());
    store.removeSet(migrated->id);
    EXPECT_FALSE(store.loadActiveLocalSetId());
    EXPECT_FALSE(store.loadActiveSetInfo());
    EXPECT_TRUE(store.loadSets().empty());
    // Nothing of the deleted set stays loaded, and the set list the user emptied is no
    // library from before sets.
    EXPECT_EQ(stored(TftCompStore::setsKey), "[]");
    EXPECT_EQ(stored(TftCompStore::libraryKey), "[]");
    EXPECT_FALSE(store.loadActiveCompId());
    // The same kind of library was migrated at the start of this test, when no set list had been
    // written. Now the key holds "[]", and that alone stops the migration.
    store.saveComps({comp("A")});
    EXPECT_FALSE(store.migrateLibraryIntoSet("Meine Comps"));
    EXPECT_TRUE(store.loadSets().empty());
}

TEST_F(TftStore, StoredSetsWithoutOptionalKeysLoad)
{
    defaults.setData(TftCompStore::setsKey, R"([{"id":"S","name":"Alt"},{"id":"T","name":"Neu","sharePublic":true}])");
    const auto sets = store.loadSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0], (TftLocalSet{"S", "Alt", {}, std::nullopt, false}));
    EXPECT_TRUE(sets[1].sharePublic);
    // A missing optional key takes its default and does not count as damage.
    EXPECT_TRUE(store.currentDamage().empty());
}

TEST_F(TftStore, ADamagedElementLeavesTheRestAndItsBytesAreKeptWhenFound)
{
    testsupport::LogCapture log;
    std::vector<TftStoreDamage> reported;
    store.setDamageObserver([&](const TftStoreDamage& damage) { reported.push_back(damage); });

    // One composition of three lacks "notes".
    auto bad = comp("B").toJson();
    bad.erase("notes");
    const std::string damaged =
        vedaziv::json::Json::array({comp("A").toJson(), bad, comp("C").toJson()}).dump();
    defaults.setData(TftCompStore::libraryKey, QByteArray::fromStdString(damaged));
    EXPECT_EQ(ids(store.loadComps()), (std::vector<std::string>{"A", "C"}));
    ASSERT_FALSE(reported.empty());
    // The fields are the key, the number of elements left out, whether the whole value was
    // unreadable, and the key of the kept copy. Only the last report is compared, so the number of
    // reports is left open.
    EXPECT_EQ(reported.back(),
              (TftStoreDamage{TftCompStore::libraryKey, 1, false, "lumarok.tft.comp.library.unreadable"}));
    // Kept on the read that found it, before any write.
    EXPECT_EQ(stored("lumarok.tft.comp.library.unreadable"), damaged);
    EXPECT_EQ(ids(store.loadComps()), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(defaults.contains("lumarok.tft.comp.library.unreadable-2")) << "kept once";

    // This write replaces the damaged text with the readable compositions and D. From here on B
    // exists only in the kept copy.
    store.upsertComp(comp("D"));
    EXPECT_EQ(stored("lumarok.tft.comp.library.unreadable"), damaged);
    EXPECT_FALSE(defaults.contains("lumarok.tft.comp.library.unreadable-2"));
    EXPECT_EQ(ids(store.loadComps()), (std::vector<std::string>{"D", "A", "C"}));
    EXPECT_NE(log.text().find("lumarok.tft.comp.library.unreadable"), std::string::npos);
    EXPECT_TRUE(store.currentDamage().empty());

    // A set whose one composition is bad keeps its other ones; a bad set is left out;
    // later damage goes beside the first copy instead of over it.
    auto badSet = TftLocalSet{"S2", "Zwei", {comp("Y")}, std::nullopt, false}.toJson();
    badSet["comps"].push_back(bad);
    const std::string damagedSets = vedaziv::json::Json::array(
        {TftLocalSet{"S1", "Eins", {}, std::nullopt, false}.toJson(), badSet, {{"id", "S3"}, {"sharePublic", "x"}}})
                                        .dump();
    // Occupies the first name for a copy, so the next one has to move on to "-2".
    defaults.setData("lumarok.tft.sets.library.unreadable", "earlier");
    defaults.setData(TftCompStore::setsKey, QByteArray::fromStdString(damagedSets));
    const auto sets = store.loadSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(ids(sets[1].comps), std::vector<std::string>{"Y"});
    // The count of 2 adds up both levels: the bad composition inside S2 and the whole set S3.
    EXPECT_EQ(store.currentDamage(),
              (std::vector<TftStoreDamage>{{TftCompStore::setsKey, 2, false, "lumarok.tft.sets.library.unreadable-2"}}));
    store.upsertSet({"S4", "Vier", {}, std::nullopt, false});
    EXPECT_EQ(stored("lumarok.tft.sets.library.unreadable"), "earlier");
    EXPECT_EQ(stored("lumarok.tft.sets.library.unreadable-2"), damagedSets);

    // A value that is no list at all loads nothing and is kept whole.
    defaults.setData(TftCompStore::libraryKey, "{kaputt");
    EXPECT_TRUE(store.loadComps().empty());
    // A whole value lost counts 0 elements and sets the flag instead. The copy is "-2" because the
    // first name still holds this key's earlier damage.
    EXPECT_EQ(reported.back(),
              (TftStoreDamage{TftCompStore::libraryKey, 0, true, "lumarok.tft.comp.library.unreadable-2"}));
    EXPECT_EQ(stored("lumarok.tft.comp.library.unreadable-2"), "{kaputt");
    store.saveComps({comp("N")});
    EXPECT_EQ(stored("lumarok.tft.comp.library.unreadable-2"), "{kaputt");
}

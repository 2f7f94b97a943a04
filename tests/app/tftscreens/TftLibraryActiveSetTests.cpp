// What the TFT library keeps of the active set across deletions, starts and loads, seen
// through the library screen's view model and the overlay widget's model over the import
// coordinator: a start is a new coordinator, screen and widget over the same stored
// settings. The League client and the planner's champion list are loopback fakes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/core/UserDefaults.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/OverlayTftCompWidgetModel.h"
#include "app/tftscreens/TftCompLibraryViewModel.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using tfttest::comp;

namespace {

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : ",") + part;
    return out;
}

class TftActiveSet : public tfttest::SyncFixture, protected tfttest::PlannerWorld {
protected:
    ~TftActiveSet() override
    {
        settle();
        widget.reset();
        screen.reset();
        coordinator.reset();
    }

    // The application started (again) over the stored settings.
    void start()
    {
        widget.reset();
        screen.reset();
        coordinator.reset();
        coordinator = std::make_unique<TftCompImportCoordinator>(TftCompImportCoordinator::Collaborators{
            access(true), itemCatalog, &catalogs.tftItems, &catalogs.champions, bridge});
        coordinator->startUp();
        screen = std::make_unique<TftCompLibraryViewModel>([this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        });
        screen->setLocale("en");
        screen->setCoordinatorObject(coordinator.get());
        screen->reloadSets(); // as the page does when it is shown
        widget = std::make_unique<OverlayTftCompWidgetModel>();
        widget->setCoordinatorObject(coordinator.get());
    }
    // The set's "Load" (or "Reload") and its confirmation.
    void load(const std::string& setId)
    {
        screen->requestActivation(QString::fromStdString(setId));
        screen->confirmActivation();
        settle();
    }
    // The set card's delete button.
    void deleteSet(const std::string& setId)
    {
        screen->deleteSet(QString::fromStdString(setId));
        settle();
    }
    // Every key of the library, and the bytes kept aside, gone: a clean home.
    void clearSettings()
    {
        for (const char* key : {TftCompStore::libraryKey, TftCompStore::activeCompIdKey, TftCompStore::setsKey,
                                TftCompStore::activeLocalSetIdKey, TftCompStore::activeSetInfoKey})
            for (const QString& suffix : {QString(), QString::fromLatin1(TftCompStore::unreadableSuffix)})
                defaults.remove(QString::fromLatin1(key) + suffix);
    }

    // The stored library, the page and the overlay's widget in one line:
    // sets (the names; "-" never stored; "damaged"), the active set (its name; "-" none;
    // "?<id>" a set not stored), its summary, the flat library, the overlay's composition,
    // the page's loaded-set line and what the widget shows ("empty" or the composition's id).
    std::string seen() const
    {
        std::string sets;
        if (!defaults.contains(TftCompStore::setsKey)) {
            sets = "-";
        } else {
            bool damaged = false;
            for (const auto& damage : store->currentDamage())
                damaged = damaged || damage.key == QString::fromLatin1(TftCompStore::setsKey);
            std::vector<std::string> names;
            for (const auto& set : store->loadSets())
                names.push_back(set.name);
            sets = damaged ? "damaged" : "[" + joined(names) + "]";
        }
        std::string active = "-";
        if (const auto id = store->loadActiveLocalSetId())
            active = store->findSet(*id) ? store->findSet(*id)->name : "?" + *id;
        const auto info = store->loadActiveSetInfo();
        const std::string summary = info ? info->name + " · " + std::to_string(info->compCount) : "-";
        const QString line = screen->loadedSetSummary();
        return "sets=" + sets + " active=" + active + " summary=" + summary + " flat="
               + joined(tfttest::ids(store->loadComps())) + " overlay=" + store->loadActiveCompId().value_or("-")
               + " line=" + (line.isEmpty() ? "-" : line.toStdString())
               + " widget=" + (widget->composition() ? widget->composition()->id : "empty");
    }
    // The running application holds what is stored: the library, the overlay's composition
    // and the active set; the set cards are the stored sets, the active one marked.
    void expectTheAppFollowsTheStore() const
    {
        EXPECT_EQ(tfttest::ids(coordinator->library()), tfttest::ids(store->loadComps()));
        EXPECT_EQ(coordinator->activeCompId(), store->loadActiveCompId());
        EXPECT_EQ(coordinator->activeSetId(), store->loadActiveLocalSetId());
        const auto sets = store->loadSets();
        ASSERT_EQ(screen->cards().size(), static_cast<qsizetype>(sets.size()));
        for (qsizetype i = 0; i < screen->cards().size(); ++i) {
            const QVariantMap card = screen->cards()[i];
            EXPECT_EQ(card["isActive"].toBool(), coordinator->activeSetId() == card["id"].toString().toStdString())
                << card["id"].toString().toStdString();
        }
    }

    // Generated names in English, as on an English system.
    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::english, "en_US");
    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    std::unique_ptr<TftCompLibraryViewModel> screen;
    std::unique_ptr<OverlayTftCompWidgetModel> widget;
};

enum class SetList { absent, empty, oneActive, oneLeftInactive, damaged };
enum class Action { nothing, activeSetDeleted, anotherSetDeleted };

const char* name(SetList list)
{
    switch (list) {
    case SetList::absent: return "set list absent";
    case SetList::empty: return "set list empty";
    case SetList::oneActive: return "one set, active";
    case SetList::oneLeftInactive: return "one set, none active";
    case SetList::damaged: return "set list damaged";
    }
    return "";
}

const char* name(Action action)
{
    switch (action) {
    case Action::nothing: return "nothing done";
    case Action::activeSetDeleted: return "the active set deleted";
    case Action::anotherSetDeleted: return "another set deleted";
    }
    return "";
}

} // namespace

// The library at start-up: the set list {never stored, stored empty, one active set, one
// set with none active, damaged} × the flat library {empty, filled} × what the user does
// in the running application {nothing, deletes the active set, deletes another set} → the
// store, the page's loaded-set line and the overlay's widget after the first start and
// after the second (a third start changes nothing more). Where no set is active after the
// first start, "the active set deleted" makes the set "New", imports nothing into it but
// its one composition, loads it and deletes it, as the user did in a clean home; "another
// set deleted" makes the set "Other" and deletes it. A flat library from before sets
// becomes a set on the first start only; what the user deleted never comes back, and is
// not shown as loaded; a damaged set list is left as it is, with the flat library.
TEST_F(TftActiveSet, WhatTheUserDeletedStaysDeletedAtEveryStart)
{
    const std::string nothing = "sets=[] active=- summary=- flat= overlay=- line=- widget=empty";
    const std::string migrated = "sets=[My comps] active=My comps summary=My comps · 2 flat=L1,L2 overlay=L2 "
                                 "line=My comps · 2 comps widget=L2";
    const std::string season = "sets=[Season] active=Season summary=Season · 2 flat=S1,S2 overlay=S2 "
                               "line=Season · 2 comps widget=S2";
    const std::string seasonUnloaded = "sets=[Season] active=- summary=- flat= overlay=- line=- widget=empty";
    const std::string damagedWithFlat = "sets=damaged active=- summary=- flat=L1,L2 overlay=L2 line=- widget=L2";
    const std::string damagedEmpty = "sets=damaged active=- summary=- flat= overlay=- line=- widget=empty";
    const struct {
        SetList list;
        bool flatFilled;
        Action action;
        bool migratesAtFirstStart;
        std::string afterFirst;
        std::string afterSecond;
    } cases[] = {
        // Nothing stored: a new user.
        {SetList::absent, false, Action::nothing, false, "sets=- active=- summary=- flat= overlay=- line=- widget=empty",
         "sets=- active=- summary=- flat= overlay=- line=- widget=empty"},
        {SetList::absent, false, Action::activeSetDeleted, false,
         "sets=- active=- summary=- flat= overlay=- line=- widget=empty", nothing},
        {SetList::absent, false, Action::anotherSetDeleted, false,
         "sets=- active=- summary=- flat= overlay=- line=- widget=empty", nothing},
        // A flat library from before sets: one set, once.
        {SetList::absent, true, Action::nothing, true, migrated, migrated},
        {SetList::absent, true, Action::activeSetDeleted, true, migrated, nothing},
        {SetList::absent, true, Action::anotherSetDeleted, true, migrated, migrated},
        // Every set deleted.
        {SetList::empty, false, Action::nothing, false, nothing, nothing},
        {SetList::empty, false, Action::activeSetDeleted, false, nothing, nothing},
        {SetList::empty, false, Action::anotherSetDeleted, false, nothing, nothing},
        // ... by an earlier version, which kept the flat library and the overlay's composition.
        {SetList::empty, true, Action::nothing, false, nothing, nothing},
        {SetList::empty, true, Action::activeSetDeleted, false, nothing, nothing},
        {SetList::empty, true, Action::anotherSetDeleted, false, nothing, nothing},
        // One set loaded; its flat library emptied (a copy the store can do without) or filled.
        {SetList::oneActive, false, Action::nothing, false,
         "sets=[Season] active=Season summary=Season · 2 flat= overlay=- line=Season · 2 comps widget=empty",
         "sets=[Season] active=Season summary=Season · 2 flat= overlay=- line=Season · 2 comps widget=empty"},
        {SetList::oneActive, false, Action::activeSetDeleted, false,
         "sets=[Season] active=Season summary=Season · 2 flat= overlay=- line=Season · 2 comps widget=empty", nothing},
        {SetList::oneActive, false, Action::anotherSetDeleted, false,
         "sets=[Season] active=Season summary=Season · 2 flat= overlay=- line=Season · 2 comps widget=empty",
         "sets=[Season] active=Season summary=Season · 2 flat= overlay=- line=Season · 2 comps widget=empty"},
        {SetList::oneActive, true, Action::nothing, false, season, season},
        {SetList::oneActive, true, Action::activeSetDeleted, false, season, nothing},
        {SetList::oneActive, true, Action::anotherSetDeleted, false, season, season},
        // One set stored, the active one deleted by an earlier version: its id and summary
        // left, naming a set that is gone, with the flat library and the overlay's composition.
        {SetList::oneLeftInactive, false, Action::nothing, false, seasonUnloaded, seasonUnloaded},
        {SetList::oneLeftInactive, false, Action::activeSetDeleted, false, seasonUnloaded, seasonUnloaded},
        {SetList::oneLeftInactive, false, Action::anotherSetDeleted, false, seasonUnloaded, seasonUnloaded},
        {SetList::oneLeftInactive, true, Action::nothing, false, seasonUnloaded, seasonUnloaded},
        {SetList::oneLeftInactive, true, Action::activeSetDeleted, false, seasonUnloaded, seasonUnloaded},
        {SetList::oneLeftInactive, true, Action::anotherSetDeleted, false, seasonUnloaded, seasonUnloaded},
        // A set list that does not read: left as it is, the flat library with it. A set made
        // in it stores the list anew (its bytes kept aside); the flat library stays beside
        // those bytes, unless a load replaced it.
        {SetList::damaged, false, Action::nothing, false, damagedEmpty, damagedEmpty},
        {SetList::damaged, false, Action::activeSetDeleted, false, damagedEmpty, nothing},
        {SetList::damaged, false, Action::anotherSetDeleted, false, damagedEmpty, nothing},
        {SetList::damaged, true, Action::nothing, false, damagedWithFlat, damagedWithFlat},
        {SetList::damaged, true, Action::activeSetDeleted, false, damagedWithFlat, nothing},
        {SetList::damaged, true, Action::anotherSetDeleted, false, damagedWithFlat,
         "sets=[] active=- summary=- flat=L1,L2 overlay=L2 line=- widget=L2"},
    };
    const TftLocalSet seasonSet{"SEASON", "Season", {comp("S1"), comp("S2")}, std::nullopt, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.list)) + ", flat library " + (c.flatFilled ? "filled" : "empty") + ", "
                     + name(c.action));
        clearSettings();
        switch (c.list) {
        case SetList::absent:
            break;
        case SetList::empty:
            defaults.setData(TftCompStore::setsKey, "[]");
            break;
        case SetList::oneActive:
            store->upsertSet(seasonSet);
            store->saveActiveLocalSetId(seasonSet.id);
            store->saveActiveSetInfo(TftActiveSetInfo{seasonSet.id, seasonSet.name, 2});
            break;
        case SetList::oneLeftInactive:
            store->upsertSet(seasonSet);
            if (c.flatFilled) {
                store->saveActiveLocalSetId("GONE");
                store->saveActiveSetInfo(TftActiveSetInfo{"GONE", "Last season", 2});
            }
            break;
        case SetList::damaged:
            defaults.setData(TftCompStore::setsKey, "[{\"id\":");
            break;
        }
        if (c.flatFilled) {
            const auto flat = c.list == SetList::oneActive ? seasonSet.comps
                                                             : std::vector<TftCompSnapshot>{comp("L1"), comp("L2")};
            store->saveComps(flat);
            store->saveActiveCompId(flat[1].id);
        }

        {
            testsupport::LogCapture log;
            start();
            EXPECT_EQ(seen(), c.afterFirst) << "after the first start";
            EXPECT_EQ(log.countLinesContaining("Bibliothek in Set migriert: 2 Comps"), c.migratesAtFirstStart ? 1 : 0);
            expectTheAppFollowsTheStore();
        }

        switch (c.action) {
        case Action::nothing:
            break;
        case Action::activeSetDeleted: {
            if (!coordinator->activeSetId()) {
                screen->setNewSetName("New");
                screen->createSet();
                const std::string made = store->loadSets().front().id;
                coordinator->completeImport(comp("N1"), made);
                coordinator->setIsEditorPresented(false);
                load(made);
                ASSERT_EQ(coordinator->activeSetId(), made);
            }
            deleteSet(*coordinator->activeSetId());
            // At once, without a restart: nothing is loaded, for the page and the overlay.
            EXPECT_FALSE(coordinator->activeSetId());
            EXPECT_FALSE(coordinator->activeCompId());
            EXPECT_TRUE(coordinator->library().empty());
            EXPECT_EQ(widget->viewKind().toStdString(), "empty");
            EXPECT_EQ(screen->loadedSetSummary(), "");
            break;
        }
        case Action::anotherSetDeleted: {
            screen->setNewSetName("Other");
            screen->createSet();
            const std::string made = store->loadSets().front().id;
            ASSERT_NE(std::optional<std::string>(made), coordinator->activeSetId());
            const std::string loaded = seen().substr(seen().find(" active="));
            deleteSet(made);
            EXPECT_EQ(seen().substr(seen().find(" active=")), loaded) << "the loaded set stays as it was";
            break;
        }
        }
        expectTheAppFollowsTheStore();

        {
            testsupport::LogCapture log;
            start();
            EXPECT_EQ(seen(), c.afterSecond) << "after the second start";
            expectTheAppFollowsTheStore();
            start();
            EXPECT_EQ(seen(), c.afterSecond) << "after the third start";
            EXPECT_EQ(log.countLinesContaining("migriert"), 0);
        }
    }
}

// "Reload" of the loaded set, after the user chose "Zed Assassins" (not the set's first)
// for the overlay: the overlay's composition as stored, as the coordinator and the widget
// show it and as the set card marks it, after the load and after a restart. The set that
// is loaded already keeps the chosen composition while it holds it; a chosen composition
// it no longer holds (deleted, or a stored id of none of its compositions) gives way to
// its first; a set newly loaded starts on its first.
TEST_F(TftActiveSet, ReloadingTheLoadedSetKeepsTheOverlaysComposition)
{
    const TftLocalSet academy{"ACADEMY",
                              "Academy",
                              {comp("JINX", "Jinx Academy"), comp("ZED", "Zed Assassins"), comp("KAI", "Kai'Sa Carry")},
                              std::nullopt,
                              false};
    const TftLocalSet other{"OTHER", "Other", {comp("O1"), comp("O2")}, std::nullopt, false};
    const struct {
        const char* name;
        std::function<void()> before; // after the choice, before the load
        std::string loaded;
        std::string overlay;
        std::vector<std::string> library;
    } cases[] = {
        {"the loaded set reloaded, the chosen composition in it", [] {}, "ACADEMY", "ZED", {"JINX", "ZED", "KAI"}},
        {"the loaded set reloaded after the chosen composition was deleted",
         [&] { coordinator->deleteComp("ZED"); }, "ACADEMY", "JINX", {"JINX", "KAI"}},
        {"the loaded set reloaded while the overlay names a composition it does not hold",
         [&] {
             store->saveActiveCompId("GONE");
             start();
         },
         "ACADEMY", "JINX", {"JINX", "ZED", "KAI"}},
        {"another set loaded", [] {}, "OTHER", "O1", {"O1", "O2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        store->upsertSet(other);
        store->upsertSet(academy);
        start();
        load("ACADEMY");
        ASSERT_EQ(coordinator->activeCompId(), "JINX"); // a set newly loaded starts on its first
        screen->activateComp("ACADEMY", "ZED");
        ASSERT_EQ(store->loadActiveCompId(), "ZED");
        c.before();
        load(c.loaded);
        ASSERT_EQ(coordinator->activeSetId(), c.loaded);
        for (const char* when : {"after the load", "after a restart"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(store->loadActiveCompId(), c.overlay);
            EXPECT_EQ(coordinator->activeCompId(), c.overlay);
            EXPECT_EQ(tfttest::ids(coordinator->library()), c.library);
            ASSERT_TRUE(widget->composition());
            EXPECT_EQ(widget->composition()->id, c.overlay);
            QStringList marked;
            for (const QVariantMap& card : screen->cards())
                for (const QVariant& row : card["rows"].toList())
                    if (row.toMap()["isActive"].toBool())
                        marked.append(row.toMap()["id"].toString());
            EXPECT_EQ(marked, QStringList{QString::fromStdString(c.overlay)});
            start();
        }
    }
}

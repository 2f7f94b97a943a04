// The library screen while the game runs: the hub's game flag blocks the cards' imports
// and loads, yet the screen still asks; confirming passes the flag on, and the refusal
// shows as the failed status in the app's language.

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftCompLibraryViewModel.h"
#include "tests/app/hub/HubTestFixture.h"

using namespace lumarok;
using namespace std::chrono_literals;

namespace {
using TftLibraryInGame = hubtest::HubTest;
} // namespace

TEST_F(TftLibraryInGame, TheScreenAsksAndTheRefusalShowsAsFailedStatus)
{
    TftCompStore store;
    TftLocalSet set;
    set.id = "S";
    set.name = "Reroll";
    TftCompSnapshot comp{"A", std::nullopt, "Comp A", "14.1", std::nullopt, {}, {}, {}, "", false};
    set.comps = {comp};
    store.upsertSet(set);
    const auto coordinator = TftCompImportCoordinator::makeDefault();

    scriptLeague("InProgress", 1100, "RANKED_TFT");
    scriptLiveClient(false);
    applications->setGameRunning(true);
    auto& h = build();
    h.start();
    advance(1s);
    ASSERT_TRUE(h.isInGameProcessRunning());

    TftCompLibraryViewModel screen(
        [] { return std::make_unique<TftSetBuilderCoordinator>(TftSetBuilderCoordinator::Collaborators{}); });
    screen.setCoordinatorObject(coordinator.get());
    screen.setHubObject(&h);
    EXPECT_TRUE(screen.isImportBlocked());
    ASSERT_EQ(screen.cards().size(), 1);
    const QVariantMap card = screen.cards()[0];
    EXPECT_TRUE(card["isImportBlocked"].toBool());
    EXPECT_FALSE(card["loadEnabled"].toBool());

    // The screen still asks; the coordinator refuses.
    screen.requestActivation("S");
    ASSERT_TRUE(screen.hasPendingActivation());
    screen.confirmActivation();
    EXPECT_FALSE(coordinator->activeSetId());
    EXPECT_EQ(coordinator->importState(), LumarokAsyncUIState::failed("tft.import.error.in_game"));
    EXPECT_EQ(screen.importStatusKind(), "failed");
    EXPECT_EQ(screen.importStatusText(), AppStringCatalog::localized("tft.import.error.in_game", "en"));
    EXPECT_NE(screen.importStatusText(), "tft.import.error.in_game");
    h.stop();
    store.saveSets({});
}

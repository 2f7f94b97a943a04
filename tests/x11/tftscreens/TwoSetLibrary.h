#pragma once

// The TFT library two sets make, as the TFT scenes of the shell start from it: "Spät"
// (compositions D and E), the loaded one with D active, and "Früh" (A, B, C); the item
// documents served by the world's mirror, the import coordinator started over the League
// client's team planner, and the set builder the library's "Neues Set" makes.

#include <memory>
#include <string>
#include <vector>

#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftScreenServices.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/app/tftscreens/TftScreensTestSupport.h"

namespace tftscreenstest {

// Stores the two sets and starts the coordinator, the caller's to keep. Composition D
// holds `unitsOfD`.
inline std::unique_ptr<lumarok::TftCompImportCoordinator> startTwoSetLibrary(
    tfttest::SyncWorld& sync, tfttest::PlannerWorld& planner, tfttest::LibraryCatalogs& catalogs,
    const std::vector<std::string>& unitsOfD = {"TFT13_Vi"})
{
    lumarok::tftscreens::registerTypes();
    for (const char* language : {"default", "de_de"})
        planner.mirror.serve(std::string("/latest/plugins/rcp-be-lol-game-data/global/") + language + "/v1/tftitems.json",
                             itemDocument());
    sync.storeActiveSet({"T", "Spät", {tfttest::compWith("D", unitsOfD), tfttest::compWith("E", {"TFT13_Jinx"})},
                         std::nullopt, false},
                        {{"S", "Früh",
                          {tfttest::compWith("A", {"TFT13_Vi"}), tfttest::compWith("B", {"TFT13_Jinx"}),
                           tfttest::compWith("C", {"TFT13_Ekko"})},
                          std::nullopt, false}});
    sync.store->saveActiveCompId(std::string("D"));
    // Loaded before: its line stands above the sets from the start.
    sync.store->saveActiveSetInfo(lumarok::TftActiveSetInfo{"T", "Spät", 2});
    auto coordinator = std::make_unique<lumarok::TftCompImportCoordinator>(lumarok::TftCompImportCoordinator::Collaborators{
        sync.access(true), sync.itemCatalog, &catalogs.tftItems, &catalogs.champions, planner.bridge});
    coordinator->startUp();
    return coordinator;
}

// Hands the screens the library's coordinator and the set builder over the same world.
inline void serveTwoSetLibrary(lumarok::TftScreenServices& services, tfttest::SyncWorld& sync,
                               lumarok::TftCompImportCoordinator* coordinator)
{
    services.tftCompCoordinator = coordinator;
    services.makeTftSetBuilder = [&sync] {
        return std::make_unique<lumarok::TftSetBuilderCoordinator>(
            lumarok::TftSetBuilderCoordinator::Collaborators{sync.access(true), std::string("https://lumarok.test/")});
    };
}

} // namespace tftscreenstest

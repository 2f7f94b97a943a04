/*
 * Writes nine builds into a store on disk as it is constructed, then hands out view-model
 * collaborators that read that same store. Keep the struct alive as long as a view model uses
 * them: the SDK goes out as a raw pointer, and the item-set path lies in its folder.
 */
#pragma once

// A build library of three champions' builds for the shell's My Builds page, longer than
// the page: the store in a folder of its own, the client not running.

#include <cstdint>
#include <memory>
#include <string>

#include "app/builds/LeagueBuildStore.h"
#include "app/builds/MyBuildsViewModel.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/TemporaryFolder.h"

namespace shelltest {

struct FilledBuildLibrary {
    // Declared before the store, whose initializer reads this path; being first, it is also
    // destroyed last.
    testsupport::TemporaryFolder folder;
    testsupport::FakeRiotGameSDK sdk;
    std::shared_ptr<lumarok::LeagueBuildStore> store =
        std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(folder.path().string()));
    buildtests::CountingStamp stamp;

    FilledBuildLibrary()
    {
        const struct {
            std::int64_t championId;
            const char* champion;
            int builds;
        } champions[] = {{103, "Ahri", 4}, {1, "Annie", 3}, {62, "Wukong", 2}};
        // Runs on across champions, so ids stay unique: Ahri gets build-0 to build-3, Annie
        // build-4 to build-6, Wukong build-7 and build-8. The flag from i == 0 is true for
        // build-0, build-4 and build-7.
        int n = 0;
        for (const auto& champion : champions) {
            for (int i = 0; i < champion.builds; ++i, ++n) {
                auto build = buildtests::build("build-" + std::to_string(n), champion.championId, 100 + n, i == 0);
                build.championName = champion.champion;
                build.name = std::string(champion.champion) + " " + std::to_string(i + 1);
                // A failed write fails the test but does not stop the filling.
                EXPECT_EQ(store->upsert(build), lumarok::LeagueBuildWriteResult::written);
            }
        }
    }
    // Each call makes a new write queue, session store and preferences over the shared store. The
    // runner is borrowed and must outlive the result.
    lumarok::MyBuildsViewModel::Collaborators collaborators(lumarok::BackgroundRunner& runner)
    {
        lumarok::MyBuildsViewModel::Collaborators parts;
        parts.buildStore = store;
        parts.writeQueue = std::make_shared<lumarok::LeagueClientWriteQueue>(runner);
        parts.sessionStore = std::make_shared<hubtest::FakeSessionStore>();
        parts.preferencesStore = std::make_shared<testsupport::MemoryPreferences>();
        parts.sdk = &sdk;
        auto files = vedaziv::LCUItemSetFiles::of({});
        files.fixedFiles = {folder.path() / "ItemSets.json"};
        parts.itemSetFiles = files;
        parts.stamp = stamp.stamp();
        parts.runner = &runner;
        return parts;
    }
};

} // namespace shelltest

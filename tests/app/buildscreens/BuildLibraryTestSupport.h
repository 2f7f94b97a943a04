#pragma once

// The build screens over the champion-select world (tests/app/builds): the window's
// MyBuildsViewModel on the temporary build store, the scripted facade and "ItemSets.json"
// in the same folder, with a session store and preferences in memory, a backend address
// but no sync service, and the catalog loaded (Ahri 103, Wukong 62) when the test asks for it.

#include <filesystem>
#include <memory>
#include <string>

#include "app/builds/MyBuildsViewModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "tests/app/builds/ChampSelectTestSupport.h"

namespace buildscreentests {

class BuildScreensTest : public buildtests::ChampSelectTest {
protected:
    BuildScreensTest() { folder.write(lumarok::LeagueBuildStore::fileName, "[]"); }
    ~BuildScreensTest() override
    {
        viewModel.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    lumarok::MyBuildsViewModel& makeViewModel()
    {
        auto collaborators = buildsCollaborators(sessionStore, stamp.stamp());
        collaborators.repository =
            std::make_shared<const lumarok::LumarokBuildSyncRepository>(sessionStore, nullptr, "https://lumarok.test");
        viewModel = std::make_unique<lumarok::MyBuildsViewModel>(std::move(collaborators));
        return *viewModel;
    }
    void loadCatalog()
    {
        catalog->load();
        settle();
    }
    // From now on every write of the build file fails: a folder takes its place.
    void breakBuildFile()
    {
        const auto file = folder.path() / lumarok::LeagueBuildStore::fileName;
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
    }
    lumarok::LeagueChampionBuild named(std::string id, std::int64_t championId, std::string championName,
                                       std::string name, double createdAt, bool active = false)
    {
        auto value = buildtests::build(std::move(id), championId, createdAt, active);
        value.championName = std::move(championName);
        value.name = std::move(name);
        value.itemSet.title = value.name;
        return value;
    }

    std::shared_ptr<hubtest::FakeSessionStore> sessionStore = std::make_shared<hubtest::FakeSessionStore>();
    buildtests::CountingStamp stamp;
    std::unique_ptr<lumarok::MyBuildsViewModel> viewModel;
};

} // namespace buildscreentests

/*
 * Gives the champion-select tests a fixture that holds the coordinator's surroundings and can be
 * changed while a test runs. A test sets up builds, preferences and the client's answer, calls
 * build() and drives polls through virtual time. The facade's scripts then record what would have
 * been written to the client in two vectors, guarded by a mutex because the scripts may run on the
 * runner's threads. Teardown relies on a fixed order: coordinator, runner, then pending events.
 */
#pragma once

// The champion-select coordinator over the scripted facade, in virtual time: a catalog
// that knows Ahri (103) and Wukong (62, key MonkeyKing), a build store in a temporary
// folder, preferences in memory, the write queue and the manual scheduler.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Riot/RiotError.h"
#include "app/builds/ChampSelectImportCoordinator.h"
#include "app/builds/MyBuildsViewModel.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace buildtests {

// The value is public so that a test can change a preference in place; the next load() returns it
// without a save().
class MemoryPreferences final : public lumarok::AppPreferencesStoreProtocol {
public:
    lumarok::AppPreferences value;
    lumarok::AppPreferences load() const override { return value; }
    void save(const lumarok::AppPreferences& preferences) override { value = preferences; }
};

// The parameters run from cell to summoner id, while the returned aggregate starts with the
// summoner id and ends with the cell.
inline vedaziv::ChampSelectPlayer player(std::optional<std::int64_t> cell, std::optional<std::int64_t> championId,
                                         std::optional<std::string> position,
                                         std::optional<std::string> summonerId = std::nullopt)
{
    return {std::move(summonerId), championId, std::move(position), cell};
}

// The local player in cell 1 with the champion and position; an ally in cell 2.
inline vedaziv::ChampSelectSession pickSession(std::int64_t championId, std::string position)
{
    vedaziv::ChampSelectSession session;
    session.localPlayerCellId = 1;
    // The ally stands first in the list, so code that took the first player instead of matching
    // the cell would report champion 266.
    session.myTeam = std::vector{player(2, 266, "TOP", "7"), player(1, championId, std::move(position), "42")};
    return session;
}

class ChampSelectTest : public hubtest::VirtualTimeTest {
protected:
    ChampSelectTest() : VirtualTimeTest(4)
    {
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
            vedaziv::RiotDataDragonSnapshot snapshot;
            snapshot.version = "14.1.1";
            snapshot.championIndex.keysByID = {{103, "Ahri"}, {62, "MonkeyKing"}};
            // Wukong's key and display name differ on purpose: a pick carries the key,
            // "MonkeyKing", and the tests would notice if the name were used.
            snapshot.championIndex.namesByID = {{103, "Ahri"}, {62, "Wukong"}};
            return snapshot;
        });
        // Until a test calls answer(), a poll finds no League client.
        noClient();
        sdk.setScript(sdk.cooldowns, std::function<std::optional<std::vector<double>>(const std::string&)>(
                                         [](const std::string& key) -> std::optional<std::vector<double>> {
                                             if (key == "Ahri")
                                                 return std::vector<double>{130, 105, 80};
                                             // Champions other than Ahri have no cooldowns, which
                                             // is a valid answer and not an error.
                                             return std::nullopt;
                                         }));
        sdk.setScript(sdk.itemSetWrite,
                      std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                          [this](const std::vector<vedaziv::ItemSet>& sets, std::optional<std::int64_t> championId) {
                              std::lock_guard lock(writesMutex);
                              itemSetWrites.emplace_back(sets, championId);
                          }));
        sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>([this](const vedaziv::RunePage& page) {
                          std::lock_guard lock(writesMutex);
                          runePageWrites.push_back(page);
                      }));
    }
    ~ChampSelectTest() override
    {
        // The coordinator goes first so that it starts no more work. The scripts write into
        // members of this fixture, so the runner has to finish before those are destroyed, and the
        // events it posted are delivered last. Left to the default order, the mutex and the
        // vectors would go before the coordinator, since they are declared after it.
        coordinator.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // Replaces any earlier coordinator, so a reference from a previous call is dangling
    // afterwards. The new one is constructed before the old one is destroyed.
    lumarok::ChampSelectImportCoordinator& build()
    {
        lumarok::ChampSelectImportCoordinator::Collaborators c;
        c.sdk = &sdk;
        c.assets = catalog;
        // The id is read when the coordinator asks for it, so a test may change the member after
        // build().
        c.summonerIdProvider = [this] { return summonerId; };
        c.buildStore = store;
        c.preferencesStore = preferences;
        c.writeQueue = queue;
        c.scheduler = &scheduler;
        c.runner = &runner;
        coordinator = std::make_unique<lumarok::ChampSelectImportCoordinator>(std::move(c));
        return *coordinator;
    }

    // The build library's view model over this world: its store, queue, catalog,
    // preferences, facade and runner, "ItemSets.json" in the folder; no sync service.
    lumarok::MyBuildsViewModel::Collaborators buildsCollaborators(
        std::shared_ptr<lumarok::LumarokSessionStoreProtocol> sessionStore, lumarok::NewBuildStamp stamp)
    {
        lumarok::MyBuildsViewModel::Collaborators c;
        c.buildStore = store;
        c.writeQueue = queue;
        c.catalog = catalog;
        c.sessionStore = std::move(sessionStore);
        c.preferencesStore = preferences;
        c.sdk = &sdk;
        auto files = vedaziv::LCUItemSetFiles::of({});
        files.fixedFiles = {folder.path() / "ItemSets.json"};
        c.itemSetFiles = files;
        c.stamp = std::move(stamp);
        c.runner = &runner;
        return c;
    }

    void answer(vedaziv::ChampSelectSession session)
    {
        // The session is captured by value and returned for each later poll until answer() or
        // noClient() replaces the script.
        sdk.set<vedaziv::ChampSelectSession>(sdk.champSelectSession, [session] { return session; });
    }
    void noClient()
    {
        sdk.set<vedaziv::ChampSelectSession>(sdk.champSelectSession, []() -> vedaziv::ChampSelectSession {
            throw vedaziv::RiotError::lcuNotRunning();
        });
    }
    void storeBuild(const lumarok::LeagueChampionBuild& build)
    {
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs
        // on.
        ASSERT_EQ(store->upsert(build), lumarok::LeagueBuildWriteResult::written);
    }
    void expectNothingPublished(const lumarok::ChampSelectImportCoordinator& coordinator);
    std::size_t writeCount()
    {
        // The lock keeps the count consistent while a write may still be recorded on another
        // thread.
        std::lock_guard lock(writesMutex);
        return itemSetWrites.size() + runePageWrites.size();
    }

    testsupport::FakeRiotGameSDK sdk;
    testsupport::TemporaryFolder folder;
    // The loader goes through the facade and the runner, so both have to outlive the catalog; the
    // facade is declared above it for that reason.
    std::shared_ptr<lumarok::LeagueItemPriceCatalog> catalog = std::make_shared<lumarok::LeagueItemPriceCatalog>(
        [this](const vedaziv::CancelToken& cancel) { return sdk.loadDataDragonSnapshot(cancel); }, runner);
    std::shared_ptr<lumarok::LeagueBuildStore> store =
        std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(folder.path().string()));
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<lumarok::LeagueClientWriteQueue> queue = std::make_shared<lumarok::LeagueClientWriteQueue>(runner);
    std::optional<std::string> summonerId;
    std::unique_ptr<lumarok::ChampSelectImportCoordinator> coordinator;

    std::mutex writesMutex;
    // The second value is the champion a write was limited to; it is empty for the automatic
    // application, which writes the sets of several builds at once.
    std::vector<std::pair<std::vector<vedaziv::ItemSet>, std::optional<std::int64_t>>> itemSetWrites;
    std::vector<vedaziv::RunePage> runePageWrites;
};

} // namespace buildtests

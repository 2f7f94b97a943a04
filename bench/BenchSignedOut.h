#pragma once

// The build library's view model of a user who is not signed in and syncs nothing, for
// benchmarks: nothing they measure waits on the keychain or the backend.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/builds/LeagueBuildStore.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/core/AppPreferences.h"
#include "app/sync/LumarokSessionKeychainStore.h"

namespace benchsupport {

class NoSession final : public lumarok::LumarokSessionStoreProtocol {
public:
    bool hasToken() const override { return false; }
    std::optional<std::string> read() const override { return std::nullopt; }
    void save(const std::string&) override {}
    void deleteToken() override {}
};

class SyncOff final : public lumarok::AppPreferencesStoreProtocol {
public:
    lumarok::AppPreferences load() const override
    {
        lumarok::AppPreferences preferences;
        preferences.backendSyncEnabled = false;
        return preferences;
    }
    void save(const lumarok::AppPreferences&) override {}
};

// The view model's collaborators: the library in `folder` (its item sets there too), the
// client writes and every blocking call on `runner`, the game data of `sdk`.
inline lumarok::MyBuildsViewModel::Collaborators signedOutLibrary(const std::filesystem::path& folder,
                                                                  lumarok::BackgroundRunner& runner,
                                                                  const vedaziv::RiotGameSDKProtocol& sdk)
{
    lumarok::MyBuildsViewModel::Collaborators c;
    c.buildStore = std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(folder.string()));
    c.writeQueue = std::make_shared<lumarok::LeagueClientWriteQueue>(runner);
    c.sessionStore = std::make_shared<NoSession>();
    c.preferencesStore = std::make_shared<SyncOff>();
    c.sdk = &sdk;
    auto files = vedaziv::LCUItemSetFiles::of({});
    files.fixedFiles = {folder / "ItemSets.json"};
    c.itemSetFiles = files;
    c.runner = &runner;
    return c;
}

} // namespace benchsupport

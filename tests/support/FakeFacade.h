#pragma once

// The game-data facade over the test's fake servers: League client discovery, item-set
// files and caches all live below one temporary folder, and each fake given answers for
// its interface (the others stay at their defaults).
//
//   testsupport::FakeServers servers{&lcu, &live};
//   vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), servers)};
//   lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));

#include <filesystem>

#include "VedaZiv/Riot/RiotGameSDK.h"

namespace testsupport {

class FakeLeagueClient;
class FakeLiveClient;
class FakeBackend;
class StaticFileServer;

struct FakeServers {
    const FakeLeagueClient* leagueClient = nullptr;
    const FakeLiveClient* liveClient = nullptr;
    // Also the web session of the static-data server, whose certificate comes from the same
    // test authority.
    const FakeBackend* backend = nullptr;
    const StaticFileServer* staticData = nullptr;
};

// The League client discovery below `folder`: home "home", applications "Applications",
// the compatibility prefix "home/.wine" (the League installation, where a test makes it:
// fakeInstallFolder), an empty process list.
vedaziv::LCUDiscoveryEnvironment fakeDiscovery(const std::filesystem::path& folder);
// Where that discovery finds the League client's lockfile.
std::filesystem::path fakeLockfilePath(const std::filesystem::path& folder);
// The League installation that discovery finds once the folder exists.
std::filesystem::path fakeInstallFolder(const std::filesystem::path& folder);
vedaziv::RiotGameSDK::Configuration facadeConfiguration(const std::filesystem::path& folder, const FakeServers& servers);
// The hub's own League client connection, with the same discovery and session as the facade.
vedaziv::LCUConnectionOutcome connectToFake(const std::filesystem::path& folder, const FakeLeagueClient& leagueClient,
                                            const vedaziv::CancelToken& cancel);

} // namespace testsupport

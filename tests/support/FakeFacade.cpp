/*
 * Builds the settings that point the game-data facade, or a League client connection of its own,
 * at the fake servers and at folders below one temporary folder. Both start from fakeDiscovery, so
 * a lockfile written at fakeLockfilePath serves either of them. The configuration takes over
 * sessions and base URLs rather than the fakes themselves, which therefore have to keep serving
 * while it is in use.
 */
#include "tests/support/FakeFacade.h"

#include "tests/support/FakeBackend.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/FakeProcessList.h"
#include "tests/support/StaticFileServer.h"

namespace testsupport {

vedaziv::LCUDiscoveryEnvironment fakeDiscovery(const std::filesystem::path& folder)
{
    vedaziv::LCUDiscoveryEnvironment environment;
    environment.homeFolder = folder / "home";
    environment.applicationsFolder = folder / "Applications";
    environment.compatibilityPrefixes = {folder / "home/.wine"};
    environment.processes = std::make_shared<FakeProcessList>();
    return environment;
}

std::filesystem::path fakeLockfilePath(const std::filesystem::path& folder)
{
    // Has to stay below the homeFolder that fakeDiscovery sets. Only the path is computed;
    // FakeLeagueClient::writeLockfile creates the folders.
    return folder / "home/Library/Application Support/Riot Games/League of Legends/lockfile";
}

std::filesystem::path fakeInstallFolder(const std::filesystem::path& folder)
{
    // Lies inside the compatibility prefix of fakeDiscovery, so the two must change together.
    return folder / "home/.wine/drive_c/Riot Games/League of Legends";
}

vedaziv::RiotGameSDK::Configuration facadeConfiguration(const std::filesystem::path& folder, const FakeServers& servers)
{
    vedaziv::RiotGameSDK::Configuration configuration;
    configuration.discovery = fakeDiscovery(folder);
    configuration.plannerCachesFolder = folder / "caches";
    configuration.plannerDataFolder = folder / "data";
    // Derived from the discovery settings, so discovery has to be filled in before this line.
    configuration.itemSetFiles = vedaziv::LCUItemSetFiles::of(configuration.discovery);
    configuration.cachesFolder = folder / "caches";
    if (servers.leagueClient)
        configuration.lcuSession = servers.leagueClient->session();
    if (servers.liveClient) {
        configuration.liveClientSession = servers.liveClient->makeTrustingSession();
        configuration.liveClientBaseURL = servers.liveClient->baseUrl();
    }
    if (servers.backend) {
        configuration.webSession = servers.backend->session();
        configuration.backendBaseURL = servers.backend->baseUrl();
    }
    if (servers.staticData) {
        // One static file server stands in for both sources, so its files must cover the paths of
        // both. No session is set here; webSession comes from the backend fake.
        configuration.dataDragonBaseURL = servers.staticData->baseUrl();
        configuration.merakiBaseURL = servers.staticData->baseUrl();
    }
    return configuration;
}

vedaziv::LCUConnectionOutcome connectToFake(const std::filesystem::path& folder, const FakeLeagueClient& leagueClient,
                                            const vedaziv::CancelToken& cancel)
{
    vedaziv::LCUConnectionOptions options;
    options.environment = fakeDiscovery(folder);
    options.session = leagueClient.session();
    options.cancel = cancel;
    return vedaziv::LCUConnectionService::connect(options);
}

} // namespace testsupport

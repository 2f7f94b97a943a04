#pragma once

// Finding the running League client: its lockfile and the arguments of its client
// interface process. Nothing is cached; every call looks again, so a restarted client
// with a new port and password is found by the next call. Each call lists the process
// table once.
//
// The client runs under a compatibility layer on this system. Its process is recognised
// by its executable path or its process name (which the layer sets to the program's file
// name), and only then are its arguments read; the client's "C:" paths are looked up in the layer's prefixes (the default prefix and the
// prefix the client process runs in), and the install folder named in the client's own
// arguments is searched too.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/LCUCredentials.h"
#include "VedaZiv/LeagueClient/ProcessList.h"

namespace vedaziv {

// Where discovery looks. system() describes this machine; tests point it at folders of
// their own and a process table of their own.
struct LCUDiscoveryEnvironment {
    std::filesystem::path homeFolder;
    std::filesystem::path applicationsFolder = "/Applications";
    // Prefixes of the compatibility layer whose C: drive holds the client's fixed folder.
    std::vector<std::filesystem::path> compatibilityPrefixes;
    std::shared_ptr<const ProcessList> processes;

    static LCUDiscoveryEnvironment system();
};

// A running client interface process.
struct LCUClientProcess {
    std::int32_t pid = 0;
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> compatibilityPrefix; // the process's own prefix
};

namespace LCULockfileParser {

// Parses lockfile text "name:pid:port:password:protocol" (the password may hold colons).
// Throws RiotError::invalidLockfile.
LCUCredentials parse(std::string_view text);
// Throws RiotError::lcuNotRunning when the file cannot be read, invalidLockfile when its
// text does not parse.
LCUCredentials parseFile(const std::filesystem::path& path);
// True when the lower-cased name contains "leagueclient" or is "league of legends".
bool isLeagueClientName(std::string_view name);

// Every credential of the known lockfile places, one per port, League-client names first.
std::vector<LCUCredentials> lockfileCandidates(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
// Those of lockfileCandidates written by the League client itself.
std::vector<LCUCredentials> leagueClientCandidates(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
// The lockfile candidates followed by process-argument candidates of further ports.
std::vector<LCUCredentials> allCandidates(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
// The first League-client lockfile candidate, else the first process-argument
// candidate; throws RiotError::lcuNotRunning when there is neither.
LCUCredentials discoverCredentials(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());

} // namespace LCULockfileParser

namespace LCUProcessArgs {

// Credentials from the "--app-port=" and "--remoting-auth-token=" arguments of running
// client interface processes, one per port, in process order.
std::vector<LCUCredentials> candidates(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
std::vector<std::int32_t> listProcessIds(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
std::optional<std::vector<std::string>> arguments(std::int32_t pid, const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
// The text after the prefix in the first argument that starts with it.
std::optional<std::string> argumentValue(std::string_view prefix, const std::vector<std::string>& arguments);
// The running client interface processes with their arguments.
std::vector<LCUClientProcess> clientProcesses(const LCUDiscoveryEnvironment& environment);

} // namespace LCUProcessArgs

namespace lcu {
// A client path ("C:/Riot Games/..." or "C:\Riot Games\...") inside a compatibility
// prefix; an absolute path of this system stays as it is; anything else gives none.
std::optional<std::filesystem::path> pathInPrefix(const std::filesystem::path& prefix, std::string_view clientPath);
// The League client's installations that exist, each once, in order of preference: the
// folders the running clients name with "--install-directory=", then the client's fixed
// folder "C:/Riot Games/League of Legends" in the default prefixes and in those of the
// running clients. The client keeps its configuration ("Config/") there.
std::vector<std::filesystem::path> installFolders(const LCUDiscoveryEnvironment& environment = LCUDiscoveryEnvironment::system());
} // namespace lcu

} // namespace vedaziv

/*
 * Finds League clients in two ways: from lockfiles in fixed folders, compatibility prefixes and
 * the install folders that running clients name, and from the port and token in the client
 * processes' own arguments. One scan of the process table feeds both, since its prefixes and
 * arguments steer the lockfile search and the arguments are then a source of credentials
 * themselves. Where both are merged, lockfile credentials come first and keep their port. A search
 * skips lockfiles it cannot read or parse, so finding nothing shows as an empty list, while parse,
 * parseFile and discoverCredentials report failure with a RiotError.
 */
#include "VedaZiv/LeagueClient/LCUDiscovery.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"

namespace vedaziv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kClientFolder = "C:/Riot Games/League of Legends";

// Collects lockfile credentials, one per port, skipping everything unreadable.
class LockfileCollector {
public:
    void add(const fs::path& path)
    {
        const auto text = files::readFile(path);
        if (!text)
            return;
        try {
            auto credentials = LCULockfileParser::parse(*text);
            // The first file to give a port keeps it, so the order of the add calls decides whose
            // password and process name survive a duplicate.
            if (ports_.insert(credentials.port).second)
                collected_.push_back(std::move(credentials));
        } catch (const RiotError&) {
        }
    }

    // Every file named "lockfile" below root, hidden items excluded.
    void walk(const fs::path& root)
    {
        std::error_code error;
        if (!fs::is_directory(root, error))
            return;
        // Directory links are not followed, as the option for that is not set, so a link back to a
        // parent cannot trap the walk. Errors land in the error code, and one while opening or
        // advancing ends the walk with what was found so far kept.
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
        for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!name.empty() && name.front() == '.') {
                // Skipping the entry is not enough: without this call the next increment would
                // still descend into the hidden folder.
                it.disable_recursion_pending();
                continue;
            }
            if (name == "lockfile")
                add(it->path());
        }
    }

    // Moves the list out while ports_ keeps its entries, so a later add would refuse those ports.
    // It belongs at the end of a collector's use.
    std::vector<LCUCredentials> take() { return std::move(collected_); }

private:
    std::vector<LCUCredentials> collected_;
    std::set<std::int64_t> ports_;
};

// Lower values sort first. "LeagueClientUx" and "League of Legends" give 0, "League Helper" gives
// 1 for containing "league", and "Riot Client" gives 2.
int priority(const LCUCredentials& credentials)
{
    if (LCULockfileParser::isLeagueClientName(credentials.processName))
        return 0;
    if (text::lowercased(credentials.processName).find("league") != std::string::npos)
        return 1;
    return 2;
}

bool containsPort(const std::vector<LCUCredentials>& list, std::int64_t port)
{
    return std::any_of(list.begin(), list.end(), [port](const LCUCredentials& c) { return c.port == port; });
}

// The prefixes whose C: drive may hold the client's fixed folder: the default ones, then
// those of the running clients, each once.
std::vector<fs::path> knownPrefixes(const LCUDiscoveryEnvironment& environment,
                                    const std::vector<LCUClientProcess>& processes)
{
    // Prefixes are compared as written, so "/p" and "/p/" both stay. The repeat falls away later,
    // by port in the collector or by folder in installFolders.
    std::vector<fs::path> prefixes = environment.compatibilityPrefixes;
    for (const auto& process : processes)
        if (process.compatibilityPrefix
            && std::find(prefixes.begin(), prefixes.end(), *process.compatibilityPrefix) == prefixes.end())
            prefixes.push_back(*process.compatibilityPrefix);
    return prefixes;
}

// The folders the running clients name with "--install-directory=", as paths of this
// system: a client path lies in the client's own prefix, or else in a default one.
std::vector<fs::path> namedInstallFolders(const LCUDiscoveryEnvironment& environment,
                                          const std::vector<LCUClientProcess>& processes)
{
    std::vector<fs::path> folders;
    for (const auto& process : processes) {
        const auto installFolder = LCUProcessArgs::argumentValue("--install-directory=", process.arguments);
        if (!installFolder || installFolder->empty())
            continue;
        // A leading "/" marks a path of this system already, so no prefix is applied to it.
        if (installFolder->front() == '/') {
            folders.emplace_back(*installFolder);
            continue;
        }
        // A client without a prefix of its own yields one folder for each default prefix, and
        // whether the folder exists is left to the callers. The conditional produces a temporary
        // vector, which the reference keeps alive through the loop.
        const auto& folderPrefixes = process.compatibilityPrefix ? std::vector<fs::path>{*process.compatibilityPrefix}
                                                                 : environment.compatibilityPrefixes;
        for (const auto& prefix : folderPrefixes)
            if (const auto folder = lcu::pathInPrefix(prefix, *installFolder))
                folders.push_back(*folder);
    }
    return folders;
}

// Told by what the table shows of the process without its arguments, so that a scan
// reads the arguments of the client's own processes only.
bool isClientInterfaceProcess(const ProcessList& processes, std::int32_t pid)
{
    const auto matches = [](std::string_view text) {
        return text::lowercased(text).find("leagueclientux") != std::string::npos;
    };
    if (const auto path = processes.executablePath(pid); path && matches(*path))
        return true;
    // Under the compatibility layer the executable is the layer's loader; the process
    // name ("LeagueClientUx.exe", cut to "LeagueClientUx." by the system) tells the client
    // apart.
    const auto name = processes.processName(pid);
    return name && matches(*name);
}

// Every lockfile place, with the client processes of this discovery's one scan.
std::vector<LCUCredentials> lockfileCandidatesOf(const LCUDiscoveryEnvironment& environment,
                                                 const std::vector<LCUClientProcess>& processes)
{
    // For a port found twice the earlier place wins, so the fixed places go first, then the
    // prefixes and the named folders. The recursive walks come last and add lockfiles lying
    // elsewhere below their two folders.
    LockfileCollector collector;
    const fs::path& home = environment.homeFolder;
    const fs::path appSupport = home / "Library/Application Support";

    collector.add(environment.applicationsFolder / "League of Legends.app/Contents/LoL/lockfile");
    // With an empty home these paths would become relative and be looked up from the working
    // directory.
    if (!home.empty()) {
        collector.add(appSupport / "Riot Games/League of Legends/lockfile");
        collector.add(appSupport / "League of Legends/lockfile");
        collector.add(appSupport / "Riot Games/Riot Client/Config/lockfile");
    }

    // The client's fixed folder on its C: drive, in the default prefixes and in the
    // prefixes of running clients; then the install folders the clients name.
    for (const auto& prefix : knownPrefixes(environment, processes))
        if (const auto folder = lcu::pathInPrefix(prefix, kClientFolder))
            collector.add(*folder / "lockfile");
    for (const auto& folder : namedInstallFolders(environment, processes))
        collector.add(folder / "lockfile");

    if (!home.empty()) {
        collector.walk(appSupport / "Riot Games");
        collector.walk(appSupport / "League of Legends");
    }

    auto collected = collector.take();
    // The sort must be stable so that candidates of equal priority stay in the order their places
    // were searched. A connection attempt tries them in exactly this order.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const LCUCredentials& a, const LCUCredentials& b) { return priority(a) < priority(b); });
    return collected;
}

std::vector<LCUCredentials> leagueClientCandidatesOf(std::vector<LCUCredentials> lockfileCandidates)
{
    // Erasing keeps the order of the rest, so the front is still the client found first.
    std::erase_if(lockfileCandidates,
                  [](const LCUCredentials& c) { return !LCULockfileParser::isLeagueClientName(c.processName); });
    return lockfileCandidates;
}

// The credentials in the arguments of the client processes of this discovery's scan.
std::vector<LCUCredentials> argumentCandidatesOf(const std::vector<LCUClientProcess>& processes)
{
    std::vector<LCUCredentials> found;
    for (const auto& process : processes) {
        const auto portText = LCUProcessArgs::argumentValue("--app-port=", process.arguments);
        const auto port = portText ? lcu::parsePort(*portText) : std::nullopt;
        if (!port)
            continue;
        const auto token = LCUProcessArgs::argumentValue("--remoting-auth-token=", process.arguments);
        // When several processes carry the same port, the first one with a usable token counts. A
        // process with an empty token does not claim the port, so a later one still can.
        if (!token || token->empty() || containsPort(found, *port))
            continue;
        // The fixed name makes these candidates pass isLeagueClientName, like those from a
        // client's lockfile. The token becomes the password, which is why the log line below names
        // the port alone.
        found.push_back({*port, *token, "LeagueClient"});
        log::logger("quillmore.VedaZiv", "LCUProcessArgs")->debug("LCU über Prozess-Argumente gefunden (Port {})", *port);
    }
    return found;
}

} // namespace

LCUDiscoveryEnvironment LCUDiscoveryEnvironment::system()
{
    LCUDiscoveryEnvironment environment;
    if (const char* home = std::getenv("HOME"); home && *home)
        environment.homeFolder = home;
    // The prefix set in the environment goes in ahead of the default one, so its lockfiles are
    // read first and win on a shared port.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix)
        environment.compatibilityPrefixes.emplace_back(prefix);
    if (!environment.homeFolder.empty())
        environment.compatibilityPrefixes.push_back(environment.homeFolder / ".wine");
    environment.processes = ProcessList::system();
    return environment;
}

namespace lcu {

// Maps a client path into a prefix. With the prefix "/p", "C:\Riot Games" becomes "/p/drive_c/Riot
// Games" and "D:\Games" becomes "/p/dosdevices/d:/Games". A path starting with "/" is returned
// unchanged, and text without a drive letter and colon gives none.
std::optional<fs::path> pathInPrefix(const fs::path& prefix, std::string_view clientPath)
{
    if (!clientPath.empty() && clientPath.front() == '/')
        return fs::path(clientPath);
    // The cast to unsigned char is needed because std::isalpha is undefined for negative char
    // values, which bytes beyond ASCII can have.
    if (clientPath.size() < 2 || clientPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(clientPath[0])))
        return std::nullopt;
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(clientPath[0])));
    std::string rest(clientPath.substr(2));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    // Joining a path with an absolute one discards the left side, so a slash left at the front
    // would lose the drive root.
    while (!rest.empty() && rest.front() == '/')
        rest.erase(rest.begin());
    const fs::path driveRoot = drive == 'c' ? prefix / "drive_c" : prefix / "dosdevices" / (std::string(1, drive) + ":");
    return rest.empty() ? driveRoot : driveRoot / rest;
}

// Folders named by running clients come before the fixed ones. Only existing directories are
// returned, each once, in that order.
std::vector<fs::path> installFolders(const LCUDiscoveryEnvironment& environment)
{
    const auto processes = LCUProcessArgs::clientProcesses(environment);
    std::vector<fs::path> candidates = namedInstallFolders(environment, processes);
    for (const auto& prefix : knownPrefixes(environment, processes))
        if (auto folder = pathInPrefix(prefix, kClientFolder))
            candidates.push_back(std::move(*folder));

    std::vector<fs::path> folders;
    for (auto folder : candidates) {
        // Normalising works on the text alone and resolves no links. Together with dropping a
        // trailing separator it gives one folder one spelling, which the duplicate check below
        // relies on.
        folder = folder.lexically_normal();
        if (!folder.has_filename()) // "C:\Riot Games\League of Legends\"
            folder = folder.parent_path();
        std::error_code error;
        if (fs::is_directory(folder, error) && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

} // namespace lcu

namespace LCULockfileParser {

LCUCredentials parse(std::string_view input)
{
    const std::string trimmed = text::trimmed(input);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty fields are kept, so each field stays at its position: "a::b" gives three parts, the
    // middle one empty.
    while (true) {
        const std::size_t colon = trimmed.find(':', start);
        parts.push_back(trimmed.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    // Name, port and password are read by position and the last field is set aside, so fewer than
    // five parts cannot hold them all.
    if (parts.size() < 5)
        throw RiotError::invalidLockfile();
    const auto port = lcu::parsePort(parts[2]);
    if (!port)
        throw RiotError::invalidLockfile();
    // The password may contain colons itself, so everything between the port and the last field is
    // joined again. "LeagueClient:12:5000:a:b:https" has six parts, of which "a" and "b" become
    // the password "a:b".
    std::string password = parts[3];
    for (std::size_t i = 4; i + 1 < parts.size(); ++i)
        password += ":" + parts[i];
    if (password.empty())
        throw RiotError::invalidLockfile();
    return {*port, std::move(password), parts[0]};
}

// A file that cannot be read counts as a client that is not running, while one that reads but does
// not parse throws the invalid-lockfile error.
LCUCredentials parseFile(const fs::path& path)
{
    const auto text = files::readFile(path);
    if (!text)
        throw RiotError::lcuNotRunning();
    return parse(*text);
}

// "leagueclient" may stand anywhere in the name, whereas "league of legends" must be the whole of
// it. "League of Legends Helper" therefore does not count.
bool isLeagueClientName(std::string_view name)
{
    const std::string lower = text::lowercased(name);
    return lower.find("leagueclient") != std::string::npos || lower == "league of legends";
}

// Each operation of the discovery lists the process table once.

std::vector<LCUCredentials> lockfileCandidates(const LCUDiscoveryEnvironment& environment)
{
    return lockfileCandidatesOf(environment, LCUProcessArgs::clientProcesses(environment));
}

std::vector<LCUCredentials> leagueClientCandidates(const LCUDiscoveryEnvironment& environment)
{
    return leagueClientCandidatesOf(lockfileCandidates(environment));
}

std::vector<LCUCredentials> allCandidates(const LCUDiscoveryEnvironment& environment)
{
    // The lockfile list already puts League-client names first and holds each port once.
    const auto processes = LCUProcessArgs::clientProcesses(environment);
    auto merged = lockfileCandidatesOf(environment, processes);
    // On a shared port the lockfile's password stays and the argument's is dropped. Unlike
    // discoverCredentials, this list also keeps lockfiles whose process name is not the League
    // client's, towards its end.
    for (auto& candidate : argumentCandidatesOf(processes))
        if (!containsPort(merged, candidate.port))
            merged.push_back(std::move(candidate));
    return merged;
}

LCUCredentials discoverCredentials(const LCUDiscoveryEnvironment& environment)
{
    const auto processes = LCUProcessArgs::clientProcesses(environment);
    // Lockfiles under other process names are ignored here, and the arguments are consulted only
    // when no client's lockfile remains.
    if (auto clients = leagueClientCandidatesOf(lockfileCandidatesOf(environment, processes)); !clients.empty())
        return clients.front();
    if (auto fromArguments = argumentCandidatesOf(processes); !fromArguments.empty())
        return fromArguments.front();
    throw RiotError::lcuNotRunning();
}

} // namespace LCULockfileParser

namespace LCUProcessArgs {

std::vector<std::int32_t> listProcessIds(const LCUDiscoveryEnvironment& environment)
{
    if (!environment.processes)
        return {};
    auto ids = environment.processes->processIds();
    // Dropping ids below 1 here means clientProcesses never queries the process table with one.
    std::erase_if(ids, [](std::int32_t pid) { return pid < 1; });
    return ids;
}

std::optional<std::vector<std::string>> arguments(std::int32_t pid, const LCUDiscoveryEnvironment& environment)
{
    if (!environment.processes)
        return std::nullopt;
    return environment.processes->arguments(pid);
}

// The first match wins. An argument that ends right after the prefix gives an empty string, not
// none, so callers have to handle both.
std::optional<std::string> argumentValue(std::string_view prefix, const std::vector<std::string>& arguments)
{
    for (const auto& argument : arguments)
        if (argument.starts_with(prefix))
            return argument.substr(prefix.size());
    return std::nullopt;
}

std::vector<LCUClientProcess> clientProcesses(const LCUDiscoveryEnvironment& environment)
{
    std::vector<LCUClientProcess> found;
    if (!environment.processes)
        return found;
    const ProcessList& processes = *environment.processes;
    for (const std::int32_t pid : listProcessIds(environment)) {
        if (!isClientInterfaceProcess(processes, pid))
            continue;
        auto args = processes.arguments(pid);
        // Without arguments a process offers neither a port nor an install folder, so it is left
        // out.
        if (!args)
            continue;
        LCUClientProcess process{pid, std::move(*args), std::nullopt};
        // An absent or empty value leaves the prefix unset, and namedInstallFolders then falls
        // back to the default prefixes.
        if (auto prefix = processes.environmentValue(pid, "WINEPREFIX"); prefix && !prefix->empty())
            process.compatibilityPrefix = fs::path(*prefix);
        found.push_back(std::move(process));
    }
    return found;
}

// Draws on process arguments alone, so a client known only by its lockfile does not appear.
std::vector<LCUCredentials> candidates(const LCUDiscoveryEnvironment& environment)
{
    return argumentCandidatesOf(clientProcesses(environment));
}

} // namespace LCUProcessArgs

} // namespace vedaziv

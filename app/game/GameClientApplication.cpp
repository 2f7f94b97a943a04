/*
 * Decides whether a running application is the game client by comparing lower-cased paths and
 * names with fixed lists, then picks the first match from a process list. The native executable
 * and bundle are tested first, by last path component and then by path ending. The program
 * argument and the process name follow, and one hit is enough. An absent field simply skips its
 * tests.
 */
#include "app/game/GameClientApplication.h"

#include <array>
#include <string_view>

#include "VedaZiv/Support/Text.h"

namespace lumarok {

namespace {

// Both tables must stay in lower case, because the texts compared with them are lowered first and
// the comparison is exact.
constexpr std::array<std::string_view, 2> gamePathSuffixes{
    "lol/game/leagueoflegends.app/contents/macos/leagueoflegends",
    "lol/game/leagueoflegends.app",
};

// The game's executable names on the platforms the client ships for.
constexpr std::array<std::string_view, 4> gameExecutableNames{
    "leagueoflegends", "leagueoflegends.exe", "league of legends", "league of legends.exe"};

std::string lowered(const std::string& text)
{
    return vedaziv::text::lowercased(text);
}

// Trailing separators are dropped first, so "/apps/leagueoflegends.app/" yields
// "leagueoflegends.app" rather than an empty name. A path of separators alone, or an empty one,
// yields an empty view. The result points into the caller's text, which must outlive it.
std::string_view lastComponent(std::string_view path, std::string_view separators)
{
    const auto end = path.find_last_not_of(separators);
    if (end == std::string_view::npos)
        return {};
    path = path.substr(0, end + 1);
    const auto slash = path.find_last_of(separators);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool endsWithGameSuffix(std::string_view path)
{
    // The suffixes end without a slash, so a bundle path written with a trailing one would
    // otherwise not match.
    while (path.ends_with('/'))
        path.remove_suffix(1);
    for (const auto suffix : gamePathSuffixes)
        if (path.ends_with(suffix))
            return true;
    return false;
}

bool isGameExecutableName(std::string_view name)
{
    for (const auto candidate : gameExecutableNames)
        if (name == candidate)
            return true;
    return false;
}

} // namespace

bool isGameClientApplication(const RunningApplication& application)
{
    // The lowered copies are kept in locals because the helpers work on views into them.
    const auto executable = application.executablePath ? std::optional(lowered(*application.executablePath))
                                                       : std::nullopt;
    const auto bundle = application.bundlePath ? std::optional(lowered(*application.bundlePath)) : std::nullopt;

    if (executable && isGameExecutableName(lastComponent(*executable, "/")))
        return true;
    if (bundle && lastComponent(*bundle, "/") == "leagueoflegends.app")
        return true;
    if (executable && endsWithGameSuffix(*executable))
        return true;
    if (bundle && endsWithGameSuffix(*bundle))
        return true;

    // Under a compatibility layer: the program name as the game was started, and the
    // process name (which the system cuts to 15 bytes, as long as "leagueoflegends").
    if (!application.arguments.empty()) {
        std::string program = lowered(application.arguments.front());
        // Both separators count here: "C:\Games\League of Legends.exe" gives "league of
        // legends.exe", which is in the list.
        if (isGameExecutableName(lastComponent(program, "/\\")))
            return true;
        // The path suffixes are written with "/" only, so backslashes are rewritten before the
        // ending is tested.
        for (char& c : program)
            if (c == '\\')
                c = '/';
        if (endsWithGameSuffix(program))
            return true;
    }
    if (application.processName && isGameExecutableName(lowered(*application.processName)))
        return true;
    return false;
}

std::optional<std::int32_t> findRunningGameApplication(const RunningApplicationList& applications)
{
    // With several matching processes, the list's own order decides which id is returned.
    for (const auto& application : applications.runningApplications())
        if (isGameClientApplication(application))
            return application.processIdentifier;
    return std::nullopt;
}

} // namespace lumarok

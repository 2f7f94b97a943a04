/*
 * Holds the tables behind the log's modules, statuses and codes, and translates between enum
 * values, raw texts and logger categories. An enum value serves directly as the index of its table
 * row, so the order of the rows and the order of the enumerators must change together. Lookups by
 * text walk allCases() or the tables from the front and compare exactly, and the first match wins.
 * splitCodedMessage() builds on these lookups to recover a code from a message in the system log.
 */
#include "app/core/log/LumarokLogCode.h"

#include <algorithm>
#include <vector>

namespace lumarok {

namespace {

// The two category lists are kept apart because the same category name can occur in both, as
// "LiveClient" does, and the two kinds of logger are looked up separately.
struct ModuleRow {
    std::string_view raw;
    std::vector<std::string_view> appCategories;
    std::vector<std::string_view> libraryCategories;
};

// Indexed by LumarokLogModule::Value.
const std::array<ModuleRow, 18>& moduleRows()
{
    // Built on the first call and kept for the rest of the run, so views into it stay valid. A
    // missing row at the end would still compile and leave an empty one, so a new module needs its
    // row here as well as the new count.
    static const std::array<ModuleRow, 18> rows{{
        {"Module_App", {}, {}},
        {"Module_FileLog", {"FileLog"}, {}},
        {"Module_JungleVision", {"JungleVision", "MinimapCapture", "LeagueGameConfig"}, {}},
        {"Module_RiotGameData", {"RiotGameData"}, {}},
        {"Module_VedaZiv", {}, {}},
        {"Module_LiveClient", {"LiveClient"}, {"LiveClient"}},
        {"Module_LCU", {"LCU"}, {"LCUClient", "LCUProcessArgs", "LCURunePages", "LCUItemSets", "LCUTftTeamPlanner"}},
        {"Module_Overlay", {"OverlayCoordinator", "OverlayWindowManager", "GameWindowLocator"}, {}},
        {"Module_OverlayHotkey", {"OverlayHotkey"}, {}},
        {"Module_GameMonitor", {"GameProcessMonitor", "GameMonitor"}, {}},
        {"Module_ChampSelect", {"ChampSelect", "ChampSelectImport"}, {}},
        {"Module_Recording", {"GameRecording", "RecordingCoordinator", "RecordingHotkey"}, {}},
        {"Module_BuildSync",
         {"BuildSync", "BuildSyncRepository", "BuildAssetSyncTracker", "GameAssetSyncUploader", "LeagueBuildStore",
          "LeagueBuildApplier", "LumarokBuildSync", "TftBuildSync"},
         {}},
        {"Module_AppUpdate", {"AppUpdate", "AppUpdateInstall"}, {}},
        {"Module_MatchSummary", {"MatchSummaryStore"}, {}},
        {"Module_TFT",
         {"TftSetBuilder", "TftCompImport", "TftExternalImport", "TftTeamPlannerImport", "TftTeamPlannerCatalog",
          "TftCompJSONImporter", "TacticsToolsCatalog", "TftItemCatalog", "TftChampionIconCatalog"},
         {}},
        {"Module_ClientHealth", {"ClientHealth"}, {}},
        {"Module_Auth", {"LumarokAuth"}, {}},
    }};
    return rows;
}

// The row's module is what LumarokLogCode::module() returns; a record carries its own module,
// which the caller of the log passes separately.
struct CodeRow {
    std::string_view raw;
    std::string_view meaning;
    LumarokLogModule::Value module;
};

// Indexed by LumarokLogCode::Value.
constexpr std::array<CodeRow, 21> codeRows{{
    {"LMK-000", "Info", LumarokLogModule::app},
    {"FL-001", "Log gestartet", LumarokLogModule::fileLog},
    {"GM-001", "Ingame aktiv", LumarokLogModule::gameMonitor},
    {"GM-002", "Ingame inaktiv", LumarokLogModule::gameMonitor},
    {"JV-001", "Vision gestartet", LumarokLogModule::jungleVision},
    {"JV-002", "Vision gestoppt", LumarokLogModule::jungleVision},
    {"JV-003", "Minimap-Analyse aktiv", LumarokLogModule::jungleVision},
    {"JV-010", "Session inaktiv", LumarokLogModule::jungleVision},
    {"JV-011", "Alt-Tab", LumarokLogModule::jungleVision},
    {"JV-012", "Team unbekannt", LumarokLogModule::jungleVision},
    {"JV-101", "Bildschirmaufnahme fehlt", LumarokLogModule::jungleVision},
    {"JV-102", "Game-Prozess fehlt", LumarokLogModule::jungleVision},
    {"JV-103", "Game-Fenster fehlt", LumarokLogModule::jungleVision},
    {"JV-104", "Minimap-Capture fehlgeschlagen", LumarokLogModule::jungleVision},
    {"JV-105", "Bildschirmaufnahme ausstehend", LumarokLogModule::jungleVision},
    {"JV-201", "Camp gecleart", LumarokLogModule::jungleVision},
    {"LC-100", "Port 2999 nicht bereit", LumarokLogModule::liveClient},
    {"LC-002", "Jungle-Rolle erkannt", LumarokLogModule::liveClient},
    {"LC-300", "Live Client Fehler", LumarokLogModule::liveClient},
    {"LCU-300", "LCU getrennt", LumarokLogModule::lcu},
    {"CS-300", "Champ-Select Import fehlgeschlagen", LumarokLogModule::champSelect},
}};

constexpr std::array<std::string_view, 3> statusTexts{"INFO", "WARN", "ERROR"};

// Makes the list of all cases by casting 0, 1, 2 and so on to the enum, so the enumerators must be
// contiguous from zero and the count given by allCases() must match them.
template <class Enum, std::size_t... I>
std::array<Enum, sizeof...(I)> enumerate(std::index_sequence<I...>)
{
    return {Enum(static_cast<typename Enum::Value>(I))...};
}

// For " Team " the first kept character is at 1 and the last at 4, so 4 - 1 + 1 = 4 characters
// remain. The result is a view into the caller's text; text of only blanks gives an empty view.
std::string_view trimSpacesAndTabs(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// Modules

const std::array<LumarokLogModule, 18>& LumarokLogModule::allCases()
{
    static const auto all = enumerate<LumarokLogModule>(std::make_index_sequence<18>());
    return all;
}

std::optional<LumarokLogModule> LumarokLogModule::fromRawValue(std::string_view text)
{
    for (const auto module : allCases())
        if (module.rawValue() == text)
            return module;
    return std::nullopt;
}

std::string_view LumarokLogModule::rawValue() const
{
    return moduleRows()[value_].raw;
}

// The listed names are tried first, and the row index becomes the module: "GameMonitor" stands in
// row 9, which is gameMonitor. After that, a category such as "ClientHealth.Ping" is matched by
// its prefix alone, and an unknown one falls to app.
LumarokLogModule LumarokLogModule::forAppCategory(std::string_view category)
{
    const auto& rows = moduleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& listed = rows[i].appCategories;
        if (std::find(listed.begin(), listed.end(), category) != listed.end())
            return static_cast<Value>(i);
    }
    if (category.starts_with("ClientHealth."))
        return clientHealth;
    return app;
}

LumarokLogModule LumarokLogModule::forLibraryCategory(std::string_view category)
{
    const auto& rows = moduleRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& listed = rows[i].libraryCategories;
        if (std::find(listed.begin(), listed.end(), category) != listed.end())
            return static_cast<Value>(i);
    }
    // A library category without a row of its own is still attributed to the library, not to the
    // application.
    return vedaZiv;
}

// Statuses

std::optional<LumarokLogStatus> LumarokLogStatus::fromRawValue(std::string_view text)
{
    for (std::size_t i = 0; i < statusTexts.size(); ++i)
        if (statusTexts[i] == text)
            return LumarokLogStatus(static_cast<Value>(i));
    return std::nullopt;
}

std::string_view LumarokLogStatus::rawValue() const
{
    // Reads the table without a bounds check, so the value must be one of the declared
    // enumerators; the same holds for the module and code tables.
    return statusTexts[value_];
}

// Codes

const std::array<LumarokLogCode, 21>& LumarokLogCode::allCases()
{
    static const auto all = enumerate<LumarokLogCode>(std::make_index_sequence<21>());
    return all;
}

std::optional<LumarokLogCode> LumarokLogCode::fromRawValue(std::string_view text)
{
    for (const auto code : allCases())
        if (code.rawValue() == text)
            return code;
    return std::nullopt;
}

std::string_view LumarokLogCode::rawValue() const
{
    return codeRows[value_].raw;
}

std::string_view LumarokLogCode::meaning() const
{
    return codeRows[value_].meaning;
}

LumarokLogModule LumarokLogCode::module() const
{
    return codeRows[value_].module;
}

std::string LumarokLogCode::referenceText()
{
    // Sorts a copy; the shared list keeps its declaration order. The comparison is by character,
    // so "LC-300" comes before "LCU-300", because '-' sorts before 'U'.
    auto sorted = allCases();
    std::sort(sorted.begin(), sorted.end(),
              [](LumarokLogCode a, LumarokLogCode b) { return a.rawValue() < b.rawValue(); });
    std::string text;
    for (const auto code : sorted) {
        if (!text.empty())
            text += '\n';
        text.append(code.rawValue()).append("\t").append(code.module().rawValue()).append("\t").append(code.meaning());
    }
    return text;
}

std::pair<LumarokLogCode, std::string> LumarokLogCode::splitCodedMessage(std::string_view message)
{
    // Only the first ']' counts. For "[LC-100] Port zu" it is at 7, so the six characters from 1
    // on are the code and "Port zu" is the rest. With '[' in front, the position is at least 1 and
    // close - 1 cannot wrap around.
    const auto close = message.find(']');
    if (!message.starts_with('[') || close == std::string_view::npos)
        return {generalInfo, std::string(message)};
    // An unknown code such as "[XY-1] text" keeps its brackets in the returned text, so nothing of
    // the message is lost.
    const auto code = fromRawValue(message.substr(1, close - 1));
    if (!code)
        return {generalInfo, std::string(message)};
    const auto rest = trimSpacesAndTabs(message.substr(close + 1));
    return {*code, std::string(rest.empty() ? code->meaning() : rest)};
}

} // namespace lumarok

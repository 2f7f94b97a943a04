/*
 * Pins down the texts that identify log codes, modules and statuses, and the functions that read
 * them back. Raw values must survive the trip through fromRawValue(), the reference table must
 * stay sorted, and messages or logger categories from elsewhere must map to a code or module with
 * a defined fallback. Adding or renaming a code touches several expectations here, among them the
 * row count and the fixed row positions of the reference table.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "app/core/log/LumarokLogCode.h"

using lumarok::LumarokLogCode;
using lumarok::LumarokLogModule;
using lumarok::LumarokLogStatus;

TEST(LumarokLogCode, RawValuesRoundTripExactly)
{
    std::set<std::string_view> seen;
    for (const auto code : LumarokLogCode::allCases()) {
        // insert() reports false for a value already in the set, so two codes sharing one raw
        // value fail here.
        EXPECT_TRUE(seen.insert(code.rawValue()).second) << code.rawValue();
        EXPECT_EQ(LumarokLogCode::fromRawValue(code.rawValue()), code);
        EXPECT_FALSE(code.meaning().empty());
    }
    for (const auto module : LumarokLogModule::allCases())
        EXPECT_EQ(LumarokLogModule::fromRawValue(module.rawValue()), module);

    EXPECT_EQ(LumarokLogCode::fromRawValue("LC-100"), LumarokLogCode::liveClientPortUnavailable);
    // Matching is exact: lower case, an unassigned number, a trailing space and an empty text all
    // give no code.
    for (const char* text : {"lc-100", "LC-101", "LC-100 ", ""})
        EXPECT_FALSE(LumarokLogCode::fromRawValue(text)) << text;

    EXPECT_EQ(LumarokLogStatus::fromRawValue("WARN"), LumarokLogStatus::warning);
    EXPECT_FALSE(LumarokLogStatus::fromRawValue("WARNING"));
    EXPECT_FALSE(LumarokLogModule::fromRawValue("module_App"));
}

TEST(LumarokLogCode, AllCasesKeepDeclarationOrder)
{
    const auto& all = LumarokLogCode::allCases();
    // The first and last code are fixed by name, so a code added at either end needs a change
    // here.
    EXPECT_EQ(all.front(), LumarokLogCode::generalInfo);
    EXPECT_EQ(all.back(), LumarokLogCode::champSelectImportFailed);
    // "LC-100" is declared before "LC-002".
    const auto at = [&](LumarokLogCode code) { return std::find(all.begin(), all.end(), code) - all.begin(); };
    EXPECT_LT(at(LumarokLogCode::liveClientPortUnavailable), at(LumarokLogCode::liveClientJungleRoleDetected));
    EXPECT_EQ(LumarokLogCode(LumarokLogCode::lcuConnectionLost).module(), LumarokLogModule::lcu);
}

TEST(LumarokLogCode, ReferenceTextIsSortedByCodeWithTwoTabsPerRow)
{
    const std::string text = LumarokLogCode::referenceText();
    ASSERT_FALSE(text.empty());
    // The text ends with its last row, so a caller that appends to it must add the line break.
    EXPECT_NE(text.back(), '\n');

    std::vector<std::string> rows;
    std::size_t start = 0;
    // Splits by hand because logtest::lines() would swallow an empty last row. When no further
    // line break is found, the rest of the text is the last row.
    for (auto end = text.find('\n'); ; end = text.find('\n', start)) {
        rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // One row per code. A new code raises the count and, if it sorts before them, moves the rows
    // checked at 16 and 19 below.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front(), "CS-300\tModule_ChampSelect\tChamp-Select Import fehlgeschlagen");
    EXPECT_EQ(rows.back(), "LMK-000\tModule_App\tInfo");
    // Sorting goes by bytes: "LC-" comes before "LCU" because the hyphen is smaller than "U", and
    // "LMK" follows both. Unlike in allCases(), LC-002 is here the first of the LC rows.
    EXPECT_EQ(rows[16].substr(0, 7), "LC-002\t");
    EXPECT_EQ(rows[19].substr(0, 8), "LCU-300\t");
    for (const auto& row : rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 2) << row;
}

TEST(LumarokLogCode, SplitsCodedSystemLogMessages)
{
    // A known code in brackets at the very start is cut off and the rest trimmed; if nothing
    // remains, the meaning of the code fills in. An unknown code, a missing bracket or a code
    // further inside leaves the message whole under generalInfo.
    const struct {
        std::string message;
        LumarokLogCode code;
        std::string text;
    } cases[] = {
        {"[JV-101] Bildschirmaufnahme fehlt | preflight=false", LumarokLogCode::jungleVisionScreenCaptureDenied,
         "Bildschirmaufnahme fehlt | preflight=false"},
        {"[JV-101]", LumarokLogCode::jungleVisionScreenCaptureDenied, "Bildschirmaufnahme fehlt"},
        {"[LC-300]   ", LumarokLogCode::liveClientConnectionError, "Live Client Fehler"},
        {"[LC-300] \tText\t ", LumarokLogCode::liveClientConnectionError, "Text"},
        {"[XY-999] Rest", LumarokLogCode::generalInfo, "[XY-999] Rest"},
        {"[JV-101 Rest", LumarokLogCode::generalInfo, "[JV-101 Rest"},
        {"Verbindung [LC-300] weg", LumarokLogCode::generalInfo, "Verbindung [LC-300] weg"},
        {"", LumarokLogCode::generalInfo, ""},
    };
    for (const auto& c : cases) {
        const auto [code, text] = LumarokLogCode::splitCodedMessage(c.message);
        EXPECT_EQ(code, c.code) << c.message;
        EXPECT_EQ(text, c.text) << c.message;
    }
}

TEST(LumarokLogModule, MapsLoggerCategoriesToModules)
{
    // For the app a category counts up to its first dot: "ClientHealth.LCU" belongs to
    // clientHealth, "ClientHealthMonitor" does not. The two mappings differ on purpose in the
    // data: "LCU" is lcu for the app and vedaZiv for the library, while "LCUClient" is app and
    // lcu. Unlisted names fall back to app or vedaZiv.
    const struct {
        const char* category;
        LumarokLogModule app;
        LumarokLogModule library;
    } cases[] = {
        {"ClientHealth.LCU", LumarokLogModule::clientHealth, LumarokLogModule::vedaZiv},
        {"ClientHealth", LumarokLogModule::clientHealth, LumarokLogModule::vedaZiv},
        {"ClientHealthMonitor", LumarokLogModule::app, LumarokLogModule::vedaZiv},
        {"LCU", LumarokLogModule::lcu, LumarokLogModule::vedaZiv},
        {"LCUClient", LumarokLogModule::app, LumarokLogModule::lcu},
        {"LCUTftTeamPlanner", LumarokLogModule::app, LumarokLogModule::lcu},
        {"LiveClient", LumarokLogModule::liveClient, LumarokLogModule::liveClient},
        {"LiveClientSession", LumarokLogModule::app, LumarokLogModule::vedaZiv},
        {"MinimapCapture", LumarokLogModule::jungleVision, LumarokLogModule::vedaZiv},
        {"TftChampionIconCatalog", LumarokLogModule::tft, LumarokLogModule::vedaZiv},
        {"LumarokAuth", LumarokLogModule::auth, LumarokLogModule::vedaZiv},
        {"Overlay", LumarokLogModule::app, LumarokLogModule::vedaZiv},
        {"", LumarokLogModule::app, LumarokLogModule::vedaZiv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LumarokLogModule::forAppCategory(c.category), c.app) << c.category;
        EXPECT_EQ(LumarokLogModule::forLibraryCategory(c.category), c.library) << c.category;
    }
}

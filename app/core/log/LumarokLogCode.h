#pragma once

// The fixed vocabulary of the structured diagnostic log: 21 event codes, 18 reporting
// modules and three statuses. Their raw texts are part of the log-file format.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumarok {

class LumarokLogModule {
public:
    enum Value : std::uint8_t {
        app, fileLog, jungleVision, riotGameData, vedaZiv, liveClient, lcu, overlay, overlayHotkey,
        gameMonitor, champSelect, recording, buildSync, appUpdate, matchSummary, tft, clientHealth, auth,
    };

    constexpr LumarokLogModule(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }

    static const std::array<LumarokLogModule, 18>& allCases();
    // Exact, case-sensitive match of a raw value such as "Module_LiveClient".
    static std::optional<LumarokLogModule> fromRawValue(std::string_view text);
    std::string_view rawValue() const;

    // The module of a system-log entry written by one of the application's loggers,
    // by the logger's category.
    static LumarokLogModule forAppCategory(std::string_view category);
    // The same for the game-data library's loggers.
    static LumarokLogModule forLibraryCategory(std::string_view category);

    friend constexpr bool operator==(LumarokLogModule a, LumarokLogModule b) { return a.value_ == b.value_; }

private:
    Value value_;
};

class LumarokLogStatus {
public:
    enum Value : std::uint8_t { info, warning, error };

    constexpr LumarokLogStatus(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }

    // "INFO", "WARN", "ERROR".
    static std::optional<LumarokLogStatus> fromRawValue(std::string_view text);
    std::string_view rawValue() const;

    friend constexpr bool operator==(LumarokLogStatus a, LumarokLogStatus b) { return a.value_ == b.value_; }

private:
    Value value_;
};

class LumarokLogCode {
public:
    // Declaration order is the order of allCases() (not the sorted order of the texts).
    enum Value : std::uint8_t {
        generalInfo, fileLogStarted, gamePresenceOn, gamePresenceOff,
        jungleVisionStarted, jungleVisionStopped, jungleVisionAnalyzing, jungleVisionSessionInactive,
        jungleVisionNotFocused, jungleVisionTeamUnknown, jungleVisionScreenCaptureDenied,
        jungleVisionGameProcessMissing, jungleVisionWindowMissing, jungleVisionCaptureFailed,
        jungleVisionPermissionPending, jungleVisionCampCleared,
        liveClientPortUnavailable, liveClientJungleRoleDetected, liveClientConnectionError,
        lcuConnectionLost, champSelectImportFailed,
    };

    constexpr LumarokLogCode(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }

    static const std::array<LumarokLogCode, 21>& allCases();
    // Exact, case-sensitive match of a raw value such as "LC-100".
    static std::optional<LumarokLogCode> fromRawValue(std::string_view text);
    std::string_view rawValue() const;
    // The German meaning, the start of every problem text logged with this code.
    std::string_view meaning() const;
    // The module that reports this code.
    LumarokLogModule module() const;

    // One row per code, sorted by raw value: code, tab, module, tab, meaning; rows joined
    // by line feeds, none after the last.
    static std::string referenceText();

    // Splits a system-log message of the form "[CODE] text" into its code and text.
    // Without a leading bracketed known code: generalInfo and the message unchanged.
    // An empty rest gives the code's meaning.
    static std::pair<LumarokLogCode, std::string> splitCodedMessage(std::string_view message);

    friend constexpr bool operator==(LumarokLogCode a, LumarokLogCode b) { return a.value_ == b.value_; }

private:
    Value value_;
};

} // namespace lumarok

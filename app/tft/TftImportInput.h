#pragma once

// What a text pasted into the import field is: a composition as JSON, a League client
// team-planner code, a share link of this application, a web team-builder link (with the
// board code from its path), a MetaTFT link, or nothing usable. Pure functions.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QUrl>

namespace lumarok {

// The longest text an import takes (UTF-8 bytes, 1 MiB); the import field takes as many
// characters. Longer text is refused whole.
inline constexpr std::size_t maximumImportTextLength = 1024 * 1024;

struct TftImportInputKind {
    enum class Kind { json, teamPlannerCode, ownShareLink, webTeamBuilder, metaTftLink, unsupported };
    Kind kind = Kind::unsupported;
    // The trimmed code of teamPlannerCode, the board code of webTeamBuilder; else empty.
    std::string payload;

    friend bool operator==(const TftImportInputKind&, const TftImportInputKind&) = default;
};

// The text trimmed; links are read by QUrl in strict mode and must have a host. The
// team builders are recognised by the host fragments of TftImportSettings.
TftImportInputKind classifyImportInput(std::string_view text);

// The board code of a team-builder link: the second piece of a path that starts with
// "team-builder" or "s" (case-sensitive); none otherwise.
std::optional<std::string> teamBuilderBoardCode(const QUrl& link);

} // namespace lumarok

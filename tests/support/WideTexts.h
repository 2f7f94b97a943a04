#pragma once

// Outside texts at their bound in the widest characters a line meets: as many Latin "W",
// Cyrillic "Ш" or CJK "漢" as the bound allows, and one character of 500,000 combining
// marks ("W" and U+0301 500,000 times), past the size of one character and the ceiling
// of bytes of every bound, so that wherever it comes in it is cut to "W…" or refused. A
// test runs a scene over `wideTextKinds` (a gtest parameter).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace testsupport {

enum class WideTextKind { latin, cyrillic, cjk, combiningMarks };

inline const std::vector<WideTextKind>& wideTextKinds()
{
    static const std::vector<WideTextKind> kinds{WideTextKind::latin, WideTextKind::cyrillic, WideTextKind::cjk,
                                                 WideTextKind::combiningMarks};
    return kinds;
}

inline std::string wideTextKindName(WideTextKind kind)
{
    switch (kind) {
    case WideTextKind::latin: return "Latin";
    case WideTextKind::cyrillic: return "Cyrillic";
    case WideTextKind::cjk: return "Cjk";
    case WideTextKind::combiningMarks: return "CombiningMarks";
    }
    return "?";
}

// `piece` `count` times over.
inline std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// The text of that kind for a bound of `bound` characters (UTF-8).
inline std::string wideText(WideTextKind kind, std::size_t bound)
{
    switch (kind) {
    case WideTextKind::latin: return repeated("W", bound);
    case WideTextKind::cyrillic: return repeated("\u0428", bound);
    case WideTextKind::cjk: return repeated("\u6f22", bound);
    case WideTextKind::combiningMarks: return "W" + repeated("\u0301", 500'000);
    }
    return {};
}

inline QString wideQText(WideTextKind kind, std::size_t bound)
{
    return QString::fromStdString(wideText(kind, bound));
}

} // namespace testsupport

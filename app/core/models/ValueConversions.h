#pragma once
// Library values (UTF-8 text, 64-bit integers) as the application's model types.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include <QString>

namespace lumarok {

inline QString toQString(const std::string& text) { return QString::fromStdString(text); }

inline std::optional<QString> toQString(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

// Out-of-range values are clamped, never converted with an undefined result.
inline int clampedInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

inline std::optional<int> toOptionalInt(const std::optional<std::int64_t>& value)
{
    if (!value)
        return std::nullopt;
    return clampedInt(*value);
}

} // namespace lumarok

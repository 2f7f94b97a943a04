/*
 * Looks up a key in a JSON object and converts its value to an integer, string or boolean. All
 * three readers go through member, whose null result covers both a non-object and a missing key.
 */
#include "VedaZiv/LeagueClient/Models/LCUModelFields.h"

#include <cmath>
#include <limits>

namespace vedaziv::lcu {

namespace {
// The pointer refers into object, so it must not outlive it.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
} // namespace

std::optional<std::int64_t> numberOrAbsent(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    // Unsigned values must be handled first, because is_number_integer is true for them too;
    // 18446744073709551615 would otherwise turn into -1.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    const double number = value->get<double>();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // -2^63 fits and is accepted, 2^63 does not. The test must precede the cast, which is
    // undefined for values out of range.
    if (!std::isfinite(number) || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(number));
}

std::optional<std::string> textOrAbsent(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> flagOrAbsent(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

} // namespace vedaziv::lcu

#pragma once

// Field readers of the Live Client records: a member that is missing, null or of
// another kind is absent; none of them throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VedaZiv/Support/Json.h"

namespace vedaziv::liveclient {

// The member's value, or null when the key is missing or the value is null.
const json::Json* member(const json::Json& object, std::string_view key);

// A string, unchanged.
std::optional<std::string> text(const json::Json& object, std::string_view key);
// A number, whole or fractional.
std::optional<double> real(const json::Json& object, std::string_view key);
// A number: whole numbers in the signed 64-bit range unchanged, others truncated toward
// zero when they fit; strings never count.
std::optional<std::int64_t> integer(const json::Json& object, std::string_view key);
// true or false.
std::optional<bool> flag(const json::Json& object, std::string_view key);

// A nested record decoded by its own rules; absent when that decoding fails.
template <class T>
std::optional<T> record(const json::Json& object, std::string_view key)
{
    const json::Json* value = member(object, key);
    if (!value || !value->is_object())
        return std::nullopt;
    try {
        return json::decode<T>(*value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vedaziv::liveclient

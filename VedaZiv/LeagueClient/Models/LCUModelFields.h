#pragma once

// Field readers shared by the League client's models, beside the strict, optional and
// lenient readers of VedaZiv/Support/Json.h. These never fail: a value of another JSON
// type simply gives an absent field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VedaZiv/Support/Json.h"

namespace vedaziv::lcu {

using json::Json;

// A JSON number: whole numbers as they are, fractions truncated toward zero; numbers that
// are not finite or lie outside the signed 64-bit range, and every other JSON type
// (text included), give absent.
std::optional<std::int64_t> numberOrAbsent(const Json& object, std::string_view key);

// A JSON string as it is; anything else gives absent.
std::optional<std::string> textOrAbsent(const Json& object, std::string_view key);

// A JSON boolean; anything else gives absent.
std::optional<bool> flagOrAbsent(const Json& object, std::string_view key);

} // namespace vedaziv::lcu

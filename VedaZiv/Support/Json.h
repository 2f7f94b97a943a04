#pragma once

// Strict, optional and lenient JSON field readers over nlohmann::json.
//
// Strict: a field that is present must hold the expected JSON type; an integer field
// takes only whole numbers (1.5 fails, 2.0 is 2). Optional: a missing key or null is
// absent; a present value of the wrong type still fails. Lenient: never fails.
//
// Records implement `static T fromJson(const Json&)` and `Json toJson() const`, or the
// nlohmann free functions; `decode<T>` works with both.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace vedaziv::json {

using Json = nlohmann::json;

// A JSON text or value that does not have the expected shape.
class DecodingError : public std::runtime_error {
public:
    explicit DecodingError(const std::string& message) : std::runtime_error(message) {}
};

// Parses text into a JSON value; malformed text throws DecodingError.
Json parse(std::string_view text);

// The type name of a JSON value, for error messages.
std::string typeName(const Json& value);

template <class T>
struct Decoder;

namespace detail {
template <class T>
concept HasFromJsonMember = requires(const Json& j) {
    { T::fromJson(j) } -> std::convertible_to<T>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] void throwTypeMismatch(std::string_view expected, const Json& value);
std::int64_t toStrictInt64(const Json& value);
} // namespace detail

// Decodes one JSON value strictly into T.
template <class T>
T decode(const Json& value)
{
    try {
        return Decoder<T>::decode(value);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
}

template <>
struct Decoder<std::string> {
    static std::string decode(const Json& value)
    {
        if (!value.is_string())
            detail::throwTypeMismatch("string", value);
        return value.get_ref<const std::string&>();
    }
};

template <>
struct Decoder<bool> {
    static bool decode(const Json& value)
    {
        if (!value.is_boolean())
            detail::throwTypeMismatch("bool", value);
        return value.get<bool>();
    }
};

template <>
struct Decoder<double> {
    static double decode(const Json& value)
    {
        if (!value.is_number())
            detail::throwTypeMismatch("number", value);
        return value.get<double>();
    }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Decoder<T> {
    static T decode(const Json& value)
    {
        const std::int64_t wide = detail::toStrictInt64(value);
        if constexpr (sizeof(T) < sizeof(std::int64_t) || std::is_unsigned_v<T>) {
            if (wide < static_cast<std::int64_t>(std::numeric_limits<T>::min())
                || (sizeof(T) < sizeof(std::int64_t)
                    && wide > static_cast<std::int64_t>(std::numeric_limits<T>::max())))
                throw DecodingError("Zahl außerhalb des Wertebereichs: " + value.dump());
        }
        return static_cast<T>(wide);
    }
};

template <class T>
struct Decoder<std::vector<T>> {
    static std::vector<T> decode(const Json& value)
    {
        if (!value.is_array())
            detail::throwTypeMismatch("array", value);
        std::vector<T> result;
        result.reserve(value.size());
        for (const auto& element : value)
            result.push_back(Decoder<T>::decode(element));
        return result;
    }
};

template <class T>
struct Decoder<std::map<std::string, T>> {
    static std::map<std::string, T> decode(const Json& value)
    {
        if (!value.is_object())
            detail::throwTypeMismatch("object", value);
        std::map<std::string, T> result;
        for (const auto& [key, element] : value.items())
            result.emplace(key, Decoder<T>::decode(element));
        return result;
    }
};

template <>
struct Decoder<Json> {
    static Json decode(const Json& value) { return value; }
};

// Records: a static fromJson member, or else nlohmann's from_json.
template <class T>
struct Decoder {
    static T decode(const Json& value)
    {
        if constexpr (detail::HasFromJsonMember<T>)
            return T::fromJson(value);
        else
            return value.get<T>();
    }
};

// Requires `object` to be a JSON object; throws DecodingError otherwise.
const Json& requireObject(const Json& object);

// A required member: missing, null or the wrong type throws DecodingError.
template <class T>
T required(const Json& object, std::string_view key)
{
    const auto& obj = requireObject(object);
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        throw DecodingError("Pflichtfeld fehlt: " + std::string(key));
    try {
        return decode<T>(*it);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}

// An optional member: missing or null is absent; a value of the wrong type throws.
template <class T>
std::optional<T> optional(const Json& object, std::string_view key)
{
    const auto& obj = requireObject(object);
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    try {
        return decode<T>(*it);
    } catch (const DecodingError& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}

// An optional member with a default for missing or null.
template <class T>
T valueOr(const Json& object, std::string_view key, T fallback)
{
    auto value = optional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

// Encodes a value: records through toJson() or nlohmann's to_json.
template <class T>
Json encode(const T& value)
{
    if constexpr (std::is_same_v<T, Json>) {
        return value; // a JSON value is a container of itself: never walk it
    } else if constexpr (requires { { value.toJson() } -> std::convertible_to<Json>; }) {
        return value.toJson();
    } else if constexpr (requires { value.begin(); value.end(); typename T::value_type; }
                         && !std::is_convertible_v<T, std::string_view>) {
        if constexpr (requires { typename T::mapped_type; }) {
            Json out = Json::object();
            for (const auto& [key, element] : value)
                out[key] = encode(element);
            return out;
        } else {
            Json out = Json::array();
            for (const auto& element : value)
                out.push_back(encode(element));
            return out;
        }
    } else {
        return Json(value);
    }
}

// Writes `value` under `key` only when it is present; absent optionals are left out.
template <class T>
void putOptional(Json& object, std::string_view key, const std::optional<T>& value)
{
    if (value)
        object[std::string(key)] = encode(*value);
}

// A decimal integer: an optional single "+" or "-", then one or more ASCII digits and
// nothing else, within the 64-bit signed range; anything else gives nothing.
std::optional<std::int64_t> parseDecimal(std::string_view text);

// Lenient text: a string as is, a whole number as its decimal text, anything else absent.
std::optional<std::string> decodeLenientString(const Json& object, std::string_view key);

// Lenient integer: a whole number; another number truncated toward zero when it fits;
// a string holding a decimal integer; anything else absent. Never throws.
std::optional<std::int64_t> decodeLenientInt(const Json& object, std::string_view key);

} // namespace vedaziv::json

/*
 * Turns JSON text into nlohmann values and reads numbers and strings out of them, strictly or
 * leniently. Parsing tries simdjson first and copies its tree; text it refuses is parsed again by
 * nlohmann. The strict integer reader throws DecodingError on a mismatch, while the lenient
 * readers return an empty optional for a missing key, a null or an unusable value. Both share one
 * range test for doubles, which must pass before a double is cast to a 64-bit integer.
 */
#include "VedaZiv/Support/Json.h"

#include <charconv>

#include <simdjson.h>

namespace vedaziv::json {

namespace {

// Copies a document that simdjson has parsed into the nlohmann value that
// nlohmann's own parser would have built from the same text.
Json toJson(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    // The case taken has already established the element's type, which is what lets value_unsafe()
    // skip the error check.
    switch (element.type()) {
    case Type::ARRAY: {
        const simdjson::dom::array array = element.get_array().value_unsafe();
        Json out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        // Only an allocation hint: simdjson caps the count it stores for very large arrays, and
        // push_back grows past it.
        elements.reserve(array.size());
        for (const auto item : array)
            elements.push_back(toJson(item));
        return out;
    }
    case Type::OBJECT: {
        const simdjson::dom::object object = element.get_object().value_unsafe();
        Json out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        // The last of two equal keys wins, as with nlohmann's parser.
        for (const auto field : object)
            members.insert_or_assign(std::string(field.key), toJson(field.value));
        return out;
    }
    case Type::INT64: {
        // nlohmann keeps a number without a sign as unsigned.
        const std::int64_t number = element.get_int64().value_unsafe();
        // So 5 is stored as unsigned and -5 as signed. is_number_integer() is true for both, hence
        // the extra is_number_unsigned() tests in the integer readers below.
        if (number >= 0)
            return static_cast<std::uint64_t>(number);
        return number;
    }
    case Type::UINT64:
        return element.get_uint64().value_unsafe();
    case Type::DOUBLE:
        return element.get_double().value_unsafe();
    case Type::STRING:
        return std::string(element.get_string().value_unsafe());
    case Type::BOOL:
        return element.get_bool().value_unsafe();
    case Type::NULL_VALUE:
        break;
    }
    return nullptr;
}

} // namespace

Json parse(std::string_view text)
{
    // simdjson reads the large answers that are parsed every second (the game's live
    // data) several times faster than nlohmann's lexer. Whatever it rejects (malformed
    // text, but also numbers beyond 64 bits or very deep nesting, which nlohmann
    // accepts) goes to nlohmann's parser, which gives the result or the error message.
    simdjson::dom::parser fastParser;
    // The element points into memory owned by fastParser, so the tree must be copied out
    // completely before this function returns.
    simdjson::dom::element root;
    if (fastParser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS)
        return toJson(root);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(std::string("Ungültiges JSON: ") + error.what());
    }
}

std::string typeName(const Json& value)
{
    return value.type_name();
}

const Json& requireObject(const Json& object)
{
    if (!object.is_object())
        detail::throwTypeMismatch("object", object);
    return object;
}

namespace detail {

void throwTypeMismatch(std::string_view expected, const Json& value)
{
    throw DecodingError("Erwartet " + std::string(expected) + ", gefunden " + typeName(value));
}

namespace {
// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double kInt64Limit = 9223372036854775808.0;

bool fitsInt64(double value)
{
    // The upper bound is exclusive because 2^63 itself does not fit, while -2^63 does. Casting a
    // double outside this range, or a NaN, would be undefined behaviour.
    return std::isfinite(value) && value >= -kInt64Limit && value < kInt64Limit;
}
} // namespace

std::int64_t toStrictInt64(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // 9223372036854775807 still passes; 9223372036854775808 throws instead of wrapping to a
        // negative number.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw DecodingError("Zahl außerhalb des Wertebereichs: " + value.dump());
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 3.0 gives 3, while 3.5 and 1e300 throw.
        if (fitsInt64(number) && std::trunc(number) == number)
            return static_cast<std::int64_t>(number);
        throw DecodingError("Keine ganze Zahl: " + value.dump());
    }
    throwTypeMismatch("integer", value);
}

} // namespace detail

namespace {

// Treats a non-object, a missing key and an explicit null alike. The pointer refers into the
// object, so it is valid only while that object lives unchanged.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Accepts the same numbers as toStrictInt64 but answers with nullopt instead of throwing. An
// unsigned value that is too large falls through to the last return.
std::optional<std::int64_t> wholeNumber(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (detail::fitsInt64(number) && std::trunc(number) == number)
            return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

} // namespace

// Takes an optional sign followed by digits only: "+7" and "007" give 7, while " 7", "7.0" and "-"
// give nullopt.
std::optional<std::int64_t> parseDecimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    // Parse the magnitude as unsigned so that the minimum value is accepted too.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits alone can still exceed 64 unsigned bits, which from_chars reports as an error.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        if (magnitude > maxPositive)
            return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maxPositive + 1)
        return std::nullopt;
    // The magnitude 2^63 has no positive signed counterpart, so the minimum is returned directly
    // rather than cast and negated.
    if (magnitude == maxPositive + 1)
        return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

std::optional<std::string> decodeLenientString(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    // A whole number becomes its decimal text, so 42 and 42.0 both give "42"; 4.5 and true give
    // nullopt.
    if (const auto number = wholeNumber(*value))
        return std::to_string(*number);
    return std::nullopt;
}

std::optional<std::int64_t> decodeLenientInt(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (const auto number = wholeNumber(*value))
        return number;
    // Only fractions and out-of-range doubles get this far. Fractions are cut toward zero: 2.9
    // gives 2 and -2.9 gives -2.
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (detail::fitsInt64(number))
            return static_cast<std::int64_t>(std::trunc(number));
        return std::nullopt;
    }
    // Text is read more strictly than numbers: "12" gives 12, but "2.9" gives nullopt.
    if (value->is_string())
        return parseDecimal(value->get_ref<const std::string&>());
    return std::nullopt;
}

} // namespace vedaziv::json

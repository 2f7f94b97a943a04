/*
 * Converts between the parsed JSON tree and the tagged value type in both directions, and supplies
 * the type's hash and equality. Reading and writing recurse through arrays and objects, so an
 * element that cannot be converted throws out of the whole conversion. The kind chosen while
 * reading decides how the value is later written, hashed and compared, which is what holds
 * integers and floating-point numbers apart.
 */
#include "VedaZiv/Backend/LumarokJSONValue.h"

#include <cmath>
#include <functional>

namespace vedaziv {

LumarokJSONValue LumarokJSONValue::fromJson(const json::Json& value)
{
    if (value.is_null())
        return null();
    if (value.is_boolean())
        return bool_(value.get<bool>());
    if (value.is_number()) {
        // The integer reading comes first and its failure selects the double: 7 becomes int_,
        // while 1.5 makes the decoding throw and becomes double_. Trying the double first would
        // take every number and lose the distinction.
        try {
            return int_(json::decode<std::int64_t>(value));
        } catch (const json::DecodingError&) {
            return double_(value.get<double>());
        }
    }
    if (value.is_string())
        return string(value.get<std::string>());
    if (value.is_array()) {
        Array elements;
        elements.reserve(value.size());
        for (const auto& element : value)
            elements.push_back(fromJson(element));
        return array(std::move(elements));
    }
    if (value.is_object()) {
        Object members;
        for (const auto& [key, element] : value.items())
            members.emplace(key, fromJson(element));
        return object(std::move(members));
    }
    throw json::DecodingError("Unsupported JSON value");
}

json::Json LumarokJSONValue::toJson() const
{
    switch (kind()) {
    case Kind::string:
        return asString();
    case Kind::int_:
        return asInt();
    case Kind::double_:
        if (!std::isfinite(asDouble()))
            throw LumarokJSONEncodingError("Zahl ohne JSON-Darstellung (nicht endlich)");
        return asDouble();
    case Kind::bool_:
        return asBool();
    case Kind::array: {
        json::Json out = json::Json::array();
        for (const auto& element : asArray())
            out.push_back(element.toJson());
        return out;
    }
    case Kind::object: {
        json::Json out = json::Json::object();
        for (const auto& [key, element] : asObject())
            out[key] = element.toJson();
        return out;
    }
    case Kind::null:
        break;
    }
    return nullptr;
}

namespace {
// The old seed enters the mix, so the order of calls counts: the elements of [1, 2] and [2, 1] are
// combined differently.
std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
} // namespace

std::size_t LumarokJSONValue::hash() const
{
    // Starting from the kind gives int 1 and double 1.0 different seeds, in keeping with
    // operator==, which also tells them apart.
    std::size_t seed = std::hash<int>{}(static_cast<int>(kind()));
    switch (kind()) {
    case Kind::string:
        return combine(seed, std::hash<std::string>{}(asString()));
    case Kind::int_:
        return combine(seed, std::hash<std::int64_t>{}(asInt()));
    case Kind::double_: {
        const double number = asDouble();
        // -0.0 equals 0.0, so both hash alike.
        return combine(seed, std::hash<double>{}(number == 0.0 ? 0.0 : number));
    }
    case Kind::bool_:
        return combine(seed, std::hash<bool>{}(asBool()));
    case Kind::array:
        for (const auto& element : asArray())
            seed = combine(seed, element.hash());
        return seed;
    case Kind::object:
        // Members are kept sorted by name, so the written order does not matter.
        for (const auto& [key, element] : asObject())
            seed = combine(combine(seed, std::hash<std::string>{}(key)), element.hash());
        return seed;
    case Kind::null:
        break;
    }
    return seed;
}

bool operator==(const LumarokJSONValue& a, const LumarokJSONValue& b)
{
    // Variant equality compares the held alternative first, then the payload, so a double NaN
    // differs even from itself.
    return a.storage_ == b.storage_;
}

} // namespace vedaziv

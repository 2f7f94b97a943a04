#pragma once

// A free-form JSON value for the metadata the backend stores with builds and assets.
// Unlike a plain JSON tree it keeps integers and floating-point numbers apart: `int` 1
// and `double` 1.0 are different values.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

// A value that JSON cannot express (a number that is not finite). Nothing is sent.
class LumarokJSONEncodingError : public std::runtime_error {
public:
    explicit LumarokJSONEncodingError(const std::string& message) : std::runtime_error(message) {}
};

class LumarokJSONValue {
public:
    enum class Kind { string, int_, double_, bool_, array, object, null };
    using Array = std::vector<LumarokJSONValue>;
    using Object = std::map<std::string, LumarokJSONValue>;

    LumarokJSONValue() : storage_(Null{}) {}
    static LumarokJSONValue string(std::string value) { return LumarokJSONValue(Storage(std::move(value))); }
    static LumarokJSONValue int_(std::int64_t value) { return LumarokJSONValue(Storage(value)); }
    static LumarokJSONValue double_(double value) { return LumarokJSONValue(Storage(value)); }
    static LumarokJSONValue bool_(bool value) { return LumarokJSONValue(Storage(value)); }
    static LumarokJSONValue array(Array value) { return LumarokJSONValue(Storage(std::move(value))); }
    static LumarokJSONValue object(Object value) { return LumarokJSONValue(Storage(std::move(value))); }
    static LumarokJSONValue null() { return LumarokJSONValue(); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    // The payload; asking for another case than kind() throws std::bad_variant_access.
    const std::string& asString() const { return std::get<std::string>(storage_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(storage_); }
    double asDouble() const { return std::get<double>(storage_); }
    bool asBool() const { return std::get<bool>(storage_); }
    const Array& asArray() const { return std::get<Array>(storage_); }
    const Object& asObject() const { return std::get<Object>(storage_); }

    // Null, bool, integer (a whole number within the signed 64-bit range), double,
    // string, array, object — the first that fits. Never fails for parsed JSON.
    static LumarokJSONValue fromJson(const json::Json& value);
    // Throws LumarokJSONEncodingError for a double that is not finite.
    json::Json toJson() const;

    std::size_t hash() const;
    friend bool operator==(const LumarokJSONValue& a, const LumarokJSONValue& b);

    // The members of a record's JSON object (absent fields are left out by the record's
    // own encoding); an empty map when the record does not encode to an object.
    template <class T>
    static Object objectFields(const T& value)
    {
        const auto fields = fromJson(json::parse(json::encode(value).dump()));
        return fields.kind() == Kind::object ? fields.asObject() : Object{};
    }

private:
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };
    using Storage = std::variant<std::string, std::int64_t, double, bool, Array, Object, Null>;
    explicit LumarokJSONValue(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

using LumarokJSONObject = LumarokJSONValue::Object;

} // namespace vedaziv

template <>
struct std::hash<vedaziv::LumarokJSONValue> {
    std::size_t operator()(const vedaziv::LumarokJSONValue& value) const { return value.hash(); }
};

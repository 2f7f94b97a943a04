/*
 * Looks up single members of a JSON object and returns them typed. The typed readers go through
 * member, which treats a missing key and null alike, and then check the kind before converting.
 */
#include "VedaZiv/LiveClient/LiveClientFields.h"

namespace vedaziv::liveclient {

const json::Json* member(const json::Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    // The pointer refers into the object and is valid only while that object lives unchanged.
    return &*it;
}

std::optional<std::string> text(const json::Json& object, std::string_view key)
{
    const json::Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get_ref<const std::string&>();
}

std::optional<double> real(const json::Json& object, std::string_view key)
{
    const json::Json* value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<std::int64_t> integer(const json::Json& object, std::string_view key)
{
    const json::Json* value = member(object, key);
    // The lenient decoder also accepts digit strings, so this check is what keeps "3" from being
    // read as 3.
    if (!value || !value->is_number())
        return std::nullopt;
    return json::decodeLenientInt(object, key);
}

std::optional<bool> flag(const json::Json& object, std::string_view key)
{
    const json::Json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

} // namespace vedaziv::liveclient

#pragma once

// Reading and writing a run of optional fields of one type through a table of
// (JSON key, member) pairs, for records made mostly of such fields.

#include <cstddef>
#include <optional>

#include "VedaZiv/Support/Json.h"

namespace vedaziv::records {

template <class Record, class T>
struct OptionalField {
    const char* key;
    std::optional<T> Record::*member;
};

// Reads every field of the table: missing or null is absent, a wrong type throws.
template <class Record, class T, std::size_t N>
void readOptionals(Record& record, const json::Json& value, const OptionalField<Record, T> (&fields)[N])
{
    json::requireObject(value);
    for (const auto& field : fields)
        record.*field.member = json::optional<T>(value, field.key);
}

// Writes the present fields of the table; absent ones are left out.
template <class Record, class T, std::size_t N>
void writeOptionals(const Record& record, json::Json& out, const OptionalField<Record, T> (&fields)[N])
{
    for (const auto& field : fields)
        json::putOptional(out, field.key, record.*field.member);
}

} // namespace vedaziv::records

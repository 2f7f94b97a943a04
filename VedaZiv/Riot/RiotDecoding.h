#pragma once

// Decoding of a whole Riot web answer (or a proxy answer of the same shape) into its
// record. Whatever does not parse or decode becomes RiotError::decodingFailed; the JSON
// reader's own message is dropped.

#include <string_view>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Json.h"

namespace vedaziv {

template <class T>
T decodeRiotAnswer(const json::Json& value)
{
    try {
        return json::decode<T>(value);
    } catch (const json::DecodingError&) {
        throw RiotError::decodingFailed();
    }
}

// The answer as the body text of a response.
template <class T>
T decodeRiotAnswerBody(std::string_view body)
{
    json::Json value;
    try {
        value = json::parse(body);
    } catch (const json::DecodingError&) {
        throw RiotError::decodingFailed();
    }
    return decodeRiotAnswer<T>(value);
}

} // namespace vedaziv

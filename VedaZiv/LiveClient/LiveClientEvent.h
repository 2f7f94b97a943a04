#pragma once

// The game's event feed inside the all-game-data answer: an object whose "Events"
// member is an array of event objects. Decoding is tolerant: an odd element drops out,
// an odd field stays absent, and nothing is ever filled with a default.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct LiveClientEvent {
    std::optional<std::int64_t> eventID;   // "EventID": lenient integer (number or digit string)
    std::optional<std::string> eventName;  // "EventName", compared case-sensitively by readers
    std::optional<double> eventTime;       // "EventTime", game seconds
    std::optional<std::string> dragonType; // "DragonType"
    std::optional<std::string> stolen;     // "Stolen": lenient text, whatever the game sends
    std::optional<std::string> killerName; // "KillerName"
    std::optional<std::string> inhibKilled; // "InhibKilled"

    // Fails only when the value is not a JSON object.
    static LiveClientEvent fromJson(const json::Json& value);

    friend bool operator==(const LiveClientEvent&, const LiveClientEvent&) = default;
};

// One element of a JSON array decoded on its own: absent when it does not decode.
template <class T>
struct LiveClientFailableDecodable {
    std::optional<T> value;

    static LiveClientFailableDecodable fromJson(const json::Json& element)
    {
        try {
            return {json::decode<T>(element)};
        } catch (const std::exception&) {
            return {std::nullopt};
        }
    }
};

// Decodes an array in one pass; when an element fails, decodes it again element by
// element and keeps, in order, the elements that decode. Not an array: absent.
template <class T>
std::optional<std::vector<T>> decodeTolerantList(const json::Json& value)
{
    if (!value.is_array())
        return std::nullopt;
    try {
        return json::decode<std::vector<T>>(value);
    } catch (const std::exception&) {
    }
    std::vector<T> kept;
    kept.reserve(value.size());
    for (const auto& element : value) {
        auto decoded = LiveClientFailableDecodable<T>::fromJson(element);
        if (decoded.value)
            kept.push_back(std::move(*decoded.value));
    }
    return kept;
}

struct LiveClientEventList {
    std::vector<LiveClientEvent> events;

    // Fails only when the value is not a JSON object; a missing, null or non-array
    // "Events" member gives an empty list.
    static LiveClientEventList fromJson(const json::Json& value);

    friend bool operator==(const LiveClientEventList&, const LiveClientEventList&) = default;
};

} // namespace vedaziv

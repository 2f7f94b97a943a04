/*
 * Decodes the event feed, reading each event field by field so that one odd field does not cost
 * the whole event. The list hands its array to decodeTolerantList, which drops elements that fail.
 */
#include "VedaZiv/LiveClient/LiveClientEvent.h"

#include "VedaZiv/LiveClient/LiveClientFields.h"

namespace vedaziv {

LiveClientEvent LiveClientEvent::fromJson(const json::Json& value)
{
    const auto& object = json::requireObject(value);
    LiveClientEvent event;
    event.eventID = json::decodeLenientInt(object, "EventID");
    event.eventName = liveclient::text(object, "EventName");
    event.eventTime = liveclient::real(object, "EventTime");
    event.dragonType = liveclient::text(object, "DragonType");
    event.stolen = json::decodeLenientString(object, "Stolen");
    event.killerName = liveclient::text(object, "KillerName");
    event.inhibKilled = liveclient::text(object, "InhibKilled");
    return event;
}

LiveClientEventList LiveClientEventList::fromJson(const json::Json& value)
{
    const auto& object = json::requireObject(value);
    LiveClientEventList list;
    if (const auto it = object.find("Events"); it != object.end()) {
        // An absent result, as for null or a non-array, leaves the list empty, so callers cannot
        // tell it from a feed without events.
        if (auto events = decodeTolerantList<LiveClientEvent>(*it))
            list.events = std::move(*events);
    }
    return list;
}

} // namespace vedaziv

#pragma once

// The outcome of an operation as short text for table tests: "ok", the RiotError kind
// ("notFound", "requestFailed 409" with the status), "cancelled" for a cancellation in
// either form, or "transport" for another transfer failure.

#include <functional>
#include <string>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/HttpOutcome.h"

namespace testsupport {

inline std::string outcomeOf(const std::function<void()>& operation)
{
    try {
        operation();
        return "ok";
    } catch (const vedaziv::RiotError& error) {
        std::string text = vedaziv::toString(error.kind());
        if (error.kind() == vedaziv::RiotError::Kind::requestFailed)
            text += " " + std::to_string(error.statusCode());
        return text;
    } catch (const std::exception& error) {
        if (vedaziv::isCancellation(error))
            return "cancelled";
        if (dynamic_cast<const vedaziv::http::TransportError*>(&error))
            return "transport";
        throw;
    }
}

} // namespace testsupport

#pragma once

// The outcome of an operation as short text for table tests: "ok", the RiotError kind
// ("notFound", "requestFailed 409" with the status), or "cancelled" for a cancellation.

#include <functional>
#include <string>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Http.h"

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
    } catch (const vedaziv::http::TransportError& error) {
        return error.kind() == vedaziv::http::TransportError::Kind::cancelled ? "cancelled" : "transport";
    }
}

} // namespace testsupport

/*
 * Classifies failed exchanges by exception type: both cancellation overloads end in the same pair
 * of dynamic casts, and the HTTP wrapper turns one error kind into an empty optional.
 */
#include "VedaZiv/Support/HttpOutcome.h"

namespace vedaziv {

bool isCancellation(const std::exception& error)
{
    if (dynamic_cast<const CancelledError*>(&error))
        return true;
    const auto* transport = dynamic_cast<const http::TransportError*>(&error);
    return transport && transport->kind() == http::TransportError::Kind::cancelled;
}

bool isCancellation(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        // Rethrowing is how the stored exception's type is examined; one not derived from
        // std::exception counts as no cancellation.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return isCancellation(caught);
    } catch (...) {
        return false;
    }
}

namespace http {

std::optional<Response> sendExpectingHttp(const Session& session, const Request& request, const CancelToken& cancel)
{
    try {
        return session.send(request, cancel);
    } catch (const TransportError& error) {
        if (error.kind() == TransportError::Kind::badServerResponse)
            return std::nullopt;
        throw;
    }
}

} // namespace http

} // namespace vedaziv

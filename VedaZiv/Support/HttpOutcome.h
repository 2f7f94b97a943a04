#pragma once

// Reading the outcome of an exchange the same way everywhere: an answer that is not HTTP
// at all, and a cancellation, which reaches callers in one of two forms.

#include <exception>
#include <optional>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace vedaziv {

// Whether the error ends work because its CancelToken fired: a transfer the session
// stopped (http::TransportError of kind cancelled) or a wait that was cut short, such as
// a rate-limit wait (CancelledError). A null pointer is no cancellation.
bool isCancellation(const std::exception& error);
bool isCancellation(const std::exception_ptr& error);

namespace http {

// Sends the request and returns its answer, or nothing when the peer answered with bytes
// that are not HTTP (TransportError of kind badServerResponse). Every other failure is
// thrown as Session::send throws it.
std::optional<Response> sendExpectingHttp(const Session& session, const Request& request,
                                          const CancelToken& cancel = {});

} // namespace http

} // namespace vedaziv

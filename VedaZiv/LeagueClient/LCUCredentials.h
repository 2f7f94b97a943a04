#pragma once

// Port, password and process name of a discovered League client.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vedaziv {

struct LCUCredentials {
    std::int64_t port = 0;
    std::string password;    // a run-time secret of the League client: never logged
    std::string processName; // from the lockfile, or "LeagueClient" from process arguments

    // "https://127.0.0.1:<port>", no trailing "/".
    std::string baseURLString() const;
    // "Basic " + Base64("riot:" + password).
    std::string authorizationHeaderValue() const;
    bool isLeagueClient() const;

    friend bool operator==(const LCUCredentials&, const LCUCredentials&) = default;
};

namespace lcu {
// A decimal port with an optional leading sign, within 1 to 65535; anything else is none.
std::optional<std::int64_t> parsePort(std::string_view text);
// Standard Base64 with padding, no line breaks.
std::string base64(std::string_view bytes);
} // namespace lcu

} // namespace vedaziv

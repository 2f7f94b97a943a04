#pragma once

// What the dashboard shows when the game data hub could not reach the League client or
// load a match: a catalog key per kind of error, shown in the application's language. The
// game-data library's own descriptions (German) stay for the log.

#include <exception>

#include <QString>

namespace vedaziv {
class RiotError;
}

namespace lumarok {

// The League client probe: "dashboard.client_error.<reason>": not_running, lockfile,
// connection, credentials, forbidden, no_profile (no signed-in player), bad_answer; any
// other error gives "failed".
QString leagueClientProbeErrorKey(const vedaziv::RiotError& error);
QString leagueClientProbeErrorKey(const std::exception_ptr& error);

// A match history or match detail load from the backend: "dashboard.load_error.<reason>":
// rate_limited, unavailable, refused (a 4xx status), server_failed (a 5xx status or no
// HTTP answer), bad_answer, not_found, sign_in (the session ended); any other error gives
// "failed".
QString matchLoadErrorKey(const vedaziv::RiotError& error);
QString matchLoadErrorKey(const std::exception_ptr& error);

} // namespace lumarok

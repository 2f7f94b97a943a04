#pragma once

// What the user reads when writing builds into the League client failed: a catalog key
// per kind of error, shown in the application's language. The game-data library's own
// descriptions (German) stay for the log.

#include <exception>

#include <QString>

namespace vedaziv {
class RiotError;
}

namespace lumarok {

// "builds.client_error.<reason>": not_running, lockfile, connection, credentials,
// forbidden, pages_full, no_answer, client_failed, refused, not_available, bad_answer; any
// other error (one of another service, a failure that is no RiotError) gives "failed".
QString leagueClientErrorKey(const vedaziv::RiotError& error);
QString leagueClientErrorKey(const std::exception_ptr& error);

} // namespace lumarok

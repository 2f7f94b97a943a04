#pragma once

// The one error of TFT import, activation and the team-planner paths, and the message a
// TFT coordinator shows for any failure.

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include <QString>

#include "app/core/LumarokLocalizedError.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

class TftCompImportError final : public LumarokLocalizedError {
public:
    enum class Kind {
        notTftComp,              // a shared build is no TFT composition
        invalidURL,              // a share link is no link of this application
        missingBuildId,          // a share link carries no build or set id
        invalidJSON,             // JSON text holds no composition
        missingName,             // an imported composition has no name
        externalUnsupported,     // the web page import cannot use a link
        externalFetchFailed,     // a web team-builder page or its data cannot be fetched
        externalMissingTitle,    // a web team-builder page has no usable title
        teamPlannerDecodeFailed, // a team-planner code cannot be read
        teamPlannerLCUFailed,    // writing into the team planner failed
        leagueClientUnavailable, // the League client is not reachable
        noActiveComp,            // an action needs an active composition
        importBlockedInGame,     // refused while a game runs
        emptySet,                // a set without compositions
        tooLarge,                // a text longer than maximumImportTextLength
    };

    explicit TftCompImportError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // "tft.import.error.<case>" (see the table in the source).
    QString localizationKey() const override;
    // tooLarge: the limit in MiB; none otherwise.
    std::vector<AppStringCatalog::FormatArgument> arguments() const override;

    friend bool operator==(const TftCompImportError& a, const TftCompImportError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

// The message of a failure: a localisation key, never a raw description.
// TftCompImportError and LumarokSyncError (and any other error of the application) give
// their key; a team-planner code the reader refuses gives
// "tft.import.error.team_planner_decode"; a League client request that failed with status
// 500 gives "tft.import.error.team_planner_lcu"; any other RiotError, a transport failure
// or an answer that cannot be read gives a key by its kind; anything else
// "tft.import.error.unexpected". Callers log the error's own description.
QString importErrorMessage(const std::exception& error);
QString importErrorMessage(const std::exception_ptr& error);
// What a coordinator shows for a failure: failed with the key of importErrorMessage and
// the details the application's error formats into it (the set the planner's catalog
// lacks), so the text reads in the language of each display.
LumarokAsyncUIState importFailure(const std::exception_ptr& error);

} // namespace lumarok

template <>
struct std::hash<lumarok::TftCompImportError> {
    std::size_t operator()(const lumarok::TftCompImportError& error) const
    {
        return std::hash<int>()(static_cast<int>(error.kind()));
    }
};

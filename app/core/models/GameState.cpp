/*
 * Maps the game's phase and mode to and from text names, derives the mode from queue and mode
 * name, and chooses the text for a failed match detail. The name tables are indexed by the enum
 * values, so their order must follow the enums. Parsing compares against rawValue(), which keeps
 * both directions in step.
 */
#include "app/core/models/GameState.h"

#include "VedaZiv/Support/Text.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/models/TftQueueIds.h"

namespace lumarok {

const std::array<GameLifecyclePhase, 5>& GameLifecyclePhase::allCases()
{
    static const std::array<GameLifecyclePhase, 5> cases{idle, champSelect, loading, inGame, postGame};
    return cases;
}

std::string_view GameLifecyclePhase::rawValue() const
{
    static constexpr std::array<std::string_view, 5> names{"idle", "champSelect", "loading", "inGame", "postGame"};
    return names[value_];
}

std::optional<GameLifecyclePhase> GameLifecyclePhase::fromRawValue(std::string_view text)
{
    for (GameLifecyclePhase phase : allCases()) {
        if (phase.rawValue() == text)
            return phase;
    }
    return std::nullopt;
}

ActiveGameMode::ActiveGameMode(std::optional<long long> queueId, const std::optional<std::string>& gameMode)
{
    // For example, no queue with the name "Tft" gives tft, and a queue outside TFT with an empty
    // name gives league.
    if (isTftQueueId(queueId))
        value_ = tft;
    else if (!gameMode || gameMode->empty())
        value_ = queueId ? league : unknown;
    else
        value_ = vedaziv::text::uppercased(*gameMode).find("TFT") != std::string::npos ? tft : league;
}

std::string_view ActiveGameMode::rawValue() const
{
    static constexpr std::array<std::string_view, 3> names{"unknown", "league", "tft"};
    return names[value_];
}

std::optional<ActiveGameMode> ActiveGameMode::fromRawValue(std::string_view text)
{
    // A new enum value must be added to this list as well, or its name will not parse.
    for (Value value : {unknown, league, tft}) {
        if (ActiveGameMode(value).rawValue() == text)
            return ActiveGameMode(value);
    }
    return std::nullopt;
}

std::optional<QString> MatchDetailErrorReason::localizationKey() const
{
    switch (kind) {
    case remote:
        // The fallback key gives a remote failure without a key a localised text instead of its
        // raw message.
        return messageKey.isEmpty() ? QStringLiteral("dashboard.load_error.failed") : messageKey;
    case needsLogin:
        return QStringLiteral("dashboard.match_history.needs_login");
    case needsLumarokAuth:
        return QStringLiteral("dashboard.match_detail.needs_lumarok_login");
    case needsPlatform:
        return QStringLiteral("dashboard.match_history.needs_platform");
    case notFound:
        return QStringLiteral("dashboard.match_detail.not_found");
    }
    // Reached only when kind holds none of the named values; displayText then returns the message.
    return std::nullopt;
}

QString MatchDetailErrorReason::displayText(const QString& localeIdentifier) const
{
    const auto key = localizationKey();
    return key ? AppStringCatalog::localized(*key, localeIdentifier) : message;
}

} // namespace lumarok

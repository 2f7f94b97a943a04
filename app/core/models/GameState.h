#pragma once

// What the game data hub publishes about the current game: its mode, the life-cycle
// phase of the League client and the game, and the loading states of the match history
// and of one match detail. Plain values, free to pass between threads.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace lumarok {

class GameLifecyclePhase {
public:
    enum Value : std::uint8_t { idle, champSelect, loading, inGame, postGame };

    constexpr GameLifecyclePhase(Value value = idle) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<GameLifecyclePhase, 5>& allCases();
    std::string_view rawValue() const;
    // Exact, case-sensitive match of a raw value.
    static std::optional<GameLifecyclePhase> fromRawValue(std::string_view text);

private:
    Value value_;
};

class ActiveGameMode {
public:
    enum Value : std::uint8_t { unknown, league, tft };

    constexpr ActiveGameMode(Value value = unknown) : value_(value) {}
    // The mode of a game from the gameflow session's queue id and game-mode name: a TFT
    // queue wins; else no name gives league with a queue and unknown without; else a name
    // that contains "TFT" in any letter case gives tft, any other name league.
    ActiveGameMode(std::optional<long long> queueId, const std::optional<std::string>& gameMode);
    constexpr operator Value() const { return value_; }

    std::string_view rawValue() const;
    static std::optional<ActiveGameMode> fromRawValue(std::string_view text);

private:
    Value value_;
};

// Why loading a match detail failed.
struct MatchDetailErrorReason {
    enum Kind : std::uint8_t { remote, needsLogin, needsLumarokAuth, needsPlatform, notFound };

    Kind kind = remote;
    // Only for `remote`: the error's own description (for the log) and the localisation
    // key of its kind, which the screens show.
    QString message;
    QString messageKey;

    static MatchDetailErrorReason remoteFailure(QString message, QString messageKey)
    {
        return {remote, std::move(message), std::move(messageKey)};
    }
    static MatchDetailErrorReason of(Kind kind) { return {kind, {}, {}}; }

    // The localisation key the screens show (for `remote` without a key, the general
    // load failure's).
    std::optional<QString> localizationKey() const;
    // The text to show for a locale.
    QString displayText(const QString& localeIdentifier) const;

    bool operator==(const MatchDetailErrorReason& other) const
    {
        return kind == other.kind && (kind != remote || (message == other.message && messageKey == other.messageKey));
    }
};

struct MatchHistoryLoadState {
    enum Kind : std::uint8_t { failed, idle, loading, loaded, unavailable };

    Kind kind = idle;
    // Only for `failed`: the error's own description (for the log) and the localisation
    // key of its kind, which the screens show.
    QString message;
    QString messageKey;

    static MatchHistoryLoadState failure(QString message, QString messageKey)
    {
        return {failed, std::move(message), std::move(messageKey)};
    }
    static MatchHistoryLoadState of(Kind kind) { return {kind, {}, {}}; }

    bool operator==(const MatchHistoryLoadState& other) const
    {
        return kind == other.kind && (kind != failed || (message == other.message && messageKey == other.messageKey));
    }
};

struct MatchDetailLoadState {
    enum Kind : std::uint8_t { failed, idle, loading, loaded };

    Kind kind = idle;
    MatchDetailErrorReason reason; // only for `failed`

    static MatchDetailLoadState failure(MatchDetailErrorReason reason) { return {failed, std::move(reason)}; }
    static MatchDetailLoadState of(Kind kind) { return {kind, {}}; }

    bool operator==(const MatchDetailLoadState& other) const
    {
        return kind == other.kind && (kind != failed || reason == other.reason);
    }
};

} // namespace lumarok

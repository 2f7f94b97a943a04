#pragma once

// The League client's ranked standing and profile settings. Read leniently: a field of
// the wrong type is absent rather than a failure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct LCURankedQueue {
    std::optional<std::string> queueType;
    std::optional<std::string> tier;
    std::optional<std::string> division;
    std::optional<std::string> rank;
    std::optional<std::int64_t> leaguePoints;
    std::optional<std::int64_t> wins;
    std::optional<std::int64_t> losses;

    // The tier of a ranked player: absent for no tier, an empty one, NONE or UNRANKED
    // (any letter case); otherwise the tier as stored.
    std::optional<std::string> effectiveTier() const;
    // division (else rank) when present, non-empty and not exactly "NA"; "1" to "4"
    // become Roman numerals, anything else stays as it is.
    std::optional<std::string> displayDivision() const;

    static LCURankedQueue fromJson(const json::Json& value);
};

struct LCURankedStats {
    // The entries of "queues" followed by those of "queueMap"; absent when both give none.
    std::optional<std::vector<LCURankedQueue>> queues;

    // The first queue whose type, upper-cased, is RANKED_SOLO_5X5.
    std::optional<LCURankedQueue> soloQueue() const;

    static LCURankedStats fromJson(const json::Json& value);
};

struct LCUSummonerProfileSettings {
    std::optional<std::int64_t> backgroundSkinId;

    static LCUSummonerProfileSettings fromJson(const json::Json& value);
};

} // namespace vedaziv

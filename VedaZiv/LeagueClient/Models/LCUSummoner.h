#pragma once

// Who is signed in to the League client and on which platform: the summoner, the login
// session, the region and locale, and the platform configuration. Every field is
// optional; all but the summoner id are read strictly.

#include <cstdint>
#include <optional>
#include <string>

#include "VedaZiv/Support/Json.h"

namespace vedaziv {

struct LCUSummoner {
    std::optional<std::string> displayName;
    std::optional<std::string> gameName;
    std::optional<std::string> tagLine;
    std::optional<std::int64_t> summonerLevel;
    std::optional<std::string> puuid;
    std::optional<std::string> summonerId; // decimal text when the client sends a number
    std::optional<std::int64_t> profileIconId;
    std::optional<std::string> cpid;

    static LCUSummoner fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct LCULoginSession {
    std::optional<LCUSummoner> summoner;
    std::optional<std::string> platformId;

    static LCULoginSession fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct LCURegionLocale {
    std::optional<std::string> region;
    std::optional<std::string> locale;
    std::optional<std::string> webRegion;

    static LCURegionLocale fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct LCUPlatformInfo {
    std::optional<std::string> id;
    std::optional<std::string> platformId;
    std::optional<std::string> name;

    // platformId when non-empty, else id when non-empty, else absent.
    std::optional<std::string> resolvedPlatformId() const;

    static LCUPlatformInfo fromJson(const json::Json& value);
    json::Json toJson() const;
};

struct LCUPlatformConfig {
    std::optional<LCUPlatformInfo> platform;
    std::optional<std::string> platformId;
    std::optional<LCUPlatformInfo> platformConfig;

    // That of platform, else that of platformConfig, else the top-level platformId as
    // read (possibly empty or absent). Not normalised.
    std::optional<std::string> resolvedPlatformId() const;

    static LCUPlatformConfig fromJson(const json::Json& value);
    json::Json toJson() const;
};

} // namespace vedaziv

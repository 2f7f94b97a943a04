#pragma once

// Display keys of queues and maps for match rows and match details, looked up in the
// string catalog. Free functions without side effects, callable from any thread.

#include <optional>

#include <QString>

#include "app/core/models/TftQueueIds.h"

namespace lumarok {

// The queue id's "league.queue.*" key when the id is listed; otherwise the game mode's
// (compared in upper case); otherwise "league.queue.unknown".
QString queueLocalizationKey(std::optional<long long> queueId, const std::optional<QString>& gameMode);

// The map id's "league.map.*" key, or "league.map.unknown".
QString mapLocalizationKey(std::optional<long long> mapId);

} // namespace lumarok

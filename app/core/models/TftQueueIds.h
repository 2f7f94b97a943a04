#pragma once

// The League client's Teamfight Tactics queues.

#include <optional>

namespace lumarok {

// True when the queue id is present and is one of the TFT queues (1090, 1100, 1110 to
// 1115, 2200, 2210, 2220, 6120).
bool isTftQueueId(std::optional<long long> queueId);

} // namespace lumarok

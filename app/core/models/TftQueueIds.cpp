/*
 * Checks a queue id against a fixed set that is built on the first call; an absent id gives false.
 */
#include "app/core/models/TftQueueIds.h"

#include <unordered_set>

namespace lumarok {

bool isTftQueueId(std::optional<long long> queueId)
{
    static const std::unordered_set<long long> tftQueues{1090, 1100, 1110, 1111, 1112, 1113,
                                                         1114, 1115, 2200, 2210, 2220, 6120};
    return queueId && tftQueues.contains(*queueId);
}

} // namespace lumarok

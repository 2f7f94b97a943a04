/*
 * Picks the process's largest window from a list in one pass, giving none when no window
 * qualifies.
 */
#include "app/junglevision/MinimapWindowList.h"

namespace lumarok {

std::optional<std::uint32_t> gameWindowID(const std::vector<WindowInfo>& windows, std::int32_t pid,
                                          bool onScreenOnly)
{
    std::optional<std::uint32_t> winner;
    std::int64_t winnerArea = 0;
    for (const auto& window : windows) {
        if (window.ownerPid != pid || (onScreenOnly && !window.isViewable))
            continue;
        // Both limits are exclusive: a window exactly 400 wide or 300 high is passed over.
        if (window.bounds.width() <= 400 || window.bounds.height() <= 300)
            continue;
        const std::int64_t area = std::int64_t(window.bounds.width()) * window.bounds.height();
        // On equal areas the window listed first stays.
        if (!winner || area > winnerArea) {
            winner = window.id;
            winnerArea = area;
        }
    }
    return winner;
}

} // namespace lumarok

#pragma once

// Follows one tracked camp through the analysed minimap frames (about one a second) and
// decides when the camp has been cleared (its confirmed icon is gone) and when it is up
// (its icon is seen again). It changes its mind only on repeated evidence: an icon
// seen on 3 clean or 6 frames makes the camp alive; a disappearance needs misses
// weighing the camp's miss limit (a clear miss 2, a dim one 1); covered or unreadable
// frames change nothing; and a disappearance noticed more than 20 counted misses after
// the last sighting is not reported. Nothing counts before the camp's gate (3 s after
// its first spawn). Main thread only.

#include <optional>

#include "VedaZiv/Analytics/JungleCamp.h"
#include "app/junglevision/MinimapPatchAnalysis.h"

namespace lumarok {

class JungleCampVisionDetector final {
public:
    class State {
    public:
        enum Kind { alive, cooldown, unknown };

        static State makeAlive() { return State(alive, 0); }
        static State makeCooldown(double reportedAt) { return State(cooldown, reportedAt); }
        static State makeUnknown() { return State(unknown, 0); }

        Kind kind() const { return kind_; }
        // The game time of the report, for cooldown.
        std::optional<double> reportedAt() const
        {
            return kind_ == cooldown ? std::optional<double>(reportedAt_) : std::nullopt;
        }

        friend bool operator==(const State& a, const State& b)
        {
            return a.kind_ == b.kind_ && (a.kind_ != cooldown || a.reportedAt_ == b.reportedAt_);
        }

    private:
        State(Kind kind, double reportedAt) : kind_(kind), reportedAt_(reportedAt) {}
        Kind kind_;
        double reportedAt_;
    };

    enum class Event { cleared, seenAlive };

    // Game seconds before which the detector ignores every frame.
    static double gateSeconds(vedaziv::JungleCamp camp);
    // Seconds from a clear to the camp's respawn.
    static double respawnSeconds(vedaziv::JungleCamp camp);
    // Accumulated miss weight that reports a disappearance.
    static int missLimit(vedaziv::JungleCamp camp);

    explicit JungleCampVisionDetector(vedaziv::JungleCamp camp);

    // One analysed frame at the given game time.
    std::optional<Event> observe(const PatchAnalysis& analysis, double gameTime);

    vedaziv::JungleCamp camp() const { return camp_; }
    const State& state() const { return state_; }
    int iconTicks() const { return iconTicks_; }
    int cleanIconTicks() const { return cleanIconTicks_; }
    int missWeight() const { return missWeight_; }
    int witnessAgeTicks() const { return witnessAgeTicks_; }

private:
    const vedaziv::JungleCamp camp_;
    State state_ = State::makeUnknown();
    int iconTicks_ = 0;      // consecutive frames with the icon
    int cleanIconTicks_ = 0; // of those, frames without neutral pixels
    int missWeight_ = 0;     // evidence, while alive, that the icon is gone
    int witnessAgeTicks_ = 0; // misses counted while alive since the last sighting
};

} // namespace lumarok

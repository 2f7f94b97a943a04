/*
 * Turns a stream of per-frame patch findings into rare events with a small state machine: unknown,
 * alive and cooldown. Icon frames build up streak counters towards alive, while frames that lack
 * the icon build up a miss weight that only matters when alive. The order of the tests in observe
 * is the logic: a frame is first discarded, then taken as a sighting, and only what remains can
 * count as a miss.
 */
#include "app/junglevision/JungleCampVisionDetector.h"

namespace lumarok {

namespace {

constexpr int cleanIconFramesToConfirm = 3;
constexpr int iconFramesToConfirm = 6;
constexpr int clearMissWeight = 2;
constexpr int dimMissWeight = 1;
constexpr int lateWitnessTicks = 20;
constexpr double cooldownGraceSeconds = 5;

} // namespace

double JungleCampVisionDetector::gateSeconds(vedaziv::JungleCamp camp)
{
    switch (camp) {
    case vedaziv::JungleCamp::gromp:
    case vedaziv::JungleCamp::krugs:
        return 70;
    case vedaziv::JungleCamp::scuttler:
        return 178;
    default:
        return 58;
    }
}

double JungleCampVisionDetector::respawnSeconds(vedaziv::JungleCamp camp)
{
    switch (camp) {
    case vedaziv::JungleCamp::blueSentinel:
    case vedaziv::JungleCamp::redBrambleback:
        return 300;
    case vedaziv::JungleCamp::scuttler:
        return 150;
    default:
        return 135;
    }
}

int JungleCampVisionDetector::missLimit(vedaziv::JungleCamp camp)
{
    // Four clear misses (4 x 2) reach 8, while dim ones take eight; the scuttler needs twice as
    // many of either.
    return camp == vedaziv::JungleCamp::scuttler ? 16 : 8;
}

JungleCampVisionDetector::JungleCampVisionDetector(vedaziv::JungleCamp camp) : camp_(camp) {}

std::optional<JungleCampVisionDetector::Event> JungleCampVisionDetector::observe(const PatchAnalysis& analysis,
                                                                                 double gameTime)
{
    if (gameTime < gateSeconds(camp_))
        return std::nullopt;
    // Occlusion breaks the icon streak but keeps the miss weight; an unreadable frame, by
    // contrast, leaves both as they are.
    if (analysis.occluded) {
        iconTicks_ = 0;
        cleanIconTicks_ = 0;
        return std::nullopt;
    }
    if (analysis.unreadable)
        return std::nullopt;

    if (analysis.iconPresent) {
        missWeight_ = 0;
        witnessAgeTicks_ = 0;
        ++iconTicks_;
        if (!analysis.hasNeutralPixels)
            ++cleanIconTicks_;
        // Clean frames need not be adjacent within the streak: clean, neutral, clean, clean
        // confirms on the fourth frame.
        if (state_.kind() != State::alive
            && (cleanIconTicks_ >= cleanIconFramesToConfirm || iconTicks_ >= iconFramesToConfirm)) {
            state_ = State::makeAlive();
            return Event::seenAlive;
        }
        return std::nullopt;
    }

    iconTicks_ = 0;
    cleanIconTicks_ = 0;
    // A likely icon clears the miss weight but not the witness age, so the age can outgrow the
    // weight.
    if (analysis.iconLikely) {
        missWeight_ = 0;
        return std::nullopt;
    }
    if (analysis.hasNeutralPixels)
        return std::nullopt;

    switch (state_.kind()) {
    case State::unknown:
        missWeight_ = 0;
        return std::nullopt;
    case State::cooldown:
        missWeight_ = 0;
        // A default camp reported at 600 turns unknown at 740 (600 + 135 + 5), without an event.
        if (*state_.reportedAt() + respawnSeconds(camp_) + cooldownGraceSeconds <= gameTime)
            state_ = State::makeUnknown();
        return std::nullopt;
    case State::alive:
        ++witnessAgeTicks_;
        missWeight_ += analysis.mostlyDark || analysis.partlyDark ? dimMissWeight : clearMissWeight;
        if (missWeight_ < missLimit(camp_))
            return std::nullopt;
        missWeight_ = 0;
        // Unbroken misses reach a limit within 16 ticks at most, so the age passes 20 only when
        // likely icons reset the weight in between.
        if (witnessAgeTicks_ <= lateWitnessTicks) {
            state_ = State::makeCooldown(gameTime);
            return Event::cleared;
        }
        state_ = State::makeUnknown();
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace lumarok

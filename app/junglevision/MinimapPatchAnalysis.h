#pragma once

// What the minimap shows at one camp's position: a weighted colour survey of the patch
// round the camp's centre pixel (radius r), the icon template matching over a window of
// half size r + 6, and the share of saturated red or blue pixels and of gold pixels in a
// window three times the radius. Keeps no state, so it may run on any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace lumarok {

// The measured evidence of one patch.
struct PatchMeasurements {
    double meanRed = 0, meanGreen = 0, meanBlue = 0; // weighted mean of the colour pixels
    double darkShare = 0;    // dark colour pixels' share of the colour pixels, by weight
    double neutralShare = 0; // neutral and very bright pixels' share of all, by weight
    bool lowColour = false;  // colour pixels hold under 55 % of the weight
    double redBlueShare = 0; // of the marker window, unweighted
    double goldShare = 0;
    double templateScore = 0; // bestTemplateScore

    friend bool operator==(const PatchMeasurements&, const PatchMeasurements&) = default;
};

struct PatchAnalysis {
    double meanRed = 0, meanGreen = 0, meanBlue = 0;
    bool occluded = false;         // red-or-blue and gold pixels both round the camp
    bool mostlyDark = false;       // dark, and no icon
    bool unreadable = false;       // mostly grey or white, or too few colour pixels
    bool partlyDark = false;       // a moderate share dark, and no icon
    bool iconPresent = false;      // the icon matched well and nothing covers it
    bool iconLikely = false;       // the icon matched at least moderately
    bool hasNeutralPixels = false; // more than a trace of grey or white

    // The flags of the measurements:
    //   occluded          redBlueShare >= 0.005 and goldShare >= 0.008
    //   iconPresent       templateScore >= 0.7 and not occluded
    //   iconLikely        templateScore >= 0.52
    //   mostlyDark        not iconPresent, and darkShare >= 0.45 or a dark mean colour
    //   partlyDark        not iconPresent, and 0.12 <= darkShare <= 0.52
    //   unreadable        neutralShare >= 0.3 or lowColour
    //   hasNeutralPixels  neutralShare > 0.005
    static PatchAnalysis from(const PatchMeasurements& measurements);

    friend bool operator==(const PatchAnalysis&, const PatchAnalysis&) = default;
};

// The measurements of the patch at the normalised point (nx, ny) of the picture, whose
// diameter is patchRatio times the picture's width. None when the patch holds no colour
// pixel (all grey or white, or entirely outside the picture) or the bytes do not hold
// width x height pixels.
std::optional<PatchMeasurements> measurePatch(std::int64_t width, std::int64_t height,
                                              std::span<const std::uint8_t> bytes, double nx, double ny,
                                              double patchRatio);

// measurePatch, then PatchAnalysis::from.
std::optional<PatchAnalysis> analyzePatch(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                                          double nx, double ny, double patchRatio);

// (red-or-blue share, gold share) of the pixels of the square of radius 3r round
// (cx, cy) that lie in the picture; (0, 0) when none does.
std::pair<double, double> markerColourFractions(std::int64_t cx, std::int64_t cy, std::int64_t radius,
                                                std::int64_t width, std::int64_t height,
                                                std::span<const std::uint8_t> bytes);

// (luma < 42 and max < 58) or max < 44 or (chroma < 16 and luma < 48).
bool isDarkColour(double red, double green, double blue);

} // namespace lumarok

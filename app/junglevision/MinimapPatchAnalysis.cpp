/*
 * Turns the pixels round one point into measurements, and those into yes-or-no flags. measurePatch
 * surveys the patch itself, weighting pixels by their distance from the centre, then adds the
 * marker shares and the template score, each taken over a wider window round the same centre
 * pixel. PatchAnalysis::from looks only at the measurements, so the thresholds can be exercised
 * without a picture. A patch that cannot be measured yields no analysis rather than one with every
 * flag false.
 */
#include "app/junglevision/MinimapPatchAnalysis.h"

#include <algorithm>
#include <cmath>

#include "app/junglevision/IconTemplate.h"
#include "app/junglevision/MinimapPixelBuffer.h"
#include "app/junglevision/MinimapPixels.h"

namespace lumarok {

namespace px = minimappixels;

PatchAnalysis PatchAnalysis::from(const PatchMeasurements& m)
{
    PatchAnalysis a;
    a.meanRed = m.meanRed;
    a.meanGreen = m.meanGreen;
    a.meanBlue = m.meanBlue;
    // Both shares are needed. With radius 10 the marker window is 61 x 61 = 3721 pixels, so this
    // takes at least 19 red or blue and 30 gold ones. The icon and dark flags below depend on this
    // result, so the order matters.
    a.occluded = m.redBlueShare >= 0.005 && m.goldShare >= 0.008;
    a.iconPresent = m.templateScore >= 0.7 && !a.occluded;
    // Occlusion does not count here: a score of 0.8 on an occluded patch is likely but not
    // present.
    a.iconLikely = m.templateScore >= 0.52;
    a.mostlyDark = !a.iconPresent && (m.darkShare >= 0.45 || isDarkColour(m.meanRed, m.meanGreen, m.meanBlue));
    // The range overlaps that of mostlyDark: without a present icon, a dark share of 0.5 sets both
    // flags.
    a.partlyDark = !a.iconPresent && m.darkShare >= 0.12 && m.darkShare <= 0.52;
    a.unreadable = m.neutralShare >= 0.3 || m.lowColour;
    a.hasNeutralPixels = m.neutralShare > 0.005;
    return a;
}

std::optional<PatchMeasurements> measurePatch(std::int64_t width, std::int64_t height,
                                              std::span<const std::uint8_t> bytes, double nx, double ny,
                                              double patchRatio)
{
    // Non-finite numbers must stop here, because the conversions to integers below have no defined
    // result for them.
    if (!isWholePicture(width, height, bytes) || !std::isfinite(nx) || !std::isfinite(ny)
        || !std::isfinite(patchRatio))
        return std::nullopt;
    // A ratio of 0.04 in a picture 512 wide gives 10.24, so radius 10; the minimum of 1 keeps the
    // division by the radius valid.
    const std::int64_t radius = std::max<std::int64_t>(1, std::llround(patchRatio * static_cast<double>(width) * 0.5));
    const double centreX = nx * static_cast<double>(width);
    const double centreY = ny * static_cast<double>(height);
    // A centre this far away visits no pixel (and would not fit the integers below).
    const double reach = static_cast<double>(std::max(width, height) + 3 * radius + 8);
    if (std::abs(centreX) > reach || std::abs(centreY) > reach)
        return std::nullopt;
    const auto cx = static_cast<std::int64_t>(centreX);
    const auto cy = static_cast<std::int64_t>(centreY);

    double totalWeight = 0, neutralWeight = 0, colourWeight = 0, darkWeight = 0;
    double redSum = 0, greenSum = 0, blueSum = 0;
    std::int64_t colourCount = 0;
    const double r = static_cast<double>(radius);
    for (std::int64_t y = std::max<std::int64_t>(0, cy - radius); y <= std::min(height - 1, cy + radius); ++y) {
        for (std::int64_t x = std::max<std::int64_t>(0, cx - radius); x <= std::min(width - 1, cx + radius); ++x) {
            const double distance = std::hypot(static_cast<double>(x - cx), static_cast<double>(y - cy)) / r;
            // The weight falls from 1.0 at the centre to 0.35 at the radius. The loops cover a
            // square, and its corners beyond the radius stay at 0.35.
            const double weight = 1.0 - 0.65 * std::min(1.0, distance);
            const auto colour = px::Colour::at(bytes.data() + (y * width + x) * 4);
            totalWeight += weight;
            // Neutral and very bright pixels count towards the total weight only, so they cannot
            // shift the mean colour or dilute the dark share.
            if (!px::isColour(colour)) {
                neutralWeight += weight;
                continue;
            }
            ++colourCount;
            colourWeight += weight;
            redSum += colour.r * weight;
            greenSum += colour.g * weight;
            blueSum += colour.b * weight;
            if (px::isDark(colour))
                darkWeight += weight;
        }
    }
    // The means and the dark share divide by the colour weight, so a patch without colour pixels
    // ends here.
    if (colourWeight <= 0 || colourCount < 1)
        return std::nullopt;

    PatchMeasurements m;
    m.meanRed = redSum / colourWeight;
    m.meanGreen = greenSum / colourWeight;
    m.meanBlue = blueSum / colourWeight;
    m.darkShare = darkWeight / colourWeight;
    m.neutralShare = totalWeight > 0 ? neutralWeight / totalWeight : 0;
    m.lowColour = totalWeight > 0 ? colourWeight / totalWeight < 0.55 : true;
    std::tie(m.redBlueShare, m.goldShare) = markerColourFractions(cx, cy, radius, width, height, bytes);
    m.templateScore = bestTemplateScore(width, height, bytes, cx, cy, radius + 6);
    return m;
}

std::optional<PatchAnalysis> analyzePatch(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                                          double nx, double ny, double patchRatio)
{
    const auto measurements = measurePatch(width, height, bytes, nx, ny, patchRatio);
    if (!measurements)
        return std::nullopt;
    return PatchAnalysis::from(*measurements);
}

std::pair<double, double> markerColourFractions(std::int64_t cx, std::int64_t cy, std::int64_t radius,
                                                std::int64_t width, std::int64_t height,
                                                std::span<const std::uint8_t> bytes)
{
    if (!isWholePicture(width, height, bytes))
        return {0, 0};
    std::int64_t total = 0, redBlue = 0, gold = 0;
    const std::int64_t reach = 3 * radius;
    for (std::int64_t y = std::max<std::int64_t>(0, cy - reach); y <= std::min(height - 1, cy + reach); ++y) {
        for (std::int64_t x = std::max<std::int64_t>(0, cx - reach); x <= std::min(width - 1, cx + reach); ++x) {
            const auto colour = px::Colour::at(bytes.data() + (y * width + x) * 4);
            ++total;
            // Each test adds 0 or 1. No pixel counts for both: gold needs green near red and blue
            // well below green, which rules out either red-or-blue case.
            redBlue += px::isRedOrBlue(colour);
            gold += px::isGold(colour);
        }
    }
    if (total == 0)
        return {0, 0};
    return {static_cast<double>(redBlue) / static_cast<double>(total),
            static_cast<double>(gold) / static_cast<double>(total)};
}

bool isDarkColour(double red, double green, double blue)
{
    return px::isDark(px::Colour(red, green, blue));
}

} // namespace lumarok

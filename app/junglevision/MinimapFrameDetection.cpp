#include "app/junglevision/MinimapFrameDetection.h"

#include <algorithm>
#include <cmath>

#include "app/junglevision/MinimapPixelBuffer.h"

namespace lumarok {

namespace {

constexpr std::int64_t smallestSearchSide = 80;
constexpr std::int64_t smallestFirstSide = 72;
constexpr double firstSideFraction = 0.52;
constexpr std::int64_t sideStep = 2;
constexpr std::int64_t ringThickness = 3;
constexpr std::int64_t interiorInset = 5;
constexpr std::int64_t smallestScoredSide = 15;
constexpr double acceptedContrast = 8.0;

double lumaAt(std::span<const std::uint8_t> bytes, std::int64_t width, std::int64_t x, std::int64_t y)
{
    const std::uint8_t* pixel = bytes.data() + (y * width + x) * 4;
    return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
}

} // namespace

std::vector<std::int64_t> minimapFrameCandidateSides(std::int64_t width, std::int64_t height)
{
    const std::int64_t shorter = std::min(width, height);
    std::vector<std::int64_t> sides;
    if (shorter < smallestSearchSide)
        return sides;
    const std::int64_t first =
        std::max(smallestFirstSide, static_cast<std::int64_t>(std::llround(firstSideFraction * static_cast<double>(shorter))));
    for (std::int64_t side = first; side <= shorter; side += sideStep)
        sides.push_back(side);
    return sides;
}

std::optional<QRectF> detectMinimapFrame(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes)
{
    if (!isWholePicture(width, height, bytes))
        return std::nullopt;
    double bestScore = 0;
    std::optional<std::int64_t> bestSide;
    for (const std::int64_t side : minimapFrameCandidateSides(width, height)) {
        const double score = minimapBorderContrast(width, height, bytes, width - side, height - side, side);
        if (score > bestScore) {
            bestScore = score;
            bestSide = side;
        }
    }
    if (!bestSide || bestScore < acceptedContrast)
        return std::nullopt;
    const auto w = static_cast<double>(width);
    const auto h = static_cast<double>(height);
    const auto side = static_cast<double>(*bestSide);
    return QRectF((w - side) / w, (h - side) / h, side / w, side / h);
}

double minimapBorderContrast(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                             std::int64_t x, std::int64_t y, std::int64_t side)
{
    if (side < smallestScoredSide || !isWholePicture(width, height, bytes))
        return 0;
    const auto inside = [&](std::int64_t px, std::int64_t py) { return px >= 0 && py >= 0 && px < width && py < height; };

    double ringSum = 0;
    std::int64_t ringCount = 0;
    const auto sample = [&](std::int64_t px, std::int64_t py) {
        if (!inside(px, py))
            return;
        ringSum += lumaAt(bytes, width, px, py);
        ++ringCount;
    };
    for (std::int64_t i = 0; i < side; ++i) {
        for (std::int64_t k = 0; k < ringThickness; ++k) {
            sample(x + i, y + k);
            sample(x + i, y + side - 1 - k);
            sample(x + k, y + i);
            sample(x + side - 1 - k, y + i);
        }
    }

    double interiorSum = 0;
    std::int64_t interiorCount = 0;
    const std::int64_t rowStart = std::max<std::int64_t>(0, y + interiorInset);
    const std::int64_t rowEnd = std::min(height - 1, y + side - 1 - interiorInset);
    const std::int64_t columnStart = std::max<std::int64_t>(0, x + interiorInset);
    const std::int64_t columnEnd = std::min(width - 1, x + side - 1 - interiorInset);
    for (std::int64_t row = rowStart; row <= rowEnd; ++row)
        for (std::int64_t column = columnStart; column <= columnEnd; ++column) {
            interiorSum += lumaAt(bytes, width, column, row);
            ++interiorCount;
        }

    if (ringCount < 1 || interiorCount < 1)
        return 0;
    return ringSum / static_cast<double>(ringCount) - interiorSum / static_cast<double>(interiorCount);
}

} // namespace lumarok

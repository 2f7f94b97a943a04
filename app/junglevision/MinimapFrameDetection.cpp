/*
 * Scores squares anchored at the picture's bottom-right corner and turns the best one into a
 * normalised rectangle. The detection lists the sides to try, builds one table of luma sums, then
 * has contrastOf ask for five rectangles per side. contrastOf takes the summing function as a
 * parameter, so the detection and minimapBorderContrast, which adds up pixels directly, share one
 * scoring rule. Both sum whole thousandths of luma, so the same square gets the same score from
 * either.
 */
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

// Luma in thousandths, 299 R + 587 G + 114 B: sums of it are exact, whatever their order.
std::int64_t lumaMilli(const std::uint8_t* pixel)
{
    // The weights add up to 1000, so a white pixel gives 255000; a few thousand such pixels
    // already pass 32 bits, hence the 64-bit sums.
    return 299 * std::int64_t{pixel[0]} + 587 * std::int64_t{pixel[1]} + 114 * std::int64_t{pixel[2]};
}

struct Area {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    Area& operator+=(const Area& other)
    {
        sum += other.sum;
        count += other.count;
        return *this;
    }
};

// The contrast of a square, given the luma sum of any rectangle (inclusive corners,
// clipped to the picture by sumOf). The ring is the four 3-pixel bands, each sampled in
// full, so the corners count twice.
template <class SumOf>
double contrastOf(const SumOf& sumOf, std::int64_t x, std::int64_t y, std::int64_t side)
{
    // At the smallest scored side, 15, the four bands hold 4 * 45 = 180 samples and the interior
    // runs from offset 5 to 9, which is 25 pixels. Much smaller sides would leave no interior.
    if (side < smallestScoredSide)
        return 0;
    const std::int64_t last = side - 1;
    Area ring;
    ring += sumOf(x, y, x + last, y + ringThickness - 1);                 // top
    ring += sumOf(x, y + side - ringThickness, x + last, y + last);       // bottom
    ring += sumOf(x, y, x + ringThickness - 1, y + last);                 // left
    ring += sumOf(x + side - ringThickness, y, x + last, y + last);       // right
    const Area interior =
        sumOf(x + interiorInset, y + interiorInset, x + last - interiorInset, y + last - interiorInset);
    // Clipping can empty either part, and the means below divide by these counts.
    if (ring.count < 1 || interior.count < 1)
        return 0;
    return static_cast<double>(ring.sum) / (1000.0 * static_cast<double>(ring.count))
        - static_cast<double>(interior.sum) / (1000.0 * static_cast<double>(interior.count));
}

// Clips the rectangle to the picture; false when nothing is left.
bool clip(std::int64_t width, std::int64_t height, std::int64_t& left, std::int64_t& top, std::int64_t& right,
          std::int64_t& bottom)
{
    // Corners are inclusive, so the last valid column is width - 1. In a picture 8 wide, columns
    // 10 to 12 become 10 to 7, which counts as empty.
    left = std::max<std::int64_t>(0, left);
    top = std::max<std::int64_t>(0, top);
    right = std::min(width - 1, right);
    bottom = std::min(height - 1, bottom);
    return left <= right && top <= bottom;
}

} // namespace

std::vector<std::int64_t> minimapFrameCandidateSides(std::int64_t width, std::int64_t height)
{
    const std::int64_t shorter = std::min(width, height);
    std::vector<std::int64_t> sides;
    if (shorter < smallestSearchSide)
        return sides;
    // A 200 x 100 picture gives max(72, 52) = 72, so 72, 74 and so on up to 100 are tried. With a
    // shorter side of 101 the last side is still 100, which is why the caller takes its reach from
    // the list.
    const std::int64_t first = std::max(
        smallestFirstSide, static_cast<std::int64_t>(std::llround(firstSideFraction * static_cast<double>(shorter))));
    for (std::int64_t side = first; side <= shorter; side += sideStep)
        sides.push_back(side);
    return sides;
}

std::optional<QRectF> detectMinimapFrame(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes)
{
    if (!isWholePicture(width, height, bytes))
        return std::nullopt;
    const auto sides = minimapFrameCandidateSides(width, height);
    if (sides.empty())
        return std::nullopt;

    // Every candidate lies in the bottom-right square of the largest side: a table of
    // luma sums over it answers each rectangle in four look-ups.
    const std::int64_t reach = sides.back();
    const std::int64_t originX = width - reach;
    const std::int64_t originY = height - reach;
    // One extra row and column stay zero, so rectangles touching the table's left or top edge need
    // no special case.
    const std::int64_t stride = reach + 1;
    std::vector<std::int64_t> table(static_cast<std::size_t>(stride * stride), 0);
    for (std::int64_t row = 0; row < reach; ++row) {
        std::int64_t rowSum = 0;
        const std::uint8_t* pixel = bytes.data() + ((originY + row) * width + originX) * 4;
        for (std::int64_t column = 0; column < reach; ++column, pixel += 4) {
            rowSum += lumaMilli(pixel);
            // Each entry holds the sum of all pixels above and to the left of it: the entry one
            // row up plus this row's running sum.
            table[static_cast<std::size_t>((row + 1) * stride + column + 1)] =
                table[static_cast<std::size_t>(row * stride + column + 1)] + rowSum;
        }
    }
    const auto sumOf = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        if (!clip(width, height, left, top, right, bottom))
            return Area{};
        const auto at = [&](std::int64_t column, std::int64_t row) {
            return table[static_cast<std::size_t>((row - originY) * stride + (column - originX))];
        };
        // The strips left of and above the rectangle are subtracted, and their shared corner,
        // taken off twice, is added back. The + 1 turns inclusive corners into table positions;
        // after clipping, right + 1 is at most width, the table's last column.
        return Area{at(right + 1, bottom + 1) - at(left, bottom + 1) - at(right + 1, top) + at(left, top),
                    (right - left + 1) * (bottom - top + 1)};
    };

    double bestScore = 0;
    std::optional<std::int64_t> bestSide;
    for (const std::int64_t side : sides) {
        const double score = contrastOf(sumOf, width - side, height - side, side);
        // Starting from 0 with a strict comparison, a square no brighter at its ring than inside
        // never becomes the best. Sides come in ascending order, so a tie keeps the smaller one.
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
    // Each axis is divided by its own length: side 150 in a 400 x 300 picture gives (0.625, 0.5,
    // 0.375, 0.5).
    return QRectF((w - side) / w, (h - side) / h, side / w, side / h);
}

double minimapBorderContrast(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                             std::int64_t x, std::int64_t y, std::int64_t side)
{
    if (!isWholePicture(width, height, bytes))
        return 0;
    // Visits every pixel of each rectangle, since the square may lie anywhere and a single score
    // does not repay a table.
    const auto sumOf = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        Area area;
        if (!clip(width, height, left, top, right, bottom))
            return area;
        for (std::int64_t row = top; row <= bottom; ++row)
            for (std::int64_t column = left; column <= right; ++column)
                area.sum += lumaMilli(bytes.data() + (row * width + column) * 4);
        area.count = (right - left + 1) * (bottom - top + 1);
        return area;
    };
    return contrastOf(sumOf, x, y, side);
}

} // namespace lumarok

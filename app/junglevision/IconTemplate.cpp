/*
 * Scores how well a small icon shape, drawn as text grids, matches the pixels around a point of a
 * picture. The grids are parsed into cells, enlarged to several sizes and turned into lists of
 * fill and outline coordinates, each step built once on first use and then shared.
 * bestTemplateScore classifies the window's pixels as body, rim or neither, slides each prepared
 * shape over them and returns the best agreement, from 0 for no match to 1 for a perfect one.
 */
#include "app/junglevision/IconTemplate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/junglevision/MinimapPixelBuffer.h"
#include "app/junglevision/MinimapPixels.h"

namespace lumarok {

namespace {

// Has to run after the cells are complete, because the score and the 60 % threshold are computed
// from these counts.
void countCells(IconTemplate& result)
{
    result.fillCount = static_cast<int>(std::count(result.cells.begin(), result.cells.end(), IconTemplate::Cell::fill));
    result.outlineCount =
        static_cast<int>(std::count(result.cells.begin(), result.cells.end(), IconTemplate::Cell::outline));
}

// A scaled template with its fill and outline cells listed, and the fewest fill hits
// that reach the 60 % an offset needs.
struct PreparedTemplate {
    // Points into the static vector of scaledSet, which isn't changed after it is built, so the
    // pointer stays valid.
    const IconTemplate* shape;
    std::vector<std::pair<int, int>> fill;
    std::vector<std::pair<int, int>> outline;
    int neededFillHits;
};

const std::vector<PreparedTemplate>& preparedSet()
{
    static const std::vector<PreparedTemplate> prepared = [] {
        std::vector<PreparedTemplate> result;
        for (const auto& shape : IconTemplate::scaledSet()) {
            // Starting at fillCount + 1 makes the threshold unreachable, so a shape without fill
            // cells can't match.
            PreparedTemplate entry{&shape, {}, {}, shape.fillCount + 1};
            for (int y = 0; y < shape.height; ++y)
                for (int x = 0; x < shape.width; ++x) {
                    if (shape.cell(x, y) == IconTemplate::Cell::fill)
                        entry.fill.emplace_back(x, y);
                    else if (shape.cell(x, y) == IconTemplate::Cell::outline)
                        entry.outline.emplace_back(x, y);
                }
            // Finds the smallest hit count whose share is at least 0.6. With 7 fill cells, 4 hits
            // give 0.57 and 5 give 0.71, so 5 are needed.
            for (int hits = 0; hits <= shape.fillCount; ++hits)
                if (shape.fillCount > 0 && static_cast<double>(hits) / shape.fillCount >= 0.6) {
                    entry.neededFillHits = hits;
                    break;
                }
            result.push_back(std::move(entry));
        }
        return result;
    }();
    return prepared;
}

// The scoring sums these bits directly, taking the fill bit as it is and shifting the outline bit
// right by one to get 0 or 1. Other values would need those expressions changed as well.
constexpr std::uint8_t fillFlag = 1;
constexpr std::uint8_t outlineFlag = 2;

} // namespace

std::optional<IconTemplate::Cell> IconTemplate::cellFromRawValue(std::uint8_t rawValue)
{
    // Raw values 0 to 2 are converted, and anything higher gives nullopt rather than a Cell
    // outside that range.
    if (rawValue > 2)
        return std::nullopt;
    return static_cast<Cell>(rawValue);
}

// The first row sets the width and the cells are stored row after row without padding, so all rows
// must be equally long or later rows would shift. Characters other than '#' and 'o' become ignored
// cells.
IconTemplate IconTemplate::parse(const std::vector<std::string_view>& rows)
{
    IconTemplate result;
    result.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    result.height = static_cast<int>(rows.size());
    for (const auto row : rows)
        for (const char character : row)
            result.cells.push_back(character == '#' ? Cell::fill : character == 'o' ? Cell::outline : Cell::ignore);
    countCells(result);
    return result;
}

// Coordinates outside the grid read as ignored cells, which also covers an empty template.
IconTemplate::Cell IconTemplate::cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return Cell::ignore;
    const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return index < cells.size() ? cells[index] : Cell::ignore;
}

// Takes for each target cell the source cell found by dividing by the factor and rounding down, so
// the factor must be above zero. At 1.3 a width of 11 becomes 14, and target column 7 reads source
// column 5. The minimum side of 4 can exceed what the source covers, and the clamp then repeats
// its last row or column.
IconTemplate IconTemplate::scaled(double factor) const
{
    IconTemplate result;
    result.width = std::max(4, static_cast<int>(std::lround(factor * width)));
    result.height = std::max(4, static_cast<int>(std::lround(factor * height)));
    result.cells.reserve(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
    for (int y = 0; y < result.height; ++y) {
        const int sourceRow = std::min(height - 1, static_cast<int>(y / factor));
        for (int x = 0; x < result.width; ++x) {
            const int sourceColumn = std::min(width - 1, static_cast<int>(x / factor));
            result.cells.push_back(cell(sourceColumn, sourceRow));
        }
    }
    countCells(result);
    return result;
}

// Besides fitting in the window, a shape needs at least 4 fill cells, since with fewer a handful
// of stray pixels could score highly.
bool IconTemplate::isMatchedIn(int windowWidth, int windowHeight) const
{
    return windowWidth >= width && windowHeight >= height && fillCount >= 4;
}

const IconTemplate& IconTemplate::narrow()
{
    static const IconTemplate grid = parse({
        ".....ooo...",
        "....o##o...",
        "...o####o..",
        "..o######o.",
        ".o#######o.",
        "..o#####o..",
        "...o####o..",
        "....o##o...",
        ".....oo....",
    });
    return grid;
}

const IconTemplate& IconTemplate::wide()
{
    static const IconTemplate grid = parse({
        "...ooooooo#o....",
        "..ooo#ooo##ooo..",
        "ooooo######oooo.",
        "oo##o######o##o.",
        ".oo#o######o#oo.",
        ".oo#oo####o#oo..",
        "..oo#o###o#oo...",
        "...oo#o##o#oo...",
        "...ooooooooo....",
    });
    return grid;
}

// Holds six shapes, each of the two grids at three sizes. The narrow grid of 11 by 9 cells becomes
// 14 by 12, 16 by 13 and 18 by 14.
const std::vector<IconTemplate>& IconTemplate::scaledSet()
{
    static const std::vector<IconTemplate> set = [] {
        std::vector<IconTemplate> result;
        for (const IconTemplate* source : {&narrow(), &wide()})
            for (const double factor : {1.3, 1.45, 1.6})
                result.push_back(source->scaled(factor));
        return result;
    }();
    return set;
}

double bestTemplateScore(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                         std::int64_t cx, std::int64_t cy, std::int64_t halfSize)
{
    if (!isWholePicture(width, height, bytes))
        return 0;
    // The window includes both ends and is cut at the picture's edge: halfSize 10 around cx 50
    // spans columns 40 to 60, 21 wide, while cx 3 leaves columns 0 to 13.
    const std::int64_t left = std::max<std::int64_t>(0, cx - halfSize);
    const std::int64_t right = std::min(width - 1, cx + halfSize);
    const std::int64_t top = std::max<std::int64_t>(0, cy - halfSize);
    const std::int64_t bottom = std::min(height - 1, cy + halfSize);
    const std::int64_t windowWidth = right - left + 1;
    const std::int64_t windowHeight = bottom - top + 1;
    // Also catches a centre so far outside the picture that the size comes out negative, before it
    // is used to allocate the arrays.
    if (windowWidth < 5 || windowHeight < 5)
        return 0;
    const int pw = static_cast<int>(windowWidth);
    const int ph = static_cast<int>(windowHeight);

    // Both masks in one array (bit 1 body pixel, bit 2 rim pixel), and for each a table
    // of counts over the rectangles from the window's top-left corner, so that the
    // pixels a template covers are counted in four look-ups.
    std::vector<std::uint8_t> masks(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
    // The tables have one more row and column than the window. These stay zero, so rectangles
    // touching the top or left edge need no special case.
    const int stride = pw + 1;
    const std::size_t tableSize = static_cast<std::size_t>(stride) * static_cast<std::size_t>(ph + 1);
    std::vector<int> counts(2 * tableSize, 0);
    int* const fillTable = counts.data();
    int* const outlineTable = counts.data() + tableSize;
    for (int y = 0; y < ph; ++y) {
        const std::uint8_t* pixel = bytes.data() + ((top + y) * width + left) * 4;
        int fillRow = 0;
        int outlineRow = 0;
        for (int x = 0; x < pw; ++x, pixel += 4) {
            const auto colour = minimappixels::Colour::at(pixel);
            std::uint8_t flag = 0;
            // Fill is tested first, so a pixel that passes both tests counts as body and carries a
            // single flag.
            if (minimappixels::isIconFill(colour))
                flag = fillFlag;
            else if (minimappixels::isIconOutline(colour))
                flag = outlineFlag;
            masks[static_cast<std::size_t>(y * pw + x)] = flag;
            fillRow += flag & fillFlag;
            outlineRow += (flag & outlineFlag) >> 1;
            // Each entry is the one above it plus the running count of the current row, which
            // gives the count for the whole rectangle up to and including this pixel.
            fillTable[(y + 1) * stride + x + 1] = fillTable[y * stride + x + 1] + fillRow;
            outlineTable[(y + 1) * stride + x + 1] = outlineTable[y * stride + x + 1] + outlineRow;
        }
    }
    // Takes the rectangle down to the lower right corner, subtracts the parts above and to the
    // left, and adds back the corner subtracted twice. For a 2 by 2 area at (1, 1) that is T(3,3)
    // - T(1,3) - T(3,1) + T(1,1), with the row first.
    const auto countIn = [stride](const int* table, int ox, int oy, int w, int h) {
        return table[(oy + h) * stride + ox + w] - table[oy * stride + ox + w] - table[(oy + h) * stride + ox]
            + table[oy * stride + ox];
    };

    double best = 0;
    for (const auto& prepared : preparedSet()) {
        const IconTemplate& shape = *prepared.shape;
        if (!shape.isMatchedIn(pw, ph))
            continue;
        const int fillTotal = static_cast<int>(prepared.fill.size());
        for (int oy = 0; oy <= ph - shape.height; ++oy) {
            for (int ox = 0; ox <= pw - shape.width; ++ox) {
                // Too few body pixels under the template: no offset can count.
                if (countIn(fillTable, ox, oy, shape.width, shape.height) < prepared.neededFillHits)
                    continue;
                const std::uint8_t* origin = masks.data() + oy * pw + ox;
                int fillHits = 0;
                int checked = 0;
                for (const auto& [x, y] : prepared.fill) {
                    fillHits += origin[y * pw + x] & fillFlag;
                    ++checked;
                    // Stops once even hits on all remaining cells would fall short. With 10 cells
                    // and 6 needed, 5 misses in a row end it, and the check after the loop then
                    // skips the offset.
                    if (fillHits + (fillTotal - checked) < prepared.neededFillHits)
                        break;
                }
                if (fillHits < prepared.neededFillHits)
                    continue;
                int outlineHits = 0;
                for (const auto& [x, y] : prepared.outline)
                    outlineHits += (origin[y * pw + x] & outlineFlag) >> 1;
                // Counts the pixels in the shape's whole rectangle, including those under ignored
                // cells, so surplus body or rim pixels lower the agreement.
                const int fillPixels = countIn(fillTable, ox, oy, shape.width, shape.height);
                const int darkPixels = countIn(outlineTable, ox, oy, shape.width, shape.height);
                // Twice the hits divided by pixels plus cells, which is 1 when both sets coincide.
                // 24 hits with 34 pixels and 30 cells give 48 / 64 = 0.75. If the outline reaches
                // 0.5, the score is 0.65 * 0.75 + 0.35 * 0.5 = 0.6625. The lower bound of 1 avoids
                // dividing by zero when there is neither a rim pixel nor an outline cell.
                const double fillAgreement = 2.0 * fillHits / std::max(1, fillPixels + shape.fillCount);
                const double outlineAgreement = 2.0 * outlineHits / std::max(1, darkPixels + shape.outlineCount);
                best = std::max(best, 0.65 * fillAgreement + 0.35 * outlineAgreement);
            }
        }
    }
    return best;
}

} // namespace lumarok

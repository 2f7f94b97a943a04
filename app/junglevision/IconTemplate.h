#pragma once

// The camp icon of the minimap (a warm body with a dark rim) as character-grid
// templates, and the matching of the scaled templates against a square window of a
// minimap picture. Pure computation; safe on any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lumarok {

struct IconTemplate {
    enum class Cell : std::uint8_t { ignore = 0, fill = 1, outline = 2 };
    // None for 3 and above.
    static std::optional<Cell> cellFromRawValue(std::uint8_t rawValue);

    int width = 0;  // cells per row (those of the first row)
    int height = 0; // rows
    std::vector<Cell> cells; // row after row from the top
    int fillCount = 0;
    int outlineCount = 0;

    // "#" is a fill cell, "o" an outline cell, anything else an ignore cell.
    static IconTemplate parse(const std::vector<std::string_view>& rows);
    // Nearest-neighbour copy, width and height round(factor * side) (halves away from
    // zero), at least 4 each.
    IconTemplate scaled(double factor) const;

    // The cell at column x of row y; ignore outside the grid (and past the end of a
    // short last row).
    Cell cell(int x, int y) const;
    // Whether a window of that many pixels is matched against this template: the
    // template fits and has at least 4 fill cells.
    bool isMatchedIn(int windowWidth, int windowHeight) const;

    // The narrow (11 x 9) and the wide (16 x 9) source grids.
    static const IconTemplate& narrow();
    static const IconTemplate& wide();
    // The matched templates, built once per process on first use: narrow x 1.3, 1.45 and
    // 1.6, then wide x 1.3, 1.45 and 1.6.
    static const std::vector<IconTemplate>& scaledSet();

    friend bool operator==(const IconTemplate&, const IconTemplate&) = default;
};

// The best agreement, 0 to 1, of a scaled template with the window of half size h round
// (cx, cy), clipped to the picture. Body pixels are matched against fill cells and rim
// pixels against outline cells, each as a Dice coefficient (weights 0.65 and 0.35); an
// offset counts only when at least 60 % of the template's fill cells find body pixels.
// A window under 5 pixels in either direction, or a picture whose bytes do not hold
// width x height pixels, scores 0.
double bestTemplateScore(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                         std::int64_t cx, std::int64_t cy, std::int64_t halfSize);

} // namespace lumarok

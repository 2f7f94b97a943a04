#pragma once

// The pixel classes of the minimap picture, defined once for the icon template matching
// and the patch analysis. A pixel's red, green and blue bytes are taken as numbers 0 to
// 255 (alpha is ignored); max and min are the largest and smallest of the three,
// chroma = max - min, luma = 0.299 R + 0.587 G + 0.114 B. Every comparison is inclusive
// as written.

#include <algorithm>
#include <cstdint>

namespace lumarok::minimappixels {

struct Colour {
    double r, g, b;
    double max, min, chroma, luma;

    constexpr Colour(double red, double green, double blue)
        : r(red), g(green), b(blue), max(std::max({red, green, blue})), min(std::min({red, green, blue})),
          chroma(max - min), luma(0.299 * red + 0.587 * green + 0.114 * blue)
    {
    }
    // The pixel starting at the given byte.
    static constexpr Colour at(const std::uint8_t* pixel) { return Colour(pixel[0], pixel[1], pixel[2]); }
};

constexpr double absolute(double value)
{
    return value < 0 ? -value : value;
}

// Light grey and white.
constexpr bool isNeutral(const Colour& c)
{
    if (absolute(c.r - c.g) > 35 || absolute(c.g - c.b) > 35 || absolute(c.r - c.b) > 35)
        return false;
    return (c.min >= 105 && c.max >= 150 && c.luma >= 115 && c.chroma <= 52)
        || (c.min >= 82 && c.max >= 128 && c.luma >= 98 && c.chroma <= 42);
}

constexpr bool isVeryBright(const Colour& c)
{
    return c.min >= 190 && c.max >= 220;
}

// Neither neutral nor very bright: the pixels that the icon masks and the colour survey
// of a patch look at.
constexpr bool isColour(const Colour& c)
{
    return !isNeutral(c) && !isVeryBright(c);
}

constexpr bool isWhitish(const Colour& c)
{
    return c.chroma <= 62 && c.luma >= 162 && c.max >= 172 && c.min >= 158;
}

// The warm body of a camp icon.
constexpr bool isIconFill(const Colour& c)
{
    return isColour(c) && !isWhitish(c) && c.r >= 60 && c.r - c.b >= 34 && c.g >= c.b - 4 && c.g >= 0.42 * c.r
        && c.g <= 0.85 * c.r + 10 && c.luma >= 30 && c.luma <= 200;
}

// The dark rim of a camp icon.
constexpr bool isIconOutline(const Colour& c)
{
    return isColour(c) && c.max <= 58 && c.luma <= 44;
}

// A dark colour; also applied to a patch's mean colour.
constexpr bool isDark(const Colour& c)
{
    return (c.luma < 42 && c.max < 58) || c.max < 44 || (c.chroma < 16 && c.luma < 48);
}

// Saturated red or blue.
constexpr bool isRedOrBlue(const Colour& c)
{
    return (c.r >= 83 && c.r - c.b > 20 && c.g < 0.45 * c.r) || (c.b >= 140 && c.b - c.g >= 45 && c.b - c.r >= 60);
}

// Gold.
constexpr bool isGold(const Colour& c)
{
    return c.r >= 85 && c.g >= 0.85 * c.r && c.g <= 1.25 * c.r && c.b <= 0.65 * c.g && c.luma >= 55 && c.luma <= 215;
}

} // namespace lumarok::minimappixels

#pragma once

// The one picture format of jungle vision: plain RGBA bytes, row after row from the top
// row, each pixel red, green, blue, alpha (8 bits each, colour premultiplied by alpha).
// The pixel at column x and row y starts at byte (y * width + x) * 4. The frame
// detection, the icon template matching, the patch analysis and the debug snapshot read
// these bytes directly.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QImage;

namespace lumarok {

struct MinimapPixelBuffer {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> bytes;

    // The picture as a buffer: with a side, side by side pixels whatever the picture's
    // aspect ratio (stretched, smoothly scaled); without one, the picture's own size.
    // None for an empty picture or a side below 1.
    static std::optional<MinimapPixelBuffer> fromImage(const QImage& image, std::optional<int> side = std::nullopt);

    std::span<const std::uint8_t> view() const { return bytes; }
};

// True when bytes hold width * height pixels of 4 bytes and both sides are positive: the
// analyses give nothing for anything else.
bool isWholePicture(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes);

} // namespace lumarok

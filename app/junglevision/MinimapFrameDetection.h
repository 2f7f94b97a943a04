#pragma once

// Finding the minimap's frame in a picture of the game window's bottom-right corner: the
// minimap sits in that corner inside a border band brighter than the map. Each candidate
// square touching the picture's bottom-right corner is scored by how much brighter its
// 3-pixel ring is than its interior; the best square wins when it reaches 8.0. Pure
// computation; safe on any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QRectF>

namespace lumarok {

// The sides tried in a picture of that size: from max(72, round(0.52 s)) up to s in
// steps of 2, s being the shorter side; none when s is under 80.
std::vector<std::int64_t> minimapFrameCandidateSides(std::int64_t width, std::int64_t height);

// The detected frame in normalised coordinates of the picture (0 to 1 on both axes), or
// none when no candidate reaches a contrast of 8.0. On equal contrasts the smaller side
// wins.
std::optional<QRectF> detectMinimapFrame(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes);

// Mean luma of the square's 3-pixel border ring minus that of its interior inset by 5
// pixels; pixels outside the picture are skipped. 0 for a side under 15 or when either
// part holds no pixel.
double minimapBorderContrast(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes,
                             std::int64_t x, std::int64_t y, std::int64_t side);

} // namespace lumarok

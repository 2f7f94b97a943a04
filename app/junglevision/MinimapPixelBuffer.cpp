/*
 * Copies an image into tightly packed RGBA rows, and checks that a byte span is long enough for
 * the size claimed for it.
 */
#include "app/junglevision/MinimapPixelBuffer.h"

#include <cstring>

#include <QImage>
#include <QPainter>

namespace lumarok {

std::optional<MinimapPixelBuffer> MinimapPixelBuffer::fromImage(const QImage& image, std::optional<int> side)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || (side && *side < 1))
        return std::nullopt;
    const int width = side ? *side : image.width();
    const int height = side ? *side : image.height();

    QImage target(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (target.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels.
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        // Source mode replaces the target's pixels, alpha included, instead of blending over them.
        // The painter's own block ends it before the rows are read.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), image);
    }

    MinimapPixelBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Going through constScanLine row by row keeps the copy independent of the image's own line
    // length.
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer.bytes.data() + static_cast<std::size_t>(y) * rowBytes, target.constScanLine(y), rowBytes);
    return buffer;
}

bool isWholePicture(std::int64_t width, std::int64_t height, std::span<const std::uint8_t> bytes)
{
    // This comes before the unsigned casts, which would turn a negative side into a huge one.
    if (width <= 0 || height <= 0)
        return false;
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    if (w > (std::uint64_t(1) << 31) || h > (std::uint64_t(1) << 31))
        return false;
    // Surplus bytes after the last pixel are accepted.
    return bytes.size() >= w * h * 4;
}

} // namespace lumarok

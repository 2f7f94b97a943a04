#pragma once

// Test pictures for jungle vision, drawn by the rules of the pixel classes (real game
// pictures cannot be made here): a minimap-like ground, camp icons drawn cell by cell
// from the icon templates, grey, dark, red, blue and gold patches, the camps' minimap
// with every tracked camp's icon at its point, and a game-window frame with a bordered
// minimap in its bottom-right corner.
//
//   QImage map = testsupport::minimap::ground(512, 512);
//   testsupport::minimap::drawIcon(map, lumarok::IconTemplate::scaledSet()[0], {256, 256});
//   auto buffer = testsupport::minimap::bufferOf(map);

#include <cmath>
#include <functional>

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include "app/junglevision/IconTemplate.h"
#include "app/junglevision/MinimapPixelBuffer.h"
#include "app/junglevision/TrackedJungleCamp.h"

namespace testsupport::minimap {

// A body pixel and a rim pixel of the icon.
inline const QColor iconBody(200, 120, 40);
inline const QColor iconRim(20, 15, 10);
// Neutral (light grey), dark, red-or-blue and gold pixels.
inline const QColor grey(200, 200, 200);
inline const QColor white(255, 255, 255);
inline const QColor dark(18, 20, 22);
inline const QColor red(210, 40, 40);
inline const QColor blue(40, 90, 220);
inline const QColor gold(220, 200, 60);
// The bright border band of the minimap's frame, the dark edge inside it, and the game
// picture round the minimap.
inline const QColor frameBorder(150, 145, 125);
inline const QColor frameEdge(30, 34, 40);
inline const QColor gameWorld(70, 80, 60);

// A dark green ground with a slight texture. Its pixels are in none of the analysis's
// classes: not neutral, very bright, dark, body, rim, red-or-blue or gold.
inline QImage ground(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* pixel = image.scanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const int texture = (x * 7 + y * 13 + (x / 9) * (y / 11)) % 11; // 0...10
            pixel[0] = static_cast<uchar>(34 + texture / 2);
            pixel[1] = static_cast<uchar>(62 + texture);
            pixel[2] = static_cast<uchar>(48 + texture);
            pixel[3] = 255;
        }
    }
    return image;
}

inline void setPixel(QImage& image, int x, int y, const QColor& colour)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        image.setPixelColor(x, y, colour);
}

// The template's cells one pixel each, its top-left cell at topLeft: fill cells in the
// body colour, outline cells in the rim colour, ignore cells left as they are. Cells for
// which keep gives false are left as they are too.
inline void drawIcon(QImage& image, const lumarok::IconTemplate& shape, QPoint topLeft,
                     const QColor& body = iconBody, const QColor& rim = iconRim,
                     const std::function<bool(int x, int y)>& keep = {})
{
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const auto cell = shape.cell(x, y);
            if (cell == lumarok::IconTemplate::Cell::ignore || (keep && !keep(x, y)))
                continue;
            setPixel(image, topLeft.x() + x, topLeft.y() + y,
                     cell == lumarok::IconTemplate::Cell::fill ? body : rim);
        }
}

// The template's top-left cell for an icon centred on the pixel.
inline QPoint iconTopLeft(const lumarok::IconTemplate& shape, QPoint centre)
{
    return {centre.x() - shape.width / 2, centre.y() - shape.height / 2};
}

inline void drawIconAt(QImage& image, const lumarok::IconTemplate& shape, QPoint centre)
{
    drawIcon(image, shape, iconTopLeft(shape, centre));
}

// A square of the colour round the pixel, radius pixels each way.
inline void fillSquare(QImage& image, QPoint centre, int radius, const QColor& colour)
{
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
            setPixel(image, x, y, colour);
}

// The camp's centre pixel on a square minimap of the given side, as the patch analysis
// finds it (the integer part of the normalised point times the side).
inline QPoint campPixel(const lumarok::TrackedJungleCamp& camp, bool localTeamIsBlue, int side)
{
    const auto point =
        lumarok::TrackedJungleCamp::normalizedMinimapPoint(camp.camp, camp.territory, localTeamIsBlue).value();
    return {static_cast<int>(point.x() * side), static_cast<int>(point.y() * side)};
}

// The minimap of the camps: the ground with the icon (narrow template x 1.45) of every
// tracked camp that isUp accepts at its point.
inline QImage campMinimap(int side, bool localTeamIsBlue,
                          const std::function<bool(const lumarok::TrackedJungleCamp&)>& isUp = {})
{
    QImage image = ground(side, side);
    const auto& shape = lumarok::IconTemplate::scaledSet()[1];
    for (const auto& camp : lumarok::TrackedJungleCamp::all())
        if (!isUp || isUp(camp))
            drawIconAt(image, shape, campPixel(camp, localTeamIsBlue, side));
    return image;
}

inline lumarok::MinimapPixelBuffer bufferOf(const QImage& image)
{
    return lumarok::MinimapPixelBuffer::fromImage(image).value();
}

// A game window's picture with the minimap's frame in its bottom-right corner.
struct GameWindowFrame {
    QImage image;
    QRect frame;   // the bordered square, touching the bottom-right corner
    QRect minimap; // the map inside the frame's insets (5.3 % left, 4.3 % right, 4.7 % top, 4.9 % bottom)
};

// The frame of a game window of the given size: a 4-pixel bright border band, a dark
// edge and, inside the insets, the camps' minimap (drawn at 512 pixels and scaled
// smoothly into place; the map of the default 299-pixel frame is 271 pixels, a minimap
// scale of about 1.5 in a 720-pixel window). Taken back to 512 pixels, its icons still
// match the templates; in frames of 251 pixels or less the two scalings blur some of
// them too much. The frame detection of a 1280 x 720 window tries the odd sides 157 to
// 301 only.
inline GameWindowFrame gameWindowFrame(QSize size = {1280, 720}, int frameSide = 299, bool localTeamIsBlue = true,
                                       const std::function<bool(const lumarok::TrackedJungleCamp&)>& isUp = {})
{
    GameWindowFrame result;
    result.image = QImage(size, QImage::Format_RGBA8888_Premultiplied);
    result.image.fill(gameWorld);
    result.frame = QRect(size.width() - frameSide, size.height() - frameSide, frameSide, frameSide);
    const double side = frameSide;
    const int left = static_cast<int>(std::lround(result.frame.x() + 0.053 * side));
    const int top = static_cast<int>(std::lround(result.frame.y() + 0.047 * side));
    const int right = static_cast<int>(std::lround(result.frame.x() + side - 0.043 * side));
    const int bottom = static_cast<int>(std::lround(result.frame.y() + side - 0.049 * side));
    result.minimap = QRect(left, top, right - left, bottom - top);

    QPainter painter(&result.image);
    painter.fillRect(result.frame, frameBorder);
    painter.fillRect(result.frame.adjusted(4, 4, -4, -4), frameEdge);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(result.minimap, campMinimap(512, localTeamIsBlue, isUp));
    return result;
}

} // namespace testsupport::minimap

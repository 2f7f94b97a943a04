#pragma once

// The kit's drawn shapes as images, painted antialiased in memory at the pixel size they
// are shown at, so that no item needs an offscreen layer to smooth or cut its edges:
//
// - `cutToOutline`: a picture aspect-filled and centred into a frame of pixels and cut to
//   the frame's rounded rectangle or to the hexagon (the remote-image provider does this
//   off the GUI thread, after decoding);
// - the shape provider "lumarokshape" (synchronous, its images shared through Qt Quick's
//   pixmap cache by every item that shows the same one): the hexagon filled with a
//   colour or a vertical gradient and stroked, and the picture symbol of a failed image.
//
// QML asks through the singleton `LumarokShapes` for the ids, giving lengths in QML
// pixels and the device pixel ratio of the screen the item is on.

#include <array>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QQuickImageProvider>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QVariantList>

namespace lumarok::kit {

// The hexagon standing on a vertex inside a w × h rectangle at the origin, in drawing
// order: top vertex, upper right, lower right, bottom vertex, lower left, upper left. The
// vertical sides are inset by 6 % of the width, the top and bottom vertices by 4 % of
// the height.
std::array<QPointF, 6> hexagonPoints(const QSizeF& size);

// What a picture is cut to: a frame of `pixels`, with corners of `radius` pixels (at most
// half the shorter side), or the hexagon inside it.
struct ImageOutline {
    QSize pixels;
    double radius = 0;
    bool hexagon = false;

    bool isValid() const { return pixels.width() > 0 && pixels.height() > 0; }
    // "<w>x<h>/r<radius>" or "<w>x<h>/hex"; parse() reads it back (invalid: no outline).
    QString text() const;
    static ImageOutline parse(const QString& text);
};

// `image` scaled keeping its aspect ratio until it covers the outline's frame, centred,
// with everything outside the outline transparent. An invalid outline or a null image
// gives the image as it is.
QImage cutToOutline(const QImage& image, const ImageOutline& outline);

class ShapeImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "lumarokshape";

    ShapeImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// The QML face of the shapes: the Image sources of a hexagon and of the picture symbol.
class LumarokShapes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The hexagon in a width × height box, filled with `fill` (one colour) or a vertical
    // gradient of the colours, evenly spaced top to bottom, and stroked with `stroke`
    // `strokeWidth` wide inside the box (transparent: not drawn).
    Q_INVOKABLE QUrl hexagonUrl(double width, double height, double devicePixelRatio, const QVariantList& fill,
                                const QColor& stroke, double strokeWidth) const;
    // The picture symbol (a frame with a hill and a sun) in `color`.
    Q_INVOKABLE QUrl photoSymbolUrl(double width, double height, double devicePixelRatio, const QColor& color) const;
};

} // namespace lumarok::kit

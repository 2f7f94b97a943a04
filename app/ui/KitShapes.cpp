/*
 * Draws the kit's hexagon and photo symbol as images, and cuts pictures to a hexagon or rounded
 * frame. LumarokShapes writes everything a drawing depends on into an image URL, in device pixels;
 * ShapeImageProvider::requestImage() splits the id again and draws from it alone, so the writing
 * and reading sides must agree on the order and number of parts. ImageOutline has the same kind of
 * pair in text() and parse(), and cutToOutline() uses its result. One set of hexagon points serves
 * both drawing and cutting, so a cut picture and a drawn hexagon of equal size line up.
 */
#include "app/ui/KitShapes.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QStringList>

namespace lumarok::kit {

namespace {

// Lengths and sizes in ids are whole pixels or hundredths of one.
QString pixelText(double value)
{
    // Negative values become 0, and the fixed two decimals give equal lengths equal text: 1.5 is
    // written as 1.50.
    return QString::number(std::round(std::max(0.0, value) * 100) / 100, 'f', 2);
}

QSize pixelSize(double width, double height, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Rounds up so that a shape is not cut short; the 0.001 keeps floating-point noise from adding
    // a pixel. 50.0005 gives 50, 50.1 gives 51.
    return {int(std::ceil(std::max(0.0, width) * ratio - 0.001)), int(std::ceil(std::max(0.0, height) * ratio - 0.001))};
}

QString colourText(const QColor& colour)
{
    // Eight hex digits, alpha first. The leading # is dropped because it would begin the fragment
    // of a URL; parseColour() puts it back.
    return colour.name(QColor::HexArgb).mid(1);
}

QColor parseColour(const QString& text)
{
    return QColor(QLatin1Char('#') + text);
}

QSize parseSize(const QString& text)
{
    // Accepts two whole numbers from 1 to the bound, joined by an x. Anything else gives a default
    // QSize, which is invalid, and that is what requestImage() tests.
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return {};
    bool okWidth = false;
    bool okHeight = false;
    const int width = parts[0].toInt(&okWidth);
    const int height = parts[1].toInt(&okHeight);
    // A bound for what a caller may ask: no kit shape is larger than a screen.
    constexpr int largest = 4096;
    if (!okWidth || !okHeight || width <= 0 || height <= 0 || width > largest || height > largest)
        return {};
    return {width, height};
}

QPolygonF hexagon(const QSizeF& size)
{
    const auto points = hexagonPoints(size);
    return QPolygonF(QList<QPointF>(points.begin(), points.end()));
}

QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawHexagon(const QSize& pixels, const QList<QColor>& fill, const QColor& stroke, double strokeWidth)
{
    QImage image = transparentImage(pixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One colour is painted flat, which also keeps the gradient's division by size - 1 away from
    // zero. Three colours sit at 0, 0.5 and 1 from top to bottom; an empty list leaves the inside
    // open.
    if (fill.size() == 1) {
        painter.setBrush(fill.front());
    } else if (fill.size() > 1) {
        QLinearGradient gradient(0, 0, 0, pixels.height());
        for (qsizetype i = 0; i < fill.size(); ++i)
            gradient.setColorAt(double(i) / double(fill.size() - 1), fill[i]);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    if (stroke.alpha() > 0 && strokeWidth > 0)
        painter.setPen(QPen(stroke, strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    else
        painter.setPen(Qt::NoPen);
    painter.drawPolygon(hexagon(QSizeF(pixels)));
    return image;
}

QImage drawPhotoSymbol(const QSize& pixels, const QColor& colour, double lineWidth)
{
    QImage image = transparentImage(pixels);
    const double w = pixels.width();
    const double h = pixels.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half a line width of inset puts the frame's outer edge on
    // the image's edge: a width of 1.2 starts the rectangle at 0.6.
    const double inset = lineWidth / 2;
    painter.setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(inset, inset, w - lineWidth, h - lineWidth));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Two peaks on a common base at 85 % of the height, then a dot at the upper right whose radius
    // follows the height, so it stays round in a wide frame.
    painter.drawPolygon(QPolygonF({QPointF(w * 0.12, h * 0.85), QPointF(w * 0.42, h * 0.42), QPointF(w * 0.62, h * 0.68),
                                   QPointF(w * 0.74, h * 0.55), QPointF(w * 0.88, h * 0.85)}));
    painter.drawEllipse(QPointF(w * 0.72, h * 0.3), h * 0.1, h * 0.1);
    return image;
}

} // namespace

// Clockwise from the top corner, inset by 4 % of the height and 6 % of the width. 100 x 50 gives
// (50, 2), (94, 14), (94, 36), (50, 48), (6, 36), (6, 14).
std::array<QPointF, 6> hexagonPoints(const QSizeF& size)
{
    const double w = size.width();
    const double h = size.height();
    const double midX = w / 2;
    return {QPointF(midX, 0.04 * h),       QPointF(w - 0.06 * w, 0.28 * h), QPointF(w - 0.06 * w, 0.72 * h),
            QPointF(midX, h - 0.04 * h),   QPointF(0.06 * w, 0.72 * h),     QPointF(0.06 * w, 0.28 * h)};
}

QString ImageOutline::text() const
{
    // Gives texts such as 48x48/hex or 64x32/r6.00, which parse() reads back.
    const QString frame = QStringLiteral("%1x%2/").arg(pixels.width()).arg(pixels.height());
    return frame + (hexagon ? QStringLiteral("hex") : QLatin1Char('r') + pixelText(radius));
}

ImageOutline ImageOutline::parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return {};
    ImageOutline outline;
    outline.pixels = parseSize(parts[0]);
    if (parts[1] == QLatin1String("hex")) {
        outline.hexagon = true;
    } else if (parts[1].startsWith(QLatin1Char('r'))) {
        bool ok = false;
        outline.radius = parts[1].mid(1).toDouble(&ok);
        if (!ok || !std::isfinite(outline.radius) || outline.radius < 0)
            return {};
    } else {
        return {};
    }
    return outline.isValid() ? outline : ImageOutline{};
}

QImage cutToOutline(const QImage& image, const ImageOutline& outline)
{
    if (image.isNull() || !outline.isValid())
        return image;
    const QSize frame = outline.pixels;
    // Covering the frame: the scaled picture is at least the frame in both directions.
    const double scale = std::max(double(frame.width()) / image.width(), double(frame.height()) / image.height());
    const QSize scaledSize(std::max(frame.width(), int(std::ceil(image.width() * scale - 0.001))),
                           std::max(frame.height(), int(std::ceil(image.height() * scale - 0.001))));
    const QImage scaled = image.size() == scaledSize
                              ? image
                              : image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPoint offset((scaledSize.width() - frame.width()) / 2, (scaledSize.height() - frame.height()) / 2);
    // A larger radius is limited to half the shorter side, where the ends become round.
    const double radius = std::min(outline.radius, std::min(frame.width(), frame.height()) / 2.0);
    if (!outline.hexagon && radius <= 0)
        return scaled.copy(QRect(offset, frame));

    QImage cut = transparentImage(frame);
    QPainter painter(&cut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The picture is painted as a brush, not through a clip, so the antialiasing of the shape
    // softens the cut edge. The translation brings the centred part to the frame's origin.
    QBrush brush(scaled);
    brush.setTransform(QTransform::fromTranslate(-offset.x(), -offset.y()));
    painter.setBrush(brush);
    if (outline.hexagon)
        painter.drawPolygon(hexagon(QSizeF(frame)));
    else
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(frame)), radius, radius);
    return cut;
}

QImage ShapeImageProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    // Ids are hexagon/size/fills/stroke/stroke width or photo/size/colour/line width. An id that
    // fits neither gives a null image; the size QML requests is ignored, since the id already
    // holds the pixels.
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    const QSize pixels = parts.size() > 1 ? parseSize(parts[1]) : QSize();
    if (pixels.isValid() && parts[0] == QLatin1String("hexagon") && parts.size() == 5) {
        QList<QColor> fill;
        for (const QString& colour : parts[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
            fill.append(parseColour(colour));
        image = drawHexagon(pixels, fill, parseColour(parts[3]), parts[4].toDouble());
    } else if (pixels.isValid() && parts[0] == QLatin1String("photo") && parts.size() == 4) {
        image = drawPhotoSymbol(pixels, parseColour(parts[2]), parts[3].toDouble());
    }
    if (size)
        *size = image.size();
    return image;
}

QUrl LumarokShapes::hexagonUrl(double width, double height, double devicePixelRatio, const QVariantList& fill,
                               const QColor& stroke, double strokeWidth) const
{
    // Size and stroke width are both scaled to device pixels: 20 x 22 with a stroke of 1 at ratio
    // 2 becomes 40x44 and 2.00. An empty size gives an empty URL.
    const QSize pixels = pixelSize(width, height, devicePixelRatio);
    if (pixels.isEmpty())
        return {};
    QStringList colours;
    // Fill entries may be colour strings or QColor values; both end up as the same hex text.
    for (const QVariant& colour : fill)
        colours.append(colourText(colour.typeId() == QMetaType::QString ? QColor(colour.toString())
                                                                        : colour.value<QColor>()));
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    return QUrl(QStringLiteral("image://%1/hexagon/%2x%3/%4/%5/%6")
                    .arg(QLatin1String(ShapeImageProvider::providerId))
                    .arg(pixels.width())
                    .arg(pixels.height())
                    .arg(colours.join(QLatin1Char(',')), colourText(stroke), pixelText(strokeWidth * ratio)));
}

QUrl LumarokShapes::photoSymbolUrl(double width, double height, double devicePixelRatio, const QColor& color) const
{
    const QSize pixels = pixelSize(width, height, devicePixelRatio);
    if (pixels.isEmpty())
        return {};
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // The line is 1.2 wide before scaling, so at ratio 2 the id ends in 2.40.
    return QUrl(QStringLiteral("image://%1/photo/%2x%3/%4/%5")
                    .arg(QLatin1String(ShapeImageProvider::providerId))
                    .arg(pixels.width())
                    .arg(pixels.height())
                    .arg(colourText(color), pixelText(1.2 * ratio)));
}

} // namespace lumarok::kit

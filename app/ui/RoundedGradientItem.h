#pragma once

// A rounded rectangle filled with a linear gradient, drawn by the item itself as a few
// hundred coloured vertices (module `Lumarok.Kit`): the colour runs from `startColor` at
// `start` to `endColor` at `end` (points in the item's pixels) and stays at the nearer
// colour beyond them, as a linear gradient pads; the edges are smoothed over one device
// pixel as a Rectangle's are. No layer or texture is made, so a panel many thousand pixels
// tall costs what a small one does.
//
// The geometry is cut where the colour stops changing (at `start` and `end`), so the
// colours the vertices carry, interpolated across each triangle, are the gradient's own;
// what is fully clear is left out.
//
// Threads: main thread (the scene graph's render thread only draws the node).

#include <vector>

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>

namespace lumarok {

class RoundedGradientItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QPointF start READ start WRITE setStart NOTIFY gradientChanged)
    Q_PROPERTY(QPointF end READ end WRITE setEnd NOTIFY gradientChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY gradientChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY gradientChanged)

public:
    // A vertex of the drawn triangles: its place and its premultiplied colour (0 to 1).
    struct Vertex {
        QPointF position;
        float red = 0;
        float green = 0;
        float blue = 0;
        float alpha = 0;
    };
    struct Shape {
        QSizeF size;
        double radius = 0;
        QPointF start;
        QPointF end;
        QColor startColor;
        QColor endColor;
        // Device pixels per item pixel: the smoothed edge is one device pixel wide.
        double pixelRatio = 1;
    };
    // The triangles (three vertices each) that draw the shape; none for an empty size.
    static std::vector<Vertex> triangles(const Shape& shape);

    explicit RoundedGradientItem(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);
    QPointF start() const { return start_; }
    void setStart(QPointF start);
    QPointF end() const { return end_; }
    void setEnd(QPointF end);
    QColor startColor() const { return startColor_; }
    void setStartColor(const QColor& colour);
    QColor endColor() const { return endColor_; }
    void setEndColor(const QColor& colour);

signals:
    void radiusChanged();
    void gradientChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    double radius_ = 0;
    QPointF start_;
    QPointF end_;
    QColor startColor_ = Qt::white;
    QColor endColor_ = Qt::transparent;
};

} // namespace lumarok

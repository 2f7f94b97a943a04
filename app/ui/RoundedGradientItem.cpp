/*
 * Turns a rounded rectangle with a linear gradient into coloured triangles and hands them to Qt
 * Quick's scene graph. The setters and a change of size only store state and ask for a repaint;
 * the work happens when the scene graph calls updatePaintNode, which passes the current state to
 * triangles() and copies the vertices into one reused node. triangles() outlines the shape, splits
 * it into convex pieces, cuts those at the gradient's ends, then colours and fans what remains. It
 * reads nothing but its argument, so it can run without an item or window.
 */
#include "app/ui/RoundedGradientItem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

namespace lumarok {

namespace {

// A corner of a polygon on its way to triangles: its place and how much of the shape
// covers it (1 inside, 0 at the smoothed edge's outer side).
struct Corner {
    QPointF position;
    double coverage = 1;
};
using Polygon = std::vector<Corner>;

// The part of a convex polygon where `side` (linear in the place) is at most 0 when
// `below`, at least 0 otherwise.
Polygon clipped(const Polygon& polygon, const std::function<double(QPointF)>& side, bool below)
{
    Polygon kept;
    const auto inside = [&](double value) { return below ? value <= 0 : value >= 0; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Corner& from = polygon[i];
        const Corner& to = polygon[(i + 1) % polygon.size()];
        const double a = side(from.position);
        const double b = side(to.position);
        if (inside(a))
            kept.push_back(from);
        // Strict signs on both ends mean a corner lying exactly on the line is kept once and adds
        // no second point. Otherwise the crossing comes from the two values: a = -1 and b = 3 give
        // f = 0.25. Coverage is interpolated with the place, so a cut through the smoothed edge
        // keeps its fade.
        if ((a < 0 && b > 0) || (a > 0 && b < 0)) {
            const double f = a / (a - b);
            kept.push_back({from.position + (to.position - from.position) * f,
                            from.coverage + (to.coverage - from.coverage) * f});
        }
    }
    return kept;
}

// Shoelace sum; its sign depends on the winding, hence the absolute value.
double area(const Polygon& polygon)
{
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i].position;
        const QPointF b = polygon[(i + 1) % polygon.size()].position;
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

} // namespace

std::vector<RoundedGradientItem::Vertex> RoundedGradientItem::triangles(const Shape& shape)
{
    const double w = shape.size.width();
    const double h = shape.size.height();
    // Written as a negated comparison so that NaN is turned away too.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return {};
    const double ratio = shape.pixelRatio > 0 && std::isfinite(shape.pixelRatio) ? shape.pixelRatio : 1;
    const double edge = 0.5 / ratio;
    // At most half the shorter side, so neighbouring arcs cannot overlap: 100 x 40 with radius 30
    // uses 20.
    const double radius = std::isfinite(shape.radius) ? std::clamp(shape.radius, 0.0, std::min(w, h) / 2) : 0;

    // The outline, clockwise from the top-left corner's arc, with each point's outward
    // direction: arcs of about a device pixel and a half per step, or a square corner.
    struct OutlinePoint {
        QPointF position;
        QPointF outward;
    };
    std::vector<OutlinePoint> outline;
    const QPointF centres[] = {{radius, radius}, {w - radius, radius}, {w - radius, h - radius}, {radius, h - radius}};
    // Diagonals of length √2 on purpose: scaled by `edge`, they shift both adjoining sides by
    // exactly `edge`.
    const QPointF squareOutward[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // A radius of 12 at ratio 2 is 24 device pixels: 24 * π / 2 / 1.5 is about 25.1, so 26 steps.
    const int steps = radius * ratio < 0.5
                          ? 0
                          : std::clamp(int(std::ceil(radius * ratio * std::numbers::pi / 2 / 1.5)), 2, 64);
    for (int corner = 0; corner < 4; ++corner) {
        if (steps == 0) {
            outline.push_back({centres[corner], squareOutward[corner]});
            continue;
        }
        // With y pointing down, π is the leftmost point of the top-left arc, and growing angles
        // run clockwise on screen.
        const double first = std::numbers::pi * (1 + corner * 0.5);
        for (int step = 0; step <= steps; ++step) {
            const double angle = first + std::numbers::pi / 2 * step / steps;
            const QPointF outward(std::cos(angle), std::sin(angle));
            outline.push_back({centres[corner] + outward * radius, outward});
        }
    }

    // The inside as a fan from the centre, the smoothed edge as a ring of quads.
    std::vector<Polygon> pieces;
    const Corner centre{{w / 2, h / 2}, 1};
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const OutlinePoint& a = outline[i];
        const OutlinePoint& b = outline[(i + 1) % outline.size()];
        const Corner innerA{a.position - a.outward * edge, 1};
        const Corner innerB{b.position - b.outward * edge, 1};
        pieces.push_back({centre, innerA, innerB});
        // The ring straddles the outline by half a device pixel on each side, its coverage falling
        // from 1 to 0.
        pieces.push_back({innerA, {a.position + a.outward * edge, 0}, {b.position + b.outward * edge, 0}, innerB});
    }

    // Where the gradient is along its way: 0 at the start, 1 at the end.
    const QPointF way = shape.end - shape.start;
    // This is the squared length, which makes the projection a fraction: from (0, 0) to (0, 200),
    // the point (50, 50) gives 50 * 200 / 40000 = 0.25.
    const double length = QPointF::dotProduct(way, way);
    const auto along = [&](QPointF p) { return length > 0 ? QPointF::dotProduct(p - shape.start, way) / length : 0.0; };
    const auto colourAt = [&](const Corner& corner) {
        const double t = std::clamp(along(corner.position), 0.0, 1.0);
        const auto mix = [&](double from, double to) { return from + (to - from) * t; };
        const double alpha = mix(shape.startColor.alphaF(), shape.endColor.alphaF()) * corner.coverage;
        // Premultiplied: each colour is mixed with its own alpha, as a gradient texture is.
        const auto channel = [&](double from, double to) {
            // White fading to Qt::transparent gives red 0.5 with alpha 0.5 halfway, still white;
            // mixing the plain channels would darken it towards grey.
            return float(mix(from * shape.startColor.alphaF(), to * shape.endColor.alphaF()) * corner.coverage);
        };
        return Vertex{corner.position, channel(shape.startColor.redF(), shape.endColor.redF()),
                      channel(shape.startColor.greenF(), shape.endColor.greenF()),
                      channel(shape.startColor.blueF(), shape.endColor.blueF()), float(alpha)};
    };

    std::vector<Vertex> vertices;
    const auto beforeStart = [&](QPointF p) { return along(p); };
    const auto beforeEnd = [&](QPointF p) { return along(p) - 1; };
    for (const Polygon& piece : pieces) {
        // Cut where the colour stops changing: before the start, between, past the end.
        const Polygon parts[] = {clipped(piece, beforeStart, true),
                                 clipped(clipped(piece, beforeStart, false), beforeEnd, true),
                                 clipped(piece, beforeEnd, false)};
        for (const Polygon& part : parts) {
            // A piece that only touches a cut line leaves a point or a sliver there, which is
            // dropped.
            if (part.size() < 3 || area(part) < 1e-9)
                continue;
            std::vector<Vertex> coloured;
            coloured.reserve(part.size());
            bool clear = true;
            for (const Corner& corner : part) {
                coloured.push_back(colourAt(corner));
                clear = clear && coloured.back().alpha <= 0;
            }
            if (clear)
                continue;
            // Cutting a convex piece leaves it convex, so a fan from its first corner fills it:
            // five corners give three triangles.
            for (std::size_t i = 1; i + 1 < coloured.size(); ++i) {
                vertices.push_back(coloured[0]);
                vertices.push_back(coloured[i]);
                vertices.push_back(coloured[i + 1]);
            }
        }
    }
    return vertices;
}

RoundedGradientItem::RoundedGradientItem(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents, true);
}

void RoundedGradientItem::setRadius(double radius)
{
    if (radius == radius_)
        return;
    // Kept unclamped; triangles() limits it to the current size, so an item that grows again
    // regains its full radius.
    radius_ = radius;
    emit radiusChanged();
    update();
}

void RoundedGradientItem::setStart(QPointF start)
{
    if (start == start_)
        return;
    start_ = start;
    // The four gradient properties share this signal, so a change to one re-evaluates bindings on
    // the others as well.
    emit gradientChanged();
    update();
}

void RoundedGradientItem::setEnd(QPointF end)
{
    if (end == end_)
        return;
    end_ = end;
    emit gradientChanged();
    update();
}

void RoundedGradientItem::setStartColor(const QColor& colour)
{
    if (colour == startColor_)
        return;
    startColor_ = colour;
    emit gradientChanged();
    update();
}

void RoundedGradientItem::setEndColor(const QColor& colour)
{
    if (colour == endColor_)
        return;
    endColor_ = colour;
    emit gradientChanged();
    update();
}

void RoundedGradientItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Vertices are in item coordinates, so a mere move needs no new geometry.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* RoundedGradientItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const std::vector<Vertex> vertices =
        triangles({size(), radius_, start_, end_, startColor_, endColor_,
                   window() ? window()->effectiveDevicePixelRatio() : 1.0});
    if (vertices.empty()) {
        // Returning null does not free the old node, so it is deleted here, its geometry and
        // material with it through the ownership flags; a later non-empty shape builds a new one.
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    // Must come before the vertex pointer is fetched, since allocating can replace the buffer.
    geometry->allocate(int(vertices.size()));
    QSGGeometry::ColoredPoint2D* points = geometry->vertexDataAsColoredPoint2D();
    const auto byte = [](float value) { return uchar(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        points[i].set(float(v.position.x()), float(v.position.y()), byte(v.red), byte(v.green), byte(v.blue),
                      byte(v.alpha));
    }
    // Tells the renderer that the reused node's vertices changed; without it the old picture could
    // stay.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace lumarok

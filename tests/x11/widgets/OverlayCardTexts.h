#pragma once

// What an overlay card paints as text, measured in a real scene: its Qt Quick texts and the
// labels its line charts paint themselves, the edit-mode handles of its container, and the
// checks that every text lies whole inside its box, its tile and the card's padding and
// clear of the handles. A card is a widget container of the canvas (or one a test builds).

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "app/ui/LineChartItem.h"
#include "tests/support/QmlSceneFixture.h"

namespace overlaycards {

// The card's content lies this far in from its edges (OverlayWidgetChrome).
constexpr double chromePadding = 16;

inline std::string describe(const QRectF& r)
{
    return "(" + std::to_string(int(r.x())) + ", " + std::to_string(int(r.y())) + ", " +
           std::to_string(int(r.width())) + " x " + std::to_string(int(r.height())) + ")";
}

inline void visibleTexts(QQuickItem* item, std::vector<QQuickItem*>& texts)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        texts.push_back(item);
    for (QQuickItem* child : item->childItems())
        visibleTexts(child, texts);
}

// The edit-mode badges of a card, in scene coordinates.
inline std::vector<QRectF> handles(QQuickItem* card)
{
    std::vector<QRectF> out;
    for (const char* name : {"widgetMoveBadge", "widgetResizeHandle"})
        if (auto* handle = card->findChild<QQuickItem*>(QString::fromLatin1(name)); handle && handle->isVisible())
            out.push_back(testsupport::QmlSceneFixture::sceneRect(handle));
    return out;
}

// Every text a card paints, in scene coordinates: its Qt Quick texts and the value labels
// that its line charts paint themselves (where the chart's layout puts them).
inline std::vector<std::pair<QString, QRectF>> paintedTexts(QQuickItem* card)
{
    std::vector<QQuickItem*> texts;
    visibleTexts(card, texts);
    std::vector<std::pair<QString, QRectF>> out;
    for (QQuickItem* text : texts)
        out.emplace_back(text->property("text").toString(), testsupport::QmlSceneFixture::paintedRect(text));
    for (auto* chart : card->findChildren<lumarok::LineChartItem*>()) {
        if (!chart->isVisible())
            continue;
        const lumarok::LineChartItem::Layout drawn = chart->layout();
        const QStringList xLabels = chart->xTickLabels();
        const QStringList yLabels = chart->yTickLabels();
        for (std::size_t i = 0; i < drawn.xLabels.size(); ++i)
            out.emplace_back(xLabels.value(qsizetype(i)), chart->mapRectToScene(drawn.xLabels[i]));
        for (std::size_t i = 0; i < drawn.yLabels.size(); ++i)
            out.emplace_back(yLabels.value(qsizetype(i)), chart->mapRectToScene(drawn.yLabels[i]));
    }
    return out;
}

// The rectangle (scene coordinates) that the texts below `item` keep to, given the one
// they keep to above it: an inset panel's texts stay inside its padding, a camp button's
// 8 px in from its sides; a scroll view's texts stay within it across the way it scrolls.
inline QRectF boundsBelow(const QQuickItem* item, const QRectF& above)
{
    const QRectF box = testsupport::QmlSceneFixture::sceneRect(item);
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("OverlayInsetPanel"))) {
        const double padding = item->property("padding").toDouble();
        return above.intersected(box.adjusted(padding, padding, -padding, -padding));
    }
    if (item->objectName().startsWith(QLatin1String("campButton.")) ||
        item->objectName().startsWith(QLatin1String("enemyCamp.")))
        return above.intersected(box.adjusted(8, 0, -8, 0));
    if (item->inherits("QQuickFlickable")) {
        // Along the way it scrolls (a tab row sideways, a list up and down) its texts go on.
        constexpr double endless = 1e6;
        const int direction = item->property("flickableDirection").toInt();
        const bool sideways = direction == 1 || direction == 3 ||
                              (direction == 0 && item->property("contentWidth").toDouble() > box.width() + 0.5);
        const bool upAndDown = direction == 2 || direction == 3 || (direction == 0 && !sideways);
        const QRectF within = above.intersected(box);
        return QRectF(QPointF(sideways ? -endless : within.left(), upAndDown ? -endless : within.top()),
                      QPointF(sideways ? endless : within.right(), upAndDown ? endless : within.bottom()));
    }
    return above;
}

inline void textsOutside(const QQuickItem* item, const QRectF& bounds, QStringList& problems)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        if (const QString problem = testsupport::QmlSceneFixture::textPaintedOutside(item, bounds);
            !problem.isEmpty())
            problems << problem;
    const QRectF below = boundsBelow(item, bounds);
    for (const QQuickItem* child : item->childItems())
        textsOutside(child, below, problems);
}

// Every text of the card that is not painted whole where it belongs: elided, or past its
// own box, the tile it sits on (an inset panel, a camp button) or the card's padding (chart
// labels included); one description each.
inline QStringList textsOutsideTheirBoxes(QQuickItem* card)
{
    const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card);
    const QRectF inside = frame.adjusted(chromePadding, chromePadding, -chromePadding, -chromePadding);
    QStringList problems;
    textsOutside(card, inside, problems);
    constexpr double slack = 0.5;
    for (auto* chart : card->findChildren<lumarok::LineChartItem*>()) {
        if (!chart->isVisible())
            continue;
        const lumarok::LineChartItem::Layout drawn = chart->layout();
        std::vector<QRectF> labels(drawn.xLabels.begin(), drawn.xLabels.end());
        labels.insert(labels.end(), drawn.yLabels.begin(), drawn.yLabels.end());
        for (const QRectF& label : labels)
            if (!inside.adjusted(-slack, -slack, slack, slack).contains(chart->mapRectToScene(label)))
                problems << QString::fromStdString("a chart label at " + describe(chart->mapRectToScene(label)));
    }
    if (!problems.isEmpty())
        problems << QString::fromStdString("in the card " + describe(frame));
    return problems;
}

// Every text the card paints (its charts' labels included) that lies under its move badge or
// its resize handle.
inline QStringList textsUnderHandles(QQuickItem* card)
{
    QStringList problems;
    const std::vector<QRectF> badges = handles(card);
    for (const auto& [text, painted] : paintedTexts(card))
        for (const QRectF& badge : badges)
            if (painted.intersects(badge))
                problems << QString::fromStdString("\"" + text.toStdString() + "\" " + describe(painted) +
                                                   " under the handle " + describe(badge));
    return problems;
}

} // namespace overlaycards

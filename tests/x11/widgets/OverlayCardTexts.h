#pragma once

// What an overlay card paints as text, measured in a real scene: its Qt Quick texts and the
// labels its line charts paint themselves, the edit-mode handles of its container, and the
// checks that every text lies whole inside its box, its tile and the card's padding and
// clear of the handles. A card is a widget container of the canvas (or one a test builds).

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QQuickItem>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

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

// Where the lines of a text item begin in its text, as it paints them: its plain text laid
// out like the item lays it out (its font, its width less its padding, its wrap mode), at
// the pixel size that gives the item's line count and content width; with a font size
// mode that fits the text, that is the largest size from the font's down to the least one
// allowed. None when no size gives what the item reports.
inline std::optional<std::vector<int>> paintedLineStarts(const QQuickItem* text)
{
    QString shown = text->property("text").toString();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont declared = text->property("font").value<QFont>();
    const int wrapMode = text->property("wrapMode").toInt();
    const double width = text->width() - text->property("leftPadding").toDouble() -
                         text->property("rightPadding").toDouble();
    const int lineCount = text->property("lineCount").toInt();
    const double contentWidth = text->property("contentWidth").toDouble();
    const bool fits = text->property("fontSizeMode").toInt() != 0;
    const int largest = declared.pixelSize();
    const int least = fits ? std::min(largest, text->property("minimumPixelSize").toInt()) : largest;
    for (int size = largest; size >= std::max(1, least); --size) {
        QFont font = declared;
        font.setPixelSize(size);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapMode(wrapMode));
        // Qt's own rendering lays text out in design metrics, the native one does not.
        option.setUseDesignMetrics(text->property("renderType").toInt() != 1);
        QTextLayout layout(shown, font);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<int> starts;
        double widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (wrapMode != QTextOption::NoWrap)
                line.setLineWidth(width);
            starts.push_back(line.textStart());
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        if (int(starts.size()) == lineCount && std::abs(widest - contentWidth) <= 1)
            return starts;
    }
    return std::nullopt;
}

// The parts of a text that no line may break, as (start, length): the whole text where it
// is a pair or row of values joined by " / " ("35.6k / 31.5k", "Dein Team / Gegner"), and
// every figure with its unit ("51 %", "+2.5k", "12/10/13", "3:05").
inline std::vector<std::pair<int, int>> unbreakableParts(const QString& text)
{
    std::vector<std::pair<int, int>> parts;
    if (text.contains(QLatin1String(" / ")) && !text.contains(QLatin1Char('\n')))
        parts.emplace_back(0, int(text.size()));
    static const QRegularExpression figure(
        QStringLiteral("[+\\-\\x{2212}]?\\d+(?:[.,:/]\\d+)*(?:[ \\x{00a0}\\x{202f}]?(?:%|k(?!\\p{L})))?"));
    for (auto match = figure.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        parts.emplace_back(int(found.capturedStart()), int(found.capturedLength()));
    }
    return parts;
}

// The description of a value of the text item that its lines split (a figure from its
// unit, the halves of an "a / b" pair), or of lines that cannot be told; empty when none.
inline QString valueSplitOverLines(const QQuickItem* text)
{
    const QString shown = text->property("text").toString();
    const auto parts = unbreakableParts(shown);
    // An elided text is told of by itself.
    if (parts.empty() || text->property("lineCount").toInt() < 2 || text->property("truncated").toBool())
        return {};
    const auto starts = paintedLineStarts(text);
    if (!starts)
        return QStringLiteral("the lines of \"%1\" (%2 of them, %3 px wide) cannot be told")
            .arg(shown)
            .arg(text->property("lineCount").toInt())
            .arg(text->property("contentWidth").toDouble());
    QStringList lines;
    for (std::size_t i = 0; i < starts->size(); ++i) {
        const int end = i + 1 < starts->size() ? (*starts)[i + 1] : int(shown.size());
        lines << shown.mid((*starts)[i], end - (*starts)[i]);
    }
    for (const auto& [start, length] : parts)
        for (const int lineStart : *starts)
            if (lineStart > start && lineStart < start + length)
                return QStringLiteral("\"%1\" is split over lines: \"%2\"")
                    .arg(shown.mid(start, length), lines.join(QStringLiteral("\" | \"")));
    return {};
}

inline void textsOutside(const QQuickItem* item, const QRectF& bounds, QStringList& problems)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        if (const QString problem = testsupport::QmlSceneFixture::textPaintedOutside(item, bounds);
            !problem.isEmpty())
            problems << problem;
        if (const QString problem = valueSplitOverLines(item); !problem.isEmpty())
            problems << problem;
    }
    const QRectF below = boundsBelow(item, bounds);
    for (const QQuickItem* child : item->childItems())
        textsOutside(child, below, problems);
}

// Every text of the card that is not painted whole where it belongs: elided, past its own
// box, the tile it sits on (an inset panel, a camp button) or the card's padding (chart
// labels included), or with a value split over its lines (a figure from its unit, an
// "a / b" pair); one description each.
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

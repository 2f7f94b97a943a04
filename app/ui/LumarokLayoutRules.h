#pragma once

// The size rules of the kit's page scaffold and sheet frame, and of a row of icons cut to
// its width, as plain functions and as the QML singleton `LumarokLayoutRules` through
// which LumarokFeaturePage, LumarokResponsiveSheetFrame and the rows of icons use them.

#include <cstddef>

#include <QObject>
#include <QSizeF>

namespace lumarok {

// Below this content area a feature page always scrolls.
inline constexpr double featurePageMinimumWidth = 840;
inline constexpr double featurePageMinimumHeight = 560;

// Whether a feature page's content area scrolls: always when the page asks for it,
// otherwise while the measured area (zero before the first layout) is narrower than 840
// or lower than 560.
bool usesScrolling(bool scrolls, const QSizeF& containerSize);

// The size of a sheet's content in an area: per axis the ideal length while the area
// minus a margin on each side leaves room for it, else what is left; when nothing is
// left (or the area is unknown) the ideal length again, never zero.
QSizeF responsiveSheetSize(const QSizeF& area, const QSizeF& ideal, double margin);

// How much of a list of `count` icons, `iconSize` wide and `spacing` apart, a row of
// `width` draws: `shown` icons and, when not all fit, `more` past them, whose "+N" takes
// the place of the last icon that would fit (in a row of less than two icons' room, the
// "+N" alone; a row not laid out yet, width 0, has one icon's room).
struct IconRowCut {
    std::size_t shown = 0;
    std::size_t more = 0;
    friend bool operator==(const IconRowCut&, const IconRowCut&) = default;
};
IconRowCut iconRowCut(std::size_t count, double width, double iconSize, double spacing);

class LumarokLayoutRules : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE bool usesScrolling(bool scrolls, qreal width, qreal height) const
    {
        return lumarok::usesScrolling(scrolls, QSizeF(width, height));
    }
    Q_INVOKABLE QSizeF sheetSize(qreal areaWidth, qreal areaHeight, qreal idealWidth, qreal idealHeight,
                                 qreal margin) const
    {
        return responsiveSheetSize(QSizeF(areaWidth, areaHeight), QSizeF(idealWidth, idealHeight), margin);
    }
    // The icons of `count` that a row draws (iconRowCut's `shown`).
    Q_INVOKABLE int shownIcons(int count, qreal width, qreal iconSize, qreal spacing) const
    {
        return count <= 0 ? 0 : static_cast<int>(iconRowCut(static_cast<std::size_t>(count), width, iconSize, spacing).shown);
    }
};

} // namespace lumarok

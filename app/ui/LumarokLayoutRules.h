#pragma once

// The size rules of the kit's page scaffold and sheet frame, as plain functions and as
// the QML singleton `LumarokLayoutRules` through which LumarokFeaturePage and
// LumarokResponsiveSheetFrame use them.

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
};

} // namespace lumarok

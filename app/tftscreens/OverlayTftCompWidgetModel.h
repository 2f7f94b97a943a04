#pragma once

// What the overlay's TFT composition widget (qml/widgets/OverlayTftCompWidgetView.qml)
// shows: the composition that is active for the overlay, in a compact summary while
// neither the pointer is over the widget nor the hold key is held, else in a tabbed
// detail view; the empty state without one. Arrow buttons step through the import
// coordinator's library (`cycle`). Every size scales with the widget (`layoutScale`).
//
// The model reads the coordinator, the hub's Data Dragon catalog and the shared TFT
// champion and item catalogs, and re-publishes whenever one of them changes.
//
// Threads: main thread only.

#include <optional>

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/tft/TftCompModel.h"

namespace lumarok {

class LeagueItemPriceCatalog;
class RiotGameDataCoordinator;
class TftCompImportCoordinator;

// min(max(min(width / 420, height / 300), 0.75), 2.4).
double overlayTftLayoutScale(const QSizeF& widgetSize);

// The widget's scaled sizes: max(base × scale, floor) each.
struct OverlayTftCompMetrics {
    double layoutScale = 1;
    double mainSpacing = 8;           // 8, floor 6
    double titleFontSize = 14;        // 14, floor 13
    double unitCardSpacing = 6;       // 6, floor 4 (comp tab; augment lines)
    double portraitSpacing = 8;       // 8, floor 6
    double portraitSide = 32;         // 32, floor 28
    double championNameFontSize = 12; // 12, floor 11
    double itemCardSpacing = 8;       // 8, floor 6
    double itemIconSpacing = 8;       // 8, floor 6
    double itemIconSide = 28;         // 28, floor 24
    double tabPickerScale = 1;        // min(scale, 1.15)
};
OverlayTftCompMetrics overlayTftCompMetrics(const QSizeF& widgetSize);

enum class OverlayTftCompViewKind { empty, compact, detail };
OverlayTftCompViewKind overlayTftCompViewKind(bool hasComposition, bool isHovered, bool interactHeld);

// An item's or augment's name: the shared item catalog's entry of exactly that key, else
// the built-in or key-derived name.
QString overlayTftItemName(const std::string& key);

class OverlayTftCompWidgetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* coordinator READ coordinatorObject WRITE setCoordinatorObject NOTIFY coordinatorChanged)
    Q_PROPERTY(QObject* hub READ hubObject WRITE setHubObject NOTIFY hubChanged)
    Q_PROPERTY(QSizeF widgetSize READ widgetSize WRITE setWidgetSize NOTIFY widgetSizeChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY interactionChanged)
    Q_PROPERTY(bool interactHeld READ interactHeld WRITE setInteractHeld NOTIFY interactionChanged)
    // "comp", "board", "items", "augments" or "notes"; starts at "comp".
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)

    // "empty", "compact" or "detail".
    Q_PROPERTY(QString viewKind READ viewKind NOTIFY viewChanged)
    Q_PROPERTY(QObject* assets READ assetsObject NOTIFY hubChanged)
    Q_PROPERTY(QString title READ title NOTIFY compositionChanged)
    Q_PROPERTY(QString setVersion READ setVersion NOTIFY compositionChanged)
    Q_PROPERTY(bool showsNavigation READ showsNavigation NOTIFY compositionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY compositionChanged)
    Q_PROPERTY(QString traitLine READ traitLine NOTIFY compositionChanged)
    Q_PROPERTY(bool hasBoard READ hasBoard NOTIFY compositionChanged)
    // Unit maps (app/tftscreens/TftUnitVariant.h) of every unit, for the board.
    Q_PROPERTY(QVariantList boardUnits READ boardUnits NOTIFY compositionChanged)
    // The first 12 units: unit (a unit map), name, starText, itemLine ("" without items).
    Q_PROPERTY(QVariantList compCards READ compCards NOTIFY compositionChanged)
    // The units with items: name, items (name, iconURL "" for none, recipe "" for none).
    Q_PROPERTY(QVariantList itemCards READ itemCards NOTIFY compositionChanged)
    Q_PROPERTY(QStringList augmentNames READ augmentNames NOTIFY compositionChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY compositionChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)

    Q_PROPERTY(double layoutScale READ layoutScale NOTIFY widgetSizeChanged)
    Q_PROPERTY(double mainSpacing READ mainSpacing NOTIFY widgetSizeChanged)
    Q_PROPERTY(double titleFontSize READ titleFontSize NOTIFY widgetSizeChanged)
    Q_PROPERTY(double unitCardSpacing READ unitCardSpacing NOTIFY widgetSizeChanged)
    Q_PROPERTY(double portraitSpacing READ portraitSpacing NOTIFY widgetSizeChanged)
    Q_PROPERTY(double portraitSide READ portraitSide NOTIFY widgetSizeChanged)
    Q_PROPERTY(double championNameFontSize READ championNameFontSize NOTIFY widgetSizeChanged)
    Q_PROPERTY(double itemCardSpacing READ itemCardSpacing NOTIFY widgetSizeChanged)
    Q_PROPERTY(double itemIconSpacing READ itemIconSpacing NOTIFY widgetSizeChanged)
    Q_PROPERTY(double itemIconSide READ itemIconSide NOTIFY widgetSizeChanged)
    Q_PROPERTY(double tabPickerScale READ tabPickerScale NOTIFY widgetSizeChanged)

public:
    static constexpr std::size_t compCardLimit = 12;

    explicit OverlayTftCompWidgetModel(QObject* parent = nullptr);

    QObject* coordinatorObject() const;
    void setCoordinatorObject(QObject* value);
    QObject* hubObject() const;
    void setHubObject(QObject* value);
    QSizeF widgetSize() const { return widgetSize_; }
    void setWidgetSize(const QSizeF& value);
    bool isHovered() const { return isHovered_; }
    void setIsHovered(bool value);
    bool interactHeld() const { return interactHeld_; }
    void setInteractHeld(bool value);
    QString selectedTab() const { return selectedTab_; }
    void setSelectedTab(const QString& value);

    QString viewKind() const;
    QObject* assetsObject() const;
    const std::optional<TftCompSnapshot>& composition() const { return composition_; }
    QString title() const { return title_; }
    QString setVersion() const;
    bool showsNavigation() const;
    QString positionText() const;
    QString traitLine() const;
    bool hasBoard() const;
    QVariantList boardUnits() const;
    QVariantList compCards() const;
    QVariantList itemCards() const;
    QStringList augmentNames() const;
    QString notes() const;
    QStringList tabs() const;

    const OverlayTftCompMetrics& metrics() const { return metrics_; }
    double layoutScale() const { return metrics_.layoutScale; }
    double mainSpacing() const { return metrics_.mainSpacing; }
    double titleFontSize() const { return metrics_.titleFontSize; }
    double unitCardSpacing() const { return metrics_.unitCardSpacing; }
    double portraitSpacing() const { return metrics_.portraitSpacing; }
    double portraitSide() const { return metrics_.portraitSide; }
    double championNameFontSize() const { return metrics_.championNameFontSize; }
    double itemCardSpacing() const { return metrics_.itemCardSpacing; }
    double itemIconSpacing() const { return metrics_.itemIconSpacing; }
    double itemIconSide() const { return metrics_.itemIconSide; }
    double tabPickerScale() const { return metrics_.tabPickerScale; }

    // Steps the overlay's composition through the library (−1 back, +1 on), wrapping.
    Q_INVOKABLE void cycle(int step);
    // Loads the item catalog, then the champion catalog, for the locale (when shown).
    Q_INVOKABLE void loadCatalogs(const QString& locale);

signals:
    void coordinatorChanged();
    void hubChanged();
    void widgetSizeChanged();
    void interactionChanged();
    void selectedTabChanged();
    void viewChanged();
    void compositionChanged();

private:
    void refresh();
    QString championName(const std::string& key) const;

    QPointer<TftCompImportCoordinator> coordinator_;
    QPointer<RiotGameDataCoordinator> hub_;
    QSizeF widgetSize_;
    OverlayTftCompMetrics metrics_;
    bool isHovered_ = false;
    bool interactHeld_ = false;
    QString selectedTab_ = QStringLiteral("comp");
    std::optional<TftCompSnapshot> composition_;
    std::optional<std::pair<int, int>> position_;
    QString title_;
    QList<QMetaObject::Connection> coordinatorConnections_;
};

} // namespace lumarok

/*
 * Turns the coordinator's active composition into what an overlay widget shows: a view kind,
 * sizes, texts, and cards for units and items. refresh copies the composition and its position
 * into the model; the getters build their lists from that copy when called and look names up in
 * the shared catalogs. Signals from the coordinator and from the catalogs both lead back to
 * refresh, which announces the result. Size, hover, interaction and tab arrive through setters
 * that drop unchanged values. Without an active composition the composition's lists and strings
 * are empty.
 */
#include "app/tftscreens/OverlayTftCompWidgetModel.h"

#include <algorithm>

#include <QLocale>

#include "app/game/LeagueItemPriceCatalog.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tftscreens/TftChampionHexPortraitModel.h"
#include "app/tftscreens/TftUnitVariant.h"

namespace lumarok {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// The floor wins once scaling would go below it: a 14 point title at scale 0.75 would be 10.5, so
// its floor of 13 is used.
double scaled(double scale, double base, double floor)
{
    return std::max(base * scale, floor);
}

} // namespace

// The tighter side decides, so content fits both ways: 840 x 450 gives min(2.0, 1.5) = 1.5. The
// result stays within 0.75 and 2.4, so an empty or invalid size still yields 0.75.
double overlayTftLayoutScale(const QSizeF& widgetSize)
{
    return std::min(std::max(std::min(widgetSize.width() / 420, widgetSize.height() / 300), 0.75), 2.4);
}

OverlayTftCompMetrics overlayTftCompMetrics(const QSizeF& widgetSize)
{
    const double scale = overlayTftLayoutScale(widgetSize);
    OverlayTftCompMetrics metrics;
    metrics.layoutScale = scale;
    metrics.mainSpacing = scaled(scale, 8, 6);
    metrics.titleFontSize = scaled(scale, 14, 13);
    metrics.unitCardSpacing = scaled(scale, 6, 4);
    metrics.portraitSpacing = scaled(scale, 8, 6);
    metrics.portraitSide = scaled(scale, 32, 28);
    metrics.championNameFontSize = scaled(scale, 12, 11);
    metrics.itemCardSpacing = scaled(scale, 8, 6);
    metrics.itemIconSpacing = scaled(scale, 8, 6);
    metrics.itemIconSide = scaled(scale, 28, 24);
    // Capped from above instead of floored: the picker stops growing at 1.15 while the rest may go
    // on to 2.4. Its lower end is the layout scale's own 0.75.
    metrics.tabPickerScale = std::min(scale, 1.15);
    return metrics;
}

OverlayTftCompViewKind overlayTftCompViewKind(bool hasComposition, bool isHovered, bool interactHeld)
{
    // Checked before hover and interaction, so a widget without a composition never switches to
    // the detail view.
    if (!hasComposition)
        return OverlayTftCompViewKind::empty;
    return isHovered || interactHeld ? OverlayTftCompViewKind::detail : OverlayTftCompViewKind::compact;
}

QString overlayTftItemName(const std::string& key)
{
    return TftItemCatalog::shared().nameFor(QString::fromStdString(key));
}

OverlayTftCompWidgetModel::OverlayTftCompWidgetModel(QObject* parent) : QObject(parent)
{
    // Names are not stored in the model, so when a catalog changes, refresh has to announce the
    // composition again for its readers to fetch the new names.
    connect(&TftChampionIconCatalog::shared(), &TftChampionIconCatalog::displayNamesByKeyChanged, this,
            &OverlayTftCompWidgetModel::refresh);
    connect(&TftItemCatalog::shared(), &TftItemCatalog::entriesChanged, this, &OverlayTftCompWidgetModel::refresh);
    // Derived here once from the initial size, since setWidgetSize returns early for an equal size
    // and would leave the metrics unset.
    metrics_ = overlayTftCompMetrics(widgetSize_);
}

QObject* OverlayTftCompWidgetModel::coordinatorObject() const
{
    return coordinator_.data();
}

void OverlayTftCompWidgetModel::setCoordinatorObject(QObject* value)
{
    // The cast gives null for null and for an object of another type, so either one detaches the
    // current coordinator.
    auto* coordinator = qobject_cast<TftCompImportCoordinator*>(value);
    if (coordinator == coordinator_)
        return;
    // The stored handles cut just the links to the previous coordinator. Left connected, it would
    // go on triggering refreshes for a composition that is no longer shown; the catalog
    // connections stay.
    for (const auto& connection : coordinatorConnections_)
        disconnect(connection);
    coordinatorConnections_.clear();
    coordinator_ = coordinator;
    if (coordinator) {
        coordinatorConnections_.append(connect(coordinator, &TftCompImportCoordinator::libraryChanged, this,
                                               &OverlayTftCompWidgetModel::refresh));
        coordinatorConnections_.append(connect(coordinator, &TftCompImportCoordinator::activeCompIdChanged, this,
                                               &OverlayTftCompWidgetModel::refresh));
    }
    emit coordinatorChanged();
    // Has to follow the assignment of coordinator_, because refresh reads through it. With null it
    // clears the composition, position and title.
    refresh();
}

QObject* OverlayTftCompWidgetModel::hubObject() const
{
    return hub_.data();
}

void OverlayTftCompWidgetModel::setHubObject(QObject* value)
{
    auto* hub = qobject_cast<RiotGameDataCoordinator*>(value);
    if (hub == hub_)
        return;
    hub_ = hub;
    emit hubChanged();
}

QObject* OverlayTftCompWidgetModel::assetsObject() const
{
    // Hands out a bare pointer that takes no share in the catalog's ownership.
    return hub_ ? hub_->itemPriceCatalog().get() : nullptr;
}

void OverlayTftCompWidgetModel::setWidgetSize(const QSizeF& value)
{
    if (value == widgetSize_)
        return;
    widgetSize_ = value;
    // Updated before the signal, so a listener that reads the metrics in response gets those of
    // the new size.
    metrics_ = overlayTftCompMetrics(value);
    emit widgetSizeChanged();
}

void OverlayTftCompWidgetModel::setIsHovered(bool value)
{
    if (value == isHovered_)
        return;
    isHovered_ = value;
    emit interactionChanged();
    // Sent even when the kind stays the same, for example when the pointer leaves while
    // interaction is held and the view remains detail.
    emit viewChanged();
}

void OverlayTftCompWidgetModel::setInteractHeld(bool value)
{
    if (value == interactHeld_)
        return;
    interactHeld_ = value;
    emit interactionChanged();
    emit viewChanged();
}

void OverlayTftCompWidgetModel::setSelectedTab(const QString& value)
{
    // An id missing from tabs() is ignored and the previous selection stays. refresh does not
    // touch the selection, so it survives a change of composition.
    if (value == selectedTab_ || !tabs().contains(value))
        return;
    selectedTab_ = value;
    emit selectedTabChanged();
}

QString OverlayTftCompWidgetModel::viewKind() const
{
    switch (overlayTftCompViewKind(composition_.has_value(), isHovered_, interactHeld_)) {
    case OverlayTftCompViewKind::empty:
        return QStringLiteral("empty");
    case OverlayTftCompViewKind::compact:
        return QStringLiteral("compact");
    case OverlayTftCompViewKind::detail:
        // Leaves the switch for the return below it, so the function also returns a value on the
        // path after the switch.
        break;
    }
    return QStringLiteral("detail");
}

QString OverlayTftCompWidgetModel::setVersion() const
{
    return composition_ && composition_->setVersion ? QString::fromStdString(boundedTftShownText(*composition_->setVersion))
                                                    : QString();
}

bool OverlayTftCompWidgetModel::showsNavigation() const
{
    // With a single composition there is nothing to step to, so the second number must be at least
    // 2.
    return position_ && position_->second >= 2;
}

QString OverlayTftCompWidgetModel::positionText() const
{
    // The coordinator's pair is printed as it comes, with no offset added: (2, 5) reads "2/5".
    return position_ ? QString::number(position_->first) + QLatin1Char('/') + QString::number(position_->second)
                     : QString();
}

QString OverlayTftCompWidgetModel::traitLine() const
{
    return composition_ ? tftTraitLine(composition_->traits) : QString();
}

bool OverlayTftCompWidgetModel::hasBoard() const
{
    // One placed unit is enough; a composition without units has no board.
    return composition_ && std::any_of(composition_->units.begin(), composition_->units.end(),
                                       [](const TftCompUnitSnapshot& unit) { return unit.boardPosition.has_value(); });
}

QVariantList OverlayTftCompWidgetModel::boardUnits() const
{
    return composition_ ? tftscreens::unitsToVariant(composition_->units) : QVariantList();
}

QString OverlayTftCompWidgetModel::championName(const std::string& key) const
{
    return tftChampionName(key, TftChampionIconCatalog::shared().displayNamesByKey());
}

QVariantList OverlayTftCompWidgetModel::compCards() const
{
    QVariantList cards;
    if (!composition_)
        return cards;
    // Both bounds apply, so a short composition gives fewer cards and a long one is cut to its
    // first units. The item names below are bounded per unit in the same way, and a unit without
    // items gets an empty item line.
    for (std::size_t i = 0; i < composition_->units.size() && i < compCardLimit; ++i) {
        const auto& unit = composition_->units[i];
        QStringList items;
        for (std::size_t k = 0; k < unit.itemKeys.size() && k < tftUnitItemLimit; ++k)
            items.append(overlayTftItemName(unit.itemKeys[k]));
        cards.append(QVariantMap{{QStringLiteral("unit"), tftscreens::unitToVariant(unit)},
                                 {QStringLiteral("name"), championName(unit.championKey)},
                                 {QStringLiteral("starText"), tftStarText(unit.starLevel)},
                                 {QStringLiteral("itemLine"), items.join(separator)}});
    }
    return cards;
}

QVariantList OverlayTftCompWidgetModel::itemCards() const
{
    QVariantList cards;
    if (!composition_)
        return cards;
    // One stored with more units or items than the bounds shows the first ones.
    for (std::size_t u = 0; u < composition_->units.size() && u < tftCompUnitLimit; ++u) {
        const auto& unit = composition_->units[u];
        // Units without items get no card, so a card's index here is not the unit's index: units
        // with 2, 0 and 1 items give two cards.
        if (unit.itemKeys.empty())
            continue;
        QVariantList items;
        for (std::size_t i = 0; i < unit.itemKeys.size() && i < tftUnitItemLimit; ++i) {
            const auto& key = unit.itemKeys[i];
            const QString text = QString::fromStdString(key);
            items.append(QVariantMap{
                {QStringLiteral("name"), overlayTftItemName(key)},
                {QStringLiteral("iconURL"), TftItemCatalog::tftItemIconURL(text).toString(QUrl::FullyEncoded)},
                {QStringLiteral("recipe"), TftItemCatalog::recipeDescription(text).value_or(QString())}});
        }
        cards.append(QVariantMap{{QStringLiteral("name"), championName(unit.championKey)},
                                 {QStringLiteral("items"), items}});
    }
    return cards;
}

QStringList OverlayTftCompWidgetModel::augmentNames() const
{
    QStringList names;
    if (composition_) {
        // One stored with more augments than the bound shows the first ones.
        const auto& keys = composition_->augmentKeys;
        for (std::size_t i = 0; i < keys.size() && i < tftCompAugmentLimit; ++i)
            names.append(overlayTftItemName(keys[i]));
    }
    return names;
}

QString OverlayTftCompWidgetModel::notes() const
{
    // A note stored before the notes limit shows its first part.
    return composition_ ? QString::fromStdString(boundedTftNotes(composition_->notes)) : QString();
}

QStringList OverlayTftCompWidgetModel::tabs() const
{
    return {QStringLiteral("comp"), QStringLiteral("board"), QStringLiteral("items"), QStringLiteral("augments"),
            QStringLiteral("notes")};
}

void OverlayTftCompWidgetModel::cycle(int step)
{
    // Nothing is refreshed here: the model follows when the coordinator signals the change.
    // Without a coordinator the call does nothing.
    if (coordinator_)
        coordinator_->cycleActiveComp(step);
}

void OverlayTftCompWidgetModel::loadCatalogs(const QString& locale)
{
    const QLocale language(locale);
    // The item catalog is shared and its callback may run after this model is gone. The guarded
    // pointer then reads null, and the champion load is not started.
    QPointer<OverlayTftCompWidgetModel> self(this);
    // The two loads run in sequence: the champion names are requested from the item load's
    // callback, for the same language.
    TftItemCatalog::shared().load(language, [self, language] {
        if (self)
            TftChampionIconCatalog::shared().load(language);
    });
}

void OverlayTftCompWidgetModel::refresh()
{
    // Taken before composition_ is overwritten, as the comparison at the end needs the old state.
    const bool hadComposition = composition_.has_value();
    composition_ = coordinator_ ? coordinator_->activeComp() : std::nullopt;
    position_ = coordinator_ ? coordinator_->activeCompPosition() : std::nullopt;
    title_ = composition_ ? QString::fromStdString(boundedTftShownText(compDisplayName(*composition_))) : QString();
    // Sent on each refresh, even for an equal composition, since a catalog change alters names
    // without altering the snapshot. All three fields are set by then, so listeners see them in
    // step.
    emit compositionChanged();
    // Within a refresh the view kind can change just by a composition appearing or going; swapping
    // one for another keeps it.
    if (hadComposition != composition_.has_value())
        emit viewChanged();
}

} // namespace lumarok

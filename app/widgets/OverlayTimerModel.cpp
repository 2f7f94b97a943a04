/*
 * Wires a widget model to its hub and clock and turns their signals into calls of the subclass's
 * `refresh`. `setHub` asks the virtual `observedHubSignals` and `observesImageCatalog` what to
 * listen to, and keeps each connection so that the next change of hub can undo it. The clock has a
 * connection of its own, so either source can be replaced without touching the other. Both are
 * held in a QPointer, which turns null when the object is destroyed; the model owns neither.
 */
#include "app/widgets/OverlayTimerModel.h"

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

OverlayTimerModel::OverlayTimerModel(QObject* parent) : QObject(parent) {}

OverlayTimerModel::~OverlayTimerModel()
{
    // The connections call `refresh`, which is pure virtual at this level, so they end before the
    // rest of this object is torn down.
    for (const auto& connection : hubConnections_)
        disconnect(connection);
    disconnect(clockConnection_);
}

std::vector<OverlayTimerModel::HubSignal> OverlayTimerModel::observedHubSignals() const
{
    return {&RiotGameDataCoordinator::objectiveTimersChanged,      &RiotGameDataCoordinator::jungleCampRespawnsChanged,
            &RiotGameDataCoordinator::localTeamIsBlueChanged,      &RiotGameDataCoordinator::liveGameTimeSecondsChanged,
            &RiotGameDataCoordinator::liveGameTimeSampledAtChanged, &RiotGameDataCoordinator::ingameWallClockAnchorChanged,
            &RiotGameDataCoordinator::isInGameProcessRunningChanged};
}

std::string OverlayTimerModel::dataDragonVersion() const
{
    const LeagueItemPriceCatalog* catalog = hub_ ? hub_->itemPriceCatalog().get() : nullptr;
    return catalog && catalog->snapshot() ? catalog->snapshot()->version : std::string();
}

int OverlayTimerModel::imageRevision() const
{
    // No hub or no catalog counts as revision 0.
    const LeagueItemPriceCatalog* catalog = hub_ ? hub_->itemPriceCatalog().get() : nullptr;
    return catalog ? catalog->visualContentRevision() : 0;
}

QUrl OverlayTimerModel::championPortrait(const std::optional<QString>& championKey, const std::string& version)
{
    if (!championKey)
        return {};
    const auto address = vedaziv::RiotDataDragonURLBuilder::championSquareURL(version, championKey->toStdString());
    return address ? QUrl(QString::fromStdString(*address)) : QUrl();
}

RiotGameDataCoordinator* OverlayTimerModel::hub() const
{
    return hub_;
}

void OverlayTimerModel::setHub(RiotGameDataCoordinator* hub)
{
    // Setting the same hub again does nothing: no refresh and no signals.
    if (hub_ == hub)
        return;
    // The old hub's connections go first; otherwise its changes would keep refreshing a model that
    // already reads another hub.
    for (const auto& connection : hubConnections_)
        disconnect(connection);
    hubConnections_.clear();
    hub_ = hub;
    if (hub) {
        for (const HubSignal signal : observedHubSignals())
            hubConnections_.push_back(connect(hub, signal, this, [this] { refresh(); }));
        // The catalog is picked up once, when the hub is set, and only for models that ask for it.
        if (const auto& catalog = hub->itemPriceCatalog(); catalog && observesImageCatalog()) {
            for (auto signal : {&LeagueItemPriceCatalog::snapshotChanged,
                                &LeagueItemPriceCatalog::visualContentRevisionChanged})
                hubConnections_.push_back(connect(catalog.get(), signal, this, [this] { refresh(); }));
            // Connected after the refresh on the same signal. Qt calls slots in the order of
            // connection, so the model has its new rows before QML hears of the new revision.
            hubConnections_.push_back(connect(catalog.get(), &LeagueItemPriceCatalog::visualContentRevisionChanged,
                                              this, &OverlayTimerModel::contentRevisionChanged));
        }
    }
    // Runs for a null hub too, so the subclass can clear what it shows before the signals go out.
    refresh();
    emit hubChanged();
    emit contentRevisionChanged();
}

void OverlayTimerModel::setClock(OverlayClock* clock)
{
    if (clock_ == clock)
        return;
    // Harmless before the first clock: disconnecting an empty connection just returns false.
    disconnect(clockConnection_);
    clock_ = clock;
    // Unlike `setHub`, this does not refresh by itself; the new clock takes effect with its first
    // tick.
    if (clock)
        clockConnection_ = connect(clock, &OverlayClock::ticked, this, [this] { refresh(); });
    emit clockChanged();
}

QObject* OverlayTimerModel::hubObject() const
{
    return hub_;
}

void OverlayTimerModel::setHubObject(QObject* object)
{
    // An object of another type casts to null and so removes the current hub.
    setHub(qobject_cast<RiotGameDataCoordinator*>(object));
}

} // namespace lumarok

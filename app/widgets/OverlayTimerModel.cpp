#include "app/widgets/OverlayTimerModel.h"

#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

OverlayTimerModel::OverlayTimerModel(QObject* parent) : QObject(parent) {}

OverlayTimerModel::~OverlayTimerModel()
{
    for (const auto& connection : hubConnections_)
        disconnect(connection);
    disconnect(clockConnection_);
}

RiotGameDataCoordinator* OverlayTimerModel::hub() const
{
    return hub_;
}

void OverlayTimerModel::setHub(RiotGameDataCoordinator* hub)
{
    if (hub_ == hub)
        return;
    for (const auto& connection : hubConnections_)
        disconnect(connection);
    hubConnections_.clear();
    hub_ = hub;
    if (hub) {
        for (auto signal : {&RiotGameDataCoordinator::objectiveTimersChanged,
                            &RiotGameDataCoordinator::jungleCampRespawnsChanged,
                            &RiotGameDataCoordinator::localTeamIsBlueChanged,
                            &RiotGameDataCoordinator::liveGameTimeSecondsChanged,
                            &RiotGameDataCoordinator::liveGameTimeSampledAtChanged,
                            &RiotGameDataCoordinator::ingameWallClockAnchorChanged,
                            &RiotGameDataCoordinator::isInGameProcessRunningChanged})
            hubConnections_.push_back(connect(hub, signal, this, [this] { refresh(); }));
    }
    refresh();
    emit hubChanged();
}

void OverlayTimerModel::setClock(OverlayClock* clock)
{
    if (clock_ == clock)
        return;
    disconnect(clockConnection_);
    clock_ = clock;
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
    setHub(qobject_cast<RiotGameDataCoordinator*>(object));
}

} // namespace lumarok

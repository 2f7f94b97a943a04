#include "app/shell/ChampSelectSettings.h"

namespace lumarok {

ChampSelectSettings::ChampSelectSettings(QObject* parent)
    : ChampSelectSettings(std::make_shared<AppPreferencesStore>(), parent)
{
}

ChampSelectSettings::ChampSelectSettings(std::shared_ptr<AppPreferencesStoreProtocol> store, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , autoApplyEnabled_(store_->load().autoApplyChampionBuild)
{
}

void ChampSelectSettings::setAutoApplyEnabled(bool enabled)
{
    if (enabled == autoApplyEnabled_)
        return;
    autoApplyEnabled_ = enabled;
    AppPreferences preferences = store_->load();
    preferences.autoApplyChampionBuild = enabled;
    try {
        store_->save(preferences);
    } catch (...) {
        // Dropped: the switch keeps the new position for this visit.
    }
    emit autoApplyEnabledChanged();
}

} // namespace lumarok

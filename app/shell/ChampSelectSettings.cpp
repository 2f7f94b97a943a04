#include "app/shell/ChampSelectSettings.h"

#include "VedaZiv/Support/Log.h"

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
    AppPreferences preferences = store_->load();
    preferences.autoApplyChampionBuild = enabled;
    bool failed = false;
    try {
        store_->save(preferences);
    } catch (const std::exception& error) {
        failed = true;
        vedaziv::log::logger("quillmore.Lumarok", "ChampSelectSettings")
            ->error("Build-automatisch-übernehmen speichern fehlgeschlagen: {}", error.what());
    }
    // The switch shows the stored position.
    autoApplyEnabled_ = store_->load().autoApplyChampionBuild;
    emit autoApplyEnabledChanged();
    if (failed != saveFailed_) {
        saveFailed_ = failed;
        emit saveFailedChanged();
    }
}

} // namespace lumarok

#include "app/shell/AppUpdateViewModel.h"

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok {

namespace {

using Kind = AppUpdateCoordinator::Phase::Kind;

QString text(const char* key, const QString& locale)
{
    return AppStringCatalog::localized(QString::fromLatin1(key), locale);
}

// A format key with text arguments, in the locale's language.
QString formatted(const char* key, const QString& locale, const std::vector<AppStringCatalog::FormatArgument>& arguments)
{
    return AppStringCatalog::format(text(key, locale), AppStringCatalog::languageCode(locale), arguments);
}

std::vector<AppStringCatalog::FormatArgument> releaseArguments(const AppUpdateManifest& manifest)
{
    return {QString::fromStdString(manifest.version), QString::number(manifest.build)};
}

} // namespace

AppUpdateSectionState appUpdateSectionState(const AppUpdateCoordinator::Phase& phase, bool installsInPlace,
                                            const QString& locale)
{
    AppUpdateSectionState state;
    state.statusStyle = QStringLiteral("muted");
    state.checkEnabled = true;
    switch (phase.kind) {
    case Kind::idle:
        state.statusStyle = QStringLiteral("none");
        break;
    case Kind::checking:
        state.statusText = text("settings.updates.status.checking", locale);
        state.checkEnabled = false;
        break;
    case Kind::upToDate:
        state.statusText = text("settings.updates.status.up_to_date", locale);
        state.statusStyle = QStringLiteral("accent");
        break;
    case Kind::updateAvailable:
        if (phase.manifest) {
            state.statusText = formatted("settings.updates.status.available", locale, releaseArguments(*phase.manifest));
            state.releaseNotes = QString::fromStdString(phase.manifest->releaseNotes.value_or(std::string()));
        }
        state.statusStyle = QStringLiteral("available");
        state.installShown = true;
        break;
    case Kind::downloading:
        state.statusText = text("settings.updates.status.downloading", locale);
        state.checkEnabled = false;
        break;
    case Kind::installing:
        state.statusText = text("settings.updates.status.installing", locale);
        state.checkEnabled = false;
        break;
    case Kind::failed:
        state.statusText = AppUpdateCoordinator::failureText(phase.error, locale);
        state.statusStyle = QStringLiteral("error");
        break;
    case Kind::downloaded:
        state.statusText = formatted("settings.updates.status.downloaded", locale, {phase.path});
        break;
    }
    if (state.installShown)
        state.installTitle = text(installsInPlace ? "settings.updates.action.install" : "settings.updates.action.download",
                                  locale);
    return state;
}

AppUpdateAlertState appUpdateAlertState(bool showUpdateAlert, const AppUpdateCoordinator::Phase& phase,
                                        bool installsInPlace, const QString& locale)
{
    AppUpdateAlertState state;
    if (!showUpdateAlert || phase.kind != Kind::updateAvailable || !phase.manifest)
        return state;
    state.shown = true;
    state.title = text("updates.alert.title", locale);
    state.message = formatted("updates.alert.message", locale, releaseArguments(*phase.manifest));
    if (!installsInPlace)
        state.note = text("updates.alert.download_note", locale);
    state.installTitle = text(installsInPlace ? "updates.alert.install" : "updates.alert.download", locale);
    state.laterTitle = text("updates.alert.later", locale);
    return state;
}

AppUpdateViewModel::AppUpdateViewModel(QObject* parent)
    : QObject(parent)
    , locale_(AppResolvedLocaleKey::current())
{
}

AppUpdateViewModel::~AppUpdateViewModel() = default;

void AppUpdateViewModel::setCoordinator(AppUpdateCoordinator* coordinator)
{
    if (!coordinator || coordinator_)
        return;
    coordinator_ = coordinator;
    connect(coordinator, &AppUpdateCoordinator::phaseChanged, this, [this] {
        emit sectionChanged();
        emit alertChanged();
    });
    connect(coordinator, &AppUpdateCoordinator::showUpdateAlertChanged, this, &AppUpdateViewModel::alertChanged);
    emit coordinatorChanged();
    emit sectionChanged();
    emit alertChanged();
}

void AppUpdateViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit localeChanged();
    emit sectionChanged();
    emit alertChanged();
}

AppUpdateSectionState AppUpdateViewModel::section() const
{
    if (!coordinator_)
        return {};
    return appUpdateSectionState(coordinator_->currentPhase(), coordinator_->installsInPlace(), locale_);
}

AppUpdateAlertState AppUpdateViewModel::alert() const
{
    if (!coordinator_)
        return {};
    return appUpdateAlertState(coordinator_->showUpdateAlert(), coordinator_->currentPhase(),
                               coordinator_->installsInPlace(), locale_);
}

QString AppUpdateViewModel::currentVersionText() const
{
    return coordinator_ ? coordinator_->currentVersionText() : QString();
}

void AppUpdateViewModel::check()
{
    if (coordinator_ && checkEnabled())
        coordinator_->checkForUpdates(false);
}

void AppUpdateViewModel::install()
{
    if (coordinator_ && installShown())
        coordinator_->installUpdate();
}

void AppUpdateViewModel::alertInstall()
{
    if (!coordinator_)
        return;
    const bool offered = alertShown();
    coordinator_->setShowUpdateAlert(false);
    if (offered)
        coordinator_->installUpdate();
}

void AppUpdateViewModel::alertLater()
{
    if (coordinator_)
        coordinator_->setShowUpdateAlert(false);
}

void AppUpdateViewModel::alertDismissed()
{
    alertLater();
}

} // namespace lumarok

/*
 * Routes the selected section to a page name and gathers the texts of the account bar and the
 * League profile from the services taken in setServices. None of these texts is cached: the
 * getters read the account view model, the hub's profile and the locale at each call, so the
 * signals forwarded in setServices are what makes bound views read them again. Before the services
 * arrive, the bar shows its signed-out lines and the profile texts are empty. Opening the account
 * page and shown() both bring the sign-in state up to date before they ask for the e-mail.
 */
#include "app/shell/MainShellModel.h"

#include <QVariantMap>

#include "app/core/AppLocaleManager.h"
#include "app/builds/ChampSelectImportCoordinator.h"
#include "app/core/AppStringCatalog.h"
#include "app/hub/RiotGameDataCoordinator.h"

namespace lumarok {

ShellServices::ShellServices(QObject* parent)
    : QObject(parent)
{
}

ShellAccountBarLines shellAccountBarLines(bool signedIn, const std::optional<QString>& email,
                                          const std::optional<QString>& riotId, const QString& locale)
{
    const auto text = [&locale](const char* key) { return AppStringCatalog::localized(QString::fromLatin1(key), locale); };
    if (!signedIn)
        return {text("shell.account.action.sign_in"), text("shell.account.hint.sign_in")};
    ShellAccountBarLines lines;
    lines.title = email && !email->isEmpty() ? *email : text("settings.account.lumarok.status.signed_in");
    // Otherwise the subtitle stays unset, which accountBarSubtitle turns into an empty string for
    // QML.
    if (riotId && !riotId->isEmpty())
        lines.subtitle = *riotId;
    return lines;
}

// The action goes through select() rather than setting the selection itself, so the account page
// gets its refreshes and its new export this way too. As a child of the model it cannot outlive
// the `this` its callback captures.
MainShellModel::MainShellModel(QObject* parent)
    : QObject(parent)
    , openAccount_(new LumarokOpenAccountAction([this] { select(AppSection::account); }, this))
{
}

MainShellModel::~MainShellModel() = default;

void MainShellModel::setServices(ShellServices* services)
{
    // A second call would double the connections below and replace view models that the views may
    // already hold.
    if (!services || services_)
        return;
    services_ = services;
    accountViewModel_ = std::make_unique<AccountSettingsViewModel>(
        services->makeAccountCollaborators ? services->makeAccountCollaborators()
                                           : AccountSettingsViewModel::Collaborators::production());
    if (services->makeBuildsCollaborators)
        buildsViewModel_ = std::make_unique<MyBuildsViewModel>(services->makeBuildsCollaborators());
    // Every change of the sign-in state fetches the e-mail again.
    connect(accountViewModel_.get(), &AccountSettingsViewModel::authStateChanged, this,
            [this] { accountViewModel_->refreshAccountEmail(); });
    connect(accountViewModel_.get(), &AccountSettingsViewModel::accountEmailChanged, this,
            &MainShellModel::accountBarChanged);
    // The bar's title depends on the stored token as well as on the e-mail, so either change has
    // to announce it.
    connect(accountViewModel_.get(), &AccountSettingsViewModel::hasStoredTokenChanged, this,
            &MainShellModel::accountBarChanged);
    if (services->hub) {
        // The Riot id is both a profile text and the bar's subtitle, hence two signals for one
        // change.
        connect(services->hub.data(), &RiotGameDataCoordinator::summonerProfileChanged, this, [this] {
            emit profileChanged();
            emit accountBarChanged();
        });
    }
    // The bar's and the profile's texts are in the resolved language.
    if (services->localeManager) {
        connect(services->localeManager.data(), &AppLocaleManager::resolvedLocaleChanged, this, [this] {
            emit profileChanged();
            emit accountBarChanged();
        });
    }
    // Comes after services_ is set, because the new export is handed that pointer.
    renewDiagnosticsExport();
    // Announced only once both view models and the export exist, since handlers read the
    // properties straight away.
    emit servicesChanged();
    emit accountBarChanged();
    emit profileChanged();
}

void MainShellModel::select(std::optional<AppSection> section)
{
    // Choosing the section already shown does nothing, so the account page's refreshes run on a
    // real change only.
    if (section == selection_)
        return;
    selection_ = section;
    // The export is renewed before selectionChanged goes out, so a page created on that signal
    // finds the new one.
    if (section == AppSection::account) {
        renewDiagnosticsExport();
        if (accountViewModel_) {
            accountViewModel_->refreshAuthState();
            accountViewModel_->refreshAccountEmail();
        }
    }
    emit selectionChanged();
}

void MainShellModel::renewDiagnosticsExport()
{
    // Deleted through the event loop rather than at once, because the old page may still be bound
    // to it or running one of its handlers.
    if (diagnosticsExport_)
        diagnosticsExport_->deleteLater();
    diagnosticsExport_ = new DiagnosticsExport(this);
    diagnosticsExport_->setServices(services_);
    emit diagnosticsExportChanged();
}

void MainShellModel::setSidebarVisible(bool visible)
{
    if (visible == sidebarVisible_)
        return;
    sidebarVisible_ = visible;
    emit sidebarVisibleChanged();
}

QString MainShellModel::page() const
{
    // No selection counts as the dashboard. The switch has no default, so a compiler can warn
    // about a section added without a page; the placeholder is reached only by a value outside the
    // cases.
    switch (selection_.value_or(AppSection::dashboard)) {
    case AppSection::appSettings:
        return QStringLiteral("appSettings");
    case AppSection::account:
        return QStringLiteral("account");
    case AppSection::dashboard:
        return QStringLiteral("dashboard");
    case AppSection::overlay:
        return QStringLiteral("overlay");
    case AppSection::recording:
        return QStringLiteral("recording");
    case AppSection::myBuilds:
        return QStringLiteral("myBuilds");
    }
    return QStringLiteral("placeholder");
}

ChampSelectImportCoordinator* MainShellModel::champSelectCoordinator() const
{
    return services_ ? services_->champSelectCoordinator.data() : nullptr;
}

LeagueItemPriceCatalog* MainShellModel::itemPriceCatalog() const
{
    return services_ && services_->hub ? services_->hub->itemPriceCatalog().get() : nullptr;
}

QVariantList MainShellModel::sidebarSections() const
{
    QVariantList rows;
    for (const AppSection section : sidebarAppSections) {
        // The rows carry the key of the title, not its text; the property is constant and so would
        // not follow a change of language.
        rows.append(QVariantMap{{QStringLiteral("section"), rawValue(section)},
                                {QStringLiteral("titleKey"), titleKey(section)},
                                {QStringLiteral("symbol"), symbolName(section)}});
    }
    return rows;
}

QString MainShellModel::locale() const
{
    if (services_ && services_->localeManager)
        return services_->localeManager->resolvedLocale();
    return AppResolvedLocaleKey::current();
}

// The pointer leads into the hub's own value, so callers use it within one call and do not keep
// it.
const SummonerProfile* MainShellModel::profile() const
{
    if (!services_ || !services_->hub || !services_->hub->summonerProfile())
        return nullptr;
    return &*services_->hub->summonerProfile();
}

// Builds both lines and takes one, as accountBarSubtitle does, which keeps the choice of texts in
// shellAccountBarLines. With a stored token, no e-mail yet and a known Riot id, the title is the
// signed-in text and the subtitle the Riot id.
QString MainShellModel::accountBarTitle() const
{
    const auto* model = accountViewModel_.get();
    const auto* summoner = profile();
    return shellAccountBarLines(model && model->hasStoredToken(), model ? model->accountEmail() : std::nullopt,
                                summoner ? std::optional<QString>(summoner->riotId) : std::nullopt, locale())
        .title;
}

QString MainShellModel::accountBarSubtitle() const
{
    const auto* model = accountViewModel_.get();
    const auto* summoner = profile();
    return shellAccountBarLines(model && model->hasStoredToken(), model ? model->accountEmail() : std::nullopt,
                                summoner ? std::optional<QString>(summoner->riotId) : std::nullopt, locale())
        .subtitle.value_or(QString());
}

bool MainShellModel::hasProfile() const
{
    return profile() != nullptr;
}

QString MainShellModel::profileRiotId() const
{
    const auto* summoner = profile();
    return summoner ? summoner->riotId : QString();
}

QString MainShellModel::profileLevel() const
{
    const auto* summoner = profile();
    return summoner ? QString::number(summoner->summonerLevel) : QString();
}

// Empty both without a profile and for a profile without a rank text; hasProfile tells the two
// apart.
QString MainShellModel::profileSoloRank() const
{
    const auto* summoner = profile();
    return summoner ? localizedRankText(summoner->soloRankTier, summoner->soloRankDivision, locale()).value_or(QString())
                    : QString();
}

QString MainShellModel::profileSoloRecord() const
{
    const auto* summoner = profile();
    return summoner ? summoner->formattedSoloRecord(locale()).value_or(QString()) : QString();
}

void MainShellModel::shown()
{
    // Before setServices there is no account view model to refresh.
    if (!accountViewModel_)
        return;
    accountViewModel_->refreshAuthState();
    accountViewModel_->refreshAccountEmail();
}

void MainShellModel::refreshRiotData()
{
    if (services_ && services_->hub)
        services_->hub->refresh();
}

} // namespace lumarok

#pragma once

// The main shell's state behind app/qml/shell/MainShellView.qml: the selected section and
// the page it routes to, the sidebar's visibility, the window's one sign-in view model,
// the values page headers need for the account bar (the shows-account flag, the
// open-account action, the bar's lines), the League profile's texts and the account page's
// diagnostics export. Made by the view, once per window: a new language changes its texts,
// nothing else. Its collaborators come from the engine's ShellServices. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "app/builds/MyBuildsViewModel.h"
#include "app/shell/AppSection.h"
#include "app/shell/AccountSettingsViewModel.h"
#include "app/tftscreens/TftScreenServices.h"
#include "app/shell/DiagnosticsExport.h"
#include "app/ui/LumarokShellEnvironment.h"

namespace lumarok {

class AppLocaleManager;
class BackgroundRunner;
class ChampSelectImportCoordinator;
class LeagueItemPriceCatalog;
class LumarokLogExporter;
class RiotGameDataCoordinator;
class TftCompImportCoordinator;
class TftSetBuilderCoordinator;
struct SummonerProfile;

// What the shell and its pages are built from; one per engine, handed to QML as the
// context property `shellServices`. Its hub and TFT parts (hub, tftCompCoordinator,
// makeTftSetBuilder) are the TftScreenServices the TFT screens read.
class ShellServices final : public QObject, public TftScreenServices {
    Q_OBJECT
public:
    using AccountFactory = std::function<AccountSettingsViewModel::Collaborators()>;
    using BuildsFactory = std::function<MyBuildsViewModel::Collaborators()>;

    explicit ShellServices(QObject* parent = nullptr);

    // Absent parts are the application's (Collaborators::production()).
    AccountFactory makeAccountCollaborators;
    // The parts of the window's one build library view model (the application's build
    // store, client write queue and sync service); absent: the build page lists nothing.
    BuildsFactory makeBuildsCollaborators;
    // The champion-select coordinator whose sheet the shell presents; may be absent.
    QPointer<ChampSelectImportCoordinator> champSelectCoordinator;
    QPointer<AppLocaleManager> localeManager;
    // The diagnostics export's exporter and runner; absent: the shared log and runner.
    std::function<std::shared_ptr<LumarokLogExporter>()> makeLogExporter;
    QPointer<BackgroundRunner> runner;
    // The folder the export's save dialog opens in; empty: the documents folder, else home.
    QString exportFolder;
};

// The lines of the shell's account bar.
struct ShellAccountBarLines {
    QString title;
    std::optional<QString> subtitle;
    friend bool operator==(const ShellAccountBarLines&, const ShellAccountBarLines&) = default;
};

// Signed in: the e-mail (else the signed-in text) over the Riot id when there is one;
// signed out: the sign-in action over its hint, never the Riot id. Empty texts count as
// none.
ShellAccountBarLines shellAccountBarLines(bool signedIn, const std::optional<QString>& email,
                                          const std::optional<QString>& riotId, const QString& locale);

class MainShellModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::ShellServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(lumarok::AccountSettingsViewModel* accountViewModel READ accountViewModel NOTIFY servicesChanged)
    Q_PROPERTY(lumarok::MyBuildsViewModel* buildsViewModel READ buildsViewModel NOTIFY servicesChanged)
    Q_PROPERTY(lumarok::ChampSelectImportCoordinator* champSelectCoordinator READ champSelectCoordinator NOTIFY servicesChanged)
    // The account page's export of the logs: made anew each time that page is opened.
    Q_PROPERTY(lumarok::DiagnosticsExport* diagnosticsExport READ diagnosticsExport NOTIFY diagnosticsExportChanged)
    // The hub's item catalog (champion and item icons, names); null without a hub.
    Q_PROPERTY(lumarok::LeagueItemPriceCatalog* itemPriceCatalog READ itemPriceCatalog NOTIFY servicesChanged)
    // A section's raw value, or empty for none (the dashboard is shown then).
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged)
    // "dashboard", "myBuilds", "overlay", "recording", "appSettings" or "account".
    Q_PROPERTY(QString page READ page NOTIFY selectionChanged)
    // The section shown, as a raw value (the dashboard when nothing is selected).
    Q_PROPERTY(QString shownSection READ shownSection NOTIFY selectionChanged)
    Q_PROPERTY(QString pageTitleKey READ pageTitleKey NOTIFY selectionChanged)
    Q_PROPERTY(bool showsShellAccount READ showsShellAccount NOTIFY selectionChanged)
    Q_PROPERTY(lumarok::LumarokOpenAccountAction* openAccount READ openAccount CONSTANT)
    // [{section, titleKey, symbol}] of the sidebar's five rows.
    Q_PROPERTY(QVariantList sidebarSections READ sidebarSections CONSTANT)
    Q_PROPERTY(QString accountBarTitle READ accountBarTitle NOTIFY accountBarChanged)
    Q_PROPERTY(QString accountBarSubtitle READ accountBarSubtitle NOTIFY accountBarChanged)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
    Q_PROPERTY(QString profileRiotId READ profileRiotId NOTIFY profileChanged)
    Q_PROPERTY(QString profileLevel READ profileLevel NOTIFY profileChanged)
    Q_PROPERTY(QString profileSoloRank READ profileSoloRank NOTIFY profileChanged)
    Q_PROPERTY(QString profileSoloRecord READ profileSoloRecord NOTIFY profileChanged)

public:
    explicit MainShellModel(QObject* parent = nullptr);
    ~MainShellModel() override;

    ShellServices* services() const { return services_; }
    // Taken once; builds the sign-in and the build library view models.
    void setServices(ShellServices* services);
    AccountSettingsViewModel* accountViewModel() const { return accountViewModel_.get(); }
    MyBuildsViewModel* buildsViewModel() const { return buildsViewModel_.get(); }
    ChampSelectImportCoordinator* champSelectCoordinator() const;
    LeagueItemPriceCatalog* itemPriceCatalog() const;
    DiagnosticsExport* diagnosticsExport() const { return diagnosticsExport_; }

    std::optional<AppSection> selectedSection() const { return selection_; }
    // Opening the account page brings the sign-in state in line with the stored token,
    // fetches the e-mail and starts a new diagnostics export.
    void select(std::optional<AppSection> section);
    QString selection() const { return selection_ ? rawValue(*selection_) : QString(); }
    void setSelection(const QString& raw) { select(appSectionFromRawValue(raw)); }
    bool sidebarVisible() const { return sidebarVisible_; }
    void setSidebarVisible(bool visible);

    QString page() const;
    QString shownSection() const { return rawValue(selection_.value_or(AppSection::dashboard)); }
    QString pageTitleKey() const { return titleKey(selection_.value_or(AppSection::dashboard)); }
    bool showsShellAccount() const { return selection_ != AppSection::account; }
    LumarokOpenAccountAction* openAccount() const { return openAccount_; }
    QVariantList sidebarSections() const;

    QString accountBarTitle() const;
    QString accountBarSubtitle() const;
    bool hasProfile() const;
    QString profileRiotId() const;
    QString profileLevel() const;
    QString profileSoloRank() const;
    QString profileSoloRecord() const;

    // The shell appeared: the sign-in state follows the stored token, then the e-mail is
    // fetched.
    Q_INVOKABLE void shown();
    // The hub reloads the League profile (no hub: nothing).
    Q_INVOKABLE void refreshRiotData();

signals:
    void servicesChanged();
    void diagnosticsExportChanged();
    void selectionChanged();
    void sidebarVisibleChanged();
    void accountBarChanged();
    void profileChanged();

private:
    const SummonerProfile* profile() const;
    void renewDiagnosticsExport();
    QString locale() const;

    QPointer<ShellServices> services_;
    std::unique_ptr<AccountSettingsViewModel> accountViewModel_;
    std::unique_ptr<MyBuildsViewModel> buildsViewModel_;
    QPointer<DiagnosticsExport> diagnosticsExport_;
    std::optional<AppSection> selection_ = AppSection::dashboard;
    bool sidebarVisible_ = true;
    LumarokOpenAccountAction* openAccount_;
};

} // namespace lumarok

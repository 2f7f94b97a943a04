#pragma once

// What the update section of the application settings page (AppUpdateSettingsSection.qml)
// and the main window's update alert (UpdateAlert.qml) show and do over the application's
// update coordinator. Both read only the coordinator's phase and alert flag, in the
// language of the moment (a failure's text too, made from the phase's error at each
// reading); the install
// buttons are named by whether this run installs in place or saves the verified archive
// in the Downloads folder. A check from the section never raises the alert. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/update/AppUpdateCoordinator.h"

namespace lumarok {

// The section for one phase. `statusStyle` is "none" (no line), "muted", "accent",
// "available" or "error".
struct AppUpdateSectionState {
    QString statusText;
    QString statusStyle;
    QString releaseNotes;
    bool checkEnabled = false;
    bool installShown = false;
    QString installTitle;
    friend bool operator==(const AppUpdateSectionState&, const AppUpdateSectionState&) = default;
};
AppUpdateSectionState appUpdateSectionState(const AppUpdateCoordinator::Phase& phase, bool installsInPlace,
                                            const QString& locale);

// The alert: shown only while the flag is set and the phase holds an available release.
struct AppUpdateAlertState {
    bool shown = false;
    QString title;
    QString message;
    // Where a download goes, when this run does not install in place; else empty.
    QString note;
    QString installTitle;
    QString laterTitle;
    friend bool operator==(const AppUpdateAlertState&, const AppUpdateAlertState&) = default;
};
AppUpdateAlertState appUpdateAlertState(bool showUpdateAlert, const AppUpdateCoordinator::Phase& phase,
                                        bool installsInPlace, const QString& locale);

class AppUpdateViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::AppUpdateCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    Q_PROPERTY(QString currentVersionText READ currentVersionText NOTIFY coordinatorChanged)
    // The resolved locale of every text; the views bind it to the application's language.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY sectionChanged)
    Q_PROPERTY(QString statusStyle READ statusStyle NOTIFY sectionChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY sectionChanged)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY sectionChanged)
    Q_PROPERTY(bool installShown READ installShown NOTIFY sectionChanged)
    Q_PROPERTY(QString installTitle READ installTitle NOTIFY sectionChanged)
    Q_PROPERTY(bool alertShown READ alertShown NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
    Q_PROPERTY(QString alertNote READ alertNote NOTIFY alertChanged)
    Q_PROPERTY(QString alertInstallTitle READ alertInstallTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertLaterTitle READ alertLaterTitle NOTIFY alertChanged)

public:
    explicit AppUpdateViewModel(QObject* parent = nullptr);
    ~AppUpdateViewModel() override;

    AppUpdateCoordinator* coordinator() const { return coordinator_; }
    // Taken once.
    void setCoordinator(AppUpdateCoordinator* coordinator);

    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);

    AppUpdateSectionState section() const;
    AppUpdateAlertState alert() const;
    QString currentVersionText() const;
    QString statusText() const { return section().statusText; }
    QString statusStyle() const { return section().statusStyle; }
    QString releaseNotes() const { return section().releaseNotes; }
    bool checkEnabled() const { return section().checkEnabled; }
    bool installShown() const { return section().installShown; }
    QString installTitle() const { return section().installTitle; }
    bool alertShown() const { return alert().shown; }
    QString alertTitle() const { return alert().title; }
    QString alertMessage() const { return alert().message; }
    QString alertNote() const { return alert().note; }
    QString alertInstallTitle() const { return alert().installTitle; }
    QString alertLaterTitle() const { return alert().laterTitle; }

    // The section's buttons: a check that never raises the alert; the installation.
    Q_INVOKABLE void check();
    Q_INVOKABLE void install();
    // The alert's buttons: both close it (the flag goes false); install also installs.
    Q_INVOKABLE void alertInstall();
    Q_INVOKABLE void alertLater();
    // The alert went away otherwise (Escape): the flag goes false.
    Q_INVOKABLE void alertDismissed();

signals:
    void coordinatorChanged();
    void localeChanged();
    void sectionChanged();
    void alertChanged();

private:
    QPointer<AppUpdateCoordinator> coordinator_;
    QString locale_;
};

} // namespace lumarok

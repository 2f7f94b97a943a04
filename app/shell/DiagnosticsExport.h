#pragma once

// The diagnostics section's export behind app/qml/shell/DiagnosticsSettingsSection.qml:
// a click asks the view for the destination (the save dialog, `destinationRequested`),
// the chosen file receives the archive, built and put in place on the background runner,
// and the outcome becomes one line of text: the archive's file name when saved, nothing
// when the dialog was cancelled, the failure's description in red. A click while an
// export runs does nothing. Made by the main shell each time the account page is opened,
// so its state starts over with each visit. Main thread.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "app/core/async/BackgroundRunner.h"

namespace lumarok {

class LumarokLogExporter;
class ShellServices;

class DiagnosticsExport : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::ShellServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY statusChanged)

public:
    explicit DiagnosticsExport(QObject* parent = nullptr);
    ~DiagnosticsExport() override;

    ShellServices* services() const { return services_; }
    // Taken once; absent parts are the application's.
    void setServices(ShellServices* services);

    bool isExporting() const { return isExporting_; }
    QString statusMessage() const { return statusMessage_; }
    bool statusIsError() const { return statusIsError_; }

    // The export button: while no export runs, clears the line and asks for the
    // destination with the proposed file name.
    Q_INVOKABLE void startExport();
    // The dialog's answer: a local file gets the archive; anything else counts as cancelled.
    Q_INVOKABLE void destinationChosen(const QUrl& file);
    Q_INVOKABLE void destinationCancelled();

signals:
    void servicesChanged();
    void isExportingChanged();
    void statusChanged();
    // The view opens the save dialog, proposing this file (the archive's default name in
    // the user's documents folder).
    void destinationRequested(const QUrl& proposedFile);

private:
    LumarokLogExporter& exporter();
    QString locale() const;
    void setExporting(bool exporting);
    void setStatus(QString message, bool isError);
    void finished(QString message, bool isError);

    QPointer<ShellServices> services_;
    std::shared_ptr<LumarokLogExporter> exporter_;
    bool isExporting_ = false;
    bool awaitsDestination_ = false;
    QString statusMessage_;
    bool statusIsError_ = false;
    TaskHandle work_;
};

} // namespace lumarok

#pragma once

// The diagnostics section's export behind app/qml/shell/DiagnosticsSettingsSection.qml:
// a click opens the save sheet (`saveSheet`) on the export folder with the proposed
// name, the chosen file receives the archive, built and put in place on the background
// runner, and the outcome becomes one line of text: the archive's file name when saved,
// nothing when the sheet was cancelled, in red what went wrong (the failed step's catalog
// text and, where the system gave one, its reason: no space left, no permission, a name
// too long, ...; the exporter's own description goes to the log). A file at the chosen
// place is replaced only when the user agreed in the sheet; one that another program put
// there after the sheet had found the name free opens the sheet again on the question
// whether to replace it (the export goes on with the answer). A folder there is never
// touched. The line keeps its keys and arguments, so it reads in the language of the
// moment, also after a change of language. A click while an export runs (the sheet open
// included) does nothing. Made by the main shell each time the account page is opened,
// so its state starts over with each visit. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/core/AppStringCatalog.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/shell/DiagnosticsSaveSheet.h"

namespace lumarok {

class LumarokLogExporter;
class ShellServices;

class DiagnosticsExport : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::ShellServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY statusChanged)
    Q_PROPERTY(lumarok::DiagnosticsSaveSheet* saveSheet READ saveSheet CONSTANT)

public:
    explicit DiagnosticsExport(QObject* parent = nullptr);
    ~DiagnosticsExport() override;

    ShellServices* services() const { return services_; }
    // Taken once; absent parts are the application's.
    void setServices(ShellServices* services);

    bool isExporting() const { return isExporting_; }
    // The outcome line in the current language; empty when there is none.
    QString statusMessage() const;
    bool statusIsError() const { return status_ && status_->isError; }
    DiagnosticsSaveSheet* saveSheet() { return &sheet_; }

    // The export button: while no export runs, clears the line and opens the sheet with
    // the proposed file name in the export folder (else the documents folder, else home).
    Q_INVOKABLE void startExport();
    // The sheet's answers. The file gets the archive; the file standing there is replaced
    // only with `replaceExisting`. An empty path is a failure: only a cancel says nothing.
    void destinationChosen(const QString& file, bool replaceExisting);
    void destinationCancelled();

signals:
    void servicesChanged();
    void isExportingChanged();
    void statusChanged();

private:
    // A catalog text and what it is formatted with.
    struct Text {
        const char* key = nullptr;
        std::vector<AppStringCatalog::FormatArgument> arguments;
        QString in(const QString& locale) const;
        friend bool operator==(const Text&, const Text&) = default;
    };
    // The outcome: saved (the file name) or failed (the failed step's text and its
    // reason), its sentences rendered at each reading.
    struct Status {
        bool isError = false;
        std::vector<Text> detail;
        friend bool operator==(const Status&, const Status&) = default;
    };
    // The sentences of what went wrong: the exporter's step, the destination named, then
    // the system's reason when the error carries one.
    static std::vector<Text> failureText(const std::exception_ptr& error, const QString& destination);

    LumarokLogExporter& exporter();
    QString locale() const;
    void setExporting(bool exporting);
    void setStatus(std::optional<Status> status);
    void finished(Status status);

    QPointer<ShellServices> services_;
    std::shared_ptr<LumarokLogExporter> exporter_;
    bool isExporting_ = false;
    bool awaitsDestination_ = false;
    std::optional<Status> status_;
    DiagnosticsSaveSheet sheet_;
    TaskHandle work_;
};

} // namespace lumarok

#include "app/shell/DiagnosticsExport.h"

#include <filesystem>

#include <QDir>
#include <QStandardPaths>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/ErrorDescription.h"
#include "app/core/log/LumarokLogExporter.h"
#include "app/shell/MainShellModel.h"

namespace lumarok {

namespace {

constexpr const char* successKey = "settings.diagnostics.export.success";
constexpr const char* failedKey = "settings.diagnostics.export.failed";

} // namespace

DiagnosticsExport::DiagnosticsExport(QObject* parent)
    : QObject(parent)
{
}

DiagnosticsExport::~DiagnosticsExport()
{
    work_.cancel();
}

void DiagnosticsExport::setServices(ShellServices* services)
{
    if (!services || services_)
        return;
    services_ = services;
    emit servicesChanged();
}

LumarokLogExporter& DiagnosticsExport::exporter()
{
    if (!exporter_)
        exporter_ = services_ && services_->makeLogExporter ? services_->makeLogExporter()
                                                            : std::make_shared<LumarokLogExporter>();
    return *exporter_;
}

QString DiagnosticsExport::locale() const
{
    return services_ && services_->localeManager ? services_->localeManager->resolvedLocale() : QStringLiteral("en");
}

void DiagnosticsExport::startExport()
{
    if (isExporting_)
        return;
    setExporting(true);
    setStatus({}, false);
    awaitsDestination_ = true;
    QString folder = services_ ? services_->exportFolder : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    emit destinationRequested(QUrl::fromLocalFile(QDir(folder).filePath(exporter().defaultFileName())));
}

void DiagnosticsExport::destinationChosen(const QUrl& file)
{
    if (!awaitsDestination_)
        return;
    if (!file.isLocalFile() || file.toLocalFile().isEmpty()) {
        destinationCancelled();
        return;
    }
    awaitsDestination_ = false;
    const std::filesystem::path destination = file.toLocalFile().toStdString();
    BackgroundRunner* runner = services_ && services_->runner ? services_->runner.get() : &BackgroundRunner::shared();
    // The exporter stays alive with the work even when the section goes away meanwhile.
    work_ = runner->run(
        this,
        [exporter = exporter_, destination](const vedaziv::CancelToken&) {
            LumarokLogExporter::placeArchive(exporter->buildArchive(), destination);
            return destination;
        },
        [this](std::filesystem::path saved) {
            const QString code = AppStringCatalog::languageCode(locale());
            finished(AppStringCatalog::format(AppStringCatalog::localized(QString::fromLatin1(successKey), locale()), code,
                                              {QString::fromStdString(saved.filename().string())}),
                     false);
        },
        [this](std::exception_ptr error) {
            const QString code = AppStringCatalog::languageCode(locale());
            finished(AppStringCatalog::format(AppStringCatalog::localized(QString::fromLatin1(failedKey), locale()), code,
                                              {QString::fromStdString(describeError(error))}),
                     true);
        });
}

void DiagnosticsExport::destinationCancelled()
{
    if (!awaitsDestination_)
        return;
    awaitsDestination_ = false;
    setExporting(false);
}

void DiagnosticsExport::finished(QString message, bool isError)
{
    setStatus(std::move(message), isError);
    setExporting(false);
}

void DiagnosticsExport::setExporting(bool exporting)
{
    if (isExporting_ == exporting)
        return;
    isExporting_ = exporting;
    emit isExportingChanged();
}

void DiagnosticsExport::setStatus(QString message, bool isError)
{
    if (statusMessage_ == message && statusIsError_ == isError)
        return;
    statusMessage_ = std::move(message);
    statusIsError_ = isError;
    emit statusChanged();
}

} // namespace lumarok

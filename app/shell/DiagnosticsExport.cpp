#include "app/shell/DiagnosticsExport.h"

#include <filesystem>

#include <QDir>
#include <QStandardPaths>

#include "VedaZiv/Support/Log.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/ErrorDescription.h"
#include "app/core/log/LumarokLogExporter.h"
#include "app/shell/MainShellModel.h"

namespace lumarok {

namespace {

constexpr const char* successKey = "settings.diagnostics.export.success";
constexpr const char* failedKey = "settings.diagnostics.export.failed";

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Diagnostics");
}

} // namespace

QString DiagnosticsExport::Text::in(const QString& locale) const
{
    return AppStringCatalog::formatted(QString::fromLatin1(key), locale, arguments);
}

DiagnosticsExport::Text DiagnosticsExport::failureText(const std::exception_ptr& error, const QString& destination)
{
    try {
        std::rethrow_exception(error);
    } catch (const LumarokLogExportError& exportError) {
        if (exportError.step() == LumarokLogExportError::Step::destination)
            return {"settings.diagnostics.export.failed.destination", {destination}};
        return {"settings.diagnostics.export.failed.archive", {}};
    } catch (...) {
    }
    return {"settings.diagnostics.export.failed.unexpected", {}};
}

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
    // The outcome line follows the language.
    if (services_->localeManager)
        connect(services_->localeManager, &AppLocaleManager::resolvedLocaleChanged, this, [this] {
            if (status_)
                emit statusChanged();
        });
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
    setStatus(std::nullopt);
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
            finished({false, {successKey, {QString::fromStdString(saved.filename().string())}}});
        },
        [this, destination](std::exception_ptr error) {
            logger()->error("Log-Export fehlgeschlagen: {}", describeError(error));
            finished({true, failureText(error, QString::fromStdString(destination.string()))});
        });
}

void DiagnosticsExport::destinationCancelled()
{
    if (!awaitsDestination_)
        return;
    awaitsDestination_ = false;
    setExporting(false);
}

void DiagnosticsExport::finished(Status status)
{
    setStatus(std::move(status));
    setExporting(false);
}

void DiagnosticsExport::setExporting(bool exporting)
{
    if (isExporting_ == exporting)
        return;
    isExporting_ = exporting;
    emit isExportingChanged();
}

QString DiagnosticsExport::statusMessage() const
{
    if (!status_)
        return {};
    const QString language = locale();
    if (!status_->isError)
        return status_->detail.in(language);
    return Text{failedKey, {status_->detail.in(language)}}.in(language);
}

void DiagnosticsExport::setStatus(std::optional<Status> status)
{
    if (status_ == status)
        return;
    status_ = std::move(status);
    emit statusChanged();
}

} // namespace lumarok

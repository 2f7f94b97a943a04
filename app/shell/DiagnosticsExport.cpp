#include "app/shell/DiagnosticsExport.h"

#include <filesystem>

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

bool isFileAtDestination(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LumarokLogExportError& exportError) {
        return exportError.step() == LumarokLogExportError::Step::fileAtDestination;
    } catch (...) {
        return false;
    }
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
        const QString name = QString::fromStdString(std::filesystem::path(destination.toStdString()).filename().string());
        switch (exportError.step()) {
        case LumarokLogExportError::Step::destination:
            return {"settings.diagnostics.export.failed.destination", {destination}};
        case LumarokLogExportError::Step::folderAtDestination:
            return {"settings.diagnostics.export.failed.folder", {name}};
        case LumarokLogExportError::Step::fileAtDestination:
            return {"settings.diagnostics.export.failed.file", {name}};
        case LumarokLogExportError::Step::archive:
            break;
        }
        return {"settings.diagnostics.export.failed.archive", {}};
    } catch (...) {
    }
    return {"settings.diagnostics.export.failed.unexpected", {}};
}

DiagnosticsExport::DiagnosticsExport(QObject* parent)
    : QObject(parent)
{
    connect(&sheet_, &DiagnosticsSaveSheet::chosen, this, &DiagnosticsExport::destinationChosen);
    connect(&sheet_, &DiagnosticsSaveSheet::cancelled, this, &DiagnosticsExport::destinationCancelled);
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
    if (services_->runner)
        sheet_.setRunner(services_->runner);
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
    sheet_.open(services_ ? services_->exportFolder : QString(), exporter().defaultFileName());
}

void DiagnosticsExport::destinationChosen(const QString& file, bool replaceExisting)
{
    if (!awaitsDestination_)
        return;
    awaitsDestination_ = false;
    if (file.isEmpty()) {
        logger()->error("Log-Export: kein Zielort gewählt");
        finished({true, {"settings.diagnostics.export.failed.unexpected", {}}});
        return;
    }
    const std::filesystem::path destination = file.toStdString();
    const auto existing =
        replaceExisting ? LumarokLogExporter::ExistingFile::replace : LumarokLogExporter::ExistingFile::keep;
    BackgroundRunner* runner = services_ && services_->runner ? services_->runner.get() : &BackgroundRunner::shared();
    // The exporter stays alive with the work even when the section goes away meanwhile.
    work_ = runner->run(
        this,
        [exporter = exporter_, destination, existing](const vedaziv::CancelToken&) {
            exporter->placeArchive(exporter->buildArchive(), destination, existing);
            return destination;
        },
        [this](std::filesystem::path saved) {
            finished({false, {successKey, {QString::fromStdString(saved.filename().string())}}});
        },
        [this, file, destination, existing](std::exception_ptr error) {
            // A file that came there after the sheet found the name free gets the sheet's
            // question.
            if (existing == LumarokLogExporter::ExistingFile::keep && isFileAtDestination(error)) {
                logger()->info("Log-Export: {} ist inzwischen vorhanden, der Bogen fragt nach dem Ersetzen",
                               file.toStdString());
                awaitsDestination_ = true;
                sheet_.askToReplace(QString::fromStdString(destination.parent_path().string()),
                                    QString::fromStdString(destination.filename().string()));
                return;
            }
            logger()->error("Log-Export fehlgeschlagen: {}", describeError(error));
            finished({true, failureText(error, file)});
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

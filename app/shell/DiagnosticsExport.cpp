#include "app/shell/DiagnosticsExport.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>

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

// The system's reasons that the line names in the screen's words; any other is named by
// the system's own text.
struct Reason {
    int error; // errno
    const char* key;
};
constexpr Reason reasons[] = {
    {ENOSPC, "settings.diagnostics.export.reason.no_space"},
    {EDQUOT, "settings.diagnostics.export.reason.no_space"},
    {EACCES, "settings.diagnostics.export.reason.no_permission"},
    {EPERM, "settings.diagnostics.export.reason.no_permission"},
    {EROFS, "settings.diagnostics.export.reason.read_only"},
    {ENAMETOOLONG, "settings.diagnostics.export.reason.name_too_long"},
    {ENOENT, "settings.diagnostics.export.reason.missing"},
    {ENOTDIR, "settings.diagnostics.export.reason.not_a_folder"},
    {EIO, "settings.diagnostics.export.reason.io"},
    {EFBIG, "settings.diagnostics.export.reason.too_large"},
};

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

std::vector<DiagnosticsExport::Text> DiagnosticsExport::failureText(const std::exception_ptr& error,
                                                                    const QString& destination)
{
    try {
        std::rethrow_exception(error);
    } catch (const LumarokLogExportError& exportError) {
        const QString name = QString::fromStdString(std::filesystem::path(destination.toStdString()).filename().string());
        std::vector<Text> sentences;
        switch (exportError.step()) {
        case LumarokLogExportError::Step::destination:
            sentences.push_back({"settings.diagnostics.export.failed.destination", {destination}});
            break;
        case LumarokLogExportError::Step::folderAtDestination:
            return {{"settings.diagnostics.export.failed.folder", {name}}};
        case LumarokLogExportError::Step::fileAtDestination:
            return {{"settings.diagnostics.export.failed.file", {name}}};
        case LumarokLogExportError::Step::archive:
            sentences.push_back({"settings.diagnostics.export.failed.archive", {}});
            break;
        }
        if (const std::error_code code = exportError.code()) {
            const std::error_condition condition = code.default_error_condition();
            const auto known = std::find_if(std::begin(reasons), std::end(reasons), [&](const Reason& reason) {
                return condition == std::error_condition(reason.error, std::generic_category());
            });
            if (known != std::end(reasons))
                sentences.push_back({known->key, {}});
            else
                sentences.push_back({"settings.diagnostics.export.reason.other", {QString::fromStdString(code.message())}});
        }
        return sentences;
    } catch (...) {
    }
    return {{"settings.diagnostics.export.failed.unexpected", {}}};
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
        finished({true, {{"settings.diagnostics.export.failed.unexpected", {}}}});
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
            finished({false, {{successKey, {QString::fromStdString(saved.filename().string())}}}});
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
    QStringList sentences;
    for (const Text& sentence : status_->detail)
        sentences << sentence.in(language);
    if (!status_->isError)
        return sentences.join(QLatin1Char(' '));
    return Text{failedKey, {sentences.join(QLatin1Char(' '))}}.in(language);
}

void DiagnosticsExport::setStatus(std::optional<Status> status)
{
    if (status_ == status)
        return;
    status_ = std::move(status);
    emit statusChanged();
}

} // namespace lumarok

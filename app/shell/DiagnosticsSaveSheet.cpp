/*
 * Runs the folder browser and the name check behind a save dialog, with the disk work done on a
 * background runner and the results brought back into the object's state. Opening or moving to
 * another folder goes through `list`, which drops the running listing, and its result sets the
 * folder, entries and name limit together. A typed name is then checked against that limit and the
 * folder on disk, which ends in a problem, a question about replacing, or `close` followed by
 * `chosen`. Saving therefore waits until a listing has arrived, and any new listing withdraws an
 * open question.
 */
#include "app/shell/DiagnosticsSaveSheet.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <QDir>
#include <QStandardPaths>
#include <QVariantMap>

#include "VedaZiv/Support/Log.h"
#include "app/core/UserPerceivedText.h"
#include "app/core/log/LumarokLogExporter.h"

namespace lumarok {

namespace fs = std::filesystem;

namespace {

// These are stored in `problemKey_` as keys, not as finished text. Only `folderExistsKey` is set
// with an argument, the archive's file name.
constexpr const char* nameMissingKey = "settings.diagnostics.save_dialog.name_missing";
constexpr const char* nameHiddenKey = "settings.diagnostics.save_dialog.name_hidden";
constexpr const char* nameTooLongKey = "settings.diagnostics.save_dialog.name_too_long";
constexpr const char* nameControlKey = "settings.diagnostics.save_dialog.name_control";
constexpr const char* folderExistsKey = "settings.diagnostics.save_dialog.folder_exists";

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Diagnostics");
}

// `toStdString` gives UTF-8, so a name's length on disk is counted in bytes: "ä" takes two.
fs::path toPath(const QString& path)
{
    return fs::path(path.toStdString());
}

} // namespace

// One folder read on the runner: where it is, whether it could be read, and what it holds.
struct DiagnosticsSaveSheet::Listing {
    QString folder;
    bool readable = false;
    QVariantList entries;
    std::size_t longestName = NAME_MAX;
};

DiagnosticsSaveSheet::DiagnosticsSaveSheet(QObject* parent)
    : QObject(parent)
{
}

DiagnosticsSaveSheet::~DiagnosticsSaveSheet()
{
    listing_.cancel();
    checking_.cancel();
}

// `runner_` is a QPointer, so a runner that was set and later destroyed reads as null and the
// shared one steps in.
BackgroundRunner& DiagnosticsSaveSheet::runner() const
{
    return runner_ ? *runner_ : BackgroundRunner::shared();
}

void DiagnosticsSaveSheet::open(const QString& folder, const QString& proposedName)
{
    show(folder, proposedName, true);
}

// The question has to be set after `show`, because `list` clears it on the way. There is no
// fallback to another folder here: the question would then be about a file of the same name
// somewhere else.
void DiagnosticsSaveSheet::askToReplace(const QString& folder, const QString& fileName)
{
    show(folder, fileName, false);
    setPendingReplacement(fileName);
}

// `proposedName` has no signal of its own and is announced by `isOpenChanged`, so it is set first
// and the signal is sent even when the sheet was already open. `list` comes before it too, so
// whoever reacts to the opening already finds `isListing` true and the last visit's problem gone.
void DiagnosticsSaveSheet::show(const QString& folder, const QString& proposedName, bool fallBack)
{
    proposedName_ = proposedName;
    list(folder, fallBack);
    isOpen_ = true;
    emit isOpenChanged();
}

// Uses the same function and limit as `save`, so the name shown beforehand is the one a Save would
// use in this folder.
QString DiagnosticsSaveSheet::archiveName(const QString& typedName) const
{
    return LumarokLogExporter::archiveFileName(typedName, longestName_).value_or(QString());
}

QString DiagnosticsSaveSheet::oneLine(const QString& text)
{
    return QString::fromStdString(oneLineName(text.toStdString()));
}

// A name with a slash is refused, so one call goes one level at most. The name is resolved against
// `folder_`, which changes only when a listing arrives: with /home shown, entering "a" and at once
// "b" ends in /home/b.
void DiagnosticsSaveSheet::enterFolder(const QString& name)
{
    if (!isOpen_ || isChecking_ || name.isEmpty() || name.contains(QLatin1Char('/')))
        return;
    list(QDir::cleanPath(QDir(folder_).filePath(name)), false);
}

void DiagnosticsSaveSheet::goUp()
{
    if (!isOpen_ || isChecking_ || folder_.isEmpty() || folder_ == QDir::rootPath())
        return;
    // `cleanPath` resolves the dots, so /home/anna/.. is listed as /home and the comparison with
    // the root path keeps working.
    list(QDir::cleanPath(folder_ + QStringLiteral("/..")), false);
}

void DiagnosticsSaveSheet::list(const QString& folder, bool fallBack)
{
    listing_.cancel();
    setPendingReplacement({});
    setProblem({}, {});
    isListing_ = true;
    emit entriesChanged();
    // The work captures its two arguments by value and not `this`, so the runner never touches
    // members that belong to the main thread.
    listing_ = runner().run(
        this,
        [folder, fallBack]() {
            QStringList candidates{folder};
            if (fallBack)
                candidates << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) << QDir::homePath();
            Listing listing;
            for (const QString& candidate : candidates) {
                std::error_code error;
                if (!candidate.isEmpty() && fs::is_directory(toPath(candidate), error)) {
                    listing.folder = candidate;
                    break;
                }
            }
            // When no candidate is a folder, the last one is tried anyway: home with the fallback,
            // otherwise the requested folder itself, which is then shown as unreadable instead of
            // being swapped for another.
            if (listing.folder.isEmpty())
                listing.folder = candidates.back();

            struct Entry {
                QString name;
                bool isFolder;
            };
            std::vector<Entry> found;
            std::error_code error;
            fs::directory_iterator it(toPath(listing.folder), fs::directory_options::skip_permission_denied, error);
            listing.readable = !error;
            listing.longestName = LumarokLogExporter::longestFileName(toPath(listing.folder));
            // `increment(error)` reports a failure without throwing. The loop then ends and the
            // entries found so far are kept.
            for (; !error && it != fs::directory_iterator(); it.increment(error)) {
                const QString name = QString::fromStdString(it->path().filename().string());
                if (name.startsWith(QLatin1Char('.')))
                    continue;
                std::error_code typeError;
                const bool isFolder = it->is_directory(typeError);
                if (isFolder || name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
                    found.push_back({name, isFolder});
            }
            // Names that differ only in case are ordered by the exact comparison, which keeps the
            // order the same on each listing. A folder "Z" with b.zip, a.zip and A.zip gives Z,
            // A.zip, a.zip, b.zip.
            std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
                if (a.isFolder != b.isFolder)
                    return a.isFolder;
                const int order = a.name.compare(b.name, Qt::CaseInsensitive);
                return order != 0 ? order < 0 : a.name < b.name;
            });
            for (const Entry& entry : found)
                listing.entries.push_back(QVariantMap{{QStringLiteral("name"), entry.name},
                                                      {QStringLiteral("isFolder"), entry.isFolder}});
            return listing;
        },
        [this](Listing listing) {
            if (!listing.readable)
                logger()->warn("Ordner für den Log-Export nicht lesbar: {}", listing.folder.toStdString());
            // Compared before `folder_` is overwritten. The signals come after all members are
            // set, so a handler never sees the new folder with the old entries or name limit.
            const bool moved = folder_ != listing.folder;
            folder_ = listing.folder;
            entries_ = std::move(listing.entries);
            folderUnreadable_ = !listing.readable;
            longestName_ = listing.longestName;
            isListing_ = false;
            if (moved)
                emit folderChanged();
            emit entriesChanged();
        });
}

// `status` follows links, so a link to a folder counts as a folder. `symlink_status` looks at the
// link itself, which is how a link to nothing still counts as a file.
DiagnosticsSaveSheet::Occupant DiagnosticsSaveSheet::occupantAt(const QString& path)
{
    std::error_code error;
    const fs::path place = toPath(path);
    if (fs::is_directory(fs::status(place, error)))
        return Occupant::folder;
    return fs::exists(fs::symlink_status(place, error)) ? Occupant::file : Occupant::nothing;
}

// Refused while a listing runs, since `folder_` and `longestName_` still belong to the folder
// shown before.
void DiagnosticsSaveSheet::save(const QString& typedName)
{
    if (!isOpen_ || isChecking_ || isListing_)
        return;
    setPendingReplacement({});
    const auto name = LumarokLogExporter::archiveFileName(typedName, longestName_);
    if (!name) {
        switch (LumarokLogExporter::nameRefusal(typedName, longestName_).value_or(LumarokLogExporter::NameRefusal::noFile)) {
        case LumarokLogExporter::NameRefusal::hidden:
            logger()->info("Log-Export: ein Name mit Punkt am Anfang ergäbe eine versteckte Datei ({})",
                           typedName.toStdString());
            setProblem(QString::fromLatin1(nameHiddenKey), {});
            return;
        case LumarokLogExporter::NameRefusal::controlCharacter:
            logger()->info("Log-Export: ein Name mit Zeilenumbruch oder Steuerzeichen ergäbe keinen Dateinamen ({})",
                           typedName.toStdString());
            setProblem(QString::fromLatin1(nameControlKey), {});
            return;
        case LumarokLogExporter::NameRefusal::tooLong:
            logger()->info("Log-Export: der Dateiname ist länger als die {} Bytes, die der Ordner erlaubt ({})",
                           longestName_, typedName.toStdString());
            setProblem(QString::fromLatin1(nameTooLongKey), {});
            return;
        case LumarokLogExporter::NameRefusal::noFile:
            break;
        }
        logger()->info("Log-Export: kein brauchbarer Dateiname eingegeben ({})", typedName.toStdString());
        setProblem(QString::fromLatin1(nameMissingKey), {});
        return;
    }
    setProblem({}, {});
    const QString file = QDir(folder_).filePath(*name);
    setChecking(true);
    checking_ = runner().run(
        this, [file] { return occupantAt(file); },
        [this, file, name = *name](Occupant occupant) {
            // Done before the answer is handled, since two of the three outcomes leave the sheet
            // open and its buttons must work again.
            setChecking(false);
            switch (occupant) {
            case Occupant::nothing:
                // Closes before announcing, here and in `replaceConfirmed`: a receiver that opens
                // the sheet again from `chosen` would otherwise have it closed under it.
                close();
                emit chosen(file, false);
                return;
            case Occupant::file:
                setPendingReplacement(name);
                return;
            case Occupant::folder:
                logger()->info("Log-Export: {} ist ein Ordner, er bleibt unverändert", file.toStdString());
                setProblem(QString::fromLatin1(folderExistsKey), name);
                return;
            }
        });
}

void DiagnosticsSaveSheet::replaceConfirmed()
{
    // While a listing runs, the folder the question is about may not be shown yet.
    if (!isOpen_ || isListing_ || pendingReplacement_.isEmpty())
        return;
    // The path is built before `close`, which empties `pendingReplacement_`.
    const QString file = QDir(folder_).filePath(pendingReplacement_);
    close();
    emit chosen(file, true);
}

void DiagnosticsSaveSheet::replaceDeclined()
{
    setPendingReplacement({});
}

void DiagnosticsSaveSheet::cancel()
{
    // Keeps `cancelled` from following a `chosen`, as the sheet is closed by then.
    if (!isOpen_)
        return;
    close();
    emit cancelled();
}

// Cancelled tasks do not deliver the results that would reset `isListing_` and `isChecking_`, so
// both are reset here. Sends neither `chosen` nor `cancelled`; the caller does that afterwards.
void DiagnosticsSaveSheet::close()
{
    listing_.cancel();
    checking_.cancel();
    isListing_ = false;
    setChecking(false);
    setPendingReplacement({});
    setProblem({}, {});
    isOpen_ = false;
    emit isOpenChanged();
}

void DiagnosticsSaveSheet::setChecking(bool checking)
{
    if (isChecking_ == checking)
        return;
    isChecking_ = checking;
    emit isCheckingChanged();
}

// An empty name withdraws the question. An unchanged value sends no signal, so callers may clear
// it freely.
void DiagnosticsSaveSheet::setPendingReplacement(const QString& fileName)
{
    if (pendingReplacement_ == fileName)
        return;
    pendingReplacement_ = fileName;
    emit pendingReplacementChanged();
}

void DiagnosticsSaveSheet::setProblem(const QString& key, const QString& argument)
{
    if (problemKey_ == key && problemArgument_ == argument)
        return;
    problemKey_ = key;
    problemArgument_ = argument;
    emit problemChanged();
}

} // namespace lumarok

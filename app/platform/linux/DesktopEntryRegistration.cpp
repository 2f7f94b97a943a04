#include "app/platform/linux/DesktopEntryRegistration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "DesktopEntry");
}

// The value of the entry's first "Exec=" line in the main group, unescaped no further.
std::optional<QString> execLine(const QByteArray& entry)
{
    bool mainGroup = false;
    for (const QByteArray& raw : entry.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            mainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (mainGroup && line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return std::nullopt;
}

// Records the default handler through xdg-mime ($1): "$1 default $2 $3"; with "keep" as $4
// only when "$1 query default $3" names no handler (or fails).
constexpr const char* recordDefaultScript = "if [ \"$4\" = keep ]; then\n"
                                            "  handler=$(\"$1\" query default \"$3\") && [ -n \"$handler\" ] && exit 0\n"
                                            "fi\n"
                                            "exec \"$1\" default \"$2\" \"$3\"\n";

// Starts the record in a detached process (a session of its own, its output dropped): it
// finishes on its own, whether the application is still running or not. Its id, or none
// when it did not start.
std::optional<qint64> startDefaultRecord(const QString& xdgMime, bool keepNamedHandler)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QString::fromLatin1(recordDefaultScript), QStringLiteral("sh"), xdgMime,
                          QString::fromLatin1(DesktopEntryRegistration::fileName),
                          QString::fromLatin1(DesktopEntryRegistration::schemeMimeType),
                          keepNamedHandler ? QStringLiteral("keep") : QStringLiteral("replace")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        logger()->warn("xdg-mime nicht gestartet: {}", process.errorString().toStdString());
        return std::nullopt;
    }
    return pid;
}

} // namespace

QString DesktopEntryRegistration::execValue(const QString& executable)
{
    // Inside double quotes the format escapes ", `, $ and \ with a backslash; the string
    // value itself escapes every backslash once more; a literal % is %%.
    QString quoted;
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QStringLiteral("\" %u");
}

QString DesktopEntryRegistration::entryText(const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumarok\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "Categories=Game;\n"
                          "MimeType=%2;\n")
        .arg(execValue(executable), QString::fromLatin1(schemeMimeType));
}

QString DesktopEntryRegistration::entryPath() const
{
    const QString folder = applicationsFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
        : applicationsFolder;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(fileName));
}

DesktopEntryRegistration::Outcome DesktopEntryRegistration::run(qint64* handlerRecord) const
{
    const QString path = entryPath();
    if (path.isEmpty() || executable.isEmpty()) {
        logger()->warn("Desktop-Eintrag nicht geschrieben: kein Anwendungsordner oder Programmpfad");
        return Outcome::failed;
    }
    bool written = false;
    QFile existing(path);
    const bool current = existing.open(QIODevice::ReadOnly) && execLine(existing.readAll()) == execValue(executable);
    existing.close();
    if (!current) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (const std::error_code error =
                vedaziv::files::replaceFile(path.toStdString(), entryText(executable).toUtf8().toStdString())) {
            logger()->error("Desktop-Eintrag nicht geschrieben: {}", error.message());
            return Outcome::failed;
        }
        written = true;
        logger()->info("Desktop-Eintrag geschrieben: {}", path.toStdString());
    }
    // An entry that stands as it is keeps a handler already named (ours or the user's choice).
    const auto record = startDefaultRecord(xdgMime, !written);
    if (!record)
        return Outcome::failed;
    logger()->info("Standard für lumarok-Links wird eingetragen (xdg-mime, Prozess {})", *record);
    if (handlerRecord)
        *handlerRecord = *record;
    return written ? Outcome::entryWritten : Outcome::unchanged;
}

} // namespace lumarok

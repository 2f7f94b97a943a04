#include "app/platform/linux/DesktopEntryRegistration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

constexpr int processWaitMs = 10000;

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

// Runs xdg-mime; its standard output, or none when it did not run or failed.
std::optional<QString> runXdgMime(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(processWaitMs) || !process.waitForFinished(processWaitMs)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        logger()->warn("xdg-mime {} fehlgeschlagen: {}", arguments.value(0).toStdString(),
                          QString::fromUtf8(process.readAllStandardError()).trimmed().toStdString());
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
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

DesktopEntryRegistration::Outcome DesktopEntryRegistration::run() const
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
    const QString entry = QString::fromLatin1(fileName);
    if (!written) {
        // The entry stands as it is: a handler already named (ours or the user's choice) stays.
        const auto handler = runXdgMime(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                                                  QString::fromLatin1(schemeMimeType)});
        if (handler && !handler->isEmpty())
            return Outcome::unchanged;
    }
    if (!runXdgMime(xdgMime, {QStringLiteral("default"), entry, QString::fromLatin1(schemeMimeType)}))
        return Outcome::failed;
    logger()->info("Als Standard für lumarok-Links eingetragen");
    return written ? Outcome::entryWritten : Outcome::unchanged;
}

} // namespace lumarok

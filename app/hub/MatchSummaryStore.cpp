/*
 * Keeps one game summary as a JSON file in a folder and reads it back. Loading answers a missing,
 * unreadable or undecodable file with no value, while saving throws a MatchSummaryStoreError that
 * names the failed step. An empty folder path means there is nowhere to store: loading gives
 * nothing and saving throws.
 */
#include "app/hub/MatchSummaryStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "MatchSummaryStore");
}

} // namespace

MatchSummaryStore::MatchSummaryStore(std::optional<QString> directory)
    : directory_(directory ? *directory : defaultDirectory())
{
}

QString MatchSummaryStore::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString MatchSummaryStore::filePath() const
{
    // With an empty folder QDir would resolve the name against the working directory, so the path
    // stays empty too.
    return directory_.isEmpty() ? QString() : QDir(directory_).filePath(QString::fromLatin1(fileName));
}

std::optional<MatchGameSummary> MatchSummaryStore::load() const
{
    if (directory_.isEmpty())
        return std::nullopt;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return MatchGameSummary::decode(file.readAll());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void MatchSummaryStore::save(const MatchGameSummary& summary)
{
    if (directory_.isEmpty())
        throw MatchSummaryStoreError("Kein Ordner für Anwendungsdaten verfügbar");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(directory_))
        throw MatchSummaryStoreError("Ordner konnte nicht angelegt werden: " + directory_.toStdString());
    // Encoding comes before the write, so a summary that cannot be encoded leaves the old file
    // alone.
    const QByteArray bytes = summary.encode();

    if (const std::error_code error = vedaziv::files::replaceFile(
            filePath().toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        throw MatchSummaryStoreError("Datei konnte nicht geschrieben werden: " + error.message());
    logger()->info("Spiel-Zusammenfassung gespeichert");
}

} // namespace lumarok

/*
 * Each public operation that touches the library takes `mutex_`, has `read()` turn the file into a
 * `Reading`, and either returns its builds or changes them and passes them to `write()` with that
 * `Reading`. The `Reading`'s state decides there whether the old file may be replaced, so no write
 * goes ahead without a reading under the same lock. A reading can itself write to disk, since it
 * sets damaged bytes aside. `decoded_`, `keptCopy_` and the damage fields carry over between
 * operations and are guarded by the same mutex; the private helpers expect it to be held.
 */
#include "app/builds/LeagueBuildStore.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "VedaZiv/Support/Log.h"
#include "app/core/models/MatchSummary.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "LeagueBuildStore");
}

// Logs and returns the result in one step, so that a failing write can end with `return
// failed(...)`. `keepDamagedCopy` calls it for the log line alone.
LeagueBuildWriteResult failed(const std::string& reason)
{
    logger()->error("League-Builds speichern fehlgeschlagen: {}", reason);
    return LeagueBuildWriteResult::failed;
}

void sortNewestFirst(std::vector<LeagueChampionBuild>& builds)
{
    // The strict comparison with a stable sort leaves builds of equal time in the order they had
    // in the file.
    std::stable_sort(builds.begin(), builds.end(), [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; });
}

// `read()` asks for a kind after `isWhole()` has said no; `whole` is listed so that the switch
// names every shape.
LeagueBuildLibraryDamage::Kind damageKind(LeagueBuildLibraryContent::Shape shape)
{
    switch (shape) {
    case LeagueBuildLibraryContent::Shape::brokenText:
        return LeagueBuildLibraryDamage::Kind::brokenText;
    case LeagueBuildLibraryContent::Shape::notAnArray:
        return LeagueBuildLibraryDamage::Kind::notAnArray;
    case LeagueBuildLibraryContent::Shape::whole:
    case LeagueBuildLibraryContent::Shape::recordsSkipped:
        break;
    }
    return LeagueBuildLibraryDamage::Kind::recordsSkipped;
}

// "20250314T101500Z" of an instant, in UTC.
QString utcTimestamp(Instant instant)
{
    // Rounds down to whole milliseconds. The text keeps seconds only: 0 seconds gives
    // "20010101T000000Z", and two instants within one second give the same text, which is why
    // `keepDamagedCopy` may need a numbered name.
    const double milliseconds = std::floor((instant.secondsSinceReferenceDate + Instant::referenceDateUnixSeconds) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

LeagueBuildStore::LeagueBuildStore(std::optional<QString> directory, std::function<Instant()> now,
                                   vedaziv::files::FileWriteCalls writeCalls)
    : directory_(directory ? *directory : defaultDirectory())
    , now_(std::move(now))
    , writeCalls_(std::move(writeCalls))
{
    // Without a folder `filePath_` stays empty: readings then report a missing file with no
    // builds, and every write fails.
    if (!directory_.isEmpty()) {
        filePath_ = QDir(directory_).filePath(QString::fromLatin1(fileName));
        QDir().mkpath(directory_);
    }
}

QString LeagueBuildStore::defaultDirectory()
{
    // Qt builds this path from the organisation and application names, so those must be set before
    // a store is created without a folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The caller holds `mutex_`. The returned builds are a copy that the caller may change; besides
// reading, this updates the damage state and may put a copy beside the library.
LeagueBuildStore::Reading LeagueBuildStore::read()
{
    Reading reading;
    // Set even when the file turns out missing or unreadable: damage that first appears in a later
    // reading counts as news, without a search for earlier copies.
    const bool firstReading = !std::exchange(readBefore_, true);
    const QFileInfo info(filePath_);
    if (filePath_.isEmpty() || !info.exists()) {
        // With the file gone its damage is forgotten, so the same damaged bytes coming back are
        // copied and reported again. A notice not yet taken stays in `pendingDamage_`.
        reportedDamage_.reset();
        keptCopy_.reset();
        return reading;
    }
    QFile file(filePath_);
    QByteArray bytes;
    if (!info.isDir() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A folder in the file's place counts as unreadable too. The error is checked after `readAll`,
    // which returns what it got when a read fails midway; those partial bytes must not pass for
    // the library.
    if (info.isDir() || !file.isOpen() || file.error() != QFileDevice::NoError) {
        reading.state = FileState::unreadable;
        // There are no bytes to hash, so the path's hash serves as the signature and repeated
        // unreadable readings are reported once.
        noteDamage({LeagueBuildLibraryDamage::Kind::unreadable, 0, 0}, std::hash<QString>()(filePath_));
        return reading;
    }

    // The reference points into `decoded_`, which the next `decode` or `write` may replace;
    // nothing called below does so.
    const LeagueBuildLibraryContent& content = decode(bytes);
    reading.builds = content.builds;
    if (content.isWhole()) {
        reading.state = FileState::whole;
        reportedDamage_.reset();
        keptCopy_.reset();
    } else {
        reading.state = FileState::damaged;
        // Hash of the damaged content: the same damage met by every later operation compares equal
        // and is neither copied nor reported again.
        const std::size_t signature =
            std::hash<std::string_view>()(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (reportedDamage_ != signature) {
            // The start's first reading: an earlier start may have kept these very bytes
            // and told of them (nothing saved since); once is enough.
            if (QString earlier = firstReading ? earlierCopyOf(bytes) : QString(); !earlier.isEmpty()) {
                logger()->info("League-Builds-Datei weiterhin beschädigt, bereits aufbewahrt als {}",
                               earlier.toStdString());
                // Remembered so that a later `write()` finds this copy through `ensureKeptCopy`
                // instead of making a second one.
                keptCopy_ = KeptCopy{bytes, std::move(earlier)};
                reportedDamage_ = signature;
            } else {
                // News: the damaged bytes go aside now, before any write or the user's own
                // repair can replace them, so that the notice can tell where they are.
                LeagueBuildLibraryDamage damage{damageKind(content.shape), content.skippedRecords,
                                                static_cast<int>(reading.builds.size()), {}};
                // May come back empty; the damage is reported all the same, and `write()` later
                // recognises the empty name and tries again.
                damage.keptCopy = ensureKeptCopy(bytes);
                noteDamage(damage, signature);
            }
        }
        // Handed on for `write()`, which must be sure of a copy of exactly these bytes before it
        // replaces the file.
        reading.bytes = std::move(bytes);
    }
    return reading;
}

const LeagueBuildLibraryContent& LeagueBuildStore::decode(const QByteArray& bytes)
{
    // Compares the full bytes, not a hash, so builds of another content can never be returned.
    if (!decoded_ || decoded_->bytes != bytes) {
        decoded_.reset();
        LeagueBuildLibraryContent content =
            LeagueBuildLibraryContent::read(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        sortNewestFirst(content.builds);
        decoded_ = Decoded{bytes, std::move(content)};
    }
    return decoded_->content;
}

void LeagueBuildStore::noteDamage(const LeagueBuildLibraryDamage& damage, std::size_t signature)
{
    if (reportedDamage_ == signature)
        return;
    // `pendingDamage_` is cleared when the notice is taken; `reportedNotice_` outlives that, so
    // `write()` can still add the copy's name and report it again.
    reportedDamage_ = signature;
    reportedNotice_ = damage;
    pendingDamage_ = damage;
    if (damage.kind == LeagueBuildLibraryDamage::Kind::unreadable)
        logger()->error("League-Builds-Datei nicht lesbar: {}", filePath_.toStdString());
    else
        logger()->warn("League-Builds-Datei beschädigt: {} Builds geladen, {} Einträge übersprungen",
                       damage.loadedRecords, damage.skippedRecords);
}

std::optional<LeagueBuildLibraryDamage> LeagueBuildStore::takeDamageNotice()
{
    // Does not read the file: it returns damage that an earlier operation has met.
    const std::lock_guard lock(mutex_);
    return std::exchange(pendingDamage_, std::nullopt);
}

std::vector<LeagueChampionBuild> LeagueBuildStore::loadAll()
{
    const std::lock_guard lock(mutex_);
    return read().builds;
}

std::vector<LeagueChampionBuild> LeagueBuildStore::buildsForChampion(std::int64_t championId)
{
    const std::lock_guard lock(mutex_);
    std::vector<LeagueChampionBuild> builds = read().builds;
    std::erase_if(builds, [&](const auto& build) { return build.championId != championId; });
    // Example: inactive builds of times 10 and 20 and an active one of time 5 come out as 5, 20,
    // 10. Should the file hold several active builds of the champion, they all come first, newest
    // first.
    std::stable_sort(builds.begin(), builds.end(), [](const auto& a, const auto& b) {
        if (a.isActiveForChampion != b.isActiveForChampion)
            return a.isActiveForChampion;
        return a.createdAt > b.createdAt;
    });
    return builds;
}

void LeagueBuildStore::merge(std::vector<LeagueChampionBuild>& builds, const LeagueChampionBuild& build)
{
    const auto same = std::find_if(builds.begin(), builds.end(), [&](const auto& stored) { return stored.id == build.id; });
    if (same != builds.end())
        *same = build;
    else
        builds.push_back(build);
    // An inactive build changes no other, so a champion may be left without an active build.
    if (build.isActiveForChampion) {
        for (auto& stored : builds) {
            if (stored.championId == build.championId && stored.id != build.id)
                stored.isActiveForChampion = false;
        }
    }
}

LeagueBuildWriteResult LeagueBuildStore::upsert(const LeagueChampionBuild& build)
{
    const std::lock_guard lock(mutex_);
    Reading reading = read();
    // No check of the state is needed here: `write()` refuses an unreadable file and secures a
    // damaged one first.
    merge(reading.builds, build);
    return write(reading, reading.builds);
}

LeagueBuildWriteResult LeagueBuildStore::upsertAll(const std::vector<LeagueChampionBuild>& builds)
{
    const std::lock_guard lock(mutex_);
    Reading reading = read();
    // Of two active builds for the same champion in the list, the later one stays active.
    for (const auto& build : builds)
        merge(reading.builds, build);
    return write(reading, reading.builds);
}

LeagueBuildWriteResult LeagueBuildStore::setActive(const std::string& id)
{
    const std::lock_guard lock(mutex_);
    Reading reading = read();
    // An unreadable file yields no builds, so the search below would answer `nothingToWrite`;
    // `write()` gives the proper failure and never uses the empty list.
    if (reading.state == FileState::unreadable)
        return write(reading, {});
    auto& builds = reading.builds;
    const auto target = std::find_if(builds.begin(), builds.end(), [&](const auto& stored) { return stored.id == id; });
    if (target == builds.end())
        return LeagueBuildWriteResult::nothingToWrite;
    const std::int64_t championId = target->championId;
    for (auto& stored : builds) {
        if (stored.championId == championId)
            stored.isActiveForChampion = stored.id == id;
    }
    return write(reading, builds);
}

LeagueBuildWriteResult LeagueBuildStore::remove(const std::string& id)
{
    const std::lock_guard lock(mutex_);
    Reading reading = read();
    std::erase_if(reading.builds, [&](const auto& stored) { return stored.id == id; });
    return write(reading, reading.builds);
}

LeagueBuildWriteResult LeagueBuildStore::save(const std::vector<LeagueChampionBuild>& builds)
{
    const std::lock_guard lock(mutex_);
    // The builds just read are dropped, but the state is needed: it keeps `write()` from replacing
    // an unreadable file or an uncopied damaged one.
    return write(read(), builds);
}

// The order matters: refuse, encode, secure the damaged bytes, replace, then update `decoded_`. A
// failure at any step leaves the library file as it was.
LeagueBuildWriteResult LeagueBuildStore::write(const Reading& before, const std::vector<LeagueChampionBuild>& builds)
{
    if (filePath_.isEmpty())
        return failed("Kein Ordner für Anwendungsdaten verfügbar");
    if (before.state == FileState::unreadable)
        return failed("Vorhandene Datei ist nicht lesbar und bleibt unverändert: " + filePath_.toStdString());

    std::string text;
    // The whole text is made before the disk is touched. `toJson` throws for a time that is not
    // finite, `dump` for a string that is not valid UTF-8.
    try {
        json::Json array = json::Json::array();
        for (const auto& build : builds)
            array.push_back(build.toJson());
        text = array.dump();
    } catch (const EncodingError& error) {
        return failed(error.what());
    } catch (const nlohmann::json::exception& error) {
        return failed(error.what());
    }

    // Kept aside by the reading that found the damage; made now if that failed, and then
    // the damage is told again, naming the copy.
    if (before.state == FileState::damaged) {
        const QString kept = ensureKeptCopy(before.bytes);
        // `keepDamagedCopy` has already logged the reason.
        if (kept.isEmpty())
            return LeagueBuildWriteResult::failed;
        if (reportedNotice_ && reportedNotice_->keptCopy.isEmpty()) {
            reportedNotice_->keptCopy = kept;
            pendingDamage_ = reportedNotice_;
        }
    }

    // On failure `decoded_` keeps the old bytes, which still match the old file.
    if (const std::error_code error = vedaziv::files::replaceFile(filePath_.toStdString(), text, writeCalls_))
        return failed(error.message());

    // What the file now holds decodes to exactly these builds.
    LeagueBuildLibraryContent content;
    content.builds = builds;
    sortNewestFirst(content.builds);
    // The file keeps the order given, the cached builds are sorted as `decode` would sort them.
    // The damage fields are left alone; the next reading finds a whole file and clears them.
    decoded_ = Decoded{QByteArray::fromStdString(text), std::move(content)};
    return LeagueBuildWriteResult::written;
}

QString LeagueBuildStore::ensureKeptCopy(const QByteArray& bytes)
{
    // Only a success is remembered, so after a failure the next call tries again.
    if (keptCopy_ && keptCopy_->bytes == bytes)
        return keptCopy_->fileName;
    QString name = keepDamagedCopy(bytes);
    if (!name.isEmpty())
        keptCopy_ = KeptCopy{bytes, name};
    return name;
}

QString LeagueBuildStore::earlierCopyOf(const QByteArray& bytes) const
{
    const QDir folder(directory_);
    for (const QFileInfo& copy : folder.entryInfoList({QStringLiteral("league_champion_builds.damaged-*.json")},
                                                      QDir::Files | QDir::Hidden, QDir::Name)) {
        // Comparing sizes first avoids reading copies that cannot match.
        if (copy.size() != bytes.size())
            continue;
        QFile file(copy.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes && file.error() == QFileDevice::NoError)
            return copy.fileName();
    }
    return {};
}

QString LeagueBuildStore::keepDamagedCopy(const QByteArray& bytes)
{
    // Turns a failure into a log line and the empty name that callers test for.
    const auto fail = [](const std::string& reason) {
        failed("Beschädigte Datei konnte nicht aufbewahrt werden: " + reason);
        return QString();
    };
    // The copy is written whole (checked as every write) under a hidden name first, then
    // takes a free name: an earlier copy of the same name is never written over.
    const std::filesystem::path folder = directory_.toStdString();
    // In the same folder, so the rename stays within one file system. The leading dot keeps it out
    // of the pattern in `earlierCopyOf`.
    const std::filesystem::path incoming = folder / ".league_champion_builds.damaged.incoming";
    if (const std::error_code error = vedaziv::files::replaceFile(
            incoming, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), writeCalls_))
        return fail(error.message());
    const QString base = QStringLiteral("league_champion_builds.damaged-") + utcTimestamp(now_());
    // Tries "<base>.json", then "<base>-2.json" up to "<base>-1000.json".
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString name = attempt == 1 ? base + QStringLiteral(".json")
                                          : base + QStringLiteral("-%1.json").arg(attempt);
        if (vedaziv::files::renameWithoutReplacing(incoming, folder / name.toStdString())) {
            logger()->warn("Beschädigte League-Builds-Datei aufbewahrt als {}", name.toStdString());
            return name;
        }
        // `EEXIST` means the name is taken and the next one is tried; any other error would recur,
        // so it ends the attempt.
        if (errno != EEXIST) {
            // Taken before `unlink`, which may change `errno`.
            const std::string reason = std::strerror(errno);
            ::unlink(incoming.c_str());
            return fail(reason);
        }
    }
    ::unlink(incoming.c_str());
    return fail("kein freier Name");
}

} // namespace lumarok

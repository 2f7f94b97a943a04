#pragma once

// The user's library of champion builds: one JSON array in "league_champion_builds.json"
// in the application's data folder. No cache: every operation reads the whole file, every
// change writes the whole array back through `vedaziv::files::replaceFile` (written,
// synced and closed with every step checked before it replaces the old file), so all
// users of the file see each other's writes at once and a write that fails (a full disk,
// a read-only folder) reports it and leaves the file byte for byte as it was. Any thread: one lock serialises the operations, so a reading
// and a writing never interleave (the build library stores an imported share code from
// the BackgroundRunner; the other callers are on the main thread).
//
// An empty file (0 bytes) is an empty library, not damage. A damaged file never costs the good records in it: the records that decode load, and
// the reading that finds the damage keeps the damaged bytes aside at once as
// "league_champion_builds.damaged-<UTC time>.json", before anything can replace them; the
// damage is then reported once. When the store's first reading finds a copy of the same
// bytes that an earlier start kept (the damaged file still in place, nothing saved since),
// that is the copy: no second one is made and the damage is not reported again. When a
// copy cannot be made, the next write tries again and fails rather than replace the
// damaged file uncopied; the write that makes it reports the damage once more, naming the
// copy. A file that exists but cannot be read at all is never replaced.
//
// Decoding is the costly part of a reading. The store keeps the bytes it last read or
// wrote with their decoded builds, and a reading whose bytes are identical takes those
// builds instead of decoding again: every operation still reads the whole file, so the
// result is always that of the file's present content.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "VedaZiv/Support/Files.h"
#include "app/builds/LeagueBuildLibraryFile.h"
#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

// What a reading found wrong with the library file.
struct LeagueBuildLibraryDamage {
    enum class Kind {
        recordsSkipped, // some records did not decode; the others loaded
        brokenText, // the text breaks off or is no JSON; the complete records before loaded
        notAnArray, // JSON that is no list of builds; nothing loaded
        unreadable, // the file exists but cannot be read; nothing loaded, nothing is written
    };

    Kind kind = Kind::recordsSkipped;
    int skippedRecords = 0; // complete records that did not decode
    int loadedRecords = 0;
    // The file name of the copy of the damaged bytes beside the library; empty when no
    // copy could be made (and for an unreadable file, of which there is nothing to copy).
    QString keptCopy;

    friend bool operator==(const LeagueBuildLibraryDamage&, const LeagueBuildLibraryDamage&) = default;
};

// What a writing operation did.
enum class LeagueBuildWriteResult {
    written,
    nothingToWrite, // setActive of an id that is not stored
    failed, // nothing was stored (logged); the file is as it was
};

class LeagueBuildStore final {
public:
    static constexpr const char* fileName = "league_champion_builds.json";

    // Without a folder: the application's data folder. Creates the folder (a failure is
    // ignored: the writes report it). `now` names the copies of damaged files; `writeCalls`
    // are the system calls of every write (a test's may fail as a full disk does).
    explicit LeagueBuildStore(std::optional<QString> directory = std::nullopt,
                              std::function<Instant()> now = Instant::now,
                              vedaziv::files::FileWriteCalls writeCalls = {});

    const QString& directory() const { return directory_; }
    const QString& fileURL() const { return filePath_; }

    // The whole library, newest first (stable for equal times).
    std::vector<LeagueChampionBuild> loadAll();
    // One champion's builds: the active one first, then newest first.
    std::vector<LeagueChampionBuild> buildsForChampion(std::int64_t championId);

    // Replaces the build with the same id in its place, or appends the build; an active
    // build makes the champion's other builds inactive.
    [[nodiscard]] LeagueBuildWriteResult upsert(const LeagueChampionBuild& build);
    // upsert of each build in order, as one reading and one write of the merged library.
    [[nodiscard]] LeagueBuildWriteResult upsertAll(const std::vector<LeagueChampionBuild>& builds);
    // Makes the build the only active one of its champion; nothing for an unknown id.
    [[nodiscard]] LeagueBuildWriteResult setActive(const std::string& id);
    // Removes the build; the file is rewritten also when nothing was removed.
    [[nodiscard]] LeagueBuildWriteResult remove(const std::string& id);
    // Writes the whole array.
    [[nodiscard]] LeagueBuildWriteResult save(const std::vector<LeagueChampionBuild>& builds);

    // The damage a reading found, once per damaged file content (and again when a later
    // write made the copy the reading could not); taking it clears it.
    std::optional<LeagueBuildLibraryDamage> takeDamageNotice();

    static QString defaultDirectory();

private:
    enum class FileState { missing, whole, damaged, unreadable };
    struct Reading {
        FileState state = FileState::missing;
        std::vector<LeagueChampionBuild> builds; // newest first
        QByteArray bytes; // of a damaged file
    };

    Reading read();
    void noteDamage(const LeagueBuildLibraryDamage& damage, std::size_t signature);
    LeagueBuildWriteResult write(const Reading& before, const std::vector<LeagueChampionBuild>& builds);
    static void merge(std::vector<LeagueChampionBuild>& builds, const LeagueChampionBuild& build);
    // The name of a copy of these bytes: the one kept before, else a new one; empty when
    // none could be made.
    QString ensureKeptCopy(const QByteArray& bytes);
    // The file name of a new copy beside the library, or empty (logged) when none was made.
    QString keepDamagedCopy(const QByteArray& bytes);
    // The file name of a copy beside the library that holds exactly these bytes (kept by
    // an earlier start), or empty.
    QString earlierCopyOf(const QByteArray& bytes) const;

    // The last content read or written, and what it decodes to (newest first).
    struct Decoded {
        QByteArray bytes;
        LeagueBuildLibraryContent content;
    };
    const LeagueBuildLibraryContent& decode(const QByteArray& bytes);

    // The damaged content a copy was kept of, with the copy's file name.
    struct KeptCopy {
        QByteArray bytes;
        QString fileName;
    };

    mutable std::mutex mutex_;
    QString directory_;
    QString filePath_;
    std::optional<Decoded> decoded_;
    std::function<Instant()> now_;
    vedaziv::files::FileWriteCalls writeCalls_;
    std::optional<LeagueBuildLibraryDamage> pendingDamage_;
    std::optional<std::size_t> reportedDamage_;
    // The damage last reported (of the content `reportedDamage_`).
    std::optional<LeagueBuildLibraryDamage> reportedNotice_;
    std::optional<KeptCopy> keptCopy_;
    // A reading was made (the first one looks for copies an earlier start kept).
    bool readBefore_ = false;
};

} // namespace lumarok

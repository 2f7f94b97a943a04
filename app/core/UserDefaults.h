#pragma once

// Small persistent settings: data entries (JSON bytes) under exact keys such as
// "lumarok.app.preferences", kept in one INI file that QSettings reads ("preferences.ini").
//
// The entries live in memory; every change writes the whole file at once through the
// checked file replacement (a temporary file beside it, every byte written, synced and
// closed, then renamed over the old one). A change whose write fails throws
// UserDefaultsWriteError: the entry keeps its old value and the file stays byte for byte
// as it was. Writes run on the calling thread (the stores call from the main thread;
// the file is small).
//
// A file that cannot be read, or that is not empty and holds none of the application's
// keys (those beginning with "lumarok", any case), is damaged: before anything is written
// it is moved aside as "<name>.damaged-<time>.ini" in its folder. When that move fails
// every write fails until it succeeds, so the damaged file is never replaced. A settings
// file that is a symbolic link (a dotfiles folder) stays one: writes replace its target,
// and a damaged target moves aside in the target's own folder.
//
// Thread-safe: every call holds the store's lock.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include <QByteArray>
#include <QRecursiveMutex>
#include <QString>

#include "VedaZiv/Support/Files.h"

namespace lumarok {

// A change of the settings file that did not reach the disk: the file and the values in
// memory are as they were before the change.
class UserDefaultsWriteError : public std::system_error {
public:
    UserDefaultsWriteError(std::error_code code, const QString& fileName);
};

// What the start found of a damaged settings file.
struct UserDefaultsDamage {
    // Where the damaged file is kept now; empty while it could not be moved (it stays in
    // place, and writes fail until it moves).
    QString keptAs;
};

class UserDefaults {
public:
    // A store in the given file (tests, or a second profile); reads the file now.
    explicit UserDefaults(const QString& filePath, vedaziv::files::FileWriteCalls writeCalls = {});

    // The application's store, in the user's configuration folder.
    static UserDefaults& standard();

    std::optional<QByteArray> data(const QString& key) const;
    // Stores the entry and writes the file; throws UserDefaultsWriteError when the file
    // cannot be replaced (the entry keeps its old value). The value the entry holds
    // already writes nothing.
    void setData(const QString& key, const QByteArray& value);
    // Removes the entry and writes the file; throws as setData. A missing entry writes
    // nothing.
    void remove(const QString& key);
    bool contains(const QString& key) const;

    // Runs `changes` (setData and remove on this store, also through other calls) and
    // writes the file once at their end. When `changes` throws, or the write fails, every
    // entry they changed takes its old value again and the exception goes on
    // (UserDefaultsWriteError for the write). Nested calls write with the outermost.
    // Changes that leave every entry as it was write nothing.
    void changeTogether(const std::function<void()>& changes);

    // Stores the entry in memory only, for values that change often (a window's frame):
    // it is written with the next write of any entry, or by flush().
    void setDataLater(const QString& key, const QByteArray& value);
    // Writes entries stored with setDataLater, when there are any; throws as setData
    // (they stay in memory, waiting for the next write).
    void flush();

    // The damaged file this store found when it was made, if any.
    std::optional<UserDefaultsDamage> damage() const;
    // Told, with the path of the copy, when a write has moved aside the damaged file that
    // could not be moved when the store was made. Runs on the writing thread, holding the
    // store's lock (it may not call the store).
    void setDamageKeptHandler(std::function<void(const QString& keptAs)> handler);

    QString fileName() const;

private:
    using Entries = std::map<QString, QByteArray>;
    void change(const QString& key, std::optional<QByteArray> value);
    void write();
    // Whether the entries changed inside changeTogether differ from their old values now.
    bool changedInBatch() const;
    // The INI text of the entries, as QSettings (IniFormat) reads it back: every value a
    // byte array under "[General]"; an empty text for no entries.
    QByteArray text() const;
    std::error_code keepDamagedFileAside();

    mutable QRecursiveMutex mutex_;
    const QString fileName_;
    const vedaziv::files::FileWriteCalls writeCalls_;
    Entries entries_;
    // The old values of the entries changed inside changeTogether.
    std::map<QString, std::optional<QByteArray>> undo_;
    int batchDepth_ = 0;
    bool unwritten_ = false;
    std::optional<UserDefaultsDamage> damage_;
    // Each entry's INI line with the value it was made of.
    mutable std::map<QString, std::pair<QByteArray, QByteArray>> lines_;
    std::function<void(const QString&)> damageKept_;
};

} // namespace lumarok

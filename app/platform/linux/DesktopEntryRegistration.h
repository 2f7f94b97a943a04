#pragma once

// The desktop's link to the app: the desktop entry "lumarok.desktop" in the user's XDG
// applications folder, which starts this executable with the opened link ("%u") and
// declares the scheme "lumarok", made the scheme's default handler with xdg-mime in a
// detached process that finishes on its own (the app's quit neither waits for it nor ends
// it). Blocking (files): run it off the main thread.

#include <QString>
#include <QtGlobal>

namespace lumarok {

struct DesktopEntryRegistration {
    static constexpr const char* fileName = "lumarok.desktop";
    static constexpr const char* schemeMimeType = "x-scheme-handler/lumarok";

    // This executable.
    QString executable;
    // The user's applications folder (XDG_DATA_HOME/applications); empty: that folder.
    QString applicationsFolder;
    // The program that records the default handler.
    QString xdgMime = QStringLiteral("xdg-mime");

    enum class Outcome { unchanged, entryWritten, failed };

    // Writes the entry, atomically, when it is missing or starts another executable; then
    // starts the detached process that, when the entry was written or the scheme has no
    // default handler yet, makes it the scheme's default, and returns without waiting for
    // it (its process id goes to `handlerRecord` when given). A default the user chose for
    // another entry is kept while the entry stays as it is. Nothing else is written.
    // Failed: the entry could not be written or the process did not start.
    Outcome run(qint64* handlerRecord = nullptr) const;

    // The entry's text for the executable.
    static QString entryText(const QString& executable);
    // The value of "Exec=" for the executable: the path quoted as the desktop entry format
    // asks, then "%u".
    static QString execValue(const QString& executable);

    QString entryPath() const;
};

} // namespace lumarok

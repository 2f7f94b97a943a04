#pragma once

// The desktop's link to the app: the desktop entry "lumarok.desktop" in the user's XDG
// applications folder, which starts this executable with the opened link ("%u") and
// declares the scheme "lumarok", made the scheme's default handler with xdg-mime. Blocking
// (files and a child process): run it off the main thread.

#include <QString>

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

    // Writes the entry, atomically, when it is missing or starts another executable; then,
    // when it was written or the scheme has no default handler yet, makes it the
    // scheme's default. A default the user chose for another entry is kept while the
    // entry stays as it is. Nothing else is written.
    Outcome run() const;

    // The entry's text for the executable.
    static QString entryText(const QString& executable);
    // The value of "Exec=" for the executable: the path quoted as the desktop entry format
    // asks, then "%u".
    static QString execValue(const QString& executable);

    QString entryPath() const;
};

} // namespace lumarok

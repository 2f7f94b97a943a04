// The diagnostics section's export and its save sheet: the sheet is answered through its
// own calls (the view's clicks and Return); the listing, the look at a name and the
// archive run on virtual time's runner.

#include <fcntl.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <QMetaProperty>

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/shell/DiagnosticsExport.h"
#include "app/shell/MainShellModel.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
namespace fs = std::filesystem;

namespace {

class Diagnostics : public ::testing::Test {
protected:
    shelltest::DiagnosticsWorld world;
    accounttest::VirtualTime time;
    std::shared_ptr<accounttest::MemoryPreferences> preferences =
        std::make_shared<accounttest::MemoryPreferences>(AppLanguage::english);
    AppLocaleManager localeManager{preferences, [] { return QStringLiteral("en_US"); }};
    ShellServices services;
    DiagnosticsExport model;
    DiagnosticsSaveSheet& sheet = *model.saveSheet();
    // How often the sheet opened.
    int openings = 0;

    Diagnostics()
    {
        services.localeManager = &localeManager;
        services.runner = &time.runner;
        services.exportFolder = QString::fromStdString(world.root.path().string());
        services.makeLogExporter = [this] { return world.makeExporter(); };
        model.setServices(&services);
        QObject::connect(&sheet, &DiagnosticsSaveSheet::isOpenChanged, [this] { openings += sheet.isOpen() ? 1 : 0; });
    }

    QString file(const std::string& name) const { return QString::fromStdString((world.root.path() / name).string()); }
    // One click, and the sheet's choice (none: cancelled), to the end of the export.
    void exportTo(const std::optional<QString>& destination, bool replaceExisting = false)
    {
        model.startExport();
        time.settle();
        if (destination)
            model.destinationChosen(*destination, replaceExisting);
        else
            sheet.cancel();
        time.settle();
    }
    // One click and a Save of the typed name in the folder the sheet opened in.
    void saveAs(const QString& typed)
    {
        model.startExport();
        time.settle();
        sheet.save(typed);
        time.settle();
    }
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(Diagnostics, OutcomesFollowEachOtherOnOneLine)
{
    ASSERT_TRUE(fs::create_directory(world.root.path() / "out"));
    const struct {
        const char* name;
        std::optional<QString> destination;
        QString message;
        bool isError;
    } steps[] = {
        {"saved: the file name only", file("out/lumarok-logs-test.zip"), QStringLiteral("Saved: lumarok-logs-test.zip"),
         false},
        {"failed after a success: red, with the reason", file("blocked/logs.zip"), {}, true},
        {"cancelled: no line", std::nullopt, {}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        exportTo(step.destination);
        EXPECT_FALSE(model.isExporting());
        EXPECT_EQ(model.statusIsError(), step.isError);
        if (step.isError) {
            EXPECT_TRUE(model.statusMessage().startsWith(QStringLiteral("Export failed: "))) << model.statusMessage().toStdString();
            EXPECT_TRUE(model.statusMessage().contains(QStringLiteral("blocked"))) << model.statusMessage().toStdString();
        } else {
            EXPECT_EQ(model.statusMessage(), step.message);
        }
    }
    EXPECT_TRUE(fs::is_regular_file(world.root.path() / "out" / "lumarok-logs-test.zip"));
    EXPECT_EQ(openings, 3);
    // The sheet proposes the exporter's file name in the export folder.
    const QString proposed = sheet.proposedName();
    EXPECT_EQ(sheet.folder(), QString::fromStdString(world.root.path().string()));
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("lumarok-logs-")) && proposed.endsWith(QStringLiteral(".zip")))
        << proposed.toStdString();
}

TEST_F(Diagnostics, ASecondClickWhileTheDialogIsOpenOrTheArchiveIsBuiltDoesNothing)
{
    model.startExport();
    EXPECT_TRUE(model.isExporting());
    model.startExport();
    EXPECT_EQ(openings, 1);

    model.destinationChosen(file("first.zip"), false);
    EXPECT_TRUE(model.isExporting());
    model.startExport();
    // A second answer of the sheet is no second export either.
    model.destinationChosen(file("second.zip"), false);
    EXPECT_EQ(openings, 1);
    time.settle();
    EXPECT_FALSE(model.isExporting());
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Saved: first.zip"));
    EXPECT_FALSE(fs::exists(world.root.path() / "second.zip"));

    model.startExport();
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(model.statusMessage(), QString()); // a new export clears the line
}

TEST_F(Diagnostics, GermanMessagesAreTheGermanTexts)
{
    localeManager.chooseLanguage(QStringLiteral("german"));
    ASSERT_EQ(localeManager.resolvedLocale(), QStringLiteral("de"));
    exportTo(file("logs.zip"));
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Gespeichert: logs.zip"));
    exportTo(file("blocked/logs.zip"));
    EXPECT_TRUE(model.statusMessage().startsWith(QStringLiteral("Export fehlgeschlagen: "))) << model.statusMessage().toStdString();
}

// The line keeps its keys: after a change of language it reads wholly in the new one,
// and a failure names what went wrong in the screen's words (the exporter's own German
// description goes to the log).
TEST_F(Diagnostics, TheLineFollowsAChangeOfLanguageBothWays)
{
    ASSERT_TRUE(fs::create_directory(world.root.path() / "out"));
    const QString blocked = QString::fromStdString((world.root.path() / "blocked" / "logs.zip").string());
    const struct {
        const char* exportedIn;
        const char* shownIn;
        const char* destination;
        QString shown;
    } cases[] = {
        {"german", "english", "out/a.zip", QStringLiteral("Saved: a.zip")},
        {"english", "german", "out/a.zip", QStringLiteral("Gespeichert: a.zip")},
        {"german", "english", "blocked/logs.zip",
         QStringLiteral("Export failed: the archive could not be saved as ") + blocked
             + QStringLiteral(". A part of the path is not a folder.")},
        {"english", "german", "blocked/logs.zip",
         QStringLiteral("Export fehlgeschlagen: Das Archiv konnte nicht als ") + blocked
             + QStringLiteral(" gespeichert werden. Ein Teil des Pfads ist kein Ordner.")},
    };
    int changes = 0;
    QObject::connect(&model, &DiagnosticsExport::statusChanged, [&] { ++changes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exportedIn << " -> " << c.shownIn << " " << c.destination);
        testsupport::LogCapture log;
        localeManager.chooseLanguage(QString::fromLatin1(c.exportedIn));
        exportTo(file(c.destination), true); // the second export replaces the first, as agreed
        changes = 0;
        localeManager.chooseLanguage(QString::fromLatin1(c.shownIn));
        EXPECT_EQ(changes, 1); // the page's line is read again
        EXPECT_EQ(model.statusMessage(), c.shown);
        if (model.statusIsError())
            EXPECT_EQ(log.countLinesContaining("error: Log-Export fehlgeschlagen: Archiv konnte nicht an den Zielort"), 1);
    }
}

// A failure names its reason in the screen's language, from the error's code: real ones
// (a name longer than the file system allows, a path through a file, a folder gone) and
// the move's answers through its seam. Nothing stood at the destinations, and nothing is
// left there.
TEST_F(Diagnostics, AFailedExportNamesItsReasonInBothLanguages)
{
    const fs::path root = world.root.path();
    int moveError = 0;
    world.rename = [&](const fs::path& from, const fs::path& to, unsigned flags) {
        if (moveError == 0)
            return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
        errno = moveError;
        return -1;
    };
    const std::string longName = std::string(300, 'l') + ".zip";
    const struct {
        const char* name;
        std::string destination; // below the export folder
        int moveError;           // the move's answer; 0: the system's
        const char* english;     // the reason's sentence
        const char* german;
    } cases[] = {
        {"a name too long", longName, 0, "The name or the path is too long.", "Der Name oder der Pfad ist zu lang."},
        {"a path through a file", "blocked/logs.zip", 0, "A part of the path is not a folder.",
         "Ein Teil des Pfads ist kein Ordner."},
        {"a folder gone", "weg/logs.zip", 0, "The folder no longer exists.", "Der Ordner ist nicht mehr vorhanden."},
        {"no space", "voll.zip", ENOSPC, "There is no space left on the disk.", "Auf dem Datenträger ist kein Platz mehr frei."},
        {"a full quota", "voll.zip", EDQUOT, "There is no space left on the disk.", "Auf dem Datenträger ist kein Platz mehr frei."},
        {"no permission", "gesperrt.zip", EACCES, "You have no permission to write there.",
         "Dir fehlt die Berechtigung, dort zu schreiben."},
        {"a read-only disk", "nurlesen.zip", EROFS, "The disk is read-only.", "Der Datenträger ist schreibgeschützt."},
        {"a read or write error", "defekt.zip", EIO, "The disk reported a read or write error.",
         "Der Datenträger meldet einen Lese- oder Schreibfehler."},
        {"any other", "anders.zip", EXDEV, "System error: Invalid cross-device link.",
         "Systemfehler: Invalid cross-device link."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moveError = c.moveError;
        const QString destination = file(c.destination);
        localeManager.chooseLanguage(QStringLiteral("english"));
        exportTo(destination);
        EXPECT_TRUE(model.statusIsError());
        EXPECT_EQ(model.statusMessage().toStdString(),
                  ("Export failed: the archive could not be saved as " + destination + ". ").toStdString() + c.english);
        localeManager.chooseLanguage(QStringLiteral("german"));
        EXPECT_EQ(model.statusMessage().toStdString(),
                  ("Export fehlgeschlagen: Das Archiv konnte nicht als " + destination + " gespeichert werden. ").toStdString()
                      + c.german);
        std::error_code ignored;
        EXPECT_FALSE(fs::exists(root / c.destination, ignored));
    }
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path(); // no staging file left
}

// A Save in the sheet: the typed name, with ".zip" added unless it ends so, in the folder
// shown. What stands there decides: nothing saves; a file is asked about; a folder, or a
// name that names no file, keeps the sheet open with the reason and is logged. Nothing
// that stood there changes.
TEST_F(Diagnostics, ASaveInTheSheetSavesUnderTheTypedNameOrSaysWhyNot)
{
    const fs::path root = world.root.path();
    fs::create_directories(root / "ordner.zip" / "inhalt");
    write(root / "ordner.zip" / "inhalt" / "brief.txt", "bleibt");
    write(root / "vorhanden.zip", "bisheriges Archiv");
    // The longest name a folder entry may have, and one byte more (also with letters of
    // two bytes, typed without ".zip").
    const std::string longest = std::string(251, 'l') + ".zip";
    const std::string tooLong = std::string(252, 'l') + ".zip";
    std::string umlauts;
    for (int i = 0; i < 126; ++i)
        umlauts += "\xC3\xBC"; // ü
    const struct {
        const char* typed;
        const char* savedAs;     // the file saved; none: the sheet stays open
        const char* problemKey;  // the sheet's red line
        const char* asksAbout;   // the file it asks to replace
        const char* logged;
    } cases[] = {
        {"meine-logs.zip", "meine-logs.zip", "", "", ""},
        {"ohne-endung", "ohne-endung.zip", "", "", ""},
        {"notizen.txt", "notizen.txt.zip", "", "", ""},
        {"vorhanden", nullptr, "", "vorhanden.zip", ""},
        {"ordner.zip", nullptr, "settings.diagnostics.save_dialog.folder_exists", "", "ist ein Ordner, er bleibt unverändert"},
        {"   ", nullptr, "settings.diagnostics.save_dialog.name_missing", "", "kein brauchbarer Dateiname"},
        {"unter/ordner.zip", nullptr, "settings.diagnostics.save_dialog.name_missing", "", "kein brauchbarer Dateiname"},
        {".zip", nullptr, "settings.diagnostics.save_dialog.name_hidden", "", "ergäbe eine versteckte Datei"},
        {" .logs", nullptr, "settings.diagnostics.save_dialog.name_hidden", "", "ergäbe eine versteckte Datei"},
        {"zwei\nzeilen", nullptr, "settings.diagnostics.save_dialog.name_control", "",
         "ein Name mit Zeilenumbruch oder Steuerzeichen"},
        {longest.c_str(), longest.c_str(), "", "", ""},
        {tooLong.c_str(), nullptr, "settings.diagnostics.save_dialog.name_too_long", "",
         "der Dateiname ist länger als die 255 Bytes, die der Ordner erlaubt"},
        {umlauts.c_str(), nullptr, "settings.diagnostics.save_dialog.name_too_long", "",
         "der Dateiname ist länger als die 255 Bytes, die der Ordner erlaubt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::LogCapture log;
        saveAs(QString::fromUtf8(c.typed));
        if (c.savedAs) {
            EXPECT_FALSE(sheet.isOpen());
            EXPECT_FALSE(model.isExporting());
            EXPECT_EQ(model.statusMessage(), QStringLiteral("Saved: ") + QString::fromUtf8(c.savedAs));
            EXPECT_TRUE(fs::is_regular_file(root / c.savedAs));
            continue;
        }
        EXPECT_TRUE(sheet.isOpen());
        EXPECT_TRUE(model.isExporting()); // the button keeps its indicator while the sheet is up
        EXPECT_EQ(sheet.problemKey(), QString::fromUtf8(c.problemKey));
        EXPECT_EQ(sheet.pendingReplacement(), QString::fromUtf8(c.asksAbout));
        if (*c.logged)
            EXPECT_EQ(log.countLinesContaining(c.logged), 1) << log.text();
        if (std::string(c.typed) == "ordner.zip")
            EXPECT_EQ(sheet.problemArgument(), QStringLiteral("ordner.zip"));
        sheet.cancel();
        time.settle();
        EXPECT_FALSE(model.isExporting());
        EXPECT_EQ(model.statusMessage(), QString()); // only a cancel says nothing
    }
    EXPECT_EQ(read(root / "ordner.zip" / "inhalt" / "brief.txt"), "bleibt");
    EXPECT_EQ(read(root / "vorhanden.zip"), "bisheriges Archiv");
    EXPECT_FALSE(fs::exists(root / "unter"));
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path(); // nothing hidden
}

// A file of that name is replaced only after a yes; a no keeps it and the sheet, and a
// Save then asks again.
TEST_F(Diagnostics, AnExistingFileIsReplacedOnlyAfterAYes)
{
    const fs::path target = world.root.path() / "vorhanden.zip";
    write(target, "bisheriges Archiv");
    saveAs(QStringLiteral("vorhanden.zip"));
    ASSERT_EQ(sheet.pendingReplacement(), QStringLiteral("vorhanden.zip"));
    sheet.replaceDeclined();
    time.settle();
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.pendingReplacement(), QString());
    EXPECT_EQ(read(target), "bisheriges Archiv");

    sheet.save(QStringLiteral("vorhanden"));
    time.settle();
    ASSERT_EQ(sheet.pendingReplacement(), QStringLiteral("vorhanden.zip"));
    sheet.replaceConfirmed();
    time.settle();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Saved: vorhanden.zip"));
    EXPECT_NE(read(target), "bisheriges Archiv");
}

namespace {

// The sheet's properties as last announced through their signals, as a view knows them.
class Announced {
public:
    explicit Announced(DiagnosticsSaveSheet& sheet)
        : sheet_(sheet)
    {
        for (int i = 0; i < meta().propertyCount(); ++i)
            if (meta().property(i).hasNotifySignal())
                known_[meta().property(i).name()] = meta().property(i).read(&sheet_);
        follow(&DiagnosticsSaveSheet::isOpenChanged);
        follow(&DiagnosticsSaveSheet::folderChanged);
        follow(&DiagnosticsSaveSheet::entriesChanged);
        follow(&DiagnosticsSaveSheet::isCheckingChanged);
        follow(&DiagnosticsSaveSheet::problemChanged);
        follow(&DiagnosticsSaveSheet::pendingReplacementChanged);
    }
    // The properties that now read otherwise than last announced.
    std::string unannounced() const
    {
        std::string names;
        for (const auto& [name, value] : known_)
            if (sheet_.property(name.constData()) != value)
                names += name.toStdString() + " (" + value.toString().toStdString() + " -> "
                         + sheet_.property(name.constData()).toString().toStdString() + ") ";
        return names;
    }

private:
    const QMetaObject& meta() const { return *sheet_.metaObject(); }
    void follow(void (DiagnosticsSaveSheet::*signal)())
    {
        const QMetaMethod method = QMetaMethod::fromSignal(signal);
        QObject::connect(&sheet_, signal, [this, method] {
            for (int i = 0; i < meta().propertyCount(); ++i)
                if (meta().property(i).notifySignal() == method)
                    known_[meta().property(i).name()] = meta().property(i).read(&sheet_);
        });
    }

    DiagnosticsSaveSheet& sheet_;
    std::map<QByteArray, QVariant> known_;
};

} // namespace

// The question goes with whatever follows it but a new answer, and the view learns of
// it: a Replace and the sheet opened again, the way up, a folder row, a Save of another
// name, Cancel. Every property reads as last announced after each step.
TEST_F(Diagnostics, TheReplaceQuestionGoesWithTheNextStepAndTheViewIsTold)
{
    const fs::path root = world.root.path();
    fs::create_directories(root / "unten");
    write(root / "vorhanden.zip", "bisheriges Archiv");
    write(root / "unten" / "vorhanden.zip", "unteres Archiv");
    Announced announced(sheet);
    const struct {
        const char* name;
        std::function<void()> after;
        bool staysOpen;
    } steps[] = {
        {"Replace, then the sheet again",
         [&] {
             sheet.replaceConfirmed();
             time.settle();
             ASSERT_EQ(model.statusMessage(), QStringLiteral("Saved: vorhanden.zip"));
             model.startExport();
         },
         true},
        {"the way up", [&] { sheet.goUp(); }, true},
        {"a folder row", [&] { sheet.enterFolder(QStringLiteral("unten")); }, true},
        {"a Save of another name", [&] { sheet.save(QStringLiteral("frei")); }, false},
        {"Cancel", [&] { sheet.cancel(); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The question, asked in the folder below.
        if (!sheet.isOpen())
            model.startExport();
        time.settle();
        sheet.enterFolder(QStringLiteral("unten"));
        time.settle();
        sheet.save(QStringLiteral("vorhanden"));
        time.settle();
        ASSERT_EQ(sheet.pendingReplacement(), QStringLiteral("vorhanden.zip"));
        EXPECT_EQ(announced.unannounced(), "");

        step.after();
        EXPECT_EQ(announced.unannounced(), "");
        time.settle();
        EXPECT_EQ(sheet.pendingReplacement(), QString());
        EXPECT_EQ(sheet.isOpen(), step.staysOpen);
        EXPECT_EQ(announced.unannounced(), "");
        if (sheet.isOpen()) {
            sheet.cancel();
            time.settle();
        }
    }
    EXPECT_EQ(read(root / "vorhanden.zip"), "bisheriges Archiv");
}

// A file that another program puts there after the sheet found the name free is not
// replaced: the sheet opens again on that folder and asks, and a yes replaces it.
TEST_F(Diagnostics, AFileThatAppearsBeforeTheMoveGetsTheQuestion)
{
    const fs::path target = world.root.path() / "unten" / "spaet.zip";
    fs::create_directories(target.parent_path());
    int intrusions = 0;
    world.rename = [&](const fs::path& from, const fs::path& to, unsigned flags) {
        if (to == target && intrusions++ == 0)
            write(to, "fremde Datei");
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    };
    testsupport::LogCapture log;
    model.startExport();
    time.settle();
    sheet.enterFolder(QStringLiteral("unten"));
    time.settle();
    sheet.save(QStringLiteral("spaet"));
    time.settle();
    EXPECT_EQ(intrusions, 1);
    EXPECT_TRUE(read(target) == "fremde Datei") << "the file that came meanwhile was replaced";
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.folder(), QString::fromStdString(target.parent_path().string()));
    EXPECT_EQ(sheet.proposedName(), QStringLiteral("spaet.zip"));
    EXPECT_EQ(sheet.pendingReplacement(), QStringLiteral("spaet.zip"));
    EXPECT_TRUE(model.isExporting());
    EXPECT_EQ(model.statusMessage(), QString());
    EXPECT_EQ(log.countLinesContaining("spaet.zip ist inzwischen vorhanden"), 1) << log.text();

    sheet.replaceConfirmed();
    time.settle();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_FALSE(model.isExporting());
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Saved: spaet.zip"));
    EXPECT_NE(read(target), "fremde Datei");
}

// The sheet lists the folder's folders, then its ZIP archives, hidden entries left out;
// a folder opens, the way up leads back, and a missing export folder opens the home
// folder's side instead (documents, else home).
TEST_F(Diagnostics, TheSheetListsAndMovesThroughFolders)
{
    const fs::path root = world.root.path() / "liste";
    fs::create_directories(root / "b-ordner" / "innen");
    fs::create_directories(root / "A-ordner");
    fs::create_directories(root / ".versteckt");
    write(root / "z.zip", "");
    write(root / "a.ZIP", "");
    write(root / "notiz.txt", "");
    write(root / ".alt.zip", "");
    services.exportFolder = QString::fromStdString(root.string());
    const auto names = [&] {
        QStringList shown;
        for (const QVariant& entry : sheet.entries()) {
            const QVariantMap map = entry.toMap();
            shown << map.value("name").toString() + (map.value("isFolder").toBool() ? "/" : "");
        }
        return shown;
    };
    model.startExport();
    EXPECT_TRUE(sheet.isListing());
    time.settle();
    EXPECT_FALSE(sheet.isListing());
    EXPECT_EQ(names(), (QStringList{"A-ordner/", "b-ordner/", "a.ZIP", "z.zip"}));

    sheet.enterFolder(QStringLiteral("b-ordner"));
    time.settle();
    EXPECT_EQ(sheet.folder(), QString::fromStdString((root / "b-ordner").string()));
    EXPECT_EQ(names(), (QStringList{"innen/"}));
    sheet.goUp();
    time.settle();
    EXPECT_EQ(sheet.folder(), QString::fromStdString(root.string()));

    // Saved where the sheet stands.
    sheet.enterFolder(QStringLiteral("A-ordner"));
    time.settle();
    sheet.save(QStringLiteral("hier"));
    time.settle();
    EXPECT_TRUE(fs::is_regular_file(root / "A-ordner" / "hier.zip"));

    services.exportFolder = QString::fromStdString((root / "fehlt").string());
    model.startExport();
    time.settle();
    EXPECT_NE(sheet.folder(), services.exportFolder);
    EXPECT_FALSE(sheet.folder().isEmpty());
    sheet.cancel();
    time.settle();
}

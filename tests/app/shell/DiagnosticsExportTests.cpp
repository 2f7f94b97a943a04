// The diagnostics section's export: the dialog is stood in for by answering its request
// directly; the archive is built on virtual time's runner.

#include <filesystem>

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
    // The dialog's requests: the proposed files.
    std::vector<QUrl> requests;

    Diagnostics()
    {
        services.localeManager = &localeManager;
        services.runner = &time.runner;
        services.exportFolder = QString::fromStdString(world.root.path().string());
        services.makeLogExporter = [this] { return world.makeExporter(); };
        model.setServices(&services);
        QObject::connect(&model, &DiagnosticsExport::destinationRequested,
                         [this](const QUrl& proposed) { requests.push_back(proposed); });
    }

    QUrl file(const std::string& name) const
    {
        return QUrl::fromLocalFile(QString::fromStdString((world.root.path() / name).string()));
    }
    // One click with the dialog's answer (none: cancelled), to the end of the export.
    void exportTo(const std::optional<QUrl>& destination)
    {
        model.startExport();
        if (destination)
            model.destinationChosen(*destination);
        else
            model.destinationCancelled();
        time.settle();
    }
};

} // namespace

TEST_F(Diagnostics, OutcomesFollowEachOtherOnOneLine)
{
    ASSERT_TRUE(fs::create_directory(world.root.path() / "out"));
    const struct {
        const char* name;
        std::optional<QUrl> destination;
        QString message;
        bool isError;
    } steps[] = {
        {"saved: the file name only", file("out/lumarok-logs-test.zip"), QStringLiteral("Saved: lumarok-logs-test.zip"),
         false},
        {"failed after a success: red, with the reason", file("blocked/logs.zip"), {}, true},
        {"cancelled: no line", std::nullopt, {}, false},
        {"a destination that is no file counts as cancelled", QUrl(QStringLiteral("https://example.org/a.zip")), {},
         false},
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
    ASSERT_EQ(requests.size(), 4u);
    // The dialog proposes the exporter's file name in the export folder.
    const QString proposed = requests.front().fileName();
    EXPECT_EQ(fs::path(requests.front().toLocalFile().toStdString()).parent_path(), world.root.path());
    EXPECT_TRUE(proposed.startsWith(QStringLiteral("lumarok-logs-")) && proposed.endsWith(QStringLiteral(".zip")))
        << proposed.toStdString();
}

TEST_F(Diagnostics, ASecondClickWhileTheDialogIsOpenOrTheArchiveIsBuiltDoesNothing)
{
    model.startExport();
    EXPECT_TRUE(model.isExporting());
    model.startExport();
    EXPECT_EQ(requests.size(), 1u);

    model.destinationChosen(file("first.zip"));
    EXPECT_TRUE(model.isExporting());
    model.startExport();
    // A second answer of the dialog is no second export either.
    model.destinationChosen(file("second.zip"));
    EXPECT_EQ(requests.size(), 1u);
    time.settle();
    EXPECT_FALSE(model.isExporting());
    EXPECT_EQ(model.statusMessage(), QStringLiteral("Saved: first.zip"));
    EXPECT_FALSE(fs::exists(world.root.path() / "second.zip"));

    model.startExport();
    EXPECT_EQ(requests.size(), 2u);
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
         QStringLiteral("Export failed: the archive could not be saved as ") + blocked + QStringLiteral(".")},
        {"english", "german", "blocked/logs.zip",
         QStringLiteral("Export fehlgeschlagen: Das Archiv konnte nicht als ") + blocked
             + QStringLiteral(" gespeichert werden.")},
    };
    int changes = 0;
    QObject::connect(&model, &DiagnosticsExport::statusChanged, [&] { ++changes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exportedIn << " -> " << c.shownIn << " " << c.destination);
        testsupport::LogCapture log;
        localeManager.chooseLanguage(QString::fromLatin1(c.exportedIn));
        exportTo(file(c.destination));
        changes = 0;
        localeManager.chooseLanguage(QString::fromLatin1(c.shownIn));
        EXPECT_EQ(changes, 1); // the page's line is read again
        EXPECT_EQ(model.statusMessage(), c.shown);
        if (model.statusIsError())
            EXPECT_EQ(log.countLinesContaining("error: Log-Export fehlgeschlagen: Archiv konnte nicht an den Zielort"), 1);
    }
}

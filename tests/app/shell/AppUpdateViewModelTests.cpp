// The update section and the update alert over the update coordinator: what each phase
// shows, when the alert shows, and what their buttons do, with a scripted release feed.

#include <QCoreApplication>

#include <stdexcept>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/shell/AppUpdateViewModel.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using namespace updatetest;
using Phase = AppUpdateCoordinator::Phase;

namespace {

QString text(const char* key, const QString& locale = QStringLiteral("en"))
{
    return AppStringCatalog::localized(QString::fromLatin1(key), locale);
}

// Absent notes and empty notes are different values here, and the section has to show both as an
// empty text.
AppUpdateManifest withNotes(std::optional<std::string> notes)
{
    auto manifest = release("1.1.0");
    manifest.build = 61;
    manifest.releaseNotes = std::move(notes);
    return manifest;
}

} // namespace

TEST(AppUpdateSection, EachPhaseShowsItsStatusAndButtons)
{
    // One row is a phase with all the section shows for it. The check button is off while
    // checking, downloading and installing, and the install button appears with an available
    // release alone; its title is empty whenever it is hidden.
    struct Case {
        const char* name;
        Phase phase;
        bool inPlace;
        QString status;
        QString style;
        QString notes;
        bool check;
        bool install;
        QString installTitle;
    };
    // Written out instead of looked up, so that the filling in of version and build is tested
    // along with the text.
    const QString available = "Version 1.1.0 (build 61) is available.";
    const Case cases[] = {
        {"idle", Phase::of(Phase::Kind::idle), true, "", "none", "", true, false, ""},
        {"checking", Phase::of(Phase::Kind::checking), true, text("settings.updates.status.checking"), "muted", "", false,
         false, ""},
        {"up to date", Phase::of(Phase::Kind::upToDate), true, text("settings.updates.status.up_to_date"), "accent", "",
         true, false, ""},
        {"available in place", Phase::updateAvailable(withNotes("Neu")), true, available, "available", "Neu", true, true,
         "Install update"},
        {"available elsewhere", Phase::updateAvailable(withNotes("")), false, available, "available", "", true, true,
         "Download update"},
        {"available without notes", Phase::updateAvailable(withNotes(std::nullopt)), true, available, "available", "",
         true, true, "Install update"},
        {"downloading", Phase::downloading(0.5), true, text("settings.updates.status.downloading"), "muted", "", false,
         false, ""},
        {"installing", Phase::of(Phase::Kind::installing), true, text("settings.updates.status.installing"), "muted",
         "", false, false, ""},
        // The failure's text is made from its error in the section's language; the error's
        // own words stay out.
        {"failed", Phase::failed(std::make_exception_ptr(std::runtime_error("Datenträger voll"))), true,
         "The update failed: an unexpected error occurred.", "error", "", true, false, ""},
        {"downloaded", Phase::downloaded("/home/ana/Downloads/Lumarok-1.1.0-61.zip"), false,
         AppStringCatalog::format(text("settings.updates.status.downloaded"), "en",
                                  {QString("/home/ana/Downloads/Lumarok-1.1.0-61.zip")}),
         "muted", "", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is computed from the arguments alone, so every phase can be tried without
        // bringing a coordinator into it.
        const auto state = appUpdateSectionState(c.phase, c.inPlace, "en");
        EXPECT_EQ(state.statusText, c.status);
        EXPECT_EQ(state.statusStyle, c.style);
        EXPECT_EQ(state.releaseNotes, c.notes);
        EXPECT_EQ(state.checkEnabled, c.check);
        EXPECT_EQ(state.installShown, c.install);
        EXPECT_EQ(state.installTitle, c.installTitle);
    }
    // The language comes from the argument, not from a global setting: the same phase gives the
    // German sentence.
    EXPECT_EQ(appUpdateSectionState(Phase::updateAvailable(withNotes({})), true, "de").statusText,
              "Version 1.1.0 (Build 61) ist verfügbar.");
}

// Both conditions are needed: an offered release with the flag down stays silent, and so does a
// raised flag in each of the other phases tried.
TEST(AppUpdateAlert, ShowsOnlyWhileTheFlagIsSetAndAReleaseIsOffered)
{
    const Phase offered = Phase::updateAvailable(withNotes("Neu"));
    struct Case {
        bool flag;
        Phase phase;
        bool shown;
    };
    for (const Case& c : {Case{true, offered, true}, Case{false, offered, false},
                          Case{true, Phase::of(Phase::Kind::idle), false}, Case{true, Phase::downloading(0), false},
                          Case{true, Phase::failed(std::make_exception_ptr(std::runtime_error("x"))), false}, Case{true, Phase::downloaded("/tmp/p.zip"), false},
                          Case{true, Phase::of(Phase::Kind::upToDate), false}}) {
        // The rows have no names, so a failure is told by its flag and the number of its phase.
        SCOPED_TRACE(testing::Message() << c.flag << " " << int(c.phase.kind));
        EXPECT_EQ(appUpdateAlertState(c.flag, c.phase, true, "en").shown, c.shown);
    }
    const auto inPlace = appUpdateAlertState(true, offered, true, "en");
    EXPECT_EQ(inPlace.title, text("updates.alert.title"));
    EXPECT_EQ(inPlace.message, "Lumarok 1.1.0 (build 61) is available.");
    EXPECT_EQ(inPlace.installTitle, text("updates.alert.install"));
    EXPECT_EQ(inPlace.laterTitle, text("updates.alert.later"));
    EXPECT_EQ(inPlace.note, QString());
    // The same offer where the app can't replace itself: the button now downloads, and a note says
    // where the archive goes.
    const auto elsewhere = appUpdateAlertState(true, offered, false, "en");
    EXPECT_EQ(elsewhere.installTitle, text("updates.alert.download"));
    EXPECT_EQ(elsewhere.note, "The verified archive is saved in your Downloads folder.");
    EXPECT_EQ(appUpdateAlertState(true, offered, true, "de").message, "Lumarok 1.1.0 (Build 61) ist verfügbar.");
}

namespace {

class UpdateButtonsTest : public testing::Test {
protected:
    // Runs after all members are built, so the model already exists when it is given the
    // coordinator.
    UpdateButtonsTest() { model.setCoordinator(world.coordinator.get()); }
    void settle() { world.settle(); }

    // Must stay first, because the two members below are initialised from it. The model stays last
    // and is therefore destroyed before the coordinator it was given.
    ScriptedUpdates world;
    AppUpdateCoordinator* coordinator = world.coordinator.get();
    std::shared_ptr<FakeClient> client = world.client;
    AppUpdateViewModel model;
};

} // namespace

// A check from the section finds the same release as one at launch, but the user is already
// looking at the result there, so the flag stays down.
TEST_F(UpdateButtonsTest, TheSectionsCheckNeverRaisesTheAlert)
{
    model.check();
    // Read before settling: the button goes off at the click, not when the feed answers.
    EXPECT_FALSE(model.checkEnabled());
    settle();
    EXPECT_EQ(coordinator->currentPhase().kind, Phase::Kind::updateAvailable);
    EXPECT_FALSE(coordinator->showUpdateAlert());
    EXPECT_FALSE(model.alertShown());
    EXPECT_TRUE(model.installShown());
    EXPECT_EQ(model.currentVersionText(), "1.0.0 (57)");
}

// Three rounds in one world, each beginning with a launch check that raises the alert and ending
// with another way to close it.
TEST_F(UpdateButtonsTest, LaterClearsTheFlagAndInstallStartsTheInstallation)
{
    coordinator->checkOnLaunch();
    settle();
    ASSERT_TRUE(model.alertShown());
    model.alertLater();
    EXPECT_FALSE(coordinator->showUpdateAlert());
    EXPECT_FALSE(model.alertShown());
    // Putting the update off must not fetch anything in the background.
    EXPECT_EQ(client->downloads, 0);

    // Later holds for that one alert; the next launch check offers the release again.
    coordinator->checkOnLaunch();
    settle();
    ASSERT_TRUE(model.alertShown());
    model.alertInstall();
    EXPECT_FALSE(coordinator->showUpdateAlert());
    // The phase changes within the click itself. The client's count is read after settling, once
    // the download has been carried out.
    EXPECT_EQ(coordinator->currentPhase().kind, Phase::Kind::downloading);
    settle();
    EXPECT_EQ(client->downloads, 1);
    // The attempt ends in failure in this scripted world, which also shows that the next check can
    // start from a failed phase.
    EXPECT_EQ(coordinator->currentPhase().kind, Phase::Kind::failed);

    // Escape: the flag goes false.
    coordinator->checkOnLaunch();
    settle();
    // The failed installation does not keep the release from being offered once more.
    ASSERT_TRUE(model.alertShown());
    model.alertDismissed();
    EXPECT_FALSE(coordinator->showUpdateAlert());
}

// The main shell and its pages in real Qt Quick scenes on the test process's X server:
// every page loads without QML warnings and shows its texts; clicks on the sidebar, the
// account bar and the pages' controls do what they say. With LUMAROK_SCENE_SHOTS set to
// a folder, the scenes are saved there as PNGs for a look.

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/AppStringCatalog.h"
#include "app/core/async/ManualScheduler.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/UserDefaults.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/SettingsFileNotice.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/PasteWays.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/PointerStill.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WideTexts.h"
#include "tests/x11/PressTwice.h"
#include "tests/x11/shell/FilledBuildLibrary.h"
#include "tests/x11/shell/ShellPages.h"
#include "app/account/LumarokDeviceAuthLimits.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

struct ShellScene {
    shelltest::AccountWorld world;
    shelltest::DiagnosticsWorld diagnostics;
    ShellServices services;
    LumarokPermissionSetupCoordinator setup;
    QmlSceneFixture fixture;

    explicit ShellScene(const QString& locale = QStringLiteral("en"))
        : fixture(locale)
    {
        shell::registerTypes();
        services.makeAccountCollaborators = [this] { return world.collaborators(); };
        services.localeManager = &fixture.localeManager();
        services.makeLogExporter = [this] { return diagnostics.makeExporter(); };
        services.runner = &world.time.runner;
        services.exportFolder = QString::fromStdString(diagnostics.root.path().string());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
    }

    // The shell at the main window's minimum size.
    bool load()
    {
        return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                     "MainShellView { width: 1024; height: 622 }",
                                     QSize(1024, 622));
    }
    // The main window as the application loads it, its content the main shell.
    bool loadMainWindow()
    {
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("permissionSetupCoordinator"), &setup);
        return fixture.loadFile(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    }
    MainShellModel* model() const
    {
        QObject* shell = fixture.root()->objectName() == QStringLiteral("mainShell")
            ? fixture.root()
            : fixture.findByObjectName(QStringLiteral("mainShell"));
        return shell ? shell->property("model").value<MainShellModel*>() : nullptr;
    }
    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    // Turns the page's wheel until the item lies inside the window and stands still there.
    void scrollIntoView(QQuickItem* item)
    {
        const auto inside = [&](const QRectF& rect) { return rect.top() >= 0 && rect.bottom() <= fixture.window()->height(); };
        for (int turn = 0; turn < 40 && item; ++turn) {
            const QRectF rect = QmlSceneFixture::sceneRect(item);
            if (inside(rect)) {
                fixture.settle();
                if (QmlSceneFixture::sceneRect(item) == rect)
                    return;
                continue;
            }
            // Over the page (positive steps scroll down). scrollWheel returns once the window
            // has had the turns; the page then moves until it stands still (or, at its end,
            // not at all).
            fixture.scrollWheel(fixture.findByObjectName(QStringLiteral("pageLoader")), rect.top() < 0 ? -3 : 3);
            fixture.waitUntil([&] {
                const QRectF before = QmlSceneFixture::sceneRect(item);
                fixture.settle();
                return QmlSceneFixture::sceneRect(item) == before;
            });
        }
        ADD_FAILURE() << "the item does not come into view";
    }
};

} // namespace

TEST(ShellScene, SidebarRowsOpenTheirPagesAndTheAccountBarOpensTheAccountPage)
{
    ShellScene scene;
    ASSERT_TRUE(scene.load());
    auto* model = scene.model();
    ASSERT_NE(model, nullptr);
    for (const char* row : {"Dashboard", "My Builds", "Overlay", "Recording", "Settings"})
        EXPECT_NE(scene.fixture.findByText(QString::fromLatin1(row)), nullptr) << row;
    EXPECT_EQ(scene.fixture.findByText(QStringLiteral("Account")), nullptr); // no account row
    EXPECT_EQ(scene.fixture.findByObjectName(QStringLiteral("featureHeaderTitle"))->property("text"),
              QStringLiteral("Dashboard"));
    // Signed out: the bar invites to sign in.
    EXPECT_TRUE(scene.shows(QStringLiteral("Sign in")));
    EXPECT_TRUE(scene.shows(QStringLiteral("Connect your Lumarok account")));
    scene.fixture.saveShot(QStringLiteral("shell-dashboard.png"));

    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarRow_recording")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return model->selection() == QStringLiteral("recording"); }));
    scene.fixture.settle();
    EXPECT_EQ(scene.fixture.findByObjectName(QStringLiteral("featureHeaderTitle"))->property("text"),
              QStringLiteral("Recording"));

    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("shellAccountBar")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return model->selection() == QStringLiteral("account"); }));
    scene.fixture.settle();
    EXPECT_NE(scene.fixture.findByObjectName(QStringLiteral("accountSettingsPage")), nullptr);
    // The account page's header shows no bar.
    EXPECT_EQ(scene.fixture.findByObjectName(QStringLiteral("shellAccountBar")), nullptr);
    EXPECT_TRUE(scene.shows(QStringLiteral("Sign in with browser")));
}

TEST(ShellScene, HidingTheSidebarShowsTheRestoreButtonWhichBringsItBack)
{
    ShellScene scene;
    ASSERT_TRUE(scene.load());
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarHideButton")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.model()->sidebarVisible(); }));
    auto* restore = scene.fixture.findByObjectName(QStringLiteral("sidebarRestoreButton"));
    ASSERT_NE(restore, nullptr);
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return scene.fixture.findByObjectName(QStringLiteral("settingsSidebar")) == nullptr; }));
    scene.fixture.settle();
    scene.fixture.saveShot(QStringLiteral("shell-sidebar-hidden.png"));
    scene.fixture.click(restore);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.model()->sidebarVisible(); }));
    EXPECT_EQ(scene.model()->selection(), QStringLiteral("dashboard"));
}

TEST(ShellScene, AccountPageSignsInWithTheCodeAndCancelKeepsItsMessage)
{
    ShellScene scene;
    scene.world.scriptAuthorize();
    ASSERT_TRUE(scene.load());
    scene.model()->select(AppSection::account);
    scene.fixture.settle();
    for (const char* text : {"LUMAROK ACCOUNT", "Signed out", "LEAGUE PROFILE", "No League client signed in.",
                             "Sign in to use sync.", "Language"})
        EXPECT_TRUE(scene.shows(QString::fromUtf8(text))) << text;
    // Signed out the sync switch stands off, though the stored switch is on.
    ASSERT_TRUE(scene.world.preferences->preferences.backendSyncEnabled);
    auto* syncSwitch = scene.fixture.findByObjectName(QStringLiteral("toggleRowSwitch"));
    ASSERT_NE(syncSwitch, nullptr);
    EXPECT_FALSE(syncSwitch->property("checked").toBool());
    EXPECT_FALSE(syncSwitch->isEnabled());
    scene.fixture.saveShot(QStringLiteral("account-signed-out.png"));

    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("signInButton")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.world.time.settle();
        return scene.fixture.findByObjectName(QStringLiteral("userCodeLine")) != nullptr;
    }));
    EXPECT_TRUE(scene.shows(QStringLiteral("Code: WXYZ-1234")));
    EXPECT_TRUE(scene.shows(QStringLiteral("Confirm the code in the browser window that opened.")));
    EXPECT_TRUE(scene.shows(QStringLiteral("https://lumarok.example/activate?code=WXYZ-1234")));
    scene.fixture.saveShot(QStringLiteral("account-waiting.png"));
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("cancelSignInButton")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QStringLiteral("Sign-in cancelled.")); }));
    EXPECT_NE(scene.fixture.findByObjectName(QStringLiteral("signInButton")), nullptr);

    // Away and back: the view model and its message stay.
    scene.model()->select(AppSection::overlay);
    scene.fixture.settle();
    scene.model()->openAccount()->run();
    scene.fixture.settle();
    EXPECT_TRUE(scene.shows(QStringLiteral("Sign-in cancelled.")));
}

namespace {

class AccountWideCodeScene : public testing::TestWithParam<testsupport::WideTextKind> {};

} // namespace

// The account page of the 1024 x 622 window, in German, with a code from the backend at
// its bound in wide characters: the code's line breaks inside the page on at most two
// lines, and every button lies inside the window. A code of one character with 500,000
// marks is past the bound's ceiling: the sign-in ends with the line that names the bound,
// inside the page, and no code is shown.
TEST_P(AccountWideCodeScene, ALongUserCodeStaysInsideThePage)
{
    const auto kind = GetParam();
    ShellScene scene(QStringLiteral("de"));
    // The user chose German, as the window shows it.
    scene.world.preferences->preferences.language = AppLanguage::german;
    const std::string code = testsupport::wideText(kind, LumarokDeviceAuthLimits::userCode);
    scene.world.backend.on("POST", "/api/device/authorize",
                           testsupport::FakeAnswer::json(nlohmann::json{{"device_code", "dev-1"},
                                                                        {"user_code", code},
                                                                        {"verification_uri_complete",
                                                                         "https://lumarok.example/activate?code=1"},
                                                                        {"interval", 5},
                                                                        {"expires_in", 600}}
                                                             .dump()));
    ASSERT_TRUE(scene.load());
    scene.model()->select(AppSection::account);
    scene.fixture.settle();
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("signInButton")));
    const bool refused = kind == testsupport::WideTextKind::combiningMarks;
    const QString refusal = LumarokDeviceAuthLimitError(LumarokDeviceAuthLimitError::Kind::userCode)
                                .localizedMessage(QStringLiteral("de"));
    QQuickItem* line = nullptr;
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.world.time.settle();
        line = scene.fixture.findByObjectName(refused ? QStringLiteral("accountStatusMessage")
                                                     : QStringLiteral("userCodeLine"));
        return line != nullptr && (!refused || line->isVisible());
    }));
    scene.fixture.settle();
    if (refused)
        EXPECT_EQ(line->property("text").toString(), refusal);
    scene.scrollIntoView(line);
    if (refused)
        EXPECT_EQ(scene.fixture.findByObjectName(QStringLiteral("userCodeLine")), nullptr);
    else
        EXPECT_LE(line->property("lineCount").toInt(), 2);
    EXPECT_TRUE(QmlSceneFixture::partsPastTheirEdges(scene.fixture.findByObjectName(QStringLiteral("pageLoader"))).isEmpty())
        << QmlSceneFixture::partsPastTheirEdges(scene.fixture.findByObjectName(QStringLiteral("pageLoader"))).join(QLatin1Char('\n')).toStdString();
    scene.fixture.saveShot(
        QStringLiteral("account-wide-code-%1.png").arg(QString::fromStdString(testsupport::wideTextKindName(kind))));
}

INSTANTIATE_TEST_SUITE_P(WideTexts, AccountWideCodeScene, testing::ValuesIn(testsupport::wideTextKinds()),
                         [](const auto& info) { return testsupport::wideTextKindName(info.param); });

// Where the desktop opens no browser, the page says so and gives the address to open by
// hand, selectable and with a copy button, in either language.
TEST(ShellScene, WithoutABrowserTheAccountPageGivesTheAddressToOpenAndCopiesIt)
{
    const QString address = QStringLiteral("https://lumarok.example/activate?code=WXYZ-1234");
    for (const char* locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        ShellScene scene(QString::fromLatin1(locale));
        scene.world.scriptAuthorize();
        scene.world.opener->accepts = false;
        ASSERT_TRUE(scene.load());
        scene.model()->select(AppSection::account);
        scene.fixture.settle();
        scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("signInButton")));
        ASSERT_TRUE(scene.fixture.waitUntil([&] {
            scene.world.time.settle();
            return scene.fixture.findByObjectName(QStringLiteral("userCodeLine")) != nullptr;
        }));
        scene.fixture.settle();
        ASSERT_EQ(scene.world.opener->opened.size(), 1u);
        EXPECT_EQ(scene.world.opener->opened.front().toString(), address);
        const QString failed = AppStringCatalog::localized(QStringLiteral("settings.account.lumarok.browser_not_opened"),
                                                           QString::fromLatin1(locale));
        EXPECT_TRUE(scene.shows(failed));
        EXPECT_FALSE(scene.shows(AppStringCatalog::localized(QStringLiteral("settings.account.lumarok.waiting_browser"),
                                                             QString::fromLatin1(locale))));
        EXPECT_TRUE(scene.shows(QStringLiteral("Code: WXYZ-1234")));

        auto* field = scene.fixture.findByObjectName(QStringLiteral("verificationAddress"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->property("text").toString(), address);
        EXPECT_TRUE(field->property("selectByMouse").toBool());
        EXPECT_TRUE(field->property("readOnly").toBool());
        // The address, the line and the copy button lie across the page, not beyond it.
        auto* copy = scene.fixture.findByObjectName(QStringLiteral("copyAddressButton"));
        ASSERT_NE(copy, nullptr);
        scene.scrollIntoView(copy);
        const QRectF page = QmlSceneFixture::sceneRect(scene.fixture.findByObjectName(QStringLiteral("pageLoader")));
        for (auto* item : {field, copy, scene.fixture.findByObjectName(QStringLiteral("waitingBrowserLine"))}) {
            ASSERT_NE(item, nullptr);
            const QRectF rect = QmlSceneFixture::sceneRect(item);
            EXPECT_GE(rect.left(), page.left()) << item->objectName().toStdString();
            EXPECT_LE(rect.right(), page.right()) << item->objectName().toStdString();
        }
        EXPECT_FALSE(QmlSceneFixture::sceneRect(field).intersects(QmlSceneFixture::sceneRect(copy)));
        scene.fixture.saveShot(QStringLiteral("account-waiting-no-browser-%1.png").arg(QString::fromLatin1(locale)));

        // The address's edit menu offers Copy and Select All alone, in the page's language.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, field, QStringLiteral("editMenuSelectAll")));
        EXPECT_EQ(field->property("selectedText").toString(), address);
        scene.fixture.rightClick(field);
        QQuickItem* copyEntry = nullptr;
        ASSERT_TRUE(scene.fixture.waitUntil(
            [&] { return (copyEntry = scene.fixture.findByObjectName(QStringLiteral("editMenuCopy"))) != nullptr; }));
        EXPECT_EQ(scene.fixture.findByObjectName(QStringLiteral("editMenuPaste")), nullptr);
        EXPECT_EQ(scene.fixture.findByObjectName(QStringLiteral("editMenuCut")), nullptr);
        EXPECT_EQ(copyEntry->property("text").toString(),
                  std::string(locale) == "de" ? QStringLiteral("Kopieren") : QStringLiteral("Copy"));
        scene.fixture.saveShot(QStringLiteral("account-address-edit-menu-%1.png").arg(QString::fromLatin1(locale)));
        scene.fixture.click(copyEntry);
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return QGuiApplication::clipboard()->text() == address; }));
        EXPECT_EQ(field->property("text").toString(), address);

        QGuiApplication::clipboard()->clear();
        scene.fixture.click(copy);
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return QGuiApplication::clipboard()->text() == address; }));
        scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("cancelSignInButton")));
        ASSERT_TRUE(scene.fixture.waitUntil(
            [&] { return scene.fixture.findByObjectName(QStringLiteral("signInButton")) != nullptr; }));
    }
}

TEST(ShellScene, SignedInAccountPageShowsTheEmailInTheBarAndEnablesSync)
{
    ShellScene scene;
    scene.world.storeToken("tok");
    scene.world.backend.on("GET", "/api/v1/account/me", testsupport::FakeAnswer::json(R"({"email":"ana@example.org"})"));
    ASSERT_TRUE(scene.load());
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.world.time.settle();
        return scene.shows(QStringLiteral("ana@example.org"));
    }));
    scene.model()->select(AppSection::account);
    scene.fixture.settle();
    EXPECT_TRUE(scene.shows(QStringLiteral("Signed in")));
    EXPECT_TRUE(scene.shows(QStringLiteral("Sign out")));
    EXPECT_FALSE(scene.shows(QStringLiteral("Sign in to use sync.")));
    scene.fixture.saveShot(QStringLiteral("account-signed-in.png"));
    auto* toggle = scene.fixture.findByObjectName(QStringLiteral("toggleRowSwitch"));
    ASSERT_NE(toggle, nullptr);
    scene.fixture.click(toggle);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.world.preferences->preferences.backendSyncEnabled; }));
}

// Without a backend address the line under the sync switch says that there is no server
// to sync with, signed out or with a token kept from earlier, in either language; the
// sign-in request is not shown where signing in cannot work.
TEST(ShellScene, WithoutABackendTheSyncLineSaysThereIsNoServer)
{
    struct Case {
        const char* locale;
        bool token;
    };
    for (const Case& c : {Case{"en", false}, Case{"de", false}, Case{"de", true}}) {
        const QString locale = QString::fromLatin1(c.locale);
        SCOPED_TRACE(c.locale + std::string(c.token ? " with a token" : " signed out"));
        ShellScene scene(locale);
        scene.world.withBackend = false;
        if (c.token)
            scene.world.storeToken("tok");
        ASSERT_TRUE(scene.load());
        scene.model()->select(AppSection::account);
        ASSERT_TRUE(scene.fixture.waitUntil([&] {
            scene.world.time.settle();
            return scene.shows(AppStringCatalog::localized(c.token ? QStringLiteral("settings.account.lumarok.status.signed_in")
                                                                   : QStringLiteral("settings.account.lumarok.status.signed_out"),
                                                           locale));
        }));
        scene.fixture.settle();
        auto* line = scene.fixture.findByObjectName(QStringLiteral("syncUnavailableLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->property("text").toString().toStdString(),
                  AppStringCatalog::localized(QStringLiteral("app.error.backend_not_configured"), locale).toStdString());
        EXPECT_FALSE(scene.shows(AppStringCatalog::localized(QStringLiteral("settings.account.sync.requires_sign_in"), locale)));
        scene.scrollIntoView(line);
        const QRectF page = QmlSceneFixture::sceneRect(scene.fixture.findByObjectName(QStringLiteral("pageLoader")));
        EXPECT_EQ(QmlSceneFixture::textPaintedOutside(line, page), QString());
        if (!c.token)
            scene.fixture.saveShot(QStringLiteral("account-no-backend-%1.png").arg(locale));
    }
}

TEST(ShellScene, AppSettingsPageSwitchesTheLanguageAndStoresTheAutoApplySwitch)
{
    ShellScene scene;
    ASSERT_TRUE(scene.load());
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarRow_appSettings")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.fixture.findByObjectName("appSettingsPage") != nullptr; }));
    scene.fixture.settle();
    for (const char* text : {"Language", "Automatic (system)", "German", "English", "CHAMPION SELECT",
                             "Apply build automatically", "en"})
        EXPECT_TRUE(scene.shows(QString::fromUtf8(text))) << text;
    scene.fixture.saveShot(QStringLiteral("app-settings.png"));

    scene.fixture.click(scene.fixture.findByText(QStringLiteral("German")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QStringLiteral("Deutsch")); }));
    EXPECT_EQ(scene.fixture.localeManager().resolvedLocale(), QStringLiteral("de"));
    EXPECT_TRUE(scene.shows(QStringLiteral("Sprache")));
}

namespace {

// The language chosen in German, stored in a settings file whose writes fail as on a full
// disk.
struct FullDiskLanguage {
    testsupport::TemporaryFolder folder;
    UserDefaults defaults{QString::fromStdString((folder.path() / "preferences.ini").string()),
                          {[](int, const char*, std::size_t) -> long {
                               errno = ENOSPC;
                               return -1;
                           },
                           {}, {}}};
    AppLocaleManager manager{std::make_shared<AppPreferencesStore>(defaults), [] { return QStringLiteral("de_DE"); }};
};

} // namespace

// In German: the damaged settings file the start found is said above the page, with the
// name of its copy, until it is closed; a language that could not be saved (the settings
// file's write fails as on a full disk) says so in the language section, and the chosen
// language stays for this run.
TEST(ShellScene, ADamagedSettingsFileAndAFailedLanguageSaveAreSaid)
{
    // Made before the scene, so that they outlive it: its bindings read them until it goes.
    SettingsFileNotice notice(UserDefaultsDamage{QStringLiteral("/home/u/.config/x/preferences.damaged-20250102-030405.ini")});
    FullDiskLanguage full;
    AppLocaleManager& language = full.manager;
    ShellScene scene(QStringLiteral("de"));
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("settingsFileNotice"), &notice);
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("localeManager"), &language);
    ASSERT_TRUE(scene.load());
    const QString noticeText =
        AppStringCatalog::formatted(QStringLiteral("settings.file.damaged"), QStringLiteral("de"),
                                    {QStringLiteral("preferences.damaged-20250102-030405.ini")});
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(noticeText); }));

    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarRow_appSettings")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.fixture.findByObjectName("appSettingsPage") != nullptr; }));
    scene.fixture.settle();
    const QString saveError =
        AppStringCatalog::localized(QStringLiteral("settings.app.language.error.save_failed"), QStringLiteral("de"));
    EXPECT_FALSE(scene.shows(saveError));
    scene.fixture.click(scene.fixture.findByText(QStringLiteral("Englisch")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(saveError); }));
    EXPECT_EQ(language.language(), AppLanguage::english);
    EXPECT_TRUE(scene.shows(noticeText));
    scene.fixture.saveShot(QStringLiteral("settings-file-failures.png"));

    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("settingsFileNoticeDismiss")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.shows(noticeText); }));
    EXPECT_FALSE(notice.shown());
}

namespace {

// The page's scrolling content at its top (a page built anew starts there).
bool atTop(QmlSceneFixture& fixture)
{
    QQuickItem* content = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    return content && content->property("contentY").toDouble() == 0;
}

} // namespace

// The account page at the window's least size, its settings file's writes failing as on a
// full disk: a language chosen there by keys builds the page anew, at its top, in that language,
// and the line that says the language was not stored comes into view on the new page. A
// later visit of the page leaves the old line where it stands.
TEST(ShellScene, TheLanguageLineComesIntoViewOnThePageBuiltAnew)
{
    FullDiskLanguage full;
    AppLocaleManager& language = full.manager;
    // The page's texts follow this manager's language, as in the application.
    LocalizedTexts texts(&language);
    ShellScene scene(QStringLiteral("de"));
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("localeManager"), &language);
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("L"), &texts);
    ASSERT_TRUE(scene.load());
    scene.model()->select(AppSection::account);
    scene.fixture.settle();
    QQuickItem* picker = scene.fixture.findByObjectName(QStringLiteral("languagePicker"));
    ASSERT_NE(picker, nullptr);
    scene.scrollIntoView(picker);
    // By keys: the line comes into view beside the picker (after a click the page's band
    // would show it, moving nothing).
    ASSERT_TRUE(testsupport::focusAsByTab(scene.fixture, scene.fixture.findByText(QStringLiteral("Englisch"))));
    scene.fixture.pressChord({XK_space});
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QStringLiteral("English")); }));
    QQuickItem* line = nullptr;
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return (line = scene.fixture.findByObjectName(QStringLiteral("languageSaveError"))) != nullptr; }));
    EXPECT_EQ(line->property("text").toString(), AppStringCatalog::localized(QStringLiteral("settings.app.language.error.save_failed"), QStringLiteral("en")));
    EXPECT_TRUE(testsupport::comesIntoView(scene.fixture, line));
    scene.fixture.saveShot(QStringLiteral("account-language-not-saved-en.png"));

    // Another page, then the account page again: it opens at its top.
    scene.model()->select(AppSection::dashboard);
    scene.fixture.settle();
    scene.model()->select(AppSection::account);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.fixture.findByObjectName(QStringLiteral("languageSaveError")) != nullptr; }));
    scene.fixture.settle();
    scene.fixture.settle();
    EXPECT_TRUE(atTop(scene.fixture));
    EXPECT_FALSE(testsupport::liesInView(scene.fixture.findByObjectName(QStringLiteral("languageSaveError"))));
}

// The recording page in the shell at the window's least size: "apply" whose save failed
// by keys says so beside the button, in view; after another page and back, the line stands there
// still (not under start and stop, where the switch's would), and the visit leaves the page
// at its top.
TEST(ShellScene, TheRecordingApplyLineStaysBesideApplyAfterAnotherPage)
{
    recordingtest::RecordingWorld world;
    world.failSaving = true;
    const auto recording = world.makeCoordinator();
    ShellScene scene{QStringLiteral("de")};
    QmlSceneFixture& fixture = scene.fixture;
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
    ASSERT_TRUE(scene.load());
    scene.model()->select(AppSection::recording);
    QQuickItem* apply = nullptr;
    ASSERT_TRUE(fixture.waitUntil(
        [&] { return (apply = fixture.findByObjectName(QStringLiteral("applyRecordingHotkeysButton"))) != nullptr; }));
    scene.scrollIntoView(apply);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, apply));
    fixture.pressChord({XK_space});
    QQuickItem* line = nullptr;
    ASSERT_TRUE(fixture.waitUntil(
        [&] { return (line = fixture.findByObjectName(QStringLiteral("recordingApplyErrorLine"))) != nullptr; }));
    EXPECT_TRUE(testsupport::comesIntoView(fixture, line));

    scene.model()->select(AppSection::dashboard);
    fixture.settle();
    scene.model()->select(AppSection::recording);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("recordingSettingsPage")) != nullptr; }));
    fixture.settle();
    fixture.settle();
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("recordingApplyErrorLine")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("recordingSettingsErrorLine")), nullptr);
    EXPECT_TRUE(atTop(fixture));
    world.settle(*recording);
}

namespace {

// The account page with the diagnostics section in view, and the save sheet's parts.
struct ExportScene : ShellScene {
    QQuickItem* button = nullptr;

    explicit ExportScene(const QString& locale = QStringLiteral("en"))
        : ShellScene(locale)
    {
    }
    bool open()
    {
        if (!load())
            return false;
        model()->select(AppSection::account);
        fixture.settle();
        button = fixture.findByObjectName(QStringLiteral("diagnosticsExportButton"));
        if (!button)
            return false;
        scrollIntoView(button);
        return true;
    }
    QQuickItem* part(const char* name) const { return fixture.findByObjectName(QString::fromLatin1(name)); }
    bool sheetShown() const
    {
        // The sheet is a popup, no item of the scene's tree: it is reached from its name
        // field, through the items' owners.
        for (QObject* o = part("saveSheetName"); o; o = o->parent() ? o->parent() : nullptr) {
            if (o->objectName() == QLatin1String("diagnosticsSaveSheet"))
                return o->property("opened").toBool();
            if (auto* item = qobject_cast<QQuickItem*>(o); item && !o->parent() && item->parentItem()) {
                o = item->parentItem();
                if (o->objectName() == QLatin1String("diagnosticsSaveSheet"))
                    return o->property("opened").toBool();
            }
        }
        return false;
    }
    // A click on the button, until the sheet stands open with its folder listed and the
    // name field has the keys.
    void openSheet()
    {
        // The last export's outcome line may still be coming into view, which scrolls the
        // page at the next frame: the click goes where the button is once the page is at rest.
        fixture.settle();
        fixture.click(button);
        ASSERT_TRUE(fixture.waitUntil([&] {
            world.time.settle();
            auto* name = part("saveSheetName");
            return sheetShown() && name && name->hasActiveFocus()
                && !model()->diagnosticsExport()->saveSheet()->isListing();
        }));
        fixture.settle();
    }
    // The sheet opened in the language, on the page built anew for it.
    void openSheetIn(const char* locale)
    {
        fixture.setLocale(QString::fromLatin1(locale));
        fixture.settle();
        button = part("diagnosticsExportButton");
        ASSERT_NE(button, nullptr);
        scrollIntoView(button);
        openSheet();
    }
    // Everything in the name field replaced by the text, typed key by key.
    void typeName(const QString& text)
    {
        fixture.pressChord({XK_Control_L, XK_a});
        fixture.typeText(text);
    }
    QString typedName() const { return part("saveSheetName")->property("text").toString(); }
    // Runs the background work until the condition holds (at most 20 s).
    bool settleUntil(const std::function<bool()>& condition)
    {
        return fixture.waitUntil(
            [&] {
                world.time.settle();
                return condition();
            },
            20000);
    }
    std::filesystem::path folder() const { return diagnostics.root.path(); }
    bool focused(const char* name) const
    {
        auto* item = part(name);
        return item && item->hasActiveFocus();
    }
    bool asks() const { return part("saveSheetReplaceQuestion") != nullptr; }
    // Until the sheet asks whether to replace the file (at most 20 s), then two frames, so
    // that a click on the question's buttons goes where they are drawn and at rest.
    bool asksAtRest()
    {
        if (!settleUntil([&] { return asks(); }))
            return false;
        fixture.settle();
        return true;
    }
    // Until the export that the sheet's answer started has ended, its outcome delivered:
    // the sheet is closed and the export no longer runs. At most 20 s, waiting on the event
    // loop, never blocking on the runner: the archive's members and the log are each
    // written durably (fsync of the file and of its folder), which a disk busy with other
    // writers delays.
    bool exportEnds()
    {
        const bool ended = fixture.waitUntil(
            [&] { return !sheetShown() && !model()->diagnosticsExport()->isExporting(); }, 20000);
        fixture.settle();
        return ended;
    }
    // The size of what the item paints over its background, in the window's picture: the
    // box around every pixel inside it that differs clearly from the pixel at `background`
    // (scene coordinates), united over the frames drawn until it reaches `least` or the
    // time is up.
    QSize paintedSize(QQuickItem* item, QPointF background, QSize least)
    {
        const QRect box = QmlSceneFixture::sceneRect(item).toAlignedRect();
        QRect painted;
        fixture.waitUntil(
            [&] {
                const QImage frame = fixture.grab();
                const QRgb ground = frame.pixel(background.toPoint());
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x) {
                        const QRgb pixel = frame.pixel(x, y);
                        if (std::abs(qRed(pixel) - qRed(ground)) + std::abs(qGreen(pixel) - qGreen(ground))
                                + std::abs(qBlue(pixel) - qBlue(ground))
                            > 60)
                            painted |= QRect(x, y, 1, 1);
                    }
                return painted.width() >= least.width() && painted.height() >= least.height();
            },
            20000);
        return painted.size();
    }
};

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The whole save flow as a user meets it, with the keyboard and the pointer: the sheet is
// the application's own, so it behaves the same with or without a desktop's platform
// theme. A typed name saves under that name; Return in the field saves; ".zip" is added;
// an existing file is asked about and kept on no; a folder of that name is refused and
// kept; a Save that yields no file says so in red; only Cancel (or Escape) says nothing.
TEST(ShellScene, TheLogExportSavesUnderATypedName)
{
    ExportScene scene;
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    for (const char* text : {"DIAGNOSTICS", "Saves the logs as a ZIP archive you can send to support.", "Export logs"})
        EXPECT_TRUE(scene.shows(QString::fromUtf8(text))) << text;
    EXPECT_EQ(scene.part("diagnosticsStatus"), nullptr); // no line yet
    std::filesystem::create_directories(scene.folder() / "ordner.zip" / "inhalt");
    std::ofstream(scene.folder() / "ordner.zip" / "inhalt" / "brief.txt") << "bleibt";
    std::ofstream(scene.folder() / "vorhanden.zip") << "bisheriges Archiv";
    std::filesystem::create_directories(scene.folder() / "weg");

    // The sheet opens on the export folder with the proposed name; the button waits.
    scene.openSheet();
    EXPECT_FALSE(scene.button->isEnabled());
    EXPECT_NE(scene.part("diagnosticsExportBusy"), nullptr);
    EXPECT_TRUE(scene.typedName().startsWith(QStringLiteral("lumarok-logs-"))) << scene.typedName().toStdString();
    EXPECT_EQ(scene.part("saveSheetFolder")->property("text").toString(), QString::fromStdString(scene.folder().string()));
    for (const char* entry : {"saveSheetEntry_ordner.zip", "saveSheetEntry_weg", "saveSheetEntry_vorhanden.zip"})
        EXPECT_NE(scene.part(entry), nullptr) << entry;
    fixture.saveShot(QStringLiteral("account-diagnostics-sheet.png"));

    // A typed name and the Save button.
    scene.typeName(QStringLiteral("meine-logs.zip"));
    EXPECT_EQ(scene.typedName(), QStringLiteral("meine-logs.zip"));
    fixture.click(scene.part("saveSheetSave"));
    ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(QStringLiteral("Saved: meine-logs.zip")); }));
    EXPECT_TRUE(std::filesystem::is_regular_file(scene.folder() / "meine-logs.zip"));
    EXPECT_FALSE(scene.sheetShown());
    EXPECT_TRUE(scene.button->isEnabled());

    // A name without ".zip", and Return in the field.
    scene.openSheet();
    scene.typeName(QStringLiteral("ohne-endung"));
    EXPECT_TRUE(scene.shows(QStringLiteral("Will be saved as ohne-endung.zip")));
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(QStringLiteral("Saved: ohne-endung.zip")); }));
    EXPECT_TRUE(std::filesystem::is_regular_file(scene.folder() / "ohne-endung.zip"));

    // An existing file: asked, and kept on no; the sheet stays for another name.
    scene.openSheet();
    scene.typeName(QStringLiteral("vorhanden"));
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(scene.settleUntil(
        [&] { return scene.shows(QStringLiteral("“vorhanden.zip” already exists. Do you want to replace it?")); }));
    fixture.saveShot(QStringLiteral("account-diagnostics-replace.png"));
    fixture.click(scene.part("saveSheetKeep"));
    // The question is gone once no visible item bears its name.
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.part("saveSheetReplaceQuestion") == nullptr; }));
    scene.world.time.settle();
    EXPECT_TRUE(scene.sheetShown());
    EXPECT_EQ(readAll(scene.folder() / "vorhanden.zip"), "bisheriges Archiv");

    // A folder's name: refused in red, the folder kept.
    scene.typeName(QStringLiteral("ordner.zip"));
    fixture.click(scene.part("saveSheetSave"));
    ASSERT_TRUE(scene.settleUntil([&] {
        return scene.shows(QStringLiteral("“ordner.zip” is a folder. Choose another name; the folder stays as it is."));
    }));
    EXPECT_TRUE(scene.sheetShown());
    EXPECT_EQ(readAll(scene.folder() / "ordner.zip" / "inhalt" / "brief.txt"), "bleibt");
    fixture.saveShot(QStringLiteral("account-diagnostics-folder.png"));

    // Cancel: no line, nothing written.
    fixture.click(scene.part("saveSheetCancel"));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.button->isEnabled(); }));
    EXPECT_FALSE(scene.sheetShown());
    EXPECT_EQ(scene.part("diagnosticsStatus"), nullptr);
    EXPECT_EQ(readAll(scene.folder() / "vorhanden.zip"), "bisheriges Archiv");
    EXPECT_TRUE(std::filesystem::is_directory(scene.folder() / "ordner.zip"));

    // A Save that yields no file: the folder opened in the sheet is gone by then.
    scene.openSheet();
    fixture.click(scene.part("saveSheetEntry_weg"));
    ASSERT_TRUE(scene.settleUntil([&] {
        return scene.part("saveSheetFolder")->property("text").toString().endsWith(QStringLiteral("/weg"));
    }));
    std::filesystem::remove(scene.folder() / "weg");
    scene.typeName(QStringLiteral("verloren"));
    fixture.pressChord({XK_Return});
    const QString lost = QString::fromStdString((scene.folder() / "weg" / "verloren.zip").string());
    ASSERT_TRUE(scene.settleUntil([&] {
        return scene.shows(QStringLiteral("Export failed: the archive could not be saved as ") + lost
                           + ". The folder no longer exists.");
    }));
    EXPECT_FALSE(scene.sheetShown());
    scene.scrollIntoView(scene.part("diagnosticsStatus"));
    fixture.saveShot(QStringLiteral("account-diagnostics-failed.png"));

    // Escape cancels too, and clears the line.
    scene.openSheet();
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.button->isEnabled(); }));
    EXPECT_EQ(scene.part("diagnosticsStatus"), nullptr);
}

// While the archive is written, the button shows its turning indicator at its full size
// (18 px, not a dot in an empty box): what the frame shows inside the button. The move
// into place waits until the picture is taken.
TEST(ShellScene, TheExportButtonTurnsWhileTheArchiveIsWritten)
{
    ExportScene scene;
    std::promise<void> taken;
    std::shared_future<void> pictureTaken = taken.get_future().share();
    scene.diagnostics.rename = [pictureTaken](const std::filesystem::path& from, const std::filesystem::path& to,
                                              unsigned flags) {
        pictureTaken.wait_for(std::chrono::seconds(30));
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    };
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    scene.openSheet();
    scene.typeName(QStringLiteral("drehend"));
    fixture.pressChord({XK_Return});
    // Only the main thread's events here: the runner's work waits for the picture.
    ASSERT_TRUE(fixture.waitUntil([&] { return !scene.sheetShown() && scene.part("diagnosticsExportBusy"); }, 20000));
    auto* busy = scene.part("diagnosticsExportBusy");
    EXPECT_FALSE(scene.button->isEnabled());
    const QRectF button = QmlSceneFixture::sceneRect(scene.button);
    const QSize painted = scene.paintedSize(busy, button.topLeft() + QPointF(4, button.height() / 2), QSize(14, 14));
    fixture.saveShot(QStringLiteral("account-diagnostics-exporting.png"));
    taken.set_value();
    EXPECT_GE(painted.width(), 14) << "the indicator paints " << painted.width() << "x" << painted.height();
    EXPECT_GE(painted.height(), 14) << "the indicator paints " << painted.width() << "x" << painted.height();
    ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(QStringLiteral("Saved: drehend.zip")); }));
    EXPECT_TRUE(scene.button->isEnabled());
}

// At the window's least size, the outcome line of an export comes into view when it
// appears under the export button, whether the archive was saved or the save failed (the
// folder opened in the sheet is gone by then): each time with the button at the page's
// lower edge, where the user clicked it.
TEST(ShellScene, TheExportsOutcomeLineComesIntoViewWhenItAppears)
{
    ExportScene scene;
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    auto* content = scene.part("featurePageContent");
    ASSERT_NE(content, nullptr);
    std::filesystem::create_directories(scene.folder() / "weg");
    const struct {
        const char* outcome;
        const char* entry; // a folder opened in the sheet and removed before the save
        const char* line;
    } outcomes[] = {{"saved", nullptr, "Saved: im-blick.zip"}, {"failed", "saveSheetEntry_weg", "Export failed"}};
    for (const auto& outcome : outcomes) {
        SCOPED_TRACE(outcome.outcome);
        // The button's lower edge on the page's.
        const QRectF button = scene.button->mapRectToItem(content, QRectF(0, 0, scene.button->width(), scene.button->height()));
        content->setProperty("contentY", content->property("contentY").toDouble() + button.bottom() - content->height());
        fixture.settle();
        ASSERT_TRUE(testsupport::liesInView(scene.button));
        scene.openSheet();
        if (outcome.entry) {
            fixture.click(scene.part(outcome.entry));
            ASSERT_TRUE(scene.settleUntil([&] {
                return scene.part("saveSheetFolder")->property("text").toString().endsWith(QStringLiteral("/weg"))
                    && !scene.model()->diagnosticsExport()->saveSheet()->isListing();
            }));
            std::filesystem::remove(scene.folder() / "weg");
        }
        scene.typeName(QStringLiteral("im-blick"));
        fixture.pressChord({XK_Return});
        QQuickItem* line = nullptr;
        ASSERT_TRUE(scene.settleUntil([&] {
            line = scene.part("diagnosticsStatus");
            return line && line->property("text").toString().startsWith(QString::fromLatin1(outcome.line));
        }));
        EXPECT_TRUE(testsupport::comesIntoView(fixture, line));
        EXPECT_TRUE(testsupport::liesInView(scene.button));
        fixture.saveShot(QStringLiteral("account-diagnostics-outcome-%1.png").arg(QString::fromLatin1(outcome.outcome)));
    }
}

// The replace question goes with the step that ends it, also in the view: after a
// Replace the sheet opens again on a new name without the question, and the way up or
// a folder row while it shows leaves no question behind.
TEST(ShellScene, TheSaveSheetAsksNothingAfterAReplaceOrAnotherFolder)
{
    ExportScene scene;
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    std::filesystem::create_directories(scene.folder() / "unten");
    std::ofstream(scene.folder() / "vorhanden.zip") << "bisheriges Archiv";
    std::ofstream(scene.folder() / "unten" / "vorhanden.zip") << "unteres Archiv";
    const auto ask = [&] {
        scene.typeName(QStringLiteral("vorhanden"));
        fixture.pressChord({XK_Return});
        return scene.asksAtRest();
    };

    scene.openSheet();
    ASSERT_TRUE(ask());
    fixture.click(scene.part("saveSheetReplace"));
    ASSERT_TRUE(scene.exportEnds());
    EXPECT_TRUE(scene.shows(QStringLiteral("Saved: vorhanden.zip")));
    scene.openSheet();
    EXPECT_TRUE(scene.typedName().startsWith(QStringLiteral("lumarok-logs-"))) << scene.typedName().toStdString();
    EXPECT_FALSE(scene.asks());
    EXPECT_FALSE(scene.shows(QStringLiteral("“vorhanden.zip” already exists. Do you want to replace it?")));
    EXPECT_TRUE(scene.part("saveSheetSave")->isEnabled());
    fixture.saveShot(QStringLiteral("account-diagnostics-after-replace.png"));

    // The way up, and a folder row, while the question shows.
    const struct {
        const char* name;
        const char* entry;
        const char* into;
    } steps[] = {
        {"a folder row", "saveSheetEntry_unten", "/unten"},
        {"the way up", "saveSheetUp", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(ask());
        fixture.click(scene.part(step.entry));
        const QString into = QString::fromStdString(scene.folder().string()) + QString::fromLatin1(step.into);
        ASSERT_TRUE(scene.settleUntil([&] {
            return scene.part("saveSheetFolder")->property("text").toString() == into
                && !scene.model()->diagnosticsExport()->saveSheet()->isListing();
        }));
        fixture.settle();
        EXPECT_FALSE(scene.asks());
        EXPECT_TRUE(scene.part("saveSheetSave")->isEnabled());
    }
    fixture.click(scene.part("saveSheetCancel"));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.button->isEnabled(); }));
    EXPECT_EQ(readAll(scene.folder() / "unten" / "vorhanden.zip"), "unteres Archiv");
}

// The sheet with the keys alone: Tab reaches the list, the arrows move in it, Return
// opens a folder or takes an archive's name, and Return on a focused button presses it
// (Don't replace, Replace, the way up, Save, Cancel).
TEST(ShellScene, TheSaveSheetIsUsedWithTheKeysAlone)
{
    ExportScene scene;
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    std::filesystem::create_directories(scene.folder() / "a-tief");
    std::ofstream(scene.folder() / "a-tief" / "alt.zip") << "altes Archiv";
    QQuickItem* list = nullptr;
    // Each press one of its own: Return after a Return that acted waits out the
    // double-click interval, as the one-press rule would swallow it.
    const auto press = [&](const QList<unsigned long>& keys, const std::function<bool()>& until) {
        fixture.pausePastADoubleClick();
        fixture.pressChord(keys);
        return scene.settleUntil([&] {
            return until() && !scene.model()->diagnosticsExport()->saveSheet()->isListing();
        });
    };
    // The sheet shows the export folder, or the folder of that name in it.
    const auto in = [&](const std::string& folder) {
        const QString path = QString::fromStdString((folder.empty() ? scene.folder() : scene.folder() / folder).string());
        return [&scene, path] { return scene.part("saveSheetFolder")->property("text").toString() == path; };
    };
    const auto current = [&] { return list->property("currentIndex").toInt(); };

    // Into the folder by the list, and an archive's name from it.
    scene.openSheet();
    list = scene.part("saveSheetEntries");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(press({XK_Shift_L, XK_Tab}, [&] { return scene.focused("saveSheetEntries"); }));
    ASSERT_EQ(current(), 0);
    ASSERT_TRUE(press({XK_Down}, [&] { return current() == 1; }));
    fixture.saveShot(QStringLiteral("account-diagnostics-keys-list.png"));
    ASSERT_TRUE(press({XK_Up}, [&] { return current() == 0; }));
    ASSERT_TRUE(press({XK_Return}, in("a-tief")));
    ASSERT_TRUE(scene.focused("saveSheetEntries"));
    ASSERT_TRUE(press({XK_Return}, [&] { return scene.typedName() == QStringLiteral("alt.zip"); }));
    EXPECT_TRUE(scene.focused("saveSheetName"));

    // The question: Don't replace, asked again, Replace.
    ASSERT_TRUE(press({XK_Return}, [&] { return scene.asks(); }));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetKeep"); }));
    fixture.saveShot(QStringLiteral("account-diagnostics-keys-question.png"));
    ASSERT_TRUE(press({XK_Return}, [&] { return !scene.asks() && scene.focused("saveSheetName"); }));
    // Return again in the name on purpose, after a user's pause: right after the Return
    // that kept the file it would be that press again, which the kit swallows.
    fixture.pausePastADoubleClick();
    ASSERT_TRUE(press({XK_Return}, [&] { return scene.asks(); }));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetKeep"); }));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetReplace"); }));
    ASSERT_TRUE(press({XK_Return}, [&] { return scene.shows(QStringLiteral("Saved: alt.zip")); }));
    EXPECT_NE(readAll(scene.folder() / "a-tief" / "alt.zip"), "altes Archiv");

    // The way up by Return, down again, and Save by Return under a typed name.
    scene.openSheet();
    ASSERT_TRUE(press({XK_Shift_L, XK_Tab}, [&] { return scene.focused("saveSheetEntries"); }));
    ASSERT_TRUE(press({XK_Return}, in("a-tief")));
    ASSERT_TRUE(press({XK_Shift_L, XK_Tab}, [&] { return scene.focused("saveSheetUp"); }));
    fixture.saveShot(QStringLiteral("account-diagnostics-keys-up.png"));
    ASSERT_TRUE(press({XK_Return}, in("")));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetEntries"); }));
    ASSERT_TRUE(press({XK_Return}, in("a-tief")));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetName"); }));
    scene.typeName(QStringLiteral("neu"));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetCancel"); }));
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetSave"); }));
    fixture.saveShot(QStringLiteral("account-diagnostics-keys-save.png"));
    ASSERT_TRUE(press({XK_Return}, [&] { return scene.shows(QStringLiteral("Saved: neu.zip")); }));
    EXPECT_TRUE(std::filesystem::is_regular_file(scene.folder() / "a-tief" / "neu.zip"));

    // Cancel by Return: no line.
    scene.openSheet();
    ASSERT_TRUE(press({XK_Tab}, [&] { return scene.focused("saveSheetCancel"); }));
    ASSERT_TRUE(press({XK_Return}, [&] { return scene.button->isEnabled(); }));
    EXPECT_FALSE(scene.sheetShown());
    EXPECT_EQ(scene.part("diagnosticsStatus"), nullptr);
}

// The sheet reads wholly in the screen's language, and after a change of language the
// sheet opened next reads in the new one, each way. In German, a typed name is saved and
// the archive shows in the folder when the sheet opens again.
TEST(ShellScene, TheSaveSheetReadsInTheScreensLanguageBothWays)
{
    ExportScene scene(QStringLiteral("de"));
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    const QString hiddenDe = QStringLiteral(
        "Ein Name mit „.“ am Anfang ergäbe eine versteckte Datei. Wähle einen Namen, der nicht mit einem Punkt beginnt.");
    const QString hiddenEn =
        QStringLiteral("A name starting with “.” would make a hidden file. Choose a name that does not start with a dot.");
    const struct {
        const char* locale;
        QStringList texts;
        QStringList otherTexts;
        QString hidden; // the red line of a name with a leading dot
    } steps[] = {
        {"de", {"Protokolle speichern", "Dateiname", "Speichern", "Abbrechen"}, {"Save logs", "File name", "Save", "Cancel"}, hiddenDe},
        {"en", {"Save logs", "File name", "Save", "Cancel"}, {"Protokolle speichern", "Dateiname", "Speichern", "Abbrechen"}, hiddenEn},
        {"de", {"Protokolle speichern", "Dateiname", "Speichern", "Abbrechen"}, {"Save logs", "File name", "Save", "Cancel"}, hiddenDe},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.locale);
        ASSERT_NO_FATAL_FAILURE(scene.openSheetIn(step.locale));
        for (const QString& text : step.texts)
            EXPECT_TRUE(scene.shows(text)) << text.toStdString();
        for (const QString& text : step.otherTexts)
            EXPECT_FALSE(scene.shows(text)) << text.toStdString();
        scene.typeName(QStringLiteral(".zip"));
        fixture.pressChord({XK_Return});
        ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(step.hidden); }));
        EXPECT_TRUE(scene.sheetShown());
        EXPECT_EQ(QmlSceneFixture::textPaintedOutside(scene.part("saveSheetProblem"),
                                                      QmlSceneFixture::sceneRect(scene.part("saveSheetProblem"))),
                  QString());
        fixture.saveShot(QStringLiteral("account-diagnostics-hidden-") + QString::fromLatin1(step.locale) + ".png");
        fixture.click(scene.part("saveSheetCancel"));
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.button->isEnabled(); }));
    }

    // German: a typed name, saved, and the archive in the folder.
    scene.openSheet();
    scene.typeName(QStringLiteral("meine-logs"));
    EXPECT_TRUE(scene.shows(QStringLiteral("Wird gespeichert als meine-logs.zip")));
    fixture.saveShot(QStringLiteral("account-diagnostics-de-typed.png"));
    fixture.click(scene.part("saveSheetSave"));
    ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(QStringLiteral("Gespeichert: meine-logs.zip")); }));
    scene.scrollIntoView(scene.part("diagnosticsStatus"));
    fixture.saveShot(QStringLiteral("account-diagnostics-de-saved.png"));
    scene.openSheet();
    EXPECT_NE(scene.part("saveSheetEntry_meine-logs.zip"), nullptr);
    fixture.saveShot(QStringLiteral("account-diagnostics-de-folder.png"));
    fixture.click(scene.part("saveSheetCancel"));
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.button->isEnabled(); }));
}

// The save sheet's name takes a paste from the clipboard as Ctrl+V gives it, in place of
// the name it held, also from the edit menu over the sheet (by a right click, in German):
// the line under it names the archive. The menu opened by Shift+F10 and closed by Escape
// leaves the sheet open and its name focused.
TEST(ShellScene, TheSaveSheetsNameTakesAPasteFromTheEditMenuAsFromCtrlV)
{
    ExportScene scene(QStringLiteral("de"));
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    scene.openSheet();
    QQuickItem* name = scene.part("saveSheetName");
    ASSERT_NE(name, nullptr);
    for (const auto& way : testsupport::pasteWays(fixture, name, /*replacing=*/true)) {
        if (std::string(way.way) == "middle button")
            continue; // it pastes where it is pressed, replacing nothing
        SCOPED_TRACE(way.way);
        scene.typeName(QStringLiteral("alt"));
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.typedName() == QStringLiteral("alt"); }));
        way.paste(QStringLiteral("logs-kopie"));
        EXPECT_TRUE(fixture.waitUntil([&] { return scene.typedName() == QStringLiteral("logs-kopie"); }))
            << scene.typedName().toStdString();
        EXPECT_TRUE(scene.shows(QStringLiteral("Wird gespeichert als logs-kopie.zip")));
        EXPECT_TRUE(scene.sheetShown());
        EXPECT_TRUE(scene.focused("saveSheetName"));
    }
    fixture.pressChord({XK_Shift_L, XK_F10});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.part("editMenuPaste") != nullptr; }));
    EXPECT_EQ(scene.part("editMenuPaste")->property("text").toString(), QStringLiteral("Einfügen"));
    fixture.saveShot(QStringLiteral("account-diagnostics-edit-menu.png"));
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.part("editMenuPaste") == nullptr; }));
    fixture.settle();
    EXPECT_TRUE(scene.sheetShown());
    EXPECT_TRUE(scene.focused("saveSheetName"));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// A two-line paste into the save sheet's name, by each way of the paste table, takes one
// line, the break made a space, as in the other name fields; saved, the archive's file name
// has no line break.
TEST(ShellScene, ATwoLinePasteIntoTheSaveSheetsNameTakesOneLine)
{
    ExportScene scene(QStringLiteral("de"));
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    scene.openSheet();
    QQuickItem* name = scene.part("saveSheetName");
    ASSERT_NE(name, nullptr);
    for (const auto& way : testsupport::pasteWays(fixture, name, /*replacing=*/true)) {
        SCOPED_TRACE(way.way);
        // Empty, so that the middle button's paste, which replaces nothing, is the whole name.
        fixture.click(name);
        fixture.pressChord({XK_Control_L, XK_a});
        fixture.pressChord({XK_BackSpace});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.typedName().isEmpty(); }));
        way.paste(QStringLiteral("logs\nkopie"));
        EXPECT_TRUE(fixture.waitUntil([&] { return scene.typedName() == QStringLiteral("logs kopie"); }))
            << scene.typedName().toStdString();
        EXPECT_TRUE(scene.shows(QStringLiteral("Wird gespeichert als logs kopie.zip")));
        EXPECT_TRUE(scene.focused("saveSheetName"));
    }
    // Typed on after the paste: the cursor stands after the pasted text.
    fixture.typeText(QStringLiteral("2"));
    EXPECT_TRUE(fixture.waitUntil([&] { return scene.typedName() == QStringLiteral("logs kopie2"); }))
        << scene.typedName().toStdString();
    fixture.saveShot(QStringLiteral("account-diagnostics-two-line-paste.png"));
    const QString folder = scene.model()->diagnosticsExport()->saveSheet()->folder();
    fixture.click(scene.part("saveSheetSave"));
    ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(QStringLiteral("Gespeichert: logs kopie2.zip")); }));
    const QStringList stored = QDir(folder).entryList({QStringLiteral("logs*")}, QDir::Files);
    EXPECT_EQ(stored, QStringList{QStringLiteral("logs kopie2.zip")});
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// A name whose file name is longer than the folder's file system allows is refused in
// the sheet, in red in the screen's language, and the sheet keeps the typed name; the
// same name one byte shorter (255 bytes with ".zip"), made by Backspace, saves.
TEST(ShellScene, TheSaveSheetRefusesANameTooLongAndKeepsIt)
{
    ExportScene scene(QStringLiteral("de"));
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    const QString tooLong(252, QLatin1Char('l'));
    const struct {
        const char* locale;
        QString refusal;
        QString saved; // after a Backspace; empty: cancelled instead
    } steps[] = {
        {"de", QStringLiteral("Der Name ist zu lang für eine Datei in diesem Ordner. Wähle einen kürzeren Namen."),
         QStringLiteral("Gespeichert: ") + QString(251, QLatin1Char('l')) + QStringLiteral(".zip")},
        {"en", QStringLiteral("The name is too long for a file in this folder. Choose a shorter name."), {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.locale);
        ASSERT_NO_FATAL_FAILURE(scene.openSheetIn(step.locale));
        scene.typeName(tooLong);
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.typedName() == tooLong; }));
        fixture.pressChord({XK_Return});
        ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(step.refusal); }));
        EXPECT_TRUE(scene.sheetShown());
        EXPECT_EQ(scene.typedName(), tooLong);
        EXPECT_TRUE(scene.part("saveSheetName")->hasActiveFocus());
        EXPECT_EQ(QmlSceneFixture::textPaintedOutside(scene.part("saveSheetProblem"),
                                                      QmlSceneFixture::sceneRect(scene.part("saveSheetProblem"))),
                  QString());
        EXPECT_TRUE(scene.model()->diagnosticsExport()->isExporting()); // the sheet is still the export's
        fixture.saveShot(QStringLiteral("account-diagnostics-too-long-") + QString::fromLatin1(step.locale) + ".png");
        if (step.saved.isEmpty()) {
            fixture.click(scene.part("saveSheetCancel"));
            ASSERT_TRUE(fixture.waitUntil([&] { return scene.button->isEnabled(); }));
            continue;
        }
        fixture.pressChord({XK_End});
        fixture.pressChord({XK_BackSpace});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.typedName().size() == tooLong.size() - 1; }));
        fixture.pressChord({XK_Return});
        ASSERT_TRUE(scene.settleUntil([&] { return scene.shows(step.saved); }));
        EXPECT_FALSE(scene.sheetShown());
    }
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(scene.folder()))
        if (entry.path().filename().string().starts_with("lll"))
            written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{std::string(251, 'l') + ".zip"});
}

TEST(ShellScene, OverlayAndRecordingPagesAndTheUpdateAlertOverEveryPage)
{
    testsupport::FakeOverlayParts overlayParts;
    ManualScheduler overlayTime;
    OverlayCoordinator overlay(overlayParts.collaborators(overlayTime, std::make_shared<testsupport::MemoryPreferences>()),
                               nullptr);
    recordingtest::RecordingWorld recordingWorld;
    const auto recording = recordingWorld.makeCoordinator();
    updatetest::ScriptedUpdates updates;
    // After the coordinators, so the scene goes first.
    ShellScene scene;
    auto* context = scene.fixture.engine().rootContext();
    context->setContextProperty(QStringLiteral("overlayCoordinator"), &overlay);
    context->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
    context->setContextProperty(QStringLiteral("updateCoordinator"), updates.coordinator.get());
    ASSERT_TRUE(scene.load());

    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarRow_overlay")));
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return scene.fixture.findByObjectName(QStringLiteral("overlaySettingsPage")) != nullptr; }));
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarRow_recording")));
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return scene.fixture.findByObjectName(QStringLiteral("recordingSettingsPage")) != nullptr; }));
    scene.model()->select(AppSection::appSettings);
    scene.fixture.settle();
    EXPECT_NE(scene.fixture.findByObjectName(QStringLiteral("appUpdateSection")), nullptr);

    // The launch check raises the alert over the page; "later" closes it and clears the flag.
    updates.coordinator->checkOnLaunch();
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        updates.runner.waitForDone();
        return scene.shows(QStringLiteral("Update available"));
    }));
    scene.fixture.settle();
    scene.fixture.saveShot(QStringLiteral("shell-update-alert.png"));
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("updateAlertLater")));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !updates.coordinator->showUpdateAlert(); }));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return !scene.shows(QStringLiteral("Update available")); }));
}

// The popups over the shell own the keyboard: the log export's save sheet opened from its
// button by keys and by a click (its first focus on the name), and the update alert that
// comes up while that button has the keys (its first focus on "later"). The focus is
// inside, Tab and Shift+Tab stay inside, Escape closes it and the button has the focus again.
TEST(ShellScene, TheSaveSheetAndTheUpdateAlertOwnTheKeys)
{
    updatetest::ScriptedUpdates updates;
    ExportScene scene(QStringLiteral("de"));
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("updateCoordinator"),
                                                             updates.coordinator.get());
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    for (const auto by : {testsupport::OpenedBy::keys, testsupport::OpenedBy::click}) {
        SCOPED_TRACE(testsupport::nameOf(by));
        fixture.settle();
        testsupport::openFrom(fixture, scene.button, by);
        ASSERT_TRUE(scene.settleUntil([&] { return scene.sheetShown() && !scene.model()->diagnosticsExport()->saveSheet()->isListing(); }));
        testsupport::expectPopupOwnsTheKeys(fixture, QStringLiteral("diagnosticsSaveSheet"), scene.button,
                                            QStringLiteral("saveSheetName"));
        EXPECT_FALSE(scene.sheetShown());
    }

    ASSERT_TRUE(testsupport::focusForKeys(fixture, scene.button));
    updates.coordinator->checkOnLaunch();
    ASSERT_TRUE(fixture.waitUntil([&] {
        updates.runner.waitForDone();
        return testsupport::openPopupItem(fixture, QStringLiteral("updateAlert")) != nullptr;
    }));
    // It came by itself: its first focus is the alert, marked, where no key acts (a Space
    // typed as it opens answers nothing).
    QQuickItem* alert = testsupport::openPopupItem(fixture, QStringLiteral("updateAlert"));
    EXPECT_TRUE(testsupport::focusLandsMarked(fixture, alert));
    {
        testsupport::KeyArrivals keys(fixture.window());
        for (const auto key : {XK_space, XK_Return, XK_l})
            testsupport::pressAndAwait(fixture, keys, {key});
    }
    EXPECT_NE(testsupport::openPopupItem(fixture, QStringLiteral("updateAlert")), nullptr);
    EXPECT_TRUE(updates.coordinator->showUpdateAlert());
    testsupport::expectPopupOwnsTheKeys(fixture, QStringLiteral("updateAlert"), scene.button);
    EXPECT_TRUE(fixture.waitUntil([&] { return !updates.coordinator->showUpdateAlert(); }));
}

// The log export's button, pressed by keys, has the focus with its mark again once its
// sheet closed and its work ended (the button is disabled meanwhile): after a cancel by
// Escape and after a save.
TEST(ShellScene, TheExportButtonShowsItsMarkAgainAfterItsSheetAndItsWork)
{
    ExportScene scene(QStringLiteral("de"));
    ASSERT_TRUE(scene.open());
    auto& fixture = scene.fixture;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        testsupport::openFrom(fixture, scene.button, testsupport::OpenedBy::keys);
        ASSERT_TRUE(scene.settleUntil([&] { return scene.sheetShown() && !scene.model()->diagnosticsExport()->saveSheet()->isListing(); }));
        fixture.pressChord({save ? XK_Return : XK_Escape});
        ASSERT_TRUE(scene.settleUntil([&] { return !scene.sheetShown() && !scene.model()->diagnosticsExport()->isExporting(); }));
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, scene.button));
    }
}

namespace {

// One page of the shell, or a popup over it, walked by keys alone.
struct KeyboardWalk {
    const char* name;
    AppSection section;
    // The page's item, which the walk waits for.
    const char* page;
    // The popup walked instead of the page, once open: none, the update alert, or the log
    // export's save sheet.
    const char* popup = nullptr;
    // The tab picker whose tab (counted from 0) is clicked first; none: the page's first tab.
    const char* tabPicker = nullptr;
    int tab = 0;
    // The build library holds builds (else it is empty).
    bool filledLibrary = false;
};

const KeyboardWalk keyboardWalks[] = {
    {"Dashboard", AppSection::dashboard, "dashboardPage"},
    {"DashboardMatchHistory", AppSection::dashboard, "dashboardPage", nullptr, "dashboardTabPicker", 1},
    {"MyBuildsLeague", AppSection::myBuilds, "myBuildsPage"},
    {"MyBuildsTft", AppSection::myBuilds, "myBuildsPage", nullptr, "buildsTabPicker", 1},
    {"MyBuildsLeagueFilled", AppSection::myBuilds, "myBuildsPage", nullptr, nullptr, 0, true},
    {"Account", AppSection::account, "accountSettingsPage"},
    {"AppSettings", AppSection::appSettings, "appSettingsPage"},
    {"Overlay", AppSection::overlay, "overlaySettingsPage"},
    {"Recording", AppSection::recording, "recordingSettingsPage"},
    {"UpdateAlert", AppSection::appSettings, "appSettingsPage", "updateAlert"},
    {"LogExportSheet", AppSection::account, "accountSettingsPage", "diagnosticsSaveSheet"},
};

class ShellKeyboardWalk : public testing::TestWithParam<KeyboardWalk> {};

} // namespace

// The window at its least size, in German, walked by keys alone. A page: from the first
// row of the sidebar, Tab goes through the sidebar, the account bar and every control of
// the page until the focus comes back to that row. A popup: from its first focus, Tab goes
// round inside it. Each stop lies in view and paints its focus mark, and every control of
// the window (of the popup) is among the stops; Shift+Tab walks the same stops the other way.
TEST_P(ShellKeyboardWalk, EveryControlIsATabStopInViewAndMarked)
{
    const KeyboardWalk& walk = GetParam();
    testsupport::FakeOverlayParts overlayParts;
    ManualScheduler overlayTime;
    OverlayCoordinator overlay(overlayParts.collaborators(overlayTime, std::make_shared<testsupport::MemoryPreferences>()),
                               nullptr);
    updatetest::ScriptedUpdates updates;
    recordingtest::RecordingWorld recordingWorld;
    const auto recording = recordingWorld.makeCoordinator();
    shelltest::FilledBuildLibrary library;
    // After the coordinators, so the scene goes first.
    ExportScene scene(QStringLiteral("de"));
    auto& fixture = scene.fixture;
    if (walk.filledLibrary)
        scene.services.makeBuildsCollaborators = [&] { return library.collaborators(scene.world.time.runner); };
    auto* context = fixture.engine().rootContext();
    context->setContextProperty(QStringLiteral("overlayCoordinator"), &overlay);
    context->setContextProperty(QStringLiteral("updateCoordinator"), updates.coordinator.get());
    context->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
    ASSERT_TRUE(scene.load());
    scene.model()->select(walk.section);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QString::fromLatin1(walk.page)); }));
    fixture.settle();
    if (walk.tabPicker) {
        const auto tabs = shelltest::tabsOf(fixture.findByObjectName(QString::fromLatin1(walk.tabPicker)));
        ASSERT_GT(tabs.size(), walk.tab);
        fixture.click(tabs[walk.tab]);
        fixture.settle();
    }

    const QString popup = QString::fromLatin1(walk.popup ? walk.popup : "");
    if (popup == QLatin1String("updateAlert")) {
        updates.coordinator->checkOnLaunch();
        ASSERT_TRUE(fixture.waitUntil([&] {
            updates.runner.waitForDone();
            return testsupport::openPopupItem(fixture, popup) != nullptr;
        }));
    } else if (popup == QLatin1String("diagnosticsSaveSheet")) {
        scene.button = fixture.findByObjectName(QStringLiteral("diagnosticsExportButton"));
        ASSERT_NE(scene.button, nullptr);
        scene.scrollIntoView(scene.button);
        scene.openSheet();
    }
    if (popup.isEmpty())
        testsupport::expectKeyboardRound(fixture, fixture.rootItem(),
                                         fixture.findByObjectName(QStringLiteral("sidebarRow_dashboard")));
    else if (popup == QLatin1String("updateAlert"))
        testsupport::expectRoundOfAPopupOpenedByItself(fixture, popup);
    else
        testsupport::expectPopupRound(fixture, popup);
    fixture.saveShot(QStringLiteral("keyboard-walk-%1-de.png").arg(QString::fromLatin1(walk.name)));
}

INSTANTIATE_TEST_SUITE_P(EveryPageAndSheet, ShellKeyboardWalk, testing::ValuesIn(keyboardWalks),
                         [](const testing::TestParamInfo<KeyboardWalk>& info) { return info.param.name; });

// By keys alone the sidebar changes the page: Return on a focused row opens its page, and
// so does Space; the sidebar toggle hides the sidebar on Return. A tab picker's tab shows
// its tab on Return and on Space, as a click does.
TEST(ShellScene, SpaceAndReturnOnTheSidebarOpenItsPages)
{
    ShellScene scene(QStringLiteral("de"));
    auto& fixture = scene.fixture;
    ASSERT_TRUE(scene.load());
    const struct {
        const char* row;
        unsigned long key;
        AppSection section;
    } presses[] = {
        {"sidebarRow_appSettings", XK_Return, AppSection::appSettings},
        {"sidebarRow_myBuilds", XK_space, AppSection::myBuilds},
        {"sidebarRow_dashboard", XK_KP_Enter, AppSection::dashboard},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.row);
        auto* row = fixture.findByObjectName(QString::fromLatin1(press.row));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, row));
        fixture.pressChord({press.key});
        ASSERT_TRUE(fixture.waitUntil([&] { return scene.model()->property("selection").toString() == rawValue(press.section); }));
    }
    const struct {
        AppSection section;
        const char* picker;
        int tab;
        unsigned long key;
        const char* shown;
    } tabPresses[] = {
        {AppSection::dashboard, "dashboardTabPicker", 1, XK_Return, "dashboardMatchHistoryTab"},
        {AppSection::dashboard, "dashboardTabPicker", 0, XK_space, "dashboardOverviewTab"},
        {AppSection::myBuilds, "buildsTabPicker", 1, XK_space, "buildsTftLibrary"},
        {AppSection::myBuilds, "buildsTabPicker", 0, XK_Return, "buildsLeagueTab"},
    };
    for (const auto& press : tabPresses) {
        SCOPED_TRACE(press.shown);
        scene.model()->select(press.section);
        fixture.settle();
        const auto tabs = shelltest::tabsOf(fixture.findByObjectName(QString::fromLatin1(press.picker)));
        ASSERT_GT(tabs.size(), press.tab);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, tabs[press.tab]));
        fixture.pressChord({press.key});
        EXPECT_TRUE(fixture.waitUntil([&] {
            auto* shown = fixture.findByObjectName(QString::fromLatin1(press.shown));
            return shown && shown->isVisible();
        }));
    }
    auto* toggle = fixture.findByObjectName(QStringLiteral("sidebarHideButton"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, toggle));
    fixture.pressChord({XK_Return});
    EXPECT_TRUE(fixture.waitUntil([&] { return !scene.model()->property("sidebarVisible").toBool(); }));
}

// The recording switch row on a page that a switch of language built anew, with the error
// line under it: the row's symbol (as drawn) and its switch stand vertically centred on
// the row's texts, clear of them and of the error line.
TEST(ShellScene, TheRecordingSwitchRowsSymbolStaysBesideItsTextsAfterALanguageSwitch)
{
    recordingtest::RecordingWorld recordingWorld;
    recordingWorld.gameRunning = false;
    const auto recording = recordingWorld.makeCoordinator();
    recording->startRecording();
    recordingWorld.settle(*recording);
    ASSERT_EQ(recording->lastErrorMessageText(), QStringLiteral("settings.recording.error.no_game_window"));

    const struct {
        const char* from;
        const char* to;
        const char* error;
    } switches[] = {{"de", "en", "No game window found. Start the game and try again."},
                    {"en", "de", "Kein Spielfenster gefunden. Starte das Spiel und versuche es erneut."}};
    for (const auto& language : switches) {
        SCOPED_TRACE(language.to);
        ShellScene scene{QString::fromLatin1(language.from)};
        scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("recordingCoordinator"),
                                                                 recording.get());
        ASSERT_TRUE(scene.load());
        scene.model()->select(AppSection::recording);
        scene.fixture.settle();
        scene.fixture.setLocale(QString::fromLatin1(language.to));
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QString::fromUtf8(language.error)); }));
        scene.fixture.settle();
        scene.fixture.saveShot(
            QStringLiteral("recording-error-after-switch-to-%1.png").arg(QString::fromLatin1(language.to)));

        QQuickItem* symbol = scene.fixture.findByObjectName(QStringLiteral("toggleRowSymbol"));
        QQuickItem* texts = scene.fixture.findByObjectName(QStringLiteral("toggleRowTexts"));
        QQuickItem* toggle = scene.fixture.findByObjectName(QStringLiteral("toggleRowSwitch"));
        QQuickItem* error = scene.fixture.findByObjectName(QStringLiteral("recordingErrorLine"));
        ASSERT_TRUE(symbol && texts && toggle && error);
        const QRectF drawn = QmlSceneFixture::sceneRect(symbol);
        QRectF textBlock;
        for (QQuickItem* line : texts->childItems()) {
            if (!line->isVisible())
                continue;
            const QRectF painted = QmlSceneFixture::paintedRect(line);
            textBlock |= painted;
            EXPECT_FALSE(drawn.intersects(painted)) << line->property("text").toString().toStdString();
        }
        EXPECT_FALSE(drawn.intersects(QmlSceneFixture::paintedRect(error))) << language.error;
        EXPECT_NEAR(drawn.center().y(), textBlock.center().y(), 1);
        EXPECT_NEAR(QmlSceneFixture::sceneRect(toggle).center().y(), textBlock.center().y(), 1);
    }
}

// The recording page at the window's least size, its lines coming and going as a user
// meets them (a hot key another program holds, "apply", a failed save, a recording whose
// window gives no frames, its stop and saved movie): start and stop stay where they were
// in the page's content (a failure line that comes into view scrolls the page, and no
// line pushes them) and within the visible part of the page, in both languages; both are
// clicked there, and Tab walks the page's buttons in the order they stand.
TEST(ShellScene, TheRecordingPagesStartAndStopKeepTheirPlaceWhateverLinesShow)
{
    const RecordingSettings defaults;
    const StoredKeyCombination startKey{defaults.startKeyCode, defaults.startModifiers};
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        recordingtest::RecordingWorld world;
        const auto recording = world.makeCoordinator();
        ShellScene scene{QString::fromLatin1(language)};
        QmlSceneFixture& fixture = scene.fixture;
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
        ASSERT_TRUE(scene.load());
        scene.model()->select(AppSection::recording);
        QQuickItem* page = nullptr;
        ASSERT_TRUE(fixture.waitUntil(
            [&] { return (page = fixture.findByObjectName(QStringLiteral("recordingSettingsPage"))) != nullptr; }));
        fixture.settle();
        QObject* viewModel = page->property("viewModel").value<QObject*>();
        ASSERT_NE(viewModel, nullptr);
        QQuickItem* start = fixture.findByObjectName(QStringLiteral("startRecordingButton"));
        QQuickItem* stop = fixture.findByObjectName(QStringLiteral("stopRecordingButton"));
        QQuickItem* content = fixture.findByObjectName(QStringLiteral("featurePageContent"));
        ASSERT_TRUE(start && stop && content);
        // Where the page's layout puts a button in its content (the gold one sits a pixel
        // higher while enabled, by a transform of its own).
        auto* laidOut = content->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(laidOut, nullptr);
        const auto place = [laidOut](const QQuickItem* button) {
            return QRectF(button->parentItem()->mapToItem(laidOut, button->position()), button->size());
        };
        const auto placeText = [&](const QQuickItem* button) {
            const QRectF at = place(button);
            return QStringLiteral("%1, %2 (%3 x %4)").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).toStdString();
        };
        const std::string startPlace = placeText(start);
        const std::string stopPlace = placeText(stop);
        const QRectF visible = QmlSceneFixture::sceneRect(content) & QRectF(0, 0, 1024, 622);

        const auto shown = [&](const char* line) { return fixture.findByObjectName(QString::fromLatin1(line)) != nullptr; };
        const auto apply = [&] { QMetaObject::invokeMethod(viewModel, "apply"); };
        const struct {
            const char* name;
            std::function<void()> act;
            const char* line;
            bool lineShown;
        } steps[] = {
            {"a start key another program holds",
             [&] {
                 world.hotkeys->heldElsewhere = {startKey};
                 recording->registerHotkeys();
             },
             "recordingHotkeyWarning", true},
            {"apply confirmed", apply, "recordingHotkeyNotice", true},
            {"a failed save",
             [&] {
                 world.storeView->failSaving = true;
                 apply();
             },
             "settingsLineBand", true},
            {"a key captured again",
             [&] {
                 QMetaObject::invokeMethod(viewModel, "recordStartHotkey", Q_ARG(int, startKey.keyCode),
                                           Q_ARG(double, double(startKey.modifiers)));
             },
             "recordingHotkeyNotice", false},
            {"start clicked: the settings are still not stored",
             [&] {
                 fixture.click(start);
                 ASSERT_TRUE(fixture.waitUntil([&] {
                     world.settle(*recording);
                     return recording->isRecording();
                 }));
                 int ticks = 0;
                 ASSERT_TRUE(world.recordUntil(*recording, [&] { return ++ticks > 3; })) << "a few frames";
             },
             "settingsLineBand", true},
            {"the window gives no frames",
             [&] {
                 world.capturesFail->store(true);
                 ASSERT_TRUE(world.recordUntil(*recording, [&] { return recording->capturesFailing(); }));
             },
             "recordingCapturesFailingLine", true},
            {"stop clicked: the orange line goes", [&] { fixture.click(stop); }, "recordingCapturesFailingLine", false},
            {"the movie saved",
             [&] {
                 ASSERT_TRUE(fixture.waitUntil([&] {
                     world.settle(*recording);
                     return !recording->isRecording() && !recording->lastSavedURL().isEmpty();
                 }));
             },
             "lastSavedRow", true},
            {"a failed save beside the saved movie", apply, "settingsLineBand", true},
            {"the start key free again",
             [&] {
                 world.hotkeys->heldElsewhere.clear();
                 recording->registerHotkeys();
             },
             "recordingHotkeyWarning", false},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            ASSERT_TRUE(fixture.waitUntil([&] { return shown(step.line) == step.lineShown; })) << step.line;
            fixture.settle();
            if (std::string(language) == "de" && std::string(step.line) == "recordingCapturesFailingLine"
                && step.lineShown)
                fixture.saveShot(QStringLiteral("recording-page-no-frames-de.png"));
            EXPECT_EQ(placeText(start), startPlace);
            EXPECT_EQ(placeText(stop), stopPlace);
            EXPECT_TRUE(visible.contains(QmlSceneFixture::sceneRect(start))) << "start out of view";
            EXPECT_TRUE(visible.contains(QmlSceneFixture::sceneRect(stop))) << "stop out of view";
        }
        // The saved movie and the failed save at once (in the band: no key moved the focus); a
        // save that failed is not confirmed.
        for (const char* line : {"lastSavedRow", "settingsLineBand"})
            EXPECT_TRUE(shown(line)) << line;
        EXPECT_FALSE(shown("recordingHotkeyNotice"));
        fixture.saveShot(QStringLiteral("recording-page-lines-%1.png").arg(QString::fromLatin1(language)));

        // By the keyboard: Tab from start walks the page's buttons top to bottom (stop is
        // disabled now), each in view; Shift+Tab walks back to start.
        QQuickItem* applyButton = fixture.findByObjectName(QStringLiteral("applyRecordingHotkeysButton"));
        ASSERT_NE(applyButton, nullptr);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, start));
        const auto forward = testsupport::walkFocus(fixture, content, start, {XK_Tab});
        ASSERT_FALSE(forward.isEmpty()) << "Tab from start reached nothing of the page";
        EXPECT_EQ(forward.back(), applyButton) << "the last of the walk: " << forward.back()->objectName().toStdString();
        QRectF above = place(start);
        for (const auto& item : forward) {
            const QRectF now = place(item);
            EXPECT_TRUE(now.top() >= above.bottom() || (now.top() == above.top() && now.left() >= above.right()))
                << item->objectName().toStdString() << " is not after the one before it on screen";
            above = now;
        }
        ASSERT_TRUE(testsupport::focusForKeys(fixture, applyButton));
        const auto backward = testsupport::walkFocus(fixture, content, applyButton, {XK_Shift_L, XK_Tab});
        EXPECT_TRUE(backward.contains(start)) << backward.size() << " reached by Shift+Tab";
    }
}

// Key actions that hide, disable or build anew the control they were pressed on, each
// done by keys in German at the window's least size: the focus lands, marked, on the
// control that now stands where the user acted, never at the window's top. The sidebar's
// chevron hands over to the one that stands in for it, both ways; a language chosen by the
// arrows builds the page anew and the focus is on the new language's tab; the recording's
// start hands over to stop once the recording runs, and stop back to start once the movie
// is saved.
TEST(ShellScene, KeyActionsLeaveTheFocusMarkedWhereTheUserActed)
{
    recordingtest::RecordingWorld recordingWorld;
    const auto recording = recordingWorld.makeCoordinator();
    ShellScene scene{QStringLiteral("de")};
    QmlSceneFixture& fixture = scene.fixture;
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
    ASSERT_TRUE(scene.load());
    MainShellModel* model = scene.model();
    ASSERT_NE(model, nullptr);
    // Started: a few frames recorded; stopped: the movie saved.
    const auto recordingSettled = [&](bool running) {
        return [&, running] {
            recordingWorld.settle(*recording);
            if (running) {
                int ticks = 0;
                return recording->isRecording() && recordingWorld.recordUntil(*recording, [&] { return ++ticks > 3; });
            }
            return !recording->isRecording() && !recording->lastSavedURL().isEmpty();
        };
    };
    const struct {
        const char* name;
        AppSection page;
        const char* control;
        QList<unsigned long> chord;
        std::function<bool()> done;
        const char* landsOn;
    } cases[] = {
        {"sidebar hidden by its chevron", AppSection::dashboard, "sidebarHideButton", {XK_space},
         [&] { return !model->sidebarVisible(); }, "sidebarRestoreButton"},
        {"sidebar shown by its chevron", AppSection::dashboard, "sidebarRestoreButton", {XK_Return},
         [&] {
             // Drawn at its whole width: the chevron no longer moves under its mark.
             const QQuickItem* sidebar = fixture.findByObjectName(QStringLiteral("settingsSidebar"));
             return model->sidebarVisible() && sidebar && sidebar->width() == 220;
         },
         "sidebarHideButton"},
        {"English chosen by the right arrow", AppSection::appSettings, "tab:Deutsch", {XK_Right},
         [&] { return fixture.findByText(QStringLiteral("Language")) != nullptr; }, "tab:English"},
        {"German chosen by the left arrow", AppSection::appSettings, "tab:English", {XK_Left},
         [&] { return fixture.findByText(QStringLiteral("Sprache")) != nullptr; }, "tab:Deutsch"},
        {"recording started", AppSection::recording, "startRecordingButton", {XK_space}, recordingSettled(true),
         "stopRecordingButton"},
        {"recording stopped", AppSection::recording, "stopRecordingButton", {XK_space}, recordingSettled(false),
         "startRecordingButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->select(c.page);
        QQuickItem* control = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] {
            control = fixture.findByObjectName(QString::fromLatin1(c.control));
            return control && control->isVisible() && control->isEnabled();
        }));
        fixture.settle();
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, control));
        fixture.pressChord(c.chord);
        ASSERT_TRUE(fixture.waitUntil(c.done));
        EXPECT_TRUE(testsupport::focusStaysOnAControl(fixture));
        QQuickItem* landed = nullptr;
        EXPECT_TRUE(fixture.waitUntil([&] {
            landed = fixture.findByObjectName(QString::fromLatin1(c.landsOn));
            return landed && landed->hasActiveFocus();
        })) << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        if (landed)
            EXPECT_TRUE(testsupport::focusLandsMarked(fixture, landed));
    }
}

TEST(ShellScene, ALockedKeychainLeavesTheWindowDrawingAndAnsweringClicks)
{
    ShellScene scene;
    scene.world.storeToken("tok");
    scene.world.backend.on("GET", "/api/v1/account/me", testsupport::FakeAnswer::json(R"({"email":"ana@example.org"})"));
    // Every call of the secret store waits, as while the keyring asks to be unlocked, until
    // the test unlocks it: the model's first read comes as the scene is made, and the
    // scene's first frame alone can take longer than the gate's usual limit on a busy
    // machine, which would let the read through and sign the window in before the test looks.
    scene.world.secrets->gate.close(std::chrono::seconds(90));
    ASSERT_TRUE(scene.load());
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.world.secrets->gate.waiting() == 1; }));
    EXPECT_FALSE(scene.world.secrets->calledOn(std::this_thread::get_id()));
    EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QStringLiteral("Sign in")); })) // not known yet
        << scene.fixture.visibleTexts().join(QStringLiteral(" | ")).toStdString();

    // Meanwhile the window draws new frames and a click opens another page.
    int frames = 0;
    QObject::connect(scene.fixture.window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("sidebarRow_appSettings")));
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return scene.fixture.findByObjectName(QStringLiteral("appSettingsPage")) != nullptr; }));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return frames > 0; }));
    scene.fixture.click(scene.fixture.findByObjectName(QStringLiteral("shellAccountBar")));
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return scene.fixture.findByObjectName(QStringLiteral("accountSettingsPage")) != nullptr; }));
    EXPECT_FALSE(scene.world.secrets->calledOn(std::this_thread::get_id()));

    // Unlocked: the stored token signs the window in and the e-mail follows.
    EXPECT_EQ(scene.world.secrets->gate.lapsed(), 0) << "the keychain unlocked itself before the steps were done";
    scene.world.secrets->gate.open();
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QStringLiteral("Sign out")); }));
    scene.model()->select(AppSection::dashboard);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.shows(QStringLiteral("ana@example.org")); }));
    EXPECT_FALSE(scene.world.secrets->calledOn(std::this_thread::get_id()));
}

TEST(ShellScene, ALanguageChosenInTheMainWindowKeepsThePageTheSidebarASignInAndAnExport)
{
    ShellScene scene;
    scene.world.scriptAuthorize();
    ASSERT_TRUE(scene.loadMainWindow());
    MainShellModel* model = scene.model();
    ASSERT_NE(model, nullptr);
    auto& fixture = scene.fixture;
    const auto title = [&] { return fixture.findByObjectName(QStringLiteral("featureHeaderTitle"))->property("text"); };

    // On the account page a sign-in waits for the browser.
    model->select(AppSection::account);
    fixture.settle();
    fixture.click(fixture.findByObjectName(QStringLiteral("signInButton")));
    ASSERT_TRUE(fixture.waitUntil([&] {
        scene.world.time.settle();
        return scene.shows(QStringLiteral("Code: WXYZ-1234"));
    }));

    // German, chosen on the Settings page with the sidebar hidden: the user stays there
    // and reads it in German; the sign-in still waits.
    model->select(AppSection::appSettings);
    ASSERT_TRUE(fixture.waitUntil([&] { return title() == QStringLiteral("Settings"); }));
    model->setSidebarVisible(false);
    ASSERT_TRUE(fixture.waitUntil(
        [&] { return fixture.findByObjectName(QStringLiteral("settingsSidebar")) == nullptr; }));
    fixture.settle();
    fixture.saveShot(QStringLiteral("settings-before-language-change.png"));
    fixture.click(fixture.findByText(QStringLiteral("German")));
    ASSERT_TRUE(fixture.waitUntil([&] { return title() == QStringLiteral("Einstellungen"); }));
    fixture.settle();
    fixture.saveShot(QStringLiteral("settings-after-language-change.png"));
    EXPECT_EQ(model->selection(), QStringLiteral("appSettings"));
    EXPECT_FALSE(model->sidebarVisible());
    EXPECT_TRUE(scene.shows(QStringLiteral("Sprache")));
    EXPECT_EQ(model->accountViewModel()->authStateText(), QStringLiteral("waitingForBrowser"));
    EXPECT_TRUE(model->accountViewModel()->hasAuthTask());

    // On the account page a sign-in waits and an export has told its outcome; English,
    // chosen there, keeps the page, the sidebar, the code and the outcome line.
    model->setSidebarVisible(true);
    model->select(AppSection::account);
    // Opening the page reads the token again: signed out while the first attempt runs on.
    ASSERT_TRUE(fixture.waitUntil([&] {
        scene.world.time.settle();
        return fixture.findByObjectName(QStringLiteral("signInButton")) != nullptr;
    }));
    EXPECT_TRUE(model->accountViewModel()->hasAuthTask());
    model->accountViewModel()->startSignIn();
    ASSERT_TRUE(fixture.waitUntil([&] {
        scene.world.time.settle();
        return fixture.findByObjectName(QStringLiteral("userCodeLine")) != nullptr;
    }));
    auto* exportButton = fixture.findByObjectName(QStringLiteral("diagnosticsExportButton"));
    scene.scrollIntoView(exportButton);
    fixture.click(exportButton);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByText(QStringLiteral("Speichern")) != nullptr; }));
    fixture.click(fixture.findByText(QStringLiteral("Speichern")));
    ASSERT_TRUE(fixture.waitUntil([&] {
        scene.world.time.settle();
        return !model->diagnosticsExport()->statusMessage().isEmpty();
    }));
    const QString saved = model->diagnosticsExport()->statusMessage();
    auto* english = fixture.findByText(QStringLiteral("Englisch"));
    scene.scrollIntoView(english);
    fixture.click(english);
    ASSERT_TRUE(fixture.waitUntil([&] { return scene.shows(QStringLiteral("Export logs")); }));
    EXPECT_EQ(model->selection(), QStringLiteral("account"));
    EXPECT_TRUE(model->sidebarVisible());
    EXPECT_EQ(model->accountViewModel()->authStateText(), QStringLiteral("waitingForBrowser"));
    scene.scrollIntoView(fixture.findByObjectName(QStringLiteral("diagnosticsStatus")));
    // The line reads in the new language.
    ASSERT_TRUE(saved.startsWith(QStringLiteral("Gespeichert: "))) << saved.toStdString();
    EXPECT_TRUE(scene.shows(QStringLiteral("Saved: ") + saved.mid(QStringLiteral("Gespeichert: ").size())));
    EXPECT_FALSE(scene.shows(saved));
    scene.scrollIntoView(fixture.findByObjectName(QStringLiteral("userCodeLine")));
    EXPECT_TRUE(scene.shows(QStringLiteral("Code: WXYZ-1234")));
    EXPECT_EQ(scene.world.backend.requests().size(), 2u); // the two sign-ins' authorisations, no other
}

// A language chosen on the account page, scrolled down to it, keeps the page where it
// stood: by a click, nothing under the pointer moves as the page is built anew in the new
// language; by Space on the tab, the focus stays on that tab, in view, the page where it
// stood too.
TEST(ShellScene, ALanguageChosenOnTheAccountPageKeepsThePageWhereItStood)
{
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "by Space" : "by a click");
        ShellScene scene(QStringLiteral("de"));
        ASSERT_TRUE(scene.load());
        auto& fixture = scene.fixture;
        scene.model()->select(AppSection::account);
        fixture.settle();
        // The page scrolled down to its end, the language's tabs still in view.
        scene.scrollIntoView(fixture.findByObjectName(QStringLiteral("diagnosticsExportButton")));
        QQuickItem* english = fixture.findByText(QStringLiteral("Englisch"));
        ASSERT_NE(english, nullptr);
        scene.scrollIntoView(english);
        if (byKeys)
            ASSERT_TRUE(testsupport::focusAsByTab(fixture, english));
        fixture.settle();
        const auto place = [&] {
            QQuickItem* area = fixture.findByObjectName(QStringLiteral("featurePageContent"));
            return area ? area->property("contentY").toDouble() : -1.0;
        };
        const double before = place();
        ASSERT_GT(before, 0.0) << "the page does not scroll";

        pointerstill::Watch watch(fixture, english);
        if (byKeys)
            fixture.pressChord({XK_space});
        else
            fixture.click(english);
        ASSERT_TRUE(watch.until([&] { return scene.shows(QStringLiteral("Export logs")); }));
        EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
        EXPECT_EQ(place(), before);
        if (byKeys) {
            QQuickItem* tab = fixture.findByText(QStringLiteral("English"));
            ASSERT_NE(tab, nullptr);
            EXPECT_TRUE(fixture.waitUntil([&] { return tab->hasActiveFocus(); }))
                << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
            EXPECT_TRUE(testsupport::liesInView(tab));
        }
        fixture.saveShot(QStringLiteral("account-language-kept-place-%1.png").arg(byKeys ? "keys" : "click"));
    }
}

// The dashboard the shell builds ends its permission check with the application's
// hot-key refresh (through the application object the engine knows as `lumarokApp`),
// so keys that failed for want of a permission are registered once it is granted.
TEST(ShellScene, TheDashboardsPermissionCheckRefreshesTheApplicationsHotKeys)
{
    permissiontest::FakePermissionProbe probe;
    ManualScheduler permissionTime;
    PermissionStatusMonitor monitor(probe, permissionTime);
    ShellScene scene;
    QQmlComponent component(&scene.fixture.engine());
    component.setData("import QtQml\n"
                      "QtObject { property var permissionMonitor: null; property int hotkeyRefreshes: 0\n"
                      "  function refreshHotkeys() { hotkeyRefreshes++ }\n"
                      "  function releaseUnusedMemory() {} }",
                      QUrl());
    QObject* app = component.create();
    ASSERT_NE(app, nullptr) << component.errorString().toStdString();
    app->setParent(&scene.fixture.engine());
    app->setProperty("permissionMonitor", QVariant::fromValue(&monitor));
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("lumarokApp"), app);
    ASSERT_TRUE(scene.load());
    ASSERT_NE(scene.fixture.findByObjectName(QStringLiteral("dashboardOverviewTab")), nullptr);

    QQuickItem* disclosure = scene.fixture.findByObjectName(QStringLiteral("dashboardStatusDisclosure"));
    scene.scrollIntoView(disclosure);
    scene.fixture.click(disclosure);
    QQuickItem* check = nullptr;
    ASSERT_TRUE(scene.fixture.waitUntil(
        [&] { return (check = scene.fixture.findByObjectName(QStringLiteral("dashboardRefreshPermissions"))) != nullptr; }));
    scene.scrollIntoView(check);
    probe.accessibility = true;
    scene.fixture.click(check);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return app->property("hotkeyRefreshes").toInt() == 1; }));
    // The check read the monitor the application holds.
    EXPECT_TRUE(monitor.hasAccessibilityAccess());
}

// A press made twice on the shell's pages (German, at the window's least size, real X
// keys), as a user presses who thinks the first did not take: Return on "Protokolle
// exportieren", on the recording's "Starten" and on "Halten zum Bedienen", in the save
// sheet's name field and on a folder of its list. The first opens the save sheet, starts
// a recording, starts the hold key's capture, saves the archive (the sheet closes from
// the check's answer), opens the folder; the second, once that stands and within the
// double-click interval, changes nothing: no archive is written and the sheet stays open,
// the recording runs on, Return does not become the overlay's hold key (neither stored
// nor live), the sheet does not open again over the "Gespeichert" line, and the folder
// inside the opened one stays closed.
class PressTwiceInTheShell : public testing::TestWithParam<int> {};

TEST_P(PressTwiceInTheShell, TheSecondPressWithinTheDoubleClickIntervalChangesNothing)
{
    testsupport::FakeOverlayParts overlayParts;
    ManualScheduler overlayTime;
    OverlayCoordinator overlay(overlayParts.collaborators(overlayTime, std::make_shared<testsupport::MemoryPreferences>()),
                               nullptr);
    recordingtest::RecordingWorld recordingWorld;
    const auto recording = recordingWorld.makeCoordinator();
    int starts = 0;
    QObject::connect(recording.get(), &RecordingCoordinator::isRecordingChanged, [&] { starts += recording->isRecording(); });
    // After the coordinators, so the scene goes first.
    ExportScene scene(QStringLiteral("de"));
    auto& fixture = scene.fixture;
    auto* context = fixture.engine().rootContext();
    context->setContextProperty(QStringLiteral("overlayCoordinator"), &overlay);
    context->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
    ASSERT_TRUE(scene.load());
    const auto work = [&] {
        scene.world.time.settle();
        recordingWorld.settle(*recording);
        fixture.settle();
    };
    const auto page = [&](AppSection section, const char* name, const char* control) -> QQuickItem* {
        scene.model()->select(section);
        if (!fixture.waitUntil([&] { return fixture.findByObjectName(QString::fromLatin1(name)) != nullptr; }))
            return nullptr;
        work();
        return fixture.findByObjectName(QString::fromLatin1(control));
    };
    // The save sheet opened by a click on "Protokolle exportieren", its folder listed.
    const auto openSaveSheet = [&] {
        scene.button = page(AppSection::account, "accountSettingsPage", "diagnosticsExportButton");
        if (!scene.button)
            return false;
        scene.scrollIntoView(scene.button);
        scene.openSheet();
        return scene.sheetShown();
    };
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scene.folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto state = [&] {
        QQuickItem* capture = fixture.findByObjectName(QStringLiteral("visibilityHotkeyButton"));
        const auto& configuration = overlay.configuration();
        const auto* sheet = scene.model()->diagnosticsExport()->saveSheet();
        return "export folder: " + testing::PrintToString(files()) + "\nsave sheet: "
               + (scene.sheetShown() ? "open on " + sheet->folder().toStdString() : std::string("closed"))
               + "\nrecording: " + (recording->isRecording() ? "on" : "off")
               + ", started " + std::to_string(starts) + " times\nhold key: "
               + std::to_string(configuration.visibilityHotkeyKeyCode) + "+"
               + std::to_string(configuration.visibilityHotkeyModifiers)
               + (capture && capture->property("isCapturing").toBool() ? ", capturing" : "");
    };
    const presstwice::Row rows[] = {
        {"Protokolle exportieren", presstwice::Press::returnTwice,
         [&] { return page(AppSection::account, "accountSettingsPage", "diagnosticsExportButton"); },
         [&] {
             return scene.sheetShown() && scene.focused("saveSheetName")
                    && !scene.model()->diagnosticsExport()->saveSheet()->isListing();
         }},
        {"Starten of the recording", presstwice::Press::returnTwice,
         [&] { return page(AppSection::recording, "recordingSettingsPage", "startRecordingButton"); },
         [&] { return recording->isRecording() && scene.focused("stopRecordingButton"); }},
        {"Halten zum Bedienen", presstwice::Press::returnTwice,
         [&] { return page(AppSection::overlay, "overlaySettingsPage", "visibilityHotkeyButton"); },
         [&] {
             QQuickItem* capture = fixture.findByObjectName(QStringLiteral("visibilityHotkeyButton"));
             return capture && capture->property("isCapturing").toBool();
         }},
        {"the save sheet's name field", presstwice::Press::returnTwice,
         [&]() -> QQuickItem* {
             return openSaveSheet() ? fixture.findByObjectName(QStringLiteral("saveSheetName")) : nullptr;
         },
         [&] {
             const auto names = files();
             return !scene.sheetShown() && !scene.model()->diagnosticsExport()->isExporting()
                    && std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".zip"); });
         }},
        {"a folder in the save sheet's list", presstwice::Press::returnTwice,
         [&]() -> QQuickItem* {
             std::filesystem::create_directories(scene.folder() / "Ordner" / "Innen");
             QQuickItem* list = openSaveSheet() ? fixture.findByObjectName(QStringLiteral("saveSheetEntries")) : nullptr;
             if (!list || !testsupport::focusAsByTab(fixture, list))
                 return nullptr;
             const QVariantList entries = scene.model()->diagnosticsExport()->saveSheet()->entries();
             for (int index = 0; index < entries.size(); ++index)
                 if (entries[index].toMap().value(QStringLiteral("name")) == QLatin1String("Ordner"))
                     list->setProperty("currentIndex", index);
             return list;
         },
         [&] {
             const auto* sheet = scene.model()->diagnosticsExport()->saveSheet();
             return sheet->folder().endsWith(QStringLiteral("/Ordner")) && !sheet->isListing();
         }},
    };
    ASSERT_LT(GetParam(), int(std::size(rows)));
    auto row = rows[GetParam()];
    row.state = state;
    presstwice::pressTwice(fixture, row, work);
    if (recording->isRecording())
        recording->stopRecording();
    work();
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachAction, PressTwiceInTheShell, testing::Range(0, 5));

// The settings file (preferences.ini) on a disk that misbehaves: every change is written
// at once and checked, a failed one leaves the file byte for byte and the page says so;
// a damaged file is kept aside before anything is written.

#include <cerrno>
#include <unistd.h>

#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Files.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/RecordingSettings.h"
#include "app/core/UserDefaults.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/shell/ChampSelectSettings.h"
#include "app/shell/OverlaySettingsViewModel.h"
#include "app/shell/RecordingSettingsViewModel.h"
#include "app/shell/SettingsFileNotice.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "app/core/async/ManualScheduler.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/support/CannotRun.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;

namespace {

QString qPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::string bytesOf(const std::filesystem::path& path)
{
    return vedaziv::files::readFile(path).value_or("<missing>");
}

QString german(const char* key)
{
    return AppStringCatalog::localized(QString::fromLatin1(key), QStringLiteral("de"));
}

} // namespace

// What the file holds is what QSettings reads back, byte for byte: bytes that INI text
// escapes (quotes, backslashes, separators, line breaks, NUL, bytes above 0x7f, a hex
// digit right after an escaped byte) and keys outside letters and digits. A file that
// QSettings wrote loads.
TEST(UserDefaults, WritesTheIniThatQSettingsReadsBack)
{
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(static_cast<char>(b));
    const std::map<QString, QByteArray> entries{
        {"lumarok.app.preferences", R"({"language":"german","autoStartEnabled":true})"},
        {"lumarok.json", R"([{"name":"a;b,c=d \"q\" \\ x"}])"},
        {"lumarok.bytes", everyByte},
        {"lumarok.hex-after-escape", QByteArray("\x01" "abc\n0F\xff" "e", 9)},
        {"lumarok.spaces", "  leading and trailing  "},
        {"lumarok.utf8", "Grüße – 日本"},
        {"lumarok.empty", ""},
        {"Lumarok Main/Window ä", "{}"},
        {"LumarokMainWindow", R"({"x":1,"y":2,"width":1024,"height":622})"},
    };
    testsupport::TemporaryFolder folder;
    const auto path = folder.path() / "preferences.ini";
    {
        UserDefaults defaults(qPath(path));
        defaults.changeTogether([&] {
            for (const auto& [key, value] : entries)
                defaults.setData(key, value);
        });
    }
    const QSettings read(qPath(path), QSettings::IniFormat);
    EXPECT_EQ(read.status(), QSettings::NoError);
    EXPECT_EQ(read.allKeys().size(), static_cast<qsizetype>(entries.size()));
    for (const auto& [key, value] : entries) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(read.value(key).toByteArray(), value);
    }

    // Written by QSettings, as the application stored its settings before.
    const auto old = folder.path() / "old.ini";
    {
        QSettings written(qPath(old), QSettings::IniFormat);
        for (const auto& [key, value] : entries)
            written.setValue(key, value);
    }
    const UserDefaults loaded(qPath(old));
    EXPECT_FALSE(loaded.damage());
    for (const auto& [key, value] : entries)
        EXPECT_EQ(loaded.data(key), value) << key.toStdString();
}

// A write that fails at its write, sync or close (as a full disk or a quota makes it)
// throws, leaves the file byte for byte, and the entries in memory keep their old values;
// changes made together go back together.
TEST(UserDefaults, AFailedWriteKeepsTheFileAndTheOldValues)
{
    const auto failWith = [](int error) {
        return [error](auto&&...) -> long {
            errno = error;
            return -1;
        };
    };
    const struct {
        const char* name;
        vedaziv::files::FileWriteCalls calls;
        std::errc expected;
    } cases[] = {
        {"write", {failWith(ENOSPC), {}, {}}, std::errc::no_space_on_device},
        {"sync", {{}, failWith(EIO), {}}, std::errc::io_error},
        {"close", {{}, {}, [](int handle) { ::close(handle); errno = EDQUOT; return -1; }},
         static_cast<std::errc>(EDQUOT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TemporaryFolder folder;
        const auto path = folder.path() / "preferences.ini";
        UserDefaults(qPath(path)).setData("lumarok.a", "old");
        const std::string before = bytesOf(path);

        UserDefaults defaults(qPath(path), c.calls);
        try {
            defaults.setData("lumarok.a", "new");
            ADD_FAILURE() << "no error";
        } catch (const UserDefaultsWriteError& error) {
            EXPECT_EQ(error.code(), std::make_error_code(c.expected));
        }
        EXPECT_EQ(defaults.data("lumarok.a"), "old");
        EXPECT_THROW(defaults.remove("lumarok.a"), UserDefaultsWriteError);
        EXPECT_EQ(defaults.data("lumarok.a"), "old");
        EXPECT_THROW(defaults.changeTogether([&] {
            defaults.setData("lumarok.a", "changed");
            defaults.setData("lumarok.b", "added");
        }),
                     UserDefaultsWriteError);
        EXPECT_EQ(defaults.data("lumarok.a"), "old");
        EXPECT_FALSE(defaults.contains("lumarok.b"));
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

// A file of NUL bytes (what a crash in a write can leave) or one that cannot be read is
// kept aside under a name of its own before the first write, the start says so once,
// and it is never overwritten. A file that cannot be moved aside stays, and every write
// fails until the move succeeds.
TEST(UserDefaults, ADamagedFileIsKeptAsideAndAnnouncedOnce)
{
    testsupport::TemporaryFolder folder;
    const auto path = folder.path() / "preferences.ini";
    {
        UserDefaults defaults(qPath(path));
        defaults.setData("lumarok.app.preferences", R"({"language":"german"})");
        defaults.setData("lumarok.tft.sets.library", R"([{"id":"S1","name":"Reroll","comps":[]}])");
    }
    const std::string nuls(std::filesystem::file_size(path), '\0');
    ASSERT_FALSE(vedaziv::files::replaceFile(path, nuls));

    {
        UserDefaults defaults(qPath(path));
        const auto damage = defaults.damage();
        ASSERT_TRUE(damage);
        EXPECT_FALSE(defaults.data("lumarok.app.preferences"));
        const QString keptAs = damage->keptAs;
        EXPECT_TRUE(QFileInfo(keptAs).fileName().startsWith("preferences.damaged-")) << keptAs.toStdString();
        EXPECT_TRUE(keptAs.endsWith(".ini"));
        EXPECT_EQ(bytesOf(keptAs.toStdString()), nuls);

        SettingsFileNotice notice(damage);
        EXPECT_TRUE(notice.shown());
        EXPECT_EQ(notice.messageKey(), "settings.file.damaged");
        EXPECT_EQ(notice.keptAsName(), QFileInfo(keptAs).fileName());
        notice.dismiss();
        EXPECT_FALSE(notice.shown());

        defaults.setData("lumarok.app.preferences", R"({"language":"english"})");
        EXPECT_EQ(bytesOf(keptAs.toStdString()), nuls);
    }
    // The next start finds a sound file: no word, no further copy.
    const UserDefaults again(qPath(path));
    EXPECT_FALSE(again.damage());
    EXPECT_EQ(again.data("lumarok.app.preferences"), R"({"language":"english"})");
    EXPECT_FALSE(SettingsFileNotice(again.damage()).shown());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);

    // Neither empty files nor files of the app's keys are damaged.
    const auto empty = folder.write("empty.ini", "");
    EXPECT_FALSE(UserDefaults(qPath(empty)).damage());

    // Unreadable, in a folder where nothing can be moved: it stays and is not replaced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file and writes every folder";
    testsupport::TemporaryFolder locked;
    const auto unreadable = locked.write("preferences.ini", "[General]\nlumarok.a=1\n");
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        UserDefaults defaults(qPath(unreadable));
        ASSERT_TRUE(defaults.damage());
        EXPECT_TRUE(defaults.damage()->keptAs.isEmpty());
        EXPECT_EQ(SettingsFileNotice(defaults.damage()).messageKey(), "settings.file.damaged_not_kept");
        EXPECT_THROW(defaults.setData("lumarok.a", "2"), UserDefaultsWriteError);
        std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_all);
        defaults.setData("lumarok.a", "2");
        EXPECT_TRUE(QFileInfo(defaults.damage()->keptAs).fileName().startsWith("preferences.damaged-"));
    }
    std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_all);
}

namespace {

// One store's page over the settings file: makes its page, changes one value through it
// and gives the error line the page shows then.
struct StorePage {
    const char* name;
    const char* errorKey;
    std::function<QString(UserDefaults&)> changeAndRead;
};

QString preferencesPage(UserDefaults& defaults)
{
    ChampSelectSettings settings(std::make_shared<AppPreferencesStore>(defaults));
    EXPECT_TRUE(settings.autoApplyEnabled());
    settings.setAutoApplyEnabled(false);
    // The switch shows the stored position again.
    EXPECT_TRUE(settings.autoApplyEnabled());
    return settings.saveFailed() ? german("settings.champ_select.error.save_failed") : QString();
}

QString languagePage(UserDefaults& defaults)
{
    AppLocaleManager manager(std::make_shared<AppPreferencesStore>(defaults), [] { return QStringLiteral("de_DE"); });
    manager.chooseLanguage(QStringLiteral("english"));
    return manager.languageSaveFailed() ? german("settings.app.language.error.save_failed") : QString();
}

QString recordingPage(UserDefaults& defaults)
{
    recordingtest::RecordingWorld world;
    GameRecordingService::Platform platform;
    platform.applications = std::make_shared<recordingtest::GameOnly>(false);
    platform.windows = std::make_shared<recordingtest::GameWindowOnly>();
    platform.capturer = std::make_shared<recordingtest::PlainCapturer>();
    platform.scheduler = &world.scheduler;
    platform.runner = &world.runner;
    platform.folder = world.folder.path() / "Lumarok";
    RecordingCoordinator coordinator(std::make_unique<RecordingSettingsStore>(defaults),
                                     std::make_unique<GameRecordingService>(std::move(platform)), world.hotkeys);
    RecordingSettingsViewModel page;
    page.setLocale(QStringLiteral("de"));
    page.setCoordinator(&coordinator);
    coordinator.updateSettingsFrom({{QStringLiteral("isEnabled"), false}});
    const QString text = page.errorText();
    page.setCoordinator(nullptr);
    return text;
}

QString tftLibraryPage(UserDefaults& defaults)
{
    auto secrets = std::make_shared<testsupport::FakeSecretStore>();
    auto sessionStore = std::make_shared<LumarokSessionKeychainStore>(secrets);
    BackgroundRunner runner{1};
    TftSetBuilderCoordinator builder({TftSyncAccess{std::make_shared<TftCompStore>(defaults),
                                                    std::make_shared<LumarokBuildSyncRepository>(sessionStore),
                                                    nullptr,
                                                    std::make_shared<accounttest::MemoryPreferences>(AppLanguage::german),
                                                    sessionStore, &runner},
                                      std::string("https://backend.test/app")});
    builder.setNewSetName(QStringLiteral("Reroll"));
    const bool created = builder.createSet().has_value();
    const bool failed = builder.syncState().kind() == LumarokAsyncUIState::Kind::Failed;
    EXPECT_EQ(created, !failed);
    EXPECT_EQ(builder.sets().empty(), !created);
    return failed ? LumarokAsyncUIState::failedText(builder.syncState().message(), AppStringCatalog::shared(),
                                                    QStringLiteral("de"))
                  : QString();
}

QString overlayPage(UserDefaults& defaults)
{
    ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    auto preferences = std::make_shared<AppPreferencesStore>(defaults);
    auto collaborators = parts.collaborators(scheduler, preferences);
    collaborators.layoutStore = std::make_shared<OverlayLayoutStore>(defaults);
    OverlayCoordinator coordinator(std::move(collaborators), nullptr);
    permissiontest::FakePermissionProbe probe;
    OverlaySettingsViewModel page(OverlaySettingsViewModel::Collaborators{preferences, &probe, nullptr});
    page.setLocale(QStringLiteral("de"));
    page.setCoordinator(&coordinator);
    const auto& card = coordinator.configuration().widgets.front();
    coordinator.moveWidget(card.id, card.x + 40, card.y + 30);
    const QString text = page.errorText();
    page.setCoordinator(nullptr);
    return text;
}

} // namespace

// Every store on the settings file, on a disk that is full, has one page free, or is
// read-only: the change through its page reports its failure there, in the page's
// language, and the file stays byte for byte as it was. With room, the same change is
// stored and the page shows no error.
TEST(SettingsFile, AFailedWriteOfEveryStoreShowsOnItsPageAndKeepsTheFile)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    // Before any thread starts: the pages below start runners.
    testsupport::MisbehavingDisk disk(256 * 1024);
    const auto path = disk.folder() / "preferences.ini";

    const StorePage pages[] = {
        {"preferences", "settings.champ_select.error.save_failed", preferencesPage},
        {"language", "settings.app.language.error.save_failed", languagePage},
        {"recording settings", "settings.recording.error.save_failed", recordingPage},
        {"TFT library", "tft.library.error.save_failed", tftLibraryPage},
        {"overlay layouts", "overlay.error.layout_save_failed", overlayPage},
    };
    enum class Condition { full, onePageFree, readOnly, room };
    const std::pair<Condition, const char*> conditions[] = {
        {Condition::full, "full"},
        {Condition::onePageFree, "one page free"},
        {Condition::readOnly, "read-only"},
        {Condition::room, "with room"},
    };
    for (const auto& page : pages) {
        for (const auto& [condition, conditionName] : conditions) {
            SCOPED_TRACE(std::string(page.name) + ", " + conditionName);
            // A user's file: the preferences and some kilobytes of TFT sets, more than a page.
            std::filesystem::remove(path);
            {
                UserDefaults seed(qPath(path));
                seed.setData("lumarok.app.preferences", AppPreferences{}.toJson());
                seed.setData("lumarok.tft.sets.library", "[" + QByteArray(9000, ' ') + "]");
            }
            const std::string before = bytesOf(path);
            switch (condition) {
            case Condition::full:
                disk.fill(0);
                break;
            case Condition::onePageFree:
                disk.fill(4096);
                break;
            case Condition::readOnly:
                disk.setReadOnly(true);
                break;
            case Condition::room:
                break;
            }
            {
                UserDefaults defaults(qPath(path));
                const QString shown = page.changeAndRead(defaults);
                if (condition == Condition::room) {
                    EXPECT_EQ(shown, QString());
                    EXPECT_NE(bytesOf(path), before);
                } else {
                    EXPECT_EQ(shown, german(page.errorKey));
                    EXPECT_FALSE(shown.isEmpty());
                    EXPECT_EQ(bytesOf(path), before);
                }
            }
            disk.setReadOnly(false);
            disk.empty();
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.folder()), {}), 1);
        }
    }
}

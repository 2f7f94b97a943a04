// Every store on the settings file (preferences.ini) on a disk that misbehaves: a change
// that cannot be written leaves the file byte for byte, and the page that made it says so.

#include <gtest/gtest.h>

#include "VedaZiv/Support/Files.h"
#include "app/builds/LeagueBuildStore.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/RecordingSettings.h"
#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/shell/ChampSelectSettings.h"
#include "app/shell/OverlaySettingsViewModel.h"
#include "app/shell/RecordingSettingsViewModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/CannotRun.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/MisbehavingDisk.h"

using namespace lumarok;

namespace {

QString qPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

QString german(const char* key)
{
    return AppStringCatalog::localized(QString::fromLatin1(key), QStringLiteral("de"));
}

// A TFT library of 200 sets: some kilobytes that stay when a set is added.
QByteArray manySets()
{
    QByteArray list("[");
    for (int i = 0; i < 200; ++i)
        list += (i ? "," : "") + QStringLiteral(R"({"comps":[],"id":"SET-%1","name":"Set %1","sharePublic":false})")
                                     .arg(i)
                                     .toUtf8();
    return list + "]";
}

} // namespace

namespace {

// One store's page: makes its page over the settings file (or, for the build library,
// over the build file in the same folder), changes one value through it and gives the
// error line the page shows then.
struct StorePage {
    const char* name;
    const char* errorKey;
    const char* fileName; // the file the change writes
    std::function<QString(UserDefaults&, const std::filesystem::path& folder)> changeAndRead;
};

constexpr const char* settingsFileName = "preferences.ini";

QString preferencesPage(UserDefaults& defaults, const std::filesystem::path&)
{
    ChampSelectSettings settings(std::make_shared<AppPreferencesStore>(defaults));
    EXPECT_TRUE(settings.autoApplyEnabled());
    settings.setAutoApplyEnabled(false);
    // The switch shows the stored position: back on when the change was not stored.
    EXPECT_EQ(settings.autoApplyEnabled(), settings.saveFailed());
    return settings.saveFailed() ? german("settings.champ_select.error.save_failed") : QString();
}

QString languagePage(UserDefaults& defaults, const std::filesystem::path&)
{
    AppLocaleManager manager(std::make_shared<AppPreferencesStore>(defaults), [] { return QStringLiteral("de_DE"); });
    manager.chooseLanguage(QStringLiteral("english"));
    return manager.languageSaveFailed() ? german("settings.app.language.error.save_failed") : QString();
}

QString recordingPage(UserDefaults& defaults, const std::filesystem::path&)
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

QString tftLibraryPage(UserDefaults& defaults, const std::filesystem::path&)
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
    // The page lists the new set only when it was stored.
    EXPECT_EQ(builder.sets().size(), created ? 201u : 200u);
    return failed ? LumarokAsyncUIState::failedText(builder.syncState().message(), AppStringCatalog::shared(),
                                                    QStringLiteral("de"))
                  : QString();
}

QString overlayPage(UserDefaults& defaults, const std::filesystem::path&)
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
    coordinator.moveWidget(card.id, card.originX + 40, card.originY + 30);
    const QString text = page.errorText();
    page.setCoordinator(nullptr);
    return text;
}

// The build library's page (My Builds) removing a build: its status line.
QString buildLibraryPage(UserDefaults&, const std::filesystem::path& folder)
{
    auto secrets = std::make_shared<testsupport::FakeSecretStore>();
    testsupport::FakeRiotGameSDK sdk;
    BackgroundRunner runner{1};
    MyBuildsViewModel::Collaborators c;
    c.buildStore = std::make_shared<LeagueBuildStore>(qPath(folder));
    c.writeQueue = std::make_shared<LeagueClientWriteQueue>(runner);
    c.sessionStore = std::make_shared<LumarokSessionKeychainStore>(secrets);
    c.preferencesStore = std::make_shared<accounttest::MemoryPreferences>(AppLanguage::german);
    c.sdk = &sdk;
    auto itemSetFiles = vedaziv::LCUItemSetFiles::of({});
    itemSetFiles.fixedFiles = {folder / "ItemSets.json"};
    c.itemSetFiles = itemSetFiles;
    c.runner = &runner;
    MyBuildsViewModel page(std::move(c));
    EXPECT_EQ(page.syncState().kind(), LumarokAsyncUIState::Kind::Idle);
    page.remove(QStringLiteral("big"));
    runner.waitForDone();
    const auto state = page.syncState();
    return state.kind() == LumarokAsyncUIState::Kind::Failed
               ? LumarokAsyncUIState::failedText(state.message(), AppStringCatalog::shared(), QStringLiteral("de"))
               : QString();
}

} // namespace

// Every store on the settings file, and the build library beside it, on a disk that is
// full, has one page free, or is read-only: the change through its page reports its failure there, in the page's
// language, and the file stays byte for byte as it was. With room, the same change is
// stored and the page shows no error.
TEST(SettingsFile, AFailedWriteOfEveryStoreShowsOnItsPageAndKeepsTheFile)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    // Before any thread starts: the pages below start runners.
    testsupport::MisbehavingDisk disk(256 * 1024);
    const auto path = disk.folder() / settingsFileName;
    const auto buildFile = disk.folder() / LeagueBuildStore::fileName;

    const StorePage pages[] = {
        {"preferences", "settings.champ_select.error.save_failed", settingsFileName, preferencesPage},
        {"language", "settings.app.language.error.save_failed", settingsFileName, languagePage},
        {"recording settings", "settings.recording.error.save_failed", settingsFileName, recordingPage},
        {"TFT library", "tft.library.error.save_failed", settingsFileName, tftLibraryPage},
        {"overlay layouts", "overlay.error.layout_save_failed", settingsFileName, overlayPage},
        {"build library", MyBuildsViewModel::writeFailedKey, LeagueBuildStore::fileName, buildLibraryPage},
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
            // A user's files: the preferences and some kilobytes of TFT sets, and a build
            // library of two large builds, each file more than a page.
            std::filesystem::remove(path);
            std::filesystem::remove(buildFile);
            {
                UserDefaults seed(qPath(path));
                seed.setData("lumarok.app.preferences", AppPreferences{}.toJson());
                seed.setData("lumarok.tft.sets.library", manySets());
                // Two builds, so that the library left after removing one is still more than a page.
                auto big = buildtests::build("big", 266, 100, true);
                auto kept = buildtests::build("kept", 266, 200);
                big.name = std::string(9000, 'b');
                kept.name = std::string(9000, 'k');
                ASSERT_EQ(LeagueBuildStore(qPath(disk.folder())).upsertAll({big, kept}), LeagueBuildWriteResult::written);
            }
            const std::string before = testsupport::bytesOnDisk(path);
            const std::string buildsBefore = testsupport::bytesOnDisk(buildFile);
            const auto changed = disk.folder() / page.fileName;
            const std::string changedBefore = testsupport::bytesOnDisk(changed);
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
                const QString shown = page.changeAndRead(defaults, disk.folder());
                if (condition == Condition::room) {
                    EXPECT_EQ(shown, QString());
                    EXPECT_NE(testsupport::bytesOnDisk(changed), changedBefore);
                } else {
                    EXPECT_EQ(shown, german(page.errorKey));
                    EXPECT_FALSE(shown.isEmpty());
                    EXPECT_EQ(testsupport::bytesOnDisk(path), before);
                    EXPECT_EQ(testsupport::bytesOnDisk(buildFile), buildsBefore);
                }
            }
            disk.setReadOnly(false);
            disk.empty();
            // Nothing beside the two files: no temporary file left, no copy.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.folder()), {}), 2);
        }
    }
}

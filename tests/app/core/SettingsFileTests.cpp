// Every store on the settings file (preferences.ini) on a disk that misbehaves: a change
// that cannot be written leaves the file byte for byte, and the page that made it says so.

#include <gtest/gtest.h>

#include "VedaZiv/Support/Files.h"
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
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/CannotRun.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/MisbehavingDisk.h"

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
    coordinator.moveWidget(card.id, card.originX + 40, card.originY + 30);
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

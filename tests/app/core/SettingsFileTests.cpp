// Every store on the settings file (preferences.ini) on a disk that misbehaves: a change
// that cannot be written leaves the file byte for byte, and the page that made it says so.

#include <gtest/gtest.h>

#include <map>

#include <QTemporaryDir>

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
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/shell/AccountSettingsViewModel.h"
#include "app/shell/SettingsFileNotice.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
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

QString failedLine(const LumarokAsyncUIState& state)
{
    return state.kind() == LumarokAsyncUIState::Kind::Failed
               ? LumarokAsyncUIState::failedText(state.message(), AppStringCatalog::shared(), QStringLiteral("de"))
               : QString();
}

// The recording page over the real coordinator, whose settings are in the settings file.
struct RecordingPage {
    recordingtest::RecordingWorld world;
    RecordingCoordinator coordinator;
    RecordingSettingsViewModel page;

    static GameRecordingService::Platform platformOf(recordingtest::RecordingWorld& world)
    {
        GameRecordingService::Platform platform;
        platform.applications = std::make_shared<recordingtest::GameOnly>(false);
        platform.windows = std::make_shared<recordingtest::GameWindowOnly>();
        platform.capturer = std::make_shared<recordingtest::PlainCapturer>();
        platform.scheduler = &world.scheduler;
        platform.runner = &world.runner;
        platform.folder = world.folder.path() / "Lumarok";
        return platform;
    }
    explicit RecordingPage(UserDefaults& defaults)
        : coordinator(std::make_unique<RecordingSettingsStore>(defaults),
                      std::make_unique<GameRecordingService>(platformOf(world)), world.hotkeys)
    {
        page.setLocale(QStringLiteral("de"));
        page.setCoordinator(&coordinator);
    }
};

// What both TFT coordinators reach the library in the settings file through (no backend
// service, sync off).
TftSyncAccess tftAccess(UserDefaults& defaults, BackgroundRunner& runner)
{
    auto sessionStore = std::make_shared<LumarokSessionKeychainStore>(std::make_shared<testsupport::FakeSecretStore>());
    return TftSyncAccess{std::make_shared<TftCompStore>(defaults),
                         std::make_shared<LumarokBuildSyncRepository>(sessionStore), nullptr,
                         std::make_shared<accounttest::MemoryPreferences>(AppLanguage::german), sessionStore, &runner};
}

// The TFT library's set builder.
struct TftSetsPage {
    BackgroundRunner runner{1};
    TftSetBuilderCoordinator builder;

    explicit TftSetsPage(UserDefaults& defaults)
        : builder({tftAccess(defaults, runner), std::string("https://backend.test/app")})
    {
    }
    // Creates a set of that name; true when it was stored.
    bool create(const char* name)
    {
        builder.setNewSetName(QString::fromLatin1(name));
        return builder.createSet().has_value();
    }
};

// The TFT library's import, whose editor saves compositions into stored sets.
struct TftImportPage {
    BackgroundRunner runner{1};
    TftItemCatalog items;
    TftChampionIconCatalog champions;
    TftCompImportCoordinator coordinator;

    TftImportPage(UserDefaults& defaults, const std::filesystem::path& folder)
        : items(qPath(folder / "tft-items.json"), nullptr, &runner)
        , champions(qPath(folder / "tft-champions.json"), nullptr, &runner)
        , coordinator(TftCompImportCoordinator::Collaborators{tftAccess(defaults, runner), nullptr, &items, &champions})
    {
    }
    void save(const char* compId, const char* setId)
    {
        TftCompSnapshot comp;
        comp.id = compId;
        comp.name = "Reroll";
        bool done = false;
        coordinator.saveEditedComp(comp, std::string(setId), [&done] { done = true; });
        runner.waitForDone();
        EXPECT_TRUE(done);
    }
};

OverlayCoordinator::Collaborators overlayParts(testsupport::FakeOverlayParts& parts, ManualScheduler& scheduler,
                                               std::shared_ptr<AppPreferencesStore> preferences, UserDefaults& defaults)
{
    auto collaborators = parts.collaborators(scheduler, std::move(preferences));
    collaborators.layoutStore = std::make_shared<OverlayLayoutStore>(defaults);
    return collaborators;
}

// The overlay page over the real layout store and preferences in the settings file.
struct OverlayPage {
    ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    std::shared_ptr<AppPreferencesStore> preferences;
    OverlayCoordinator coordinator;
    permissiontest::FakePermissionProbe probe;
    OverlaySettingsViewModel page;

    explicit OverlayPage(UserDefaults& defaults)
        : preferences(std::make_shared<AppPreferencesStore>(defaults))
        , coordinator(overlayParts(parts, scheduler, preferences, defaults), nullptr)
        , page(OverlaySettingsViewModel::Collaborators{preferences, &probe, nullptr})
    {
        page.setLocale(QStringLiteral("de"));
        page.setCoordinator(&coordinator);
    }
};

// The build library with My Builds over it (and the screen, whose editor saves itself).
struct BuildsPage {
    std::shared_ptr<testsupport::FakeSecretStore> secrets = std::make_shared<testsupport::FakeSecretStore>();
    testsupport::FakeRiotGameSDK sdk;
    BackgroundRunner runner{1};
    std::unique_ptr<MyBuildsViewModel> page;
    MyBuildsScreenModel screen;

    explicit BuildsPage(const std::filesystem::path& folder)
    {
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
        page = std::make_unique<MyBuildsViewModel>(std::move(c));
        screen.setLocale(QStringLiteral("de"));
        screen.setViewModel(page.get());
        // The page shown: the library read, as the user sees it.
        screen.shown();
        runner.waitForDone();
    }
    ~BuildsPage()
    {
        runner.waitForDone();
        screen.setViewModel(nullptr);
    }
    // The line of a failed write and the damage notice, one a line. (Applying the builds
    // to the League client, which is not there, fails in the status of its own.)
    QString lines() const
    {
        const bool writeFailed =
            page->syncState() == LumarokAsyncUIState::failed(QString::fromLatin1(MyBuildsViewModel::writeFailedKey));
        QStringList shown;
        for (const QString& line : {writeFailed ? failedLine(page->syncState()) : QString(), screen.libraryDamageText()})
            if (!line.isEmpty())
                shown.append(line);
        return shown.join(QLatin1Char('\n'));
    }
    void settle() { runner.waitForDone(); }
};

QString recordingPage(UserDefaults& defaults, const std::filesystem::path&)
{
    RecordingPage recording(defaults);
    recording.page.setEnabled(false);
    return recording.page.settingsErrorText();
}

QString tftLibraryPage(UserDefaults& defaults, const std::filesystem::path&)
{
    TftSetsPage sets(defaults);
    const bool created = sets.create("Reroll");
    const QString line = failedLine(sets.builder.syncState());
    EXPECT_EQ(created, line.isEmpty());
    // The page lists the new set only when it was stored.
    EXPECT_EQ(sets.builder.sets().size(), created ? 201u : 200u);
    return line;
}

// The TFT library's import: a composition saved from the editor into a stored set.
QString tftImportPage(UserDefaults& defaults, const std::filesystem::path& folder)
{
    TftImportPage library(defaults, folder);
    library.save("COMP-1", "SET-7");
    const QString line = failedLine(library.coordinator.importState());
    // The set holds the composition only when it was stored.
    EXPECT_EQ(TftCompStore(defaults).findSet("SET-7")->comps.size(), line.isEmpty() ? 1u : 0u);
    return line;
}

QString overlayPage(UserDefaults& defaults, const std::filesystem::path&)
{
    OverlayPage overlay(defaults);
    const auto& card = overlay.coordinator.configuration().widgets.front();
    overlay.coordinator.moveWidget(card.id, card.originX + 40, card.originY + 30);
    return overlay.page.errorText();
}

// The build library's page (My Builds) removing a build: its status line.
QString buildLibraryPage(UserDefaults&, const std::filesystem::path& folder)
{
    BuildsPage builds(folder);
    EXPECT_EQ(builds.page->syncState().kind(), LumarokAsyncUIState::Kind::Idle);
    builds.page->remove(QStringLiteral("big"));
    builds.settle();
    return builds.lines();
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
        {"TFT import", "tft.library.error.save_failed", settingsFileName, tftImportPage},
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

namespace {

// A page opened over the misbehaving disk: `fail` and `succeed` ask its store to write (a
// new value each), `line` is what the page says of the store then (empty: nothing).
struct OpenedPage {
    // What the page lives on, in the order made; let go last, the last made first.
    std::vector<std::shared_ptr<void>> parts;
    std::function<void()> fail;
    std::function<void()> succeed;
    std::function<QString()> line;
    // Checked after the failure and after the success, when set: what the page shows is
    // what the file holds.
    std::function<void()> holdsWhatIsShown;

    ~OpenedPage()
    {
        fail = {};
        succeed = {};
        line = {};
        holdsWhatIsShown = {};
        while (!parts.empty())
            parts.pop_back();
    }
};

template <class T>
std::shared_ptr<T> kept(OpenedPage& page, std::shared_ptr<T> part)
{
    page.parts.push_back(part);
    return part;
}

// What the overlay page shows (the keys, the opacity, the widgets' switches) is what
// every display mode holds in a fresh reading of the settings file, and the current mode's
// layout there is the overlay's.
void expectEveryModeHoldsWhatThePageShows(const OverlayPage& overlay, const QString& file)
{
    const UserDefaults onDisk(file);
    const OverlaySettingsViewModel& page = overlay.page;
    for (const OverlayDisplayMode mode : allOverlayDisplayModes) {
        const auto name = toString(mode);
        SCOPED_TRACE(name);
        const auto entry = onDisk.data(QStringLiteral("lumarok.overlay.layout.") + QString::fromLatin1(name.data(), name.size()));
        // Nothing stored: a load gives the mode's default configuration.
        const auto reading = entry ? std::optional(OverlayConfigurationReading::read(*entry, mode)) : std::nullopt;
        const OverlayConfiguration stored = reading ? reading->configuration : OverlayConfiguration::defaultFor(mode);
        // (A default layout, also in the place of a damaged one, gets new ids at each load.)
        const bool whole = reading && !reading->isDamaged();
        EXPECT_EQ(stored.hotkeyKeyCode, page.editKeyCode());
        EXPECT_EQ(static_cast<double>(stored.hotkeyModifiers), page.editModifiers());
        EXPECT_EQ(stored.visibilityHotkeyKeyCode, page.visibilityKeyCode());
        EXPECT_EQ(static_cast<double>(stored.visibilityHotkeyModifiers), page.visibilityModifiers());
        EXPECT_EQ(stored.glassOpacity, page.glassOpacity());
        const QVariantMap switches = page.widgetStates();
        for (auto shown = switches.begin(); shown != switches.end(); ++shown) {
            // A mode without a layout of the kind shows none; the switch says on.
            const auto layout = std::find_if(stored.widgets.begin(), stored.widgets.end(), [&](const auto& l) {
                const auto kind = toString(l.kind);
                return QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())) == shown.key();
            });
            EXPECT_EQ(layout == stored.widgets.end() || layout->isEnabled, shown.value().toBool()) << shown.key().toStdString();
        }
        if (whole && mode == overlay.coordinator.displayMode())
            EXPECT_EQ(stored.widgets, overlay.coordinator.configuration().widgets);
    }
}

// The opacity slider moved to the value and let go.
std::function<void(OverlaySettingsViewModel&)> slideTo(double value)
{
    return [value](OverlaySettingsViewModel& page) {
        page.setGlassOpacity(value);
        page.storeGlassOpacity();
    };
}

// The overlay page; with `mode`, the overlay started in that display mode first.
OpenedPage openOverlay(UserDefaults& defaults, std::function<void(OverlaySettingsViewModel&)> fail,
                       std::function<void(OverlaySettingsViewModel&)> succeed,
                       std::optional<OverlayDisplayMode> mode = std::nullopt)
{
    OpenedPage opened;
    auto overlay = kept(opened, std::make_shared<OverlayPage>(defaults));
    OverlaySettingsViewModel& page = overlay->page;
    if (mode)
        page.selectDisplayMode(*mode == OverlayDisplayMode::borderless ? QStringLiteral("borderless") : QStringLiteral("fullscreen"));
    opened.fail = [&page, fail] { fail(page); };
    opened.succeed = [&page, succeed] { succeed(page); };
    opened.line = [&page] { return page.errorText(); };
    opened.holdsWhatIsShown = [overlay = overlay.get(), file = defaults.fileName()] {
        expectEveryModeHoldsWhatThePageShows(*overlay, file);
    };
    return opened;
}

// The text of a settings file that holds these entries, as the store writes it.
std::string settingsWith(const std::map<QString, QByteArray>& entries)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("preferences.ini"));
    {
        UserDefaults defaults(file);
        for (const auto& [key, value] : entries)
            defaults.setData(key, value);
    }
    return testsupport::bytesOnDisk(file.toStdString());
}

// A user's build library of two builds, cut off inside the second record: the first loads.
std::string cutBuildLibrary()
{
    auto first = buildtests::build("first", 266, 100, true);
    auto second = buildtests::build("second", 266, 200);
    const std::string whole = "[" + first.toJson().dump() + "," + second.toJson().dump() + "]";
    return whole.substr(0, whole.size() - 40);
}

} // namespace

// Every page whose store failed to write says so, and says it no longer once the same
// store wrote: a failure on a disk that misbehaves, then the disk freed and a change that
// is stored. The two damage notices follow what became of the damaged file: the build
// library's copy made by the write that could make it, the settings file moved aside by
// the next change; then they name the copy. Lines in German.
TEST(SettingsFile, AFailedWriteIsSaidUntilTheSameStoreWritesAgain)
{
    if (const auto reason = testsupport::MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    testsupport::MisbehavingDisk disk(256 * 1024);
    const auto path = disk.folder() / settingsFileName;
    const auto buildFile = disk.folder() / LeagueBuildStore::fileName;

    enum class Condition { full, readOnly };
    struct Row {
        const char* name;
        Condition condition;
        // Written before the page opens, on a disk with room: the settings file's and the
        // build library's text, when not a user's plain files.
        std::optional<std::string> settingsText;
        std::optional<std::string> buildText;
        std::function<OpenedPage(UserDefaults&, const std::filesystem::path&)> open;
        QString failed; // the line after the failure
        // The line after the success: empty, or what it begins with (the kept copy's name
        // follows).
        QString succeeded;
    };
    const QString overlayNotSaved = german("overlay.error.layout_save_failed");
    const QString buildsNotSaved = german(MyBuildsViewModel::writeFailedKey);
    const QString settingsKeptAs = german("settings.file.damaged").section(QStringLiteral("%@"), 0, 0);
    const QString buildsKeptAs = german("builds.library.damaged").section(QStringLiteral("%@"), 0, 0);
    const std::vector<Row> rows{
        {"recording: its switch", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             OpenedPage opened;
             auto recording = kept(opened, std::make_shared<RecordingPage>(defaults));
             RecordingSettingsViewModel* page = &recording->page;
             opened.fail = [page] { page->setEnabled(false); };
             opened.succeed = [page] { page->setEnabled(false); };
             opened.line = [page] { return page->settingsErrorText(); };
             return opened;
         },
         german("settings.recording.error.save_failed"), {}},
        {"overlay: a widget's switch", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults, [](auto& page) { page.setWidgetEnabled(QStringLiteral("teamGold"), false); },
                 [](auto& page) { page.setWidgetEnabled(QStringLiteral("statsPanel"), false); });
         },
         overlayNotSaved, {}},
        // The overlay runs borderless; the restart loads fullscreen: both hold what the
        // page shows.
        {"overlay: the edit key, then a widget's switch", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults, [](auto& page) { page.recordEditHotkey(20, 0x40000); },
                 [](auto& page) { page.setWidgetEnabled(QStringLiteral("statsPanel"), false); },
                 OverlayDisplayMode::borderless);
         },
         overlayNotSaved, {}},
        {"overlay: the hold key, then the edit key", Condition::readOnly, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults, [](auto& page) { page.recordVisibilityHotkey(49, 0x20000); },
                 [](auto& page) { page.recordEditHotkey(20, 0x40000); }, OverlayDisplayMode::borderless);
         },
         overlayNotSaved, {}},
        {"overlay: the opacity, then a widget's switch", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults,
slideTo(0.5),
                 [](auto& page) { page.setWidgetEnabled(QStringLiteral("statsPanel"), false); });
         },
         overlayNotSaved, {}},
        {"overlay: a widget's switch, then the opacity", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults, [](auto& page) { page.setWidgetEnabled(QStringLiteral("teamGold"), false); },
slideTo(0.6),
                 OverlayDisplayMode::borderless);
         },
         overlayNotSaved, {}},
        {"overlay: auto-start", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults, [](auto& page) { page.setAutoStart(true); }, [](auto& page) { page.setAutoStart(true); });
         },
         german("overlay.error.autostart_save_failed"), {}},
        {"overlay: jungle vision", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults, [](auto& page) { page.applyJungleVisionPreference(false); },
                 [](auto& page) { page.applyJungleVisionPreference(false); });
         },
         german("settings.overlay.jungle_vision.error.save_failed"), {}},
        {"overlay: a damaged stored layout", Condition::full,
         settingsWith({{QStringLiteral("lumarok.app.preferences"), AppPreferences{}.toJson()},
                       {QStringLiteral("lumarok.overlay.layout.fullscreen"), QByteArray("{\"widgets\":[")}}),
         {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             return openOverlay(
                 defaults,
slideTo(0.5),
slideTo(0.6));
         },
         german("overlay.error.layout_damaged") + QLatin1Char('\n') + overlayNotSaved, {}},
        {"My Builds: set active, then the editor's save", Condition::full, {}, {},
         [](UserDefaults&, const std::filesystem::path& folder) {
             OpenedPage opened;
             auto builds = kept(opened, std::make_shared<BuildsPage>(folder));
             opened.fail = [builds] {
                 builds->page->setActive(QStringLiteral("kept"));
                 builds->settle();
             };
             opened.succeed = [builds] {
                 auto renamed = builds->page->customBuilds().back();
                 renamed.name = "Umbenannt";
                 EXPECT_EQ(builds->screen.saveEditedBuild(renamed), std::nullopt);
                 builds->settle();
             };
             opened.line = [builds] { return builds->lines(); };
             return opened;
         },
         buildsNotSaved, {}},
        {"account: the sync switch", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             OpenedPage opened;
             auto world = kept(opened, std::make_shared<shelltest::AccountWorld>());
             auto parts = world->collaborators();
             parts.preferencesStore = std::make_shared<AppPreferencesStore>(defaults);
             auto page = kept(opened, std::make_shared<AccountSettingsViewModel>(std::move(parts)));
             world->time.settle();
             opened.fail = [page] { page->setSyncEnabled(false); };
             opened.succeed = [page] { page->setSyncEnabled(false); };
             opened.line = [page] {
                 return page->syncSaveErrorKey().isEmpty() ? QString()
                                                           : AppStringCatalog::localized(page->syncSaveErrorKey(), "de");
             };
             return opened;
         },
         german("settings.account.sync.error.save_failed"), {}},
        {"TFT library: a new set", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             OpenedPage opened;
             auto sets = kept(opened, std::make_shared<TftSetsPage>(defaults));
             opened.fail = [sets] { sets->create("Reroll"); };
             opened.succeed = [sets] { sets->create("Tempo"); };
             opened.line = [sets] { return failedLine(sets->builder.syncState()); };
             return opened;
         },
         german("tft.library.error.save_failed"), {}},
        {"TFT library: a composition saved", Condition::full, {}, {},
         [](UserDefaults& defaults, const std::filesystem::path& folder) {
             OpenedPage opened;
             auto library = kept(opened, std::make_shared<TftImportPage>(defaults, folder));
             opened.fail = [library] { library->save("COMP-1", "SET-3"); };
             opened.succeed = [library] { library->save("COMP-2", "SET-3"); };
             opened.line = [library] { return failedLine(library->coordinator.importState()); };
             return opened;
         },
         german("tft.library.error.save_failed"), {}},
        {"settings file: damaged, not moved aside", Condition::readOnly, std::string(300, '\0'), {},
         [](UserDefaults& defaults, const std::filesystem::path&) {
             OpenedPage opened;
             auto notice = kept(opened, std::make_shared<SettingsFileNotice>(defaults));
             auto settings = kept(opened, std::make_shared<ChampSelectSettings>(std::make_shared<AppPreferencesStore>(defaults)));
             opened.fail = [settings] { settings->setAutoApplyEnabled(false); };
             opened.succeed = [settings] {
                 settings->setAutoApplyEnabled(false);
                 // The notice hears of it on its own thread's turn.
                 QCoreApplication::sendPostedEvents();
             };
             opened.line = [notice] {
                 return notice->shown() ? AppStringCatalog::formatted(notice->messageKey(), QStringLiteral("de"),
                                                                      {notice->keptAsName()})
                                        : QString();
             };
             return opened;
         },
         german("settings.file.damaged_not_kept"), settingsKeptAs},
        {"build library: damaged, no copy made", Condition::full, {}, cutBuildLibrary(),
         [](UserDefaults&, const std::filesystem::path& folder) {
             OpenedPage opened;
             auto builds = kept(opened, std::make_shared<BuildsPage>(folder));
             const auto duplicate = [builds] {
                 builds->page->duplicate(QStringLiteral("first"));
                 builds->settle();
             };
             opened.fail = duplicate;
             opened.succeed = duplicate;
             opened.line = [builds] { return builds->lines(); };
             return opened;
         },
         buildsNotSaved + QLatin1Char('\n') + german("builds.library.damaged_not_kept"), buildsKeptAs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(path);
        std::filesystem::remove(buildFile);
        for (const auto& entry : std::filesystem::directory_iterator(disk.folder()))
            std::filesystem::remove(entry.path());
        if (row.settingsText) {
            ASSERT_FALSE(vedaziv::files::replaceFile(path, *row.settingsText));
        } else {
            UserDefaults seed(qPath(path));
            seed.setData("lumarok.app.preferences", AppPreferences{}.toJson());
            seed.setData("lumarok.tft.sets.library", manySets());
            auto big = buildtests::build("big", 266, 100, true);
            auto kept = buildtests::build("kept", 266, 200);
            ASSERT_EQ(LeagueBuildStore(qPath(disk.folder())).upsertAll({big, kept}), LeagueBuildWriteResult::written);
        }
        if (row.buildText)
            ASSERT_FALSE(vedaziv::files::replaceFile(buildFile, *row.buildText));
        if (row.condition == Condition::full)
            disk.fill(0);
        else
            disk.setReadOnly(true);
        {
            UserDefaults defaults(qPath(path));
            OpenedPage page = row.open(defaults, disk.folder());
            page.fail();
            EXPECT_EQ(page.line().toStdString(), row.failed.toStdString()) << "after the failure";
            if (page.holdsWhatIsShown)
                page.holdsWhatIsShown();

            disk.setReadOnly(false);
            disk.empty();
            page.succeed();
            if (page.holdsWhatIsShown)
                page.holdsWhatIsShown();
            const QString shown = page.line();
            if (row.succeeded.isEmpty()) {
                EXPECT_EQ(shown.toStdString(), "") << "after the store wrote";
            } else {
                EXPECT_TRUE(shown.startsWith(row.succeeded)) << shown.toStdString();
                EXPECT_GT(shown.size(), row.succeeded.size()) << "the copy's name";
                EXPECT_FALSE(shown.contains(buildsNotSaved)) << shown.toStdString();
            }
        }
        disk.setReadOnly(false);
        disk.empty();
    }
}

// The press walk over the shell (tests/x11/PressWalk.h): every page, tab and sheet of the
// main window, in German at the window's least size, each of its controls pressed twice
// three ways (Return, Space, a double click), the second press within the double-click
// interval changing nothing the first did not. One test per entry and way; a table check
// that every page, page tab and sheet of the shell has its entry.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "app/core/AppPreferences.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "app/builds/ChampSelectImportCoordinator.h"
#include "tests/app/builds/ChampSelectTestSupport.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/app/tftscreens/TftScreensTestSupport.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/PressWalk.h"
#include "tests/x11/PressWalkPointerCheck.h"
#include "tests/x11/shell/FilledBuildLibrary.h"
#include "tests/x11/tftscreens/TwoSetLibrary.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;
using shelltest::FilledBuildLibrary;

namespace {

// The rows that fail until their mend lands on main (each known, each to leave this list
// with its mend): "entry/way/stop" as the walk names them.
const presswalk::KnownHoles knownHolesAwaitingTheirMend = {
    // A middle double click on the champion list's third row closes the list (the other
    // rows keep it open); its cause is not found yet.
    "BuildEditor/MiddleDoubleClick/BuildEditorDropDown buildEditorChampionPicker > ItemDelegate #3",
};

// The stops a user cannot press as the walk presses them, "entry/way/stop" or "entry/stop"
// as the walk names them, each with the reason a user would accept. Any other stop that cannot be pressed
// fails its shard.
const presswalk::Unpressable unpressableStops = {
    // By keys only: the face hands the focus on at once to the item search it opens, and
    // Return and Space go there (the search's own row presses them).
    {"BuildEditor/ReturnTwice/QQuickControl itemSlotFace", "by keys the slot's face opens its item search, which takes the keys"},
    {"BuildEditor/SpaceTwice/QQuickControl itemSlotFace", "by keys the slot's face opens its item search, which takes the keys"},
};

// The controls whose click moves them on purpose (the pointer check's one list).
using Move = presswalk::DesignedMove;
const std::vector<Move> designedMoves = {
    {"Aktivieren", {}, Move::movesOnce, "the active build goes first in its champion's card",
     "the build that took its place offers its own \"Aktivieren\" there"},
    {"Block hinzufügen", {}, Move::movesOnce, "the new block stands above it"},
    {"HotkeyCaptureButton", {}, Move::staysUnderThePointer, "the capture's prompt grows around the pointer"},
    {"sidebarHideButton", {"sidebarRestoreButton"}, Move::leaves, "it slides out with the sidebar it hides"},
    // Known holes, awaiting their mends.
    {"sidebarRow_myBuilds", {}, Move::knownToMove, {},
     "the Dashboard asks for more width than is left beside the sidebar and narrows it (to about 163 px); My Builds "
     "gives it its 220 px back, its ornament, as high as its width allows, grows, and the rows move 3 px down"},
    {"Duplizieren", {}, Move::knownToMove, {},
     "the builds' list stands at a half pixel (40.5) and lays out at a whole one (41) as the copy's row comes"},
};

class ShellWalkScene;

// What an entry's world holds beside the shell's own parts: the hub with a match history
// and a catalog, the TFT library over the League client's team planner.
class Parts {
public:
    virtual ~Parts() = default;
    // Before the shell loads.
    virtual void install(ShellServices& services, QQmlContext& context) = 0;
    virtual void work() = 0;
    virtual std::string data() = 0;
};

// The hub signed in with the fixture's match history, its item catalog loaded with a
// few champions (the build editor's champion list).
class HubParts final : public dashboardtest::DashboardHubTest, public Parts {
public:
    HubParts()
    {
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
            vedaziv::RiotDataDragonSnapshot snapshot;
            snapshot.version = "14.1.1";
            snapshot.championIndex.keysByID = {{103, "Ahri"}, {1, "Annie"}, {86, "Garen"}, {62, "MonkeyKing"}};
            snapshot.championIndex.namesByID = {{103, "Ahri"}, {1, "Annie"}, {86, "Garen"}, {62, "Wukong"}};
            return snapshot;
        });
        build();
        signInWithHistory();
        hub->itemPriceCatalog()->load();
        settle();
    }
    void TestBody() override {}
    void install(ShellServices& services, QQmlContext& context) override
    {
        services.hub = hub.get();
        context.setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
    }
    void work() override { settle(); }
    std::string data() override { return "presented match: " + std::to_string(hub->matchHistory().size()) + " matches\n"; }
};

// Champion select under way, Ahri picked for the middle lane, with the sheet the shell
// presents by itself; the League client's writes counted.
class ChampSelectParts final : public buildtests::ChampSelectTest, public Parts {
public:
    ChampSelectParts()
    {
        catalog->load();
        answer(buildtests::pickSession(103, "MIDDLE"));
        build();
        settle();
    }
    ~ChampSelectParts() override
    {
        coordinator->stopPolling();
        settle();
    }
    void TestBody() override {}
    void startPolling() { coordinator->startPolling(); }
    void install(ShellServices& services, QQmlContext&) override { services.champSelectCoordinator = coordinator.get(); }
    void work() override { settle(); }
    std::string data() override
    {
        return "champion select folder:\n" + presswalk::folderState(QString::fromStdString(folder.path().string()))
               + "champion select writes: " + std::to_string(writeCount()) + "\npresented: "
               + (coordinator->isPresented() ? "yes" : "no") + "\n";
    }
};

// Sets "Spät" (compositions D and E), the loaded one, and "Früh" (A, B, C), the League
// client's team planner a loopback fake.
class TftParts final : public tfttest::SyncFixture, public tfttest::PlannerWorld, public Parts {
public:
    TftParts()
    {
        coordinator = tftscreenstest::startTwoSetLibrary(*this, *this, catalogs);
        settle();
    }
    ~TftParts() override { settle(); }
    void TestBody() override {}
    void install(ShellServices& services, QQmlContext&) override
    {
        tftscreenstest::serveTwoSetLibrary(services, *this, coordinator.get());
    }
    void work() override { settle(); }
    std::string data() override
    {
        return "tft folder:\n" + presswalk::folderState(QString::fromStdString(folder.path().string()))
               + "team planner: " + testing::PrintToString(plannerState()) + "\nplanner writes: "
               + testing::PrintToString(plannerWrites()) + "\n";
    }

    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
};

// An entry of the walk: a screen state a user reaches.
struct Entry {
    const char* name;
    // What of the shell it stands for: a section ("dashboard"), a section's tab
    // ("dashboard/matchHistory"), a sheet's objectName, or "frame" (the sidebar and the
    // header around every page). Several entries may stand for one (an empty and a filled
    // library).
    const char* covers;
    AppSection section;
    // The page's tab chosen first (its option), none: the page as it opens.
    const char* tab = nullptr;
    bool filledLibrary = false;
    // The sheet walked instead of the page, and how it is opened.
    const char* sheet = nullptr;
    bool (*open)(ShellWalkScene&) = nullptr;
    // The hub with a history and a catalog; the TFT library with two sets.
    bool withHub = false;
    bool withTft = false;
    bool inChampSelect = false;
    // The shards its stops are shared out to, each a test of its own within its time.
    int parts = 1;
};

// Counts the releases of Escape that reach a window of the process.
class EscapeReleases : public QObject {
public:
    EscapeReleases() { QCoreApplication::instance()->installEventFilter(this); }
    ~EscapeReleases() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType() && event->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

// The shell with its parts, at the entry's state.
class ShellWalkScene final : public presswalk::Scene {
public:
    testsupport::FakeOverlayParts overlayParts;
    ManualScheduler overlayTime;
    std::shared_ptr<testsupport::MemoryPreferences> overlayPreferences = std::make_shared<testsupport::MemoryPreferences>();
    OverlayCoordinator overlay{overlayParts.collaborators(overlayTime, overlayPreferences), nullptr};
    updatetest::ScriptedUpdates updates;
    recordingtest::RecordingWorld recordingWorld;
    std::unique_ptr<RecordingCoordinator> recording = recordingWorld.makeCoordinator();
    FilledBuildLibrary library;
    shelltest::AccountWorld world;
    shelltest::DiagnosticsWorld diagnostics;
    ShellServices services;
    const Entry& entry;
    std::vector<std::unique_ptr<Parts>> parts;
    // After the coordinators, so the scene goes first.
    QmlSceneFixture scene{QStringLiteral("de")};

    explicit ShellWalkScene(const Entry& entry) : entry(entry), parts(partsOf(entry))
    {
        shell::registerTypes();
        services.makeAccountCollaborators = [this] { return world.collaborators(); };
        services.localeManager = &scene.localeManager();
        services.makeLogExporter = [this] { return diagnostics.makeExporter(); };
        services.runner = &world.time.runner;
        services.exportFolder = QString::fromStdString(diagnostics.root.path().string());
        // A folder with a folder inside, as a user's documents hold.
        std::filesystem::create_directories(diagnostics.root.path() / "Archiv" / "Alt");
        if (entry.filledLibrary)
            services.makeBuildsCollaborators = [this] { return library.collaborators(world.time.runner); };
        auto* context = scene.engine().rootContext();
        context->setContextProperty(QStringLiteral("shellServices"), &services);
        context->setContextProperty(QStringLiteral("overlayCoordinator"), &overlay);
        context->setContextProperty(QStringLiteral("updateCoordinator"), updates.coordinator.get());
        context->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
        for (auto& part : parts)
            part->install(services, *context);
    }
    static std::vector<std::unique_ptr<Parts>> partsOf(const Entry& entry)
    {
        std::vector<std::unique_ptr<Parts>> parts;
        if (entry.withHub)
            parts.push_back(std::make_unique<HubParts>());
        if (entry.withTft)
            parts.push_back(std::make_unique<TftParts>());
        if (entry.inChampSelect)
            parts.push_back(std::make_unique<ChampSelectParts>());
        return parts;
    }
    ~ShellWalkScene() override
    {
        if (recording->isRecording())
            recording->stopRecording();
        work();
        EXPECT_TRUE(scene.warnings().isEmpty()) << entry.name << ": " << scene.warnings().join('\n').toStdString();
    }

    // The shell at the window's least size, at the entry's page and tab, its sheet open.
    bool reach()
    {
        if (!scene.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\nMainShellView { width: 1024; height: 622 }",
                                 QSize(1024, 622)))
            return false;
        if (!show(entry.section, entry.tab))
            return false;
        if (entry.open && !entry.open(*this))
            return false;
        work();
        return area() != nullptr;
    }
    MainShellModel* model() const
    {
        QObject* shell = scene.root();
        return shell ? shell->property("model").value<MainShellModel*>() : nullptr;
    }
    QQuickItem* page() const
    {
        QQuickItem* loader = scene.findByObjectName(QStringLiteral("pageLoader"));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // The page's tabs: the tab pickers named "…TabPicker" switch what the page shows.
    QList<QQuickItem*> tabPickers() const
    {
        QList<QQuickItem*> pickers;
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("LumarokTabPicker"))
                && item->objectName().endsWith(QLatin1String("TabPicker")))
                pickers.append(item);
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        if (page())
            visit(page());
        return pickers;
    }
    bool show(AppSection section, const char* tab)
    {
        model()->select(section);
        if (!scene.waitUntil([&] {
                work();
                return page() != nullptr;
            }))
            return false;
        if (!tab)
            return true;
        for (QQuickItem* picker : tabPickers()) {
            if (!picker->property("options").toStringList().contains(QString::fromLatin1(tab)))
                continue;
            QMetaObject::invokeMethod(picker, "activated", Q_ARG(QVariant, QVariant(QString::fromLatin1(tab))));
            return scene.waitUntil([&] {
                work();
                return picker->property("selection").toString() == QLatin1String(tab);
            });
        }
        return false;
    }
    QQuickItem* part(const char* name) const { return scene.findByObjectName(QString::fromLatin1(name)); }
    // Clicks the control (brought into view as Tab brings it) and waits for the sheet.
    bool openBy(const char* control, const char* sheet)
    {
        QQuickItem* opener = part(control);
        if (!opener || !testsupport::focusAsByTab(scene, opener))
            return false;
        scene.click(opener);
        return scene.waitUntil([&] {
            work();
            return testsupport::openPopupItem(scene, QString::fromLatin1(sheet)) != nullptr
                   && !presswalk::popupInTransition(scene);
        });
    }

    QmlSceneFixture& fixture() override { return scene; }
    void work() override
    {
        world.time.settle();
        recordingWorld.settle(*recording);
        updates.runner.waitForDone();
        for (auto& part : parts)
            part->work();
        QCoreApplication::processEvents();
    }
    std::string data() override
    {
        const auto& hotkey = overlay.configuration();
        return "export folder:\n" + presswalk::folderState(QString::fromStdString(diagnostics.root.path().string()))
               + "library:\n" + presswalk::folderState(QString::fromStdString(library.folder.path().string()))
               + "settings: " + world.preferences->preferences.toJson().toStdString() + "\nclient writes: "
               + std::to_string(library.sdk.calls("applyRunePage")) + " rune pages, "
               + std::to_string(library.sdk.calls("applyItemSets") + library.sdk.calls("replaceAllAppItemSets"))
               + " item sets\nbackend requests: " + std::to_string(world.backend.requests().size()) + "\nrecording: " + (recording->isRecording() ? "on" : "off") + "\noverlay hold key: "
               + std::to_string(hotkey.visibilityHotkeyKeyCode) + "+" + std::to_string(hotkey.visibilityHotkeyModifiers)
               + "\n" + [&] {
                     std::string more;
                     for (auto& part : parts)
                         more += part->data();
                     return more;
                 }();
    }
    std::string where() override
    {
        std::string shown = model()->shownSection().toStdString();
        shown += model()->sidebarVisible() ? "" : ", sidebar hidden";
        return shown;
    }
    QQuickItem* area() override
    {
        if (entry.sheet)
            return testsupport::openPopupItem(scene, QString::fromLatin1(entry.sheet));
        if (QLatin1String(entry.covers) == QLatin1String("frame"))
            return scene.rootItem();
        return page();
    }
    // The lists and menus a press opened closed, the page and tab shown again; a sheet
    // entry only while its sheet stands open (else `reopen`: a sheet closed and opened
    // again by code is no state a user reaches).
    bool restore() override
    {
        QQuickItem* sheet = entry.sheet ? area() : nullptr;
        if (entry.sheet && !sheet)
            return false;
        const auto others = [&] {
            QList<QQuickItem*> open = presswalk::shownPopupItems(scene);
            open.removeAll(sheet);
            return open;
        };
        for (QQuickItem* popup : others())
            QMetaObject::invokeMethod(popup->parent(), "close");
        if (!scene.waitUntil([&] {
                work();
                return others().isEmpty();
            }))
            return false;
        if (sheet)
            return true;
        model()->setSidebarVisible(true);
        return show(entry.section, entry.tab) && (!entry.open || entry.open(*this));
    }
    // A sheet entry whose sheet a control of the page opens: the sheet closed by Escape,
    // as a user closes it (pressed again while a list inside takes it first), and opened
    // again by its control.
    bool reopen() override
    {
        if (!entry.sheet || !opensByAControl(entry))
            return false;
        QQuickWindow* window = scene.window();
        window->requestActivate();
        if (!scene.waitUntil([&] { return window->isActive(); }))
            return false;
        EscapeReleases escapes;
        for (int press = 0; press < 3 && area(); ++press) {
            const int before = escapes.count;
            scene.sendChord({XK_Escape});
            if (!scene.waitUntil([&] {
                    work();
                    return escapes.count > before && !presswalk::popupInTransition(scene);
                }))
                return false;
            scene.settle();
        }
        if (area() || !presswalk::shownPopupItems(scene).isEmpty())
            return false;
        model()->setSidebarVisible(true);
        return show(entry.section, entry.tab) && entry.open(*this);
    }
    static bool opensByAControl(const Entry& entry);
    QQuickItem* leftOut() override
    {
        return QLatin1String(entry.covers) == QLatin1String("frame") ? part("pageLoader") : nullptr;
    }
};

bool openUpdateAlert(ShellWalkScene& scene)
{
    scene.updates.coordinator->checkOnLaunch();
    return scene.scene.waitUntil([&] {
        scene.work();
        return testsupport::openPopupItem(scene.scene, QStringLiteral("updateAlert")) != nullptr
               && !presswalk::popupInTransition(scene.scene);
    });
}

bool openLogExport(ShellWalkScene& scene)
{
    return scene.openBy("diagnosticsExportButton", "diagnosticsSaveSheet")
           && scene.scene.waitUntil([&] {
                  scene.work();
                  return !scene.model()->diagnosticsExport()->saveSheet()->isListing();
              });
}

// A new build's editor, which offers the champion's list too.
bool openBuildEditor(ShellWalkScene& scene)
{
    return scene.openBy("buildsCreateButton", "buildEditorSheet");
}

bool presentChampSelect(ShellWalkScene& scene)
{
    for (auto& part : scene.parts)
        if (auto* champSelect = dynamic_cast<ChampSelectParts*>(part.get()))
            champSelect->startPolling();
    return scene.scene.waitUntil([&] {
        scene.work();
        return testsupport::openPopupItem(scene.scene, QStringLiteral("champSelectSheet")) != nullptr
               && !presswalk::popupInTransition(scene.scene);
    });
}

bool openMatchDetail(ShellWalkScene& scene)
{
    return scene.openBy("matchRow:EUW1_7412598631", "matchDetailSheet");
}

// The match detail on another of its tabs, chosen by a click as its user chooses it.
template <const char* tab>
bool openMatchDetailOn(ShellWalkScene& scene)
{
    if (!openMatchDetail(scene))
        return false;
    QQuickItem* button = scene.part(tab);
    if (!button || !testsupport::focusAsByTab(scene.scene, button))
        return false;
    scene.scene.click(button);
    return scene.scene.waitUntil([&] {
        scene.work();
        return button->property("selected").toBool() && !presswalk::popupInTransition(scene.scene);
    });
}
constexpr char statsTab[] = "matchDetailTab:stats";
constexpr char compareTab[] = "matchDetailTab:compare";

// The TFT tab's loaded set unfolded, as a user opens it to reach its compositions.
bool unfoldTheLoadedSet(ShellWalkScene& scene)
{
    if (scene.part("tftCompEdit:D"))
        return true;
    QQuickItem* title = scene.part("tftSetExpand:T");
    if (!title || !testsupport::focusAsByTab(scene.scene, title))
        return false;
    scene.scene.click(title);
    return scene.scene.waitUntil([&] {
        scene.work();
        return scene.part("tftCompEdit:D") != nullptr;
    });
}

bool openCompositionEditor(ShellWalkScene& scene)
{
    return unfoldTheLoadedSet(scene) && scene.openBy("tftCompEdit:D", "tftEditorSheet");
}

// The editor with the unit raised a star by its "+", so that its "−" can act too.
bool openCompositionEditorStarRaised(ShellWalkScene& scene)
{
    if (!openCompositionEditor(scene))
        return false;
    QQuickItem* up = scene.part("tftEditorStarStep:0:1");
    if (!up || !testsupport::focusAsByTab(scene.scene, up))
        return false;
    scene.scene.click(up);
    return scene.scene.waitUntil([&] {
        scene.work();
        QQuickItem* down = scene.part("tftEditorStarStep:0:-1");
        return down && down->isEnabled() && down->isVisible();
    });
}

bool openLoadConfirmation(ShellWalkScene& scene)
{
    return scene.openBy("tftSetLoad:S", "tftLoadConfirmation");
}

// The sheets the application opens by itself have no control that opens them again.
bool ShellWalkScene::opensByAControl(const Entry& entry)
{
    return entry.open && entry.open != openUpdateAlert && entry.open != presentChampSelect;
}

const Entry entries[] = {
    {"Frame", "frame", AppSection::dashboard, nullptr, false, nullptr, nullptr, false, false, false, 2},
    {"Dashboard", "dashboard/overview", AppSection::dashboard, nullptr, false, nullptr, nullptr, true, false, false, 2},
    {"DashboardMatchHistory", "dashboard/matchHistory", AppSection::dashboard, "matchHistory", false, nullptr, nullptr,
     true, false, false, 2},
    {"MatchDetail", "matchDetailSheet", AppSection::dashboard, "matchHistory", false, "matchDetailSheet", openMatchDetail,
     true},
    {"MatchDetailStats", "matchDetailSheet/stats", AppSection::dashboard, "matchHistory", false, "matchDetailSheet",
     openMatchDetailOn<statsTab>, true},
    {"MatchDetailCompare", "matchDetailSheet/compare", AppSection::dashboard, "matchHistory", false, "matchDetailSheet",
     openMatchDetailOn<compareTab>, true, false, false, 3},
    {"MyBuildsLeague", "myBuilds/lol", AppSection::myBuilds, nullptr, false, nullptr, nullptr, false, false, false, 2},
    {"MyBuildsLeagueFilled", "myBuilds/lol", AppSection::myBuilds, nullptr, true, nullptr, nullptr, true, false, false, 3},
    {"BuildEditor", "buildEditorSheet", AppSection::myBuilds, nullptr, true, "buildEditorSheet", openBuildEditor, true,
     false, false, 28},
    {"MyBuildsTft", "myBuilds/tft", AppSection::myBuilds, "tft", false, nullptr, nullptr, false, true, false, 2},
    {"MyBuildsTftUnfolded", "myBuilds/tft", AppSection::myBuilds, "tft", false, nullptr, unfoldTheLoadedSet, false, true,
     false, 4},
    {"TftCompositionEditor", "tftEditorSheet", AppSection::myBuilds, "tft", false, "tftEditorSheet", openCompositionEditor,
     false, true, false, 2},
    {"TftCompositionEditorStarRaised", "tftEditorSheet", AppSection::myBuilds, "tft", false, "tftEditorSheet",
     openCompositionEditorStarRaised, false, true, false, 2},
    {"TftLoadConfirmation", "tftLoadConfirmation", AppSection::myBuilds, "tft", false, "tftLoadConfirmation",
     openLoadConfirmation, false, true},
    {"Overlay", "overlay", AppSection::overlay, nullptr, false, nullptr, nullptr, false, false, false, 6},
    {"Recording", "recording", AppSection::recording, nullptr, false, nullptr, nullptr, false, false, false, 2},
    {"AppSettings", "appSettings", AppSection::appSettings, nullptr, false, nullptr, nullptr, false, false, false, 2},
    {"UpdateAlert", "updateAlert", AppSection::appSettings, nullptr, false, "updateAlert", openUpdateAlert},
    {"ChampSelectSheet", "champSelectSheet", AppSection::myBuilds, nullptr, false, "champSelectSheet", presentChampSelect,
     false, false, true},
    {"Account", "account", AppSection::account, nullptr, false, nullptr, nullptr, false, false, false, 3},
    {"LogExportSheet", "diagnosticsSaveSheet", AppSection::account, nullptr, false, "diagnosticsSaveSheet", openLogExport,
     false, false, false, 2},
};

// The kit's sheets and dialogs (LumarokPopup) made in the window so far, by objectName.
std::set<std::string> kitPopupsOf(const QmlSceneFixture& fixture)
{
    std::set<std::string> names;
    const auto isKitPopup = [](const QObject* object) {
        for (const QMetaObject* type = object->metaObject(); type; type = type->superClass())
            if (QString::fromLatin1(type->className()).startsWith(QLatin1String("LumarokPopup")))
                return true;
        return false;
    };
    for (QObject* object : fixture.root()->findChildren<QObject*>())
        if (isKitPopup(object))
            names.insert(object->objectName().isEmpty() ? std::string("(no name) ") + object->metaObject()->className()
                                                        : object->objectName().toStdString());
    for (QObject* object : fixture.window()->contentItem()->findChildren<QObject*>())
        if (isKitPopup(object))
            names.insert(object->objectName().toStdString());
    return names;
}

struct Shard {
    const Entry* entry;
    presswalk::Way way;
    int part;
};

std::vector<Shard> shards()
{
    std::vector<Shard> all;
    for (const Entry& entry : entries)
        for (presswalk::Way way : presswalk::allWays)
            for (int part = 0; part < entry.parts; ++part)
                all.push_back({&entry, way, part});
    return all;
}

class PressWalk : public testing::TestWithParam<Shard> {};

} // namespace

// Every page of the shell's own list of sections, every tab of its pages and every kit
// sheet made on them stands for an entry of the walk.
TEST(PressWalkTable, EveryPageTabAndSheetOfTheShellHasAnEntry)
{
    std::set<std::string> covered;
    for (const Entry& entry : entries)
        covered.insert(entry.covers);
    static const Entry whole{"Whole", "frame", AppSection::dashboard, nullptr, true};
    ShellWalkScene scene(whole);
    ASSERT_TRUE(scene.scene.loadComponent(
        "import QtQuick\nimport \"qrc:/qml/shell\"\nMainShellView { width: 1024; height: 622 }", QSize(1024, 622)));
    std::set<std::string> needed{"frame"};
    for (AppSection section : allAppSections) {
        ASSERT_TRUE(scene.show(section, nullptr)) << rawValue(section).toStdString();
        const QList<QQuickItem*> pickers = scene.tabPickers();
        if (pickers.isEmpty())
            needed.insert(rawValue(section).toStdString());
        for (QQuickItem* picker : pickers) {
            for (const QString& tab : picker->property("options").toStringList()) {
                needed.insert(rawValue(section).toStdString() + "/" + tab.toStdString());
                ASSERT_TRUE(scene.show(section, tab.toLatin1().constData()));
                for (const std::string& popup : kitPopupsOf(scene.scene))
                    needed.insert(popup);
            }
        }
        for (const std::string& popup : kitPopupsOf(scene.scene))
            needed.insert(popup);
    }
    std::vector<std::string> missing;
    std::set_difference(needed.begin(), needed.end(), covered.begin(), covered.end(), std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << "without an entry of the press walk: " << testing::PrintToString(missing);
    // A sheet's tabs have their own check below.
    std::set<std::string> coveredHere;
    for (const std::string& cover : covered)
        if (!(cover.find('/') != std::string::npos && needed.count(cover.substr(0, cover.find('/')))))
            coveredHere.insert(cover);
    std::vector<std::string> stale;
    std::set_difference(coveredHere.begin(), coveredHere.end(), needed.begin(), needed.end(), std::back_inserter(stale));
    EXPECT_TRUE(stale.empty()) << "entries for nothing the shell has: " << testing::PrintToString(stale);
}

class PressWalkSheetTabs : public testing::TestWithParam<const Entry*> {};

// Every tab of a sheet stands for an entry of its own ("<sheet>/<tab>"), the tab the
// sheet opens on for the sheet's entry: what each tab shows is walked.
TEST_P(PressWalkSheetTabs, EveryTabOfTheSheetHasAnEntry)
{
    const Entry& entry = *GetParam();
    ShellWalkScene scene(entry);
    ASSERT_TRUE(scene.reach()) << entry.name;
    std::set<std::string> covered;
    for (const Entry& other : entries)
        covered.insert(other.covers);
    std::vector<std::string> missing;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        const QString name = item->objectName();
        const int colon = name.indexOf(QLatin1Char(':'));
        // A sheet's own tab bar: its buttons named "…Tab:<tab>".
        if (colon > 0 && name.left(colon).endsWith(QLatin1String("Tab")) && !item->property("selected").toBool()) {
            const std::string needed = std::string(entry.sheet) + "/" + name.mid(colon + 1).toStdString();
            if (!covered.count(needed))
                missing.push_back(needed);
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(scene.area());
    EXPECT_TRUE(missing.empty()) << "without an entry of the press walk: " << testing::PrintToString(missing);
}

std::vector<const Entry*> sheetEntries()
{
    std::vector<const Entry*> sheets;
    for (const Entry& entry : entries)
        if (entry.sheet && QString::fromLatin1(entry.covers) == QString::fromLatin1(entry.sheet))
            sheets.push_back(&entry);
    return sheets;
}

INSTANTIATE_TEST_SUITE_P(EverySheet, PressWalkSheetTabs, testing::ValuesIn(sheetEntries()),
                         [](const testing::TestParamInfo<const Entry*>& info) { return std::string(info.param->name); });

// Each control of the entry, pressed twice the shard's way from the entry's state, acts
// once; so does each control of what its first press opens.
TEST_P(PressWalk, EveryControlActsOnce)
{
    const Shard& shard = GetParam();
    const Entry& entry = *shard.entry;
    const auto make = [&]() -> std::unique_ptr<presswalk::Scene> {
        QElapsedTimer took;
        took.start();
        auto scene = std::make_unique<ShellWalkScene>(entry);
        const qint64 made = took.elapsed();
        if (!scene->reach())
            return nullptr;
        if (std::getenv("LUMAROK_WALK_TIMES"))
            std::cout << "  scene: its world made in " << made << " ms, the shell loaded and the entry reached in "
                      << took.elapsed() - made << " ms" << std::endl;
        return scene;
    };
    QSet<QString> sheets;
    for (const Entry& other : entries)
        if (other.sheet)
            sheets.insert(QString::fromLatin1(other.sheet));
    // Every pointer press watched for what moves under the pointer.
    presswalk::pointerHook() = presswalk::pointerCheck(designedMoves);
    presswalk::walk(entry.name, make, shard.way, knownHolesAwaitingTheirMend, shard.part, entry.parts, sheets,
                    unpressableStops);
    presswalk::pointerHook() = nullptr;
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, PressWalk, testing::ValuesIn(shards()), [](const testing::TestParamInfo<Shard>& info) {
    const Entry& entry = *info.param.entry;
    return std::string(entry.name) + "_" + presswalk::nameOf(info.param.way)
           + (entry.parts > 1 ? "_" + std::to_string(info.param.part + 1) + "of" + std::to_string(entry.parts) : "");
});

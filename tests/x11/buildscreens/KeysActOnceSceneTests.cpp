// Keys on the build library and the recording page in real Qt Quick scenes on the test
// process's X server, in German at the window's least size: a key held down acts once,
// as X delivers it (a release and a press of one time stamp, not marked as repeats).

#include <algorithm>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "app/builds/LeagueBuildShareCode.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/app/buildscreens/BuildLibraryTestSupport.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/CallGate.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/KitClock.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestXWindows.h"
#include "tests/support/XTestKeyboard.h"
#include "tests/x11/buildscreens/BuildLibrarySceneLoad.h"

using namespace buildscreentests;
using testsupport::QmlSceneFixture;

namespace {

class KeysActOnceScene : public BuildScreensTest {
protected:
    KeysActOnceScene()
    {
        lumarok::buildscreens::registerTypes();
        lumarok::shell::registerTypes();
    }

    // The build library in its own scene; with champion select's sheet over it (on the
    // coordinator, made here) while `withChampSelectSheet` is set.
    bool loadLibrary(QmlSceneFixture& fixture)
    {
        const bool loaded = withChampSelectSheet ? loadLibraryUnderTheSheet(fixture)
                                                 : loadBuildLibrary(fixture, &makeViewModel(), catalog.get());
        settle();
        fixture.settle();
        return loaded;
    }
    bool loadLibraryUnderTheSheet(QmlSceneFixture& fixture)
    {
        answer(buildtests::pickSession(103, "MIDDLE"));
        build();
        auto* context = fixture.engine().rootContext();
        context->setContextProperty(QStringLiteral("testViewModel"), &makeViewModel());
        context->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
        context->setContextProperty(QStringLiteral("testCoordinator"), coordinator.get());
        return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                     "Item { width: 804; height: 622\n"
                                     "  readonly property alias screen: library.screen\n"
                                     "  MyBuildsView { id: library; anchors.fill: parent; viewModel: testViewModel;"
                                     " catalog: testCatalog }\n"
                                     "  ChampSelectSheet { coordinator: testCoordinator; catalog: testCatalog } }",
                                     QSize(804, 622));
    }
    bool withChampSelectSheet = false;
    static lumarok::MyBuildsScreenModel* screenOf(const QmlSceneFixture& fixture)
    {
        return fixture.root()->property("screen").value<lumarok::MyBuildsScreenModel*>();
    }
};

// A key held down as X delivers it to the window: the press, then a release and a press
// with one time stamp each (marked as repeats where Qt finds them queued together, else
// not), then the release; `between` runs after every event, as the application goes on
// between a held key's repeats.
void holdAsX(QQuickWindow* window, int key, const QString& text, int repeats, bool marked,
             const std::function<void()>& between)
{
    // Far from the X server's own times, which the fixture's real keys carry.
    static quint64 time = quint64(1) << 40;
    time += 100000;
    const auto send = [&](QEvent::Type type, quint64 at, bool repeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        event.setTimestamp(at);
        QCoreApplication::sendEvent(window, &event);
        between();
    };
    send(QEvent::KeyPress, time);
    for (int i = 1; i <= repeats; ++i) {
        send(QEvent::KeyRelease, time + 33 * i, marked);
        send(QEvent::KeyPress, time + 33 * i, marked);
    }
    send(QEvent::KeyRelease, time + 33 * (repeats + 1));
}

} // namespace

// Return or Space held on a control that creates, copies, deletes or starts: it acts once.
// "Neuer Build" opens the editor once and the held key neither saves nor types into it;
// "Duplizieren" makes one copy; "Löschen" deletes one build, not the next one the focus
// lands on; "Starten" starts one recording, which runs on (the focus it hands to
// "Stoppen" takes none of the repeats: it still records). The repeats come unmarked, and
// marked as most are.
// Each instance runs one row of the table (a scene of its own each).
class HeldKeyScene : public KeysActOnceScene, public testing::WithParamInterface<int> {};

TEST_P(HeldKeyScene, AKeyHeldAsXDeliversItActsOnce)
{
    std::vector<lumarok::LeagueChampionBuild> library;
    for (int i = 0; i < 3; ++i)
        library.push_back(named("annie" + std::to_string(i), 1, "Annie", "Annie " + std::to_string(i), 1000 + i));
    library.push_back(named("poke", 103, "Ahri", "Poke", 200));
    library.push_back(named("old", 103, "Ahri", "Old", 50));
    loadCatalog();
    const auto builds = [&] { return store->loadAll().size(); };

    // What a row's page needs while the key is held, and what it finds afterwards.
    struct Page {
        std::function<void()> run;          // the application's work between key events
        std::function<std::string()> check; // empty: it acted once
        std::shared_ptr<void> keep;         // what the page works on
    };
    const auto libraryPage = [&](QmlSceneFixture* fixture, std::function<std::string()> check) {
        EXPECT_TRUE(loadLibrary(*fixture));
        return Page{[this, fixture] {
                        settle();
                        fixture->settle();
                    },
                    std::move(check), nullptr};
    };
    const struct {
        const char* control;
        std::function<Page(QmlSceneFixture*)> open;
    } controls[] = {
        {"buildsCreateButton",
         [&](QmlSceneFixture* fixture) {
             return libraryPage(fixture, [&, fixture, before = builds()]() -> std::string {
                 if (!screenOf(*fixture)->isEditorPresented())
                     return "the editor is not open";
                 QQuickItem* name = fixture->findByObjectName(QStringLiteral("buildEditorNameField"));
                 if (!name)
                     return "no name field";
                 const QString text = name->property("text").toString();
                 if (text != text.trimmed())
                     return "the name took the held key: \"" + text.toStdString() + "\"";
                 return builds() == before ? std::string() : "a build was saved";
             });
         }},
        {"duplicate:poke",
         [&](QmlSceneFixture* fixture) {
             return libraryPage(fixture, [&, before = builds()]() -> std::string {
                 return builds() == before + 1 ? std::string() : std::to_string(builds() - before) + " copies made";
             });
         }},
        {"delete:poke",
         [&](QmlSceneFixture* fixture) {
             return libraryPage(fixture, [&, before = builds()]() -> std::string {
                 return builds() + 1 == before ? std::string() : std::to_string(before - builds()) + " builds deleted";
             });
         }},
        {"startRecordingButton",
         [&](QmlSceneFixture* fixture) {
             // The coordinator goes before its world.
             struct Recording {
                 recordingtest::RecordingWorld world;
                 std::unique_ptr<lumarok::RecordingCoordinator> coordinator = world.makeCoordinator();
                 int started = 0;
             };
             auto recording = std::make_shared<Recording>();
             QObject::connect(recording->coordinator.get(), &lumarok::RecordingCoordinator::isRecordingChanged,
                              [r = recording.get()] {
                                  if (r->coordinator->isRecording())
                                      ++r->started;
                              });
             fixture->engine().rootContext()->setContextProperty(QStringLiteral("recorder"), recording->coordinator.get());
             EXPECT_TRUE(fixture->loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                                "RecordingSettingsView { coordinator: recorder; width: 1024; height: 622 }",
                                                QSize(1024, 622)));
             const auto settled = [r = recording.get()] { r->world.settle(*r->coordinator); };
             return Page{[settled, fixture] {
                             settled();
                             fixture->settle();
                         },
                         [settled, r = recording.get()]() -> std::string {
                             settled();
                             if (r->started != 1)
                                 return std::to_string(r->started) + " recordings started";
                             if (!r->coordinator->isRecording())
                                 return "the recording was stopped";
                             r->coordinator->stopRecording();
                             settled();
                             return {};
                         },
                         recording};
         }},
    };
    int row = 0;
    for (const bool marked : {false, true}) {
        for (const auto& key : {std::pair{Qt::Key_Return, "\r"}, std::pair{Qt::Key_Space, " "}}) {
            for (const auto& c : controls) {
                if (row++ != GetParam())
                    continue;
                SCOPED_TRACE(testing::Message() << c.control << (key.first == Qt::Key_Return ? " Return" : " Space")
                                                << (marked ? ", repeats marked" : ", repeats unmarked"));
                // The page's work outlives the scene that shows it.
                std::optional<Page> page;
                ASSERT_EQ(store->save(library), lumarok::LeagueBuildWriteResult::written);
                QmlSceneFixture fixture(QStringLiteral("de"));
                page = c.open(&fixture);
                QQuickItem* control = fixture.findByObjectName(QString::fromLatin1(c.control));
                ASSERT_NE(control, nullptr);
                ASSERT_TRUE(testsupport::focusAsByTab(fixture, control));
                holdAsX(fixture.window(), key.first, QString::fromLatin1(key.second), 2, marked, page->run);
                page->run();
                EXPECT_TRUE(testsupport::focusStaysOnAControl(fixture));
                EXPECT_EQ(page->check(), std::string());
            }
        }
    }
    EXPECT_GT(row, GetParam());
}

INSTANTIATE_TEST_SUITE_P(ReturnAndSpaceOnEachControl, HeldKeyScene, testing::Range(0, 16));

namespace {

// A library of 40 builds over seven champions, longer than the page.
std::vector<lumarok::LeagueChampionBuild> fortyBuilds(const std::function<lumarok::LeagueChampionBuild(
                                                          std::string, std::int64_t, std::string, std::string, double)>& named)
{
    std::vector<lumarok::LeagueChampionBuild> builds;
    for (int i = 0; i < 40; ++i) {
        const int champion = 1 + i % 7;
        builds.push_back(named("b" + std::to_string(i), champion, "Champion " + std::to_string(champion),
                               "Build " + std::to_string(i), 1000 + i));
    }
    return builds;
}

// The build a control of a build's row belongs to ("delete:b3": "b3"), empty for any other.
QString buildOf(const QQuickItem* item)
{
    const QString name = item ? item->objectName() : QString();
    static const QStringList rowControls{QStringLiteral("setActive"), QStringLiteral("edit"), QStringLiteral("duplicate"),
                                         QStringLiteral("copyCode"), QStringLiteral("delete")};
    return rowControls.contains(name.section(QLatin1Char(':'), 0, 0)) ? name.section(QLatin1Char(':'), 1) : QString();
}

// A button of a build's row below `item` whose focus ring shows, or null.
QQuickItem* rowButtonShowingItsRing(QQuickItem* item)
{
    for (QQuickItem* child : item ? item->childItems() : QList<QQuickItem*>()) {
        if (child->objectName() == QLatin1String("focusRing") && child->isVisible() && !buildOf(item).isEmpty())
            return item;
        if (QQuickItem* found = rowButtonShowingItsRing(child))
            return found;
    }
    return nullptr;
}

// Counts the releases of keys that reach the window.
class KeyReleases : public QObject {
public:
    explicit KeyReleases(QQuickWindow* window) { window->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            ++count_;
        return false;
    }

private:
    int count_ = 0;
};

} // namespace

// What the user did not do by the focused control's own key never moves the focus: a
// click on "Löschen", a sync that reloads the list without the focused build, a wheel that
// scrolls the focused row out of view (the list itself holds the focus then, marked), and
// the recording's hot key, which disables the focused "Starten"; also when the user's key
// action came first (a copy by Space, a deletion by Return, after which the list holds
// the focus for the next build, a start by Space, whose focus went on to "Stoppen" once
// the recording ran), with no input between. With real X keys, Return on "Duplizieren",
// "Löschen" and "Aktivieren" (whose focus goes on to "Bearbeiten") is followed by a sync
// while the key is still held, or its release goes to another window that took the
// keyboard, the window comes back without a click, and then the sync comes. The focus
// stays where it was or is given up, never on another build's button (or on the other
// recording button), no row's button shows its ring, and Return and Space afterwards
// change nothing. While a row's button has the focus, the list shows no ring of its own.
// A popup whose opener a sync took away gives the focus back to the list as a whole,
// unmarked: champion select's sheet, come up by itself over the focused build's button,
// gone as champion select ends or closed by Escape, and the build editor's sheet of a
// build a sync removed, closed by Escape. Only the window's loss of the keyboard ends the
// token of Return on "Importieren" whose import lands after the window has the keyboard
// back (the runner busy until then), and only a sync, read in the same re-read as the
// copy that Return on "Duplizieren" wrote, takes that build away: neither moves the focus
// onto a build.
class ForeignChangeScene : public KeysActOnceScene, public testing::WithParamInterface<int> {};

TEST_P(ForeignChangeScene, TheFocusMovesOnlyByTheFocusedControlsOwnKeys)
{
    const auto library = fortyBuilds([&](auto... a) { return named(a...); });
    loadCatalog();
    const auto builds = [&] { return store->loadAll().size(); };

    // The scene's page and what happens there, after the control got the focus by Tab
    // (and its key, if any, was pressed and done).
    struct Case {
        std::function<bool()> keyDone; // the key action's outcome, where a key comes first
        std::function<void()> act;
        std::function<bool()> done;
        std::function<std::string()> check; // after a Return: empty when it did nothing
        std::shared_ptr<void> keep;
    };
    const auto libraryCase = [&](QmlSceneFixture* fixture, std::function<bool()> keyDone, std::function<void()> act,
                                 std::function<bool()> done, bool listMarked) {
        EXPECT_TRUE(loadLibrary(*fixture));
        return Case{std::move(keyDone), std::move(act), std::move(done),
                    [this, fixture, listMarked, builds, before = std::size_t(0)]() mutable -> std::string {
                        QQuickItem* list = fixture->findByObjectName(QStringLiteral("buildsLeagueTab"));
                        if (listMarked) {
                            if (fixture->window()->activeFocusItem() != list)
                                return "the list does not hold the focus";
                            QQuickItem* ring = fixture->findByObjectName(QStringLiteral("buildsListFocusRing"));
                            if (!ring || !ring->isVisible())
                                return "the list holds the focus unmarked";
                        }
                        // No row's button shows its ring.
                        if (QQuickItem* ringed = rowButtonShowingItsRing(list))
                            return "the ring shows on " + testsupport::describeItem(ringed);
                        for (const auto key : {XK_Return, XK_space}) {
                            before = builds();
                            fixture->pressChord({key});
                            settle();
                            fixture->settle();
                            if (builds() != before)
                                return key == XK_Return ? "Return changed the library" : "Space changed the library";
                        }
                        return std::string();
                    },
                    nullptr};
    };
    const auto firstBuild = [&](QmlSceneFixture* fixture) {
        return screenOf(*fixture)->customRows()[1].value(QStringLiteral("buildId")).toString();
    };
    // The build the focus stands on: its row's control, or the list itself holding it for
    // that build (after a deletion).
    const auto focusedBuild = [](QmlSceneFixture* fixture) {
        QQuickItem* focus = fixture->window()->activeFocusItem();
        if (focus && focus->objectName() == QLatin1String("buildsLeagueTab"))
            return focus->property("focusRecord").toMap().value(QStringLiteral("key")).toString().section(':', 1);
        return buildOf(focus);
    };
    // A sync whose reload leaves out the build the focus stands on.
    const auto syncWithoutTheFocusedBuild = [&](QmlSceneFixture* fixture, std::shared_ptr<qsizetype> rows) {
        return [&, fixture, rows] {
            const std::string gone = focusedBuild(fixture).toStdString();
            ASSERT_FALSE(gone.empty()) << "the focus is on no build";
            auto rest = store->loadAll();
            std::erase_if(rest, [&](const auto& build) { return build.id == gone; });
            *rows = screenOf(*fixture)->customRows().size() - 1;
            ASSERT_EQ(store->save(rest), lumarok::LeagueBuildWriteResult::written);
            viewModel->reload();
            settle();
        };
    };
    const auto synced = [&](QmlSceneFixture* fixture, std::shared_ptr<qsizetype> rows) {
        return [fixture, rows] { return screenOf(*fixture)->customRows().size() == *rows; };
    };
    // The recording page, started or stopped by the hot key (the coordinator itself).
    struct Recording {
        recordingtest::RecordingWorld world;
        std::unique_ptr<lumarok::RecordingCoordinator> coordinator = world.makeCoordinator();
    };
    const auto recordingCase = [](QmlSceneFixture* fixture, bool startByKey) {
        auto recording = std::make_shared<Recording>();
        fixture->engine().rootContext()->setContextProperty(QStringLiteral("recorder"), recording->coordinator.get());
        EXPECT_TRUE(fixture->loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                           "RecordingSettingsView { coordinator: recorder; width: 1024; height: 622 }",
                                           QSize(1024, 622)));
        Recording* r = recording.get();
        const auto focused = [fixture](const char* name) {
            QQuickItem* button = fixture->findByObjectName(QString::fromLatin1(name));
            return button && button->hasActiveFocus();
        };
        const auto settled = [r, fixture] {
            r->world.settle(*r->coordinator);
            fixture->settle();
        };
        return Case{// The start runs on after the key's release; the focus goes on to "Stoppen" once
                    // it is enabled.
                    [=] {
                        settled();
                        return r->coordinator->isRecording() && focused("stopRecordingButton");
                    },
                    [r, startByKey] {
                        if (startByKey)
                            r->coordinator->stopRecording();
                        else
                            r->coordinator->startRecording();
                    },
                    [=] {
                        settled();
                        return r->coordinator->isRecording() != startByKey;
                    },
                    [=]() -> std::string {
                        const char* other = startByKey ? "startRecordingButton" : "stopRecordingButton";
                        if (focused(other))
                            return std::string("the focus moved to ") + other;
                        fixture->pressChord({XK_Return});
                        settled();
                        const bool running = r->coordinator->isRecording();
                        if (running) {
                            r->coordinator->stopRecording();
                            settled();
                        }
                        return running != startByKey ? std::string()
                               : running             ? "Return started a recording"
                                                     : "Return stopped the recording";
                    },
                    recording};
    };
    const auto deleteOfFirst = [&](QmlSceneFixture* f) { return QStringLiteral("delete:") + firstBuild(f); };
    const auto duplicateOfFirst = [&](QmlSceneFixture* f) { return QStringLiteral("duplicate:") + firstBuild(f); };
    const auto setActiveOfFirst = [&](QmlSceneFixture* f) { return QStringLiteral("setActive:") + firstBuild(f); };
    const auto focusedControl = [](QmlSceneFixture* fixture, const char* prefix) {
        QQuickItem* focused = fixture->window()->activeFocusItem();
        return !buildOf(focused).isEmpty() && focused->objectName().startsWith(QString::fromLatin1(prefix));
    };
    // The focused build copied by the key, the focus still on its "Duplizieren"; then a
    // sync without that build.
    const auto copiedThenSynced = [&](QmlSceneFixture* fixture) {
        auto rows = std::make_shared<qsizetype>();
        return libraryCase(
            fixture, [&, fixture] { return builds() == library.size() + 1 && focusedControl(fixture, "duplicate:"); },
            syncWithoutTheFocusedBuild(fixture, rows), synced(fixture, rows), false);
    };
    // The focused build deleted by the key, the list holding the focus for the next build;
    // then a sync without that build.
    const auto deletedThenSynced = [&](QmlSceneFixture* fixture) {
        auto rows = std::make_shared<qsizetype>();
        return libraryCase(
            fixture,
            [&, fixture] {
                return builds() == library.size() - 1 && !focusedBuild(fixture).isEmpty()
                       && fixture->window()->activeFocusItem() == fixture->findByObjectName(QStringLiteral("buildsLeagueTab"));
            },
            syncWithoutTheFocusedBuild(fixture, rows), synced(fixture, rows), false);
    };
    // The focused build made active by the key, the focus gone on to its "Bearbeiten"
    // (its "Aktivieren" is disabled); then a sync without that build.
    const auto activatedThenSynced = [&](QmlSceneFixture* fixture) {
        auto rows = std::make_shared<qsizetype>();
        return libraryCase(
            fixture,
            [&, fixture] {
                const auto stored = store->loadAll();
                return std::any_of(stored.begin(), stored.end(), [](const auto& b) { return b.isActiveForChampion; })
                       && focusedControl(fixture, "edit:");
            },
            syncWithoutTheFocusedBuild(fixture, rows), synced(fixture, rows), false);
    };
    // A sync's write of the file without the build, which the next re-read shows.
    const auto syncWritesWithout = [&](const QString& id) {
        auto rest = store->loadAll();
        std::erase_if(rest, [&](const auto& build) { return build.id == id.toStdString(); });
        ASSERT_EQ(store->save(rest), lumarok::LeagueBuildWriteResult::written);
    };
    // A sync without the build, read at once.
    const auto syncedWithout = [&](QmlSceneFixture* fixture, const QString& id) {
        syncWritesWithout(id);
        viewModel->reload();
        settle();
        fixture->settle();
        ASSERT_LT(screenOf(*fixture)->rowOfKey(QStringLiteral("build:") + id), 0) << "the sync left the build";
    };
    // The focus on no build's control, before what the case checks besides.
    const auto offTheBuilds = [](QmlSceneFixture* fixture, Case page) {
        page.check = [fixture, inner = std::move(page.check)]() -> std::string {
            QQuickItem* focus = fixture->window()->activeFocusItem();
            if (!buildOf(focus).isEmpty())
                return "the focus is on " + testsupport::describeItem(focus);
            return inner();
        };
        return page;
    };
    // The list itself holds the focus, unmarked, before what the case checks besides.
    const auto onTheListUnmarked = [](QmlSceneFixture* fixture, Case page) {
        page.check = [fixture, inner = std::move(page.check)]() -> std::string {
            fixture->saveShot(QStringLiteral("popup-gone-focus-on-the-list-de.png"));
            QQuickItem* focus = fixture->window()->activeFocusItem();
            if (focus != fixture->findByObjectName(QStringLiteral("buildsLeagueTab")))
                return "the focus is on " + testsupport::describeItem(focus) + ", not on the list";
            QQuickItem* ring = fixture->findByObjectName(QStringLiteral("buildsListFocusRing"));
            if (ring && ring->isVisible())
                return "the list shows its ring";
            return inner();
        };
        return page;
    };
    // Champion select's sheet comes up by itself over the focused build's button; a sync
    // takes that build away while it is up; then champion select ends, which withdraws
    // the sheet, or Escape closes it.
    const auto sheetOverABuildASyncRemoves = [&](bool byEscape) {
        return [&, byEscape](QmlSceneFixture* fixture) {
            withChampSelectSheet = true;
            return onTheListUnmarked(
                fixture, libraryCase(
                             fixture, nullptr,
                             [&, fixture, byEscape] {
                                 const QString gone = focusedBuild(fixture);
                                 ASSERT_FALSE(gone.isEmpty()) << "the focus is on no build";
                                 coordinator->startPolling();
                                 settle();
                                 ASSERT_TRUE(coordinator->isPresented());
                                 ASSERT_NE(testsupport::awaitOpenPopup(*fixture, QStringLiteral("champSelectSheet")),
                                           nullptr);
                                 syncedWithout(fixture, gone);
                                 if (byEscape)
                                     fixture->pressChord({XK_Escape});
                                 else
                                     coordinator->stopPolling();
                             },
                             [&, fixture] {
                                 settle();
                                 return !coordinator->isPresented()
                                        && !testsupport::openPopupItem(*fixture, QStringLiteral("champSelectSheet"));
                             },
                             false));
        };
    };
    // The build editor's sheet, opened by the key on the build's "Bearbeiten"; a sync takes
    // that build away while it is up; Escape closes it.
    const auto editorOfABuildASyncRemoves = [&](QmlSceneFixture* fixture) {
        return onTheListUnmarked(
            fixture, libraryCase(
                         fixture,
                         [&, fixture] {
                             settle();
                             return screenOf(*fixture)->isEditorPresented()
                                    && testsupport::openPopupItem(*fixture, QStringLiteral("buildEditorSheet"));
                         },
                         [&, fixture] {
                             syncedWithout(fixture, firstBuild(fixture));
                             fixture->pressChord({XK_Escape});
                         },
                         [&, fixture] {
                             settle();
                             return !screenOf(*fixture)->isEditorPresented()
                                    && !testsupport::openPopupItem(*fixture, QStringLiteral("buildEditorSheet"));
                         },
                         false));
    };
    // A sync has written the file without the first build, which no re-read has shown yet;
    // the key on that build's "Duplizieren" writes a copy, and the re-read after that write
    // shows both: the copy (the write's own row) and the build gone (the sync's).
    const auto copiedWithASyncInTheSameReRead = [&](QmlSceneFixture* fixture) {
        Case page = offTheBuilds(fixture, libraryCase(fixture, nullptr, [] {}, [] { return true; }, false));
        const QString first = firstBuild(fixture);
        syncWritesWithout(first);
        page.keyDone = [&, fixture, first] {
            return builds() == library.size()
                   && screenOf(*fixture)->rowOfKey(QStringLiteral("build:") + first) < 0;
        };
        return page;
    };
    // A share code of two builds in the import field; its import lands after the window
    // lost the keyboard and got it back.
    const auto importOfTwoBuilds = [&](QmlSceneFixture* fixture) {
        Case page = offTheBuilds(
            fixture, libraryCase(
                         fixture, [&] { return !viewModel->isImporting() && builds() == library.size() + 2; }, [] {},
                         [] { return true; }, false));
        screenOf(*fixture)->setImportCodeText(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(
            {named("x", 103, "Ahri", "Burst", 1), named("y", 62, "MonkeyKing", "Bruiser", 2)}, "LMKC1.")));
        fixture->settle();
        return page;
    };
    // How the key goes, where one is pressed.
    enum class Press {
        tapped,             // pressed and released, then the change
        held,               // the change while it is held down, then its release
        releasedElsewhere,  // another window takes the keyboard while it is held, its release
                            // goes there, the window comes back, then the change
        awayWhileItsWorkWaits, // pressed and released while the runner is busy; another
                               // window takes the keyboard and gives it back; then the
                               // key's work runs and lands
    };
    const struct {
        const char* name;
        std::function<QString(QmlSceneFixture*)> control; // focused by Tab first
        unsigned long key;                               // then pressed, where one is given
        std::function<Case(QmlSceneFixture*)> open;
        Press press = Press::tapped;
    } cases[] = {
        {"a click on Löschen", deleteOfFirst, 0,
         [&](QmlSceneFixture* fixture) {
             return libraryCase(
                 fixture, nullptr,
                 [&, fixture, id = QString()]() mutable {
                     id = firstBuild(fixture);
                     fixture->click(fixture->findByObjectName(QStringLiteral("delete:") + id));
                     settle();
                 },
                 [&] { return builds() == library.size() - 1; }, false);
         }},
        {"a sync that reloads the list without the focused build", deleteOfFirst, 0,
         [&](QmlSceneFixture* fixture) {
             auto rows = std::make_shared<qsizetype>();
             return libraryCase(fixture, nullptr, syncWithoutTheFocusedBuild(fixture, rows), synced(fixture, rows), false);
         }},
        {"a wheel that scrolls the focused row away",
         [&](QmlSceneFixture* f) { return QStringLiteral("copyCode:") + firstBuild(f); }, 0,
         [&](QmlSceneFixture* fixture) {
             auto focused = std::make_shared<QPointer<QQuickItem>>();
             return libraryCase(
                 fixture, nullptr,
                 [fixture, focused] {
                     *focused = fixture->window()->activeFocusItem();
                     fixture->scrollWheel(fixture->findByObjectName(QStringLiteral("buildsLeagueTab")), 30);
                 },
                 // Its row gone (or, where a fault moves it, the focus elsewhere).
                 [focused] { return !*focused || !(*focused)->hasActiveFocus(); }, true);
         }},
        {"the recording's hot key", [](QmlSceneFixture*) { return QStringLiteral("startRecordingButton"); }, 0,
         [&](QmlSceneFixture* fixture) { return recordingCase(fixture, false); }},
        {"Space on Duplizieren, then a sync without that build", duplicateOfFirst, XK_space, copiedThenSynced},
        {"Return on Löschen, then a sync without the build the focus went on to", deleteOfFirst, XK_Return,
         deletedThenSynced},
        {"Space on Starten, whose focus goes on to Stoppen, then the hot key",
         [](QmlSceneFixture*) { return QStringLiteral("startRecordingButton"); }, XK_space,
         [&](QmlSceneFixture* fixture) { return recordingCase(fixture, true); }},
        {"Return on Duplizieren, the release sent to the other window, the window back, then a sync",
         duplicateOfFirst, XK_Return, copiedThenSynced, Press::releasedElsewhere},
        {"a sync during a held Return on Duplizieren", duplicateOfFirst, XK_Return, copiedThenSynced, Press::held},
        {"Return on Löschen, the release sent to the other window, the window back, then a sync", deleteOfFirst,
         XK_Return, deletedThenSynced, Press::releasedElsewhere},
        {"a sync during a held Return on Löschen", deleteOfFirst, XK_Return, deletedThenSynced, Press::held},
        {"Return on Aktivieren, the release sent to the other window, the window back, then a sync",
         setActiveOfFirst, XK_Return, activatedThenSynced, Press::releasedElsewhere},
        {"a sync during a held Return on Aktivieren", setActiveOfFirst, XK_Return, activatedThenSynced, Press::held},
        {"champion select's sheet over the focused build's button, a sync without that build, champion select ended",
         duplicateOfFirst, 0, sheetOverABuildASyncRemoves(false)},
        {"champion select's sheet over the focused build's button, a sync without that build, Escape", duplicateOfFirst,
         0, sheetOverABuildASyncRemoves(true)},
        {"Space on Bearbeiten, a sync without that build while its editor is up, Escape",
         [&](QmlSceneFixture* f) { return QStringLiteral("edit:") + firstBuild(f); }, XK_space,
         editorOfABuildASyncRemoves},
        {"Return on Duplizieren, a sync without that build read in the same re-read as the copy", duplicateOfFirst,
         XK_Return, copiedWithASyncInTheSameReRead},
        {"Return on Importieren, the window losing the keyboard and getting it back before the import lands",
         [](QmlSceneFixture*) { return QStringLiteral("buildsImportButton"); }, XK_Return, importOfTwoBuilds,
         Press::awayWhileItsWorkWaits},
    };
    ASSERT_LT(GetParam(), int(std::size(cases)));
    {
        const auto& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        std::optional<Case> page;
        ASSERT_EQ(store->save(library), lumarok::LeagueBuildWriteResult::written);
        QmlSceneFixture fixture(QStringLiteral("de"));
        page = c.open(&fixture);
        // The list's ring, also while it is hidden.
        QQuickItem* ring = nullptr;
        if (QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"))) {
            for (QQuickItem* child : list->childItems())
                if (child->objectName() == QLatin1String("buildsListFocusRing"))
                    ring = child;
            ASSERT_NE(ring, nullptr);
        }
        const auto expectNoListRingBesideARowsButton = [&](const char* when) {
            fixture.settle();
            if (ring && !buildOf(fixture.window()->activeFocusItem()).isEmpty()) {
                EXPECT_FALSE(ring->isVisible()) << "the list's ring shows beside the focused "
                                                << testsupport::describeItem(fixture.window()->activeFocusItem()) << " "
                                                << when;
            }
        };
        const QString focusedName = c.control(&fixture);
        QQuickItem* control = fixture.findByObjectName(focusedName);
        ASSERT_NE(control, nullptr) << focusedName.toStdString();
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, control));
        expectNoListRingBesideARowsButton("after Tab");
        // The key pressed and released on the X server by hand, as the user holds it.
        std::optional<testsupport::XTestKeyboard> keyboard;
        std::optional<testsupport::TestWindows> windows;
        const auto keyDone = [&] {
            return fixture.waitUntil([&] {
                settle();
                return page->keyDone();
            });
        };
        if (c.key && c.press == Press::awayWhileItsWorkWaits) {
            // Every thread of the test's runner (ChampSelectTest's four) waits at the gate,
            // so the key's work waits behind them.
            constexpr int runnerThreads = 4;
            testsupport::CallGate gate;
            gate.close();
            QObject owner;
            const auto opened = qScopeGuard([&] {
                gate.open();
                runner.waitForDone();
            });
            for (int i = 0; i < runnerThreads; ++i)
                runner.run(&owner, [&gate] { return gate.pass(); }, [](bool) {});
            ASSERT_TRUE(fixture.waitUntil([&] { return gate.waiting() == runnerThreads; }));
            KeyReleases releases(fixture.window());
            fixture.pressChord({c.key});
            ASSERT_TRUE(fixture.waitUntil([&] { return releases.count() > 0; })) << "the key did not come";
            fixture.settle();
            ASSERT_FALSE(page->keyDone()) << "the key's work did not wait";
            // Another window takes the keyboard and gives it back, without a click.
            windows.emplace();
            const std::uint32_t other = windows->create({0, 0, 40, 40});
            windows->focus(other);
            ASSERT_TRUE(fixture.waitUntil([&] { return !fixture.window()->isActive(); }))
                << "the other window did not take the keyboard";
            windows->focus(static_cast<std::uint32_t>(fixture.window()->winId()));
            ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }))
                << "the window did not get the keyboard back";
            windows.reset();
            fixture.settle();
            gate.open();
            ASSERT_TRUE(keyDone()) << "the key's work did not land";
            settle();
            fixture.settle();
        } else if (c.key && c.press != Press::tapped) {
            keyboard.emplace();
            keyboard->press(c.key);
            keyboard->sync();
            ASSERT_TRUE(keyDone()) << "the key's action did not come; the focus is on "
                                   << testsupport::describeItem(fixture.window()->activeFocusItem());
            fixture.settle();
            if (c.press == Press::releasedElsewhere) {
                // Another window takes the keyboard, as Alt+Tab gives it while the key is
                // down; the release goes there; the window comes back without a click.
                windows.emplace();
                const std::uint32_t other = windows->create({0, 0, 40, 40});
                windows->focus(other);
                ASSERT_TRUE(fixture.waitUntil([&] { return !fixture.window()->isActive(); }))
                    << "the other window did not take the keyboard";
                keyboard->release(c.key);
                keyboard->sync();
                windows->focus(static_cast<std::uint32_t>(fixture.window()->winId()));
                ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }))
                    << "the window did not get the keyboard back";
                windows.reset();
                settle();
                fixture.settle();
            }
        } else if (c.key) {
            KeyReleases releases(fixture.window());
            fixture.pressChord({c.key});
            ASSERT_TRUE(fixture.waitUntil([&] { return releases.count() > 0 && page->keyDone(); }))
                << "the key's action did not come; the focus is on "
                << testsupport::describeItem(fixture.window()->activeFocusItem());
            settle();
            fixture.settle();
            expectNoListRingBesideARowsButton("after the key");
        }
        const QString focusedBefore = buildOf(fixture.window()->activeFocusItem());
        page->act();
        ASSERT_TRUE(fixture.waitUntil(page->done));
        settle();
        fixture.settle();
        fixture.settle();
        if (c.press == Press::held) {
            keyboard->release(c.key);
            keyboard->sync();
            settle();
            fixture.settle();
        }
        QQuickItem* focus = fixture.window()->activeFocusItem();
        const QString now = buildOf(focus);
        EXPECT_TRUE(now.isEmpty() || now == focusedBefore) << "the focus is on " << testsupport::describeItem(focus);
        EXPECT_EQ(page->check(), std::string());
    }
}

INSTANTIATE_TEST_SUITE_P(EachChange, ForeignChangeScene, testing::Range(0, 18));

// A library of 40 builds by keys: from the first build's first button, Page Down moves the
// focus with the view, a page at a time, to the first button of the row at the bottom, and
// Tab goes on from there: the last build's "Code kopieren" in under ten keys. Page Up and
// Ctrl+Home take the focus to the row at the top and the first row, Ctrl+End to the last
// build; every stop is marked and in view.
TEST_F(KeysActOnceScene, ALongLibraryIsWalkedByPageKeysAndTab)
{
    ASSERT_EQ(store->save(fortyBuilds([&](auto... a) { return named(a...); })), lumarok::LeagueBuildWriteResult::written);
    loadCatalog();
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary(fixture));
    const auto rows = screenOf(fixture)->customRows();
    const QString first = rows[1].value(QStringLiteral("buildId")).toString();
    const QString last = rows.back().value(QStringLiteral("buildId")).toString();
    QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
    ASSERT_NE(list, nullptr);
    const auto focus = [&] { return fixture.window()->activeFocusItem(); };
    const auto rowOfFocus = [&] {
        for (QQuickItem* step = focus(); step; step = step->parentItem())
            if (step->parentItem() == list->property("contentItem").value<QQuickItem*>() && step->property("kind").isValid())
                return step->property("index").toInt();
        return -1;
    };
    // The focus stands on the first control of a row that lies whole in view, marked.
    const auto expectFirstControlOfARowInView = [&](const char* after) {
        SCOPED_TRACE(after);
        QQuickItem* focused = focus();
        ASSERT_NE(rowOfFocus(), -1) << "the focus is on " << testsupport::describeItem(focused);
        const QString name = focused->objectName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("setActive:")) || name.startsWith(QStringLiteral("edit:"))
                    || name.startsWith(QStringLiteral("shareAll:")))
            << name.toStdString();
        EXPECT_TRUE(testsupport::liesInView(focused));
        EXPECT_TRUE(focused->property("visualFocus").toBool()) << name.toStdString();
    };

    QQuickItem* start = fixture.findByObjectName(QStringLiteral("setActive:") + first);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, start));
    int keys = 0;
    QQuickItem* target = nullptr;
    const auto reached = [&] { return (target = fixture.findByObjectName(QStringLiteral("copyCode:") + last)) && target->hasActiveFocus(); };
    int lastRow = rowOfFocus();
    while (keys < 10 && !fixture.findByObjectName(QStringLiteral("setActive:") + last)) {
        fixture.pressChord({XK_Next});
        ++keys;
        ASSERT_TRUE(fixture.waitUntil([&] { return rowOfFocus() > lastRow; })) << "Page Down left the focus behind";
        lastRow = rowOfFocus();
        expectFirstControlOfARowInView("Page Down");
    }
    // The last row in view: Page Down once more at the end takes the focus to it.
    while (keys < 10 && rowOfFocus() != rows.size() - 1) {
        fixture.pressChord({XK_Next});
        ++keys;
        fixture.settle();
    }
    while (keys < 10 && !reached()) {
        fixture.pressChord({XK_Tab});
        ++keys;
        fixture.settle();
    }
    EXPECT_TRUE(reached()) << "after " << keys << " keys the focus is on " << testsupport::describeItem(focus());
    EXPECT_LT(keys, 10);

    const struct {
        const char* what;
        QList<unsigned long> chord;
        std::function<bool()> row;
    } steps[] = {
        {"Page Up", {XK_Prior}, [&] { return rowOfFocus() >= 0 && rowOfFocus() < int(rows.size()) - 1; }},
        {"Ctrl+Home", {XK_Control_L, XK_Home}, [&] { return rowOfFocus() == 0; }},
        {"Ctrl+End", {XK_Control_L, XK_End}, [&] { return rowOfFocus() == int(rows.size()) - 1; }},
    };
    for (const auto& step : steps) {
        fixture.pressChord(step.chord);
        EXPECT_TRUE(fixture.waitUntil(step.row)) << step.what << ": the focus is on " << testsupport::describeItem(focus());
        expectFirstControlOfARowInView(step.what);
    }
}

// The champion list of a new build searches by the letters typed within a pause, as a
// desktop list does (the kit's clock in the test's hand): "L", "u" finds "Lucian", an "x"
// then "Lux"; after a pause "l", "e", "o" finds "Leona"; after another, a letter that
// begins no name changes nothing.
TEST(BuildEditorDropDownScene, TheChampionListSearchesByTheLettersTypedTogether)
{
    testsupport::KitClock kit;
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
        "Item { width: 400; height: 300\n"
        "  BuildEditorDropDown { objectName: \"picker\"; x: 20; y: 20; value: 64\n"
        "    options: [{id: 64, name: \"Lee Sin\"}, {id: 89, name: \"Leona\"}, {id: 236, name: \"Lucian\"},"
        " {id: 99, name: \"Lux\"}, {id: 103, name: \"Ahri\"}]\n"
        "    onChosen: (id) => value = id } }",
        QSize(400, 300)));
    QQuickItem* picker = fixture.findByObjectName(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, picker));
    const struct {
        int pauseBefore; // ms on the kit's clock
        const char* typed;
        const char* shown;
    } steps[] = {
        {0, "Lu", "Lucian"}, {300, "x", "Lux"}, {1000, "leo", "Leona"}, {1000, "z", "Leona"}, {1000, "a", "Ahri"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        kit.clock.advance(std::chrono::milliseconds(step.pauseBefore));
        fixture.typeText(QString::fromLatin1(step.typed));
        EXPECT_TRUE(fixture.waitUntil([&] { return picker->property("displayText").toString() == QLatin1String(step.shown); }))
            << picker->property("displayText").toString().toStdString();
    }
}

// A name typed into the champion list, closed and open, then Return; the chosen id read
// back. Closed, the letters choose as they come and Return opens the list on that choice,
// a second Return keeps it. Open (by Return, "Ahri" marked), the letters only move the mark,
// which comes into view, and nothing is chosen before Return takes the marked row. A space
// within the typed name is part of the search, not the list's key.
TEST(BuildEditorDropDownScene, ANameTypedIntoTheClosedOrOpenListIsWhatReturnChooses)
{
    testsupport::KitClock kit;
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
        "Item { width: 400; height: 400\n"
        "  BuildEditorDropDown { objectName: \"picker\"; x: 20; y: 20; value: 103\n"
        "    property int choices: 0\n"
        "    options: [{id: 103, name: \"Ahri\"}, {id: 145, name: \"Kai'Sa\"}, {id: 429, name: \"Kalista\"},"
        " {id: 43, name: \"Karma\"}, {id: 10, name: \"Kayle\"}, {id: 64, name: \"Lee Sin\"}, {id: 89, name: \"Leona\"},"
        " {id: 236, name: \"Lucian\"}, {id: 99, name: \"Lux\"}, {id: 267, name: \"Nami\"}, {id: 75, name: \"Nasus\"},"
        " {id: 895, name: \"Nilah\"}, {id: 20, name: \"Nunu & Willump\"}, {id: 2, name: \"Olaf\"}]\n"
        "    onChosen: (id) => { value = id; ++choices } } }",
        QSize(400, 400)));
    QQuickItem* picker = fixture.findByObjectName(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    const QVariantList options = picker->property("options").toList();
    const auto indexOf = [&](int id) {
        for (int i = 0; i < options.size(); ++i)
            if (options[i].toMap().value(QStringLiteral("id")).toInt() == id)
                return i;
        return -1;
    };
    const auto value = [&] { return picker->property("value").toInt(); };
    const auto choices = [&] { return picker->property("choices").toInt(); };
    const auto listOpen = [&] {
        auto* popup = picker->property("popup").value<QObject*>();
        return popup && popup->property("visible").toBool();
    };
    const auto marked = [&] { return picker->property("highlightedIndex").toInt(); };
    // The open list's row that shows the mark.
    const auto markedRow = [&]() -> QQuickItem* {
        auto* popup = picker->property("popup").value<QObject*>();
        auto* list = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
        auto* rows = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
        for (QQuickItem* row : rows ? rows->childItems() : QList<QQuickItem*>())
            if (row->property("highlighted").toBool() && row->isVisible())
                return row;
        return nullptr;
    };
    const struct {
        const char* typed;
        int id;
    } names[] = {{"Lee", 64}, {"Kai'Sa", 145}, {"Nunu & W", 20}};
    for (const bool open : {false, true}) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(open ? "open, " : "closed, ") + name.typed);
            picker->setProperty("value", 103);
            picker->setProperty("choices", 0);
            ASSERT_TRUE(fixture.waitUntil([&] { return !listOpen(); }));
            ASSERT_TRUE(testsupport::focusAsByTab(fixture, picker));
            kit.clock.advance(std::chrono::milliseconds(1000));
            if (open) {
                fixture.pressChord({XK_Return});
                ASSERT_TRUE(fixture.waitUntil(listOpen));
                fixture.settle();
                ASSERT_EQ(marked(), indexOf(103));
            }
            fixture.typeText(QString::fromUtf8(name.typed));
            if (open) {
                EXPECT_TRUE(fixture.waitUntil([&] { return marked() == indexOf(name.id); })) << "marked: " << marked();
                EXPECT_TRUE(listOpen());
                EXPECT_EQ(value(), 103) << "the typed letters chose";
                EXPECT_EQ(choices(), 0);
                QQuickItem* row = nullptr;
                EXPECT_TRUE(fixture.waitUntil([&] { return (row = markedRow()) != nullptr; }));
                if (row)
                    EXPECT_TRUE(testsupport::comesIntoView(fixture, row));
                fixture.saveShot(QStringLiteral("champion-list-open-typed-%1-de.png").arg(name.id));
            } else {
                EXPECT_TRUE(fixture.waitUntil([&] { return value() == name.id; })) << "chosen: " << value();
                EXPECT_FALSE(listOpen()) << "a typed space opened the list";
                fixture.pressChord({XK_Return});
                EXPECT_TRUE(fixture.waitUntil(listOpen));
                fixture.settle();
                EXPECT_EQ(marked(), indexOf(name.id));
                // The Return that chooses is one of its own: right after the one that
                // opened the list it would be that press again, which the kit swallows.
                fixture.pausePastADoubleClick();
            }
            const int before = choices();
            fixture.pressChord({XK_Return});
            EXPECT_TRUE(fixture.waitUntil([&] { return !listOpen(); }));
            EXPECT_EQ(value(), name.id);
            EXPECT_EQ(picker->property("displayText").toString(), options[indexOf(name.id)].toMap().value(QStringLiteral("name")).toString());
            if (open)
                EXPECT_EQ(choices() - before, 1);
            EXPECT_TRUE(picker->hasActiveFocus());
        }
    }
}

namespace {

// Every champion's name as the champion list shows it, by name: enough rows that the open
// list scrolls thousands of pixels.
const char* const everyChampion[] = {
    "Aatrox", "Ahri", "Akali", "Akshan", "Alistar", "Ambessa", "Amumu", "Anivia", "Annie", "Aphelios", "Ashe",
    "Aurelion Sol", "Aurora", "Azir", "Bard", "Bel'Veth", "Blitzcrank", "Brand", "Braum", "Briar", "Caitlyn",
    "Camille", "Cassiopeia", "Cho'Gath", "Corki", "Darius", "Diana", "Dr. Mundo", "Draven", "Ekko", "Elise",
    "Evelynn", "Ezreal", "Fiddlesticks", "Fiora", "Fizz", "Galio", "Gangplank", "Garen", "Gnar", "Gragas", "Graves",
    "Gwen", "Hecarim", "Heimerdinger", "Hwei", "Illaoi", "Irelia", "Ivern", "Janna", "Jarvan IV", "Jax", "Jayce",
    "Jhin", "Jinx", "K'Sante", "Kai'Sa", "Kalista", "Karma", "Karthus", "Kassadin", "Katarina", "Kayle", "Kayn",
    "Kennen", "Kha'Zix", "Kindred", "Kled", "Kog'Maw", "LeBlanc", "Lee Sin", "Leona", "Lillia", "Lissandra",
    "Lucian", "Lulu", "Lux", "Malphite", "Malzahar", "Maokai", "Master Yi", "Mel", "Milio", "Miss Fortune",
    "Mordekaiser", "Morgana", "Naafiri", "Nami", "Nasus", "Nautilus", "Neeko", "Nidalee", "Nilah", "Nocturne",
    "Nunu & Willump", "Olaf", "Orianna", "Ornn", "Pantheon", "Poppy", "Pyke", "Qiyana", "Quinn", "Rakan", "Rammus",
    "Rek'Sai", "Rell", "Renata Glasc", "Renekton", "Rengar", "Riven", "Rumble", "Ryze", "Samira", "Sejuani", "Senna",
    "Seraphine", "Sett", "Shaco", "Shen", "Shyvana", "Singed", "Sion", "Sivir", "Skarner", "Smolder", "Sona",
    "Soraka", "Swain", "Sylas", "Syndra", "Tahm Kench", "Taliyah", "Talon", "Taric", "Teemo", "Thresh", "Tristana",
    "Trundle", "Tryndamere", "Twisted Fate", "Twitch", "Udyr", "Urgot", "Varus", "Vayne", "Veigar", "Vel'Koz", "Vex",
    "Vi", "Viego", "Viktor", "Vladimir", "Volibear", "Warwick", "Wukong", "Xayah", "Xerath", "Xin Zhao", "Yasuo",
    "Yone", "Yorick", "Yuumi", "Zac", "Zed", "Zeri", "Ziggs", "Zilean", "Zoe", "Zyra",
};

} // namespace

// A name typed into the open champion list of a new build (Ahri chosen, the list opened
// by Return or by a click), over every champion: once the typed keys have arrived and the
// scene has drawn two frames, the marked row is that champion's and lies wholly inside the
// list, where the user sees it. Backspace takes the last typed letter back: "Leo",
// Backspace, "e" searches for "Lee". Nothing is chosen before Return.
TEST(BuildEditorDropDownScene, ANameTypedIntoTheOpenFullListIsMarkedInViewAtOnce)
{
    testsupport::KitClock kit;
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
        "Item { width: 1024; height: 622\n"
        "  BuildEditorDropDown { objectName: \"picker\"; x: 180; y: 120; width: 240\n"
        "    onChosen: (id) => value = id } }",
        QSize(1024, 622)));
    QQuickItem* picker = fixture.findByObjectName(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    QVariantList options;
    for (const char* name : everyChampion)
        options.append(QVariantMap{{QStringLiteral("id"), int(options.size()) + 1}, {QStringLiteral("name"), QString::fromUtf8(name)}});
    const auto idOf = [&](const QString& name) {
        for (const QVariant& option : options)
            if (option.toMap().value(QStringLiteral("name")).toString() == name)
                return option.toMap().value(QStringLiteral("id")).toInt();
        return -1;
    };
    const int ahri = idOf(QStringLiteral("Ahri"));
    picker->setProperty("options", options);
    picker->setProperty("value", ahri);
    fixture.settle();

    auto* popup = picker->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(list, nullptr);
    const auto listOpen = [&] { return popup->property("opened").toBool(); };
    const auto marked = [&]() -> QString {
        const int index = picker->property("highlightedIndex").toInt();
        return index >= 0 && index < options.size() ? options[index].toMap().value(QStringLiteral("name")).toString() : QString();
    };
    const auto markedRow = [&]() -> QQuickItem* {
        auto* rows = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* row : rows ? rows->childItems() : QList<QQuickItem*>())
            if (row->property("highlighted").toBool() && row->isVisible())
                return row;
        return nullptr;
    };

    const struct {
        QList<QList<unsigned long>> keys; // one key or chord each
        const char* champion;
    } cases[] = {
        {{{XK_Shift_L, XK_k}, {XK_a}, {XK_i}}, "Kai'Sa"},
        {{{XK_Shift_L, XK_n}, {XK_u}, {XK_n}, {XK_u}}, "Nunu & Willump"},
        {{{XK_Shift_L, XK_z}, {XK_e}, {XK_d}}, "Zed"},
        {{{XK_Shift_L, XK_l}, {XK_e}, {XK_o}, {XK_BackSpace}, {XK_e}}, "Lee Sin"},
    };
    for (const testsupport::OpenedBy by : {testsupport::OpenedBy::keys, testsupport::OpenedBy::click}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(testsupport::nameOf(by)) + ", " + c.champion);
            ASSERT_TRUE(fixture.waitUntil([&] { return !listOpen(); }));
            ASSERT_TRUE(testsupport::focusAsByTab(fixture, picker));
            kit.clock.advance(std::chrono::milliseconds(1000));
            if (by == testsupport::OpenedBy::keys)
                fixture.pressChord({XK_Return});
            else
                fixture.click(picker);
            ASSERT_TRUE(fixture.waitUntil(listOpen));
            fixture.settle();
            ASSERT_EQ(marked(), QStringLiteral("Ahri"));

            testsupport::KeyArrivals arrivals(fixture.window());
            for (const auto& key : c.keys)
                fixture.sendChord(key);
            ASSERT_TRUE(fixture.waitUntil([&] { return arrivals.count() == c.keys.size(); })) << arrivals.count();
            fixture.settle();
            EXPECT_EQ(marked().toStdString(), c.champion);
            QQuickItem* row = markedRow();
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(testsupport::liesInView(row));
            EXPECT_EQ(picker->property("value").toInt(), ahri) << "the typed letters chose";
            fixture.saveShot(QStringLiteral("champion-list-full-%1-%2-de.png")
                                 .arg(QString::fromUtf8(c.champion).left(3),
                                      by == testsupport::OpenedBy::keys ? QStringLiteral("keys") : QStringLiteral("click")));
            fixture.pressChord({XK_Escape});
        }
    }
}

// The first import into an empty library, done by keys on "Importieren" (which the
// emptied field disables): the list holds the focus with its ring, the first imported
// build in view, and Tab goes on to that build's "Bearbeiten" (never its "Aktivieren",
// where the same key again would make the copy the champion's active build).
TEST_F(KeysActOnceScene, TheFirstImportByKeysLeavesTheListHoldingTheFocusAtTheFirstImportedBuild)
{
    loadCatalog();
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary(fixture));
    lumarok::MyBuildsScreenModel* screen = screenOf(fixture);
    screen->setImportCodeText(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(
        {named("x", 103, "Ahri", "Burst", 1), named("y", 62, "MonkeyKing", "Bruiser", 2)}, "LMKC1.")));
    fixture.settle();
    QQuickItem* import = fixture.findByObjectName(QStringLiteral("buildsImportButton"));
    ASSERT_TRUE(import && import->isEnabled());
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, import));
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] {
        settle();
        return store->loadAll().size() == 2 && screen->customRows().size() == 4 && !import->isEnabled();
    }));
    const QString first = screen->customRows()[1].value(QStringLiteral("buildId")).toString();
    QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(fixture.waitUntil([&] { return fixture.window()->activeFocusItem() == list; }))
        << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
    fixture.settle();
    QQuickItem* ring = fixture.findByObjectName(QStringLiteral("buildsListFocusRing"));
    EXPECT_TRUE(ring && ring->isVisible()) << "the list holds the focus unmarked";
    QQuickItem* edit = fixture.findByObjectName(QStringLiteral("edit:") + first);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(testsupport::liesInView(edit));
    fixture.pressChord({XK_Tab});
    EXPECT_TRUE(fixture.waitUntil([&] { return edit->hasActiveFocus(); }))
        << "Tab took the focus to " << testsupport::describeItem(fixture.window()->activeFocusItem());
    EXPECT_TRUE(testsupport::focusLandsMarked(fixture, edit));
}

// Return twice and Space twice, the second 150 ms after the first (or once the first's
// work has landed, where that takes longer), with real X keys, as a user presses who
// thinks the first did not take: on every control of the library whose key action moves
// the focus (the list's landing after "Löschen", "Aktivieren" and "Importieren", the first
// focus of the editor's sheet that "Neuer Build" and "Bearbeiten" open). The second press
// deletes, activates and saves nothing: the store, the League client's writes and the
// settings are as after the first. Nobody's build is left without its active one: Space
// twice on a champion's only build does not delete the next champion's active build.
class SecondKeyScene : public KeysActOnceScene, public testing::WithParamInterface<int> {};

TEST_P(SecondKeyScene, TheSameKeyAgainChangesNothingTheFirstDidNot)
{
    // Cards by name: Ahri's only build, Annie's two (the first active), Wukong's four.
    ASSERT_EQ(store->save({named("solo", 103, "Ahri", "Solo", 10, true), named("annieA", 1, "Annie", "Annie A", 30, true),
                           named("annieB", 1, "Annie", "Annie B", 20), named("core", 62, "MonkeyKing", "Core", 100, true),
                           named("burst", 62, "MonkeyKing", "Burst", 300), named("poke", 62, "MonkeyKing", "Poke", 200),
                           named("old", 62, "MonkeyKing", "Old", 50)}),
              lumarok::LeagueBuildWriteResult::written);
    loadCatalog();
    const struct {
        const char* name;
        const char* control;
        std::function<void(QmlSceneFixture&)> before; // what the page holds before the key
        std::function<bool(QmlSceneFixture&)> landed; // the first key's work has landed
    } rows[] = {
        {"Löschen inside a card", "delete:poke", nullptr,
         [&](QmlSceneFixture& f) { return screenOf(f)->rowOfKey(QStringLiteral("build:poke")) < 0; }},
        {"Löschen of a champion's only build", "delete:solo", nullptr,
         [&](QmlSceneFixture& f) { return screenOf(f)->rowOfKey(QStringLiteral("champion:103")) < 0; }},
        {"Aktivieren", "setActive:burst", nullptr,
         [&](QmlSceneFixture& f) {
             QQuickItem* button = f.findByObjectName(QStringLiteral("setActive:burst"));
             return button && !button->isEnabled();
         }},
        {"Importieren", "buildsImportButton",
         [&](QmlSceneFixture& f) {
             screenOf(f)->setImportCodeText(QString::fromStdString(
                 lumarok::LeagueBuildShareCode::encode({named("x", 103, "Ahri", "Burst", 1)}, "LMKC1.")));
         },
         [&](QmlSceneFixture&) { return store->loadAll().size() == 8 && !viewModel->isImporting(); }},
        {"Neuer Build", "buildsCreateButton", nullptr,
         [&](QmlSceneFixture& f) { return testsupport::openPopupItem(f, QStringLiteral("buildEditorSheet")) != nullptr; }},
        {"Bearbeiten", "edit:burst", nullptr,
         [&](QmlSceneFixture& f) { return testsupport::openPopupItem(f, QStringLiteral("buildEditorSheet")) != nullptr; }},
    };
    const unsigned long keys[] = {XK_Return, XK_space};
    const int at = GetParam();
    ASSERT_LT(at, int(std::size(rows) * std::size(keys)));
    const auto& row = rows[at / 2];
    const unsigned long key = keys[at % 2];
    SCOPED_TRACE(testing::Message() << row.name << (key == XK_Return ? ", Return twice" : ", Space twice"));
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(loadLibrary(fixture));
    if (row.before)
        row.before(fixture);
    fixture.settle();
    QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
    ASSERT_NE(list, nullptr);
    const int rowIndex = screenOf(fixture)->rowOfKey(QStringLiteral("build:")
                                                      + QString::fromLatin1(row.control).section(':', 1));
    if (rowIndex >= 0) {
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, rowIndex), Q_ARG(int, 2 /* Contain */));
        fixture.settle();
    }
    QQuickItem* control = fixture.findByObjectName(QString::fromLatin1(row.control));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, control));

    QElapsedTimer sinceFirst;
    sinceFirst.start();
    fixture.pressChord({key});
    ASSERT_TRUE(fixture.waitUntil([&] {
        settle();
        return row.landed(fixture);
    })) << "the first key's work did not come";
    settle();
    fixture.settle();
    ASSERT_TRUE(testsupport::focusStaysOnAControl(fixture));
    const auto buildsAfterFirst = store->loadAll();
    const std::size_t writesAfterFirst = writeCount();
    const lumarok::AppPreferences settingsAfterFirst = preferences->value;
    fixture.waitUntil([&] { return sinceFirst.elapsed() >= 150; });

    fixture.pressChord({key});
    settle();
    fixture.settle();
    settle();
    fixture.settle();
    // The builds as after the first, named by id and name where they differ.
    const auto described = [](const std::vector<lumarok::LeagueChampionBuild>& builds) {
        std::vector<std::string> names;
        for (const auto& build : builds)
            names.push_back(build.id + " " + build.name + (build.isActiveForChampion ? " (active)" : ""));
        return names;
    };
    EXPECT_TRUE(store->loadAll() == buildsAfterFirst) << testing::PrintToString(described(store->loadAll()))
                                                      << " after the second, not "
                                                      << testing::PrintToString(described(buildsAfterFirst));
    EXPECT_EQ(writeCount(), writesAfterFirst);
    EXPECT_TRUE(preferences->value == settingsAfterFirst);
    // Every champion keeps its active build.
    const auto active = [](const std::vector<lumarok::LeagueChampionBuild>& builds) {
        std::vector<std::string> ids;
        for (const auto& build : builds)
            if (build.isActiveForChampion)
                ids.push_back(build.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(active(store->loadAll()), active(buildsAfterFirst));
}

INSTANTIATE_TEST_SUITE_P(EveryLandingOfTheLibrary, SecondKeyScene, testing::Range(0, 12));

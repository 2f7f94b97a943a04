// One pointer move while a card of the overlay is dragged in edit mode: the GUI thread's
// time from the move event to the end of the work it leaves queued for the event loop
// (what QML defers with Qt.callLater); the frame the move asks for is drawn outside the
// measurement. The borderless band over a 1280 x 720 game window, in German, with every
// kind switched on, ten minutes into a game with every jungle camp running; one benchmark
// per dragged kind. The counter "drop_ms" is the release that ends the drag and stores
// the new place, with its queued work.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <nlohmann/json.hpp>

#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/async/ManualScheduler.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/junglevision/TrackedJungleCamp.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayWindowManager.h"
#include "app/ui/LumarokKit.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "bench/BenchGuiApplication.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"

namespace {

using namespace lumarok;
using nlohmann::json;

// A process list with a single entry, the game's executable, so the hub finds a running game
// whatever runs on the machine.
class GameRunning final : public RunningApplicationList {
public:
    std::vector<RunningApplication> runningApplications() const override
    {
        return {{42, std::string("C:/Riot Games/League of Legends/Game/League of Legends.exe"), std::nullopt,
                 "League of Legends.exe", {}}};
    }
};

// Ten minutes in, the local player against her lane opponent, a dragon and an inhibitor
// taken: the statistics, graph, gold and objective cards at their fullest.
vedaziv::LiveClientGameSnapshot busyGame()
{
    static const char* positions[] = {"TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"};
    json players = json::array();
    // Players 0 to 4 are ORDER, 5 to 9 CHAOS, with positions repeating every five. The local
    // player is number 2, MIDDLE, so her opponent is number 7. Their figures differ, which gives
    // the comparisons something to show: level 11 against 12, creep score 84 against 144.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Spielerin" + std::to_string(i);
        players.push_back({{"summonerName", name + "#EUW"},
                           {"riotIdGameName", name},
                           {"riotIdTagLine", "EUW"},
                           {"championName", "Champion" + std::to_string(i)},
                           {"team", i < 5 ? "ORDER" : "CHAOS"},
                           {"position", positions[i % 5]},
                           {"level", 9 + i % 4},
                           {"scores", {{"kills", 2 + i}, {"deaths", i % 4}, {"assists", 3 + i}, {"creepScore", 60 + 12 * i}}}});
    }
    // Both objectives fall shortly before the game time of 600, at 500 and 550, and are taken by
    // players 1 and 2 of ORDER.
    const json document{
        {"activePlayer", {{"summonerName", "Spielerin2#EUW"}, {"currentGold", 1200}}},
        {"allPlayers", players},
        {"events",
         {{"Events",
           {{{"EventID", 0}, {"EventName", "GameStart"}, {"EventTime", 0.0}},
            {{"EventID", 1}, {"EventName", "DragonKill"}, {"EventTime", 500.0}, {"KillerName", "Spielerin1"},
             {"DragonType", "Fire"}},
            {{"EventID", 2}, {"EventName", "InhibKilled"}, {"EventTime", 550.0}, {"KillerName", "Spielerin2"},
             {"InhibKilled", "Barracks_T2_L1"}}}}}},
        {"gameData", {{"gameMode", "CLASSIC"}, {"gameTime", 600.0}}}};
    // The separate fields are filled from the decoded response, so they cannot disagree with it.
    // Dereferencing allPlayers relies on the document above containing that list.
    vedaziv::LiveClientGameSnapshot snapshot;
    snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(document);
    snapshot.activePlayerDetail = snapshot.response.activePlayer;
    snapshot.players = *snapshot.response.allPlayers;
    return snapshot;
}

// Sends one mouse event straight to the window. A move names no causing button, while press and
// release name the left one; buttons is what is held after the event. The clock is shared by
// reference and advances by 8 per call, so timestamps keep rising through the whole drag: the
// first event sent from 1000 carries 1008.
void send(QQuickWindow& window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons, ulong& clock)
{
    QMouseEvent event(type, at, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    event.setTimestamp(clock += 8);
    QCoreApplication::sendEvent(&window, &event);
}

// Brings a hub into a running game, lays the overlay over it in edit mode, starts a drag on the
// card of the given kind and then times single moves of it. Each stage is checked before the next,
// so a setup that went wrong is reported as an error and not as a time.
void BM_OverlayEditDragMove(benchmark::State& state, OverlayWidgetKind dragged)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    widgets::registerTypes();

    // The hub in a game, over the scripted facade.
    ManualScheduler scheduler;
    // Scheduler, runner and facade are handed to the hub as plain pointers, so they are declared
    // before it and outlive it.
    BackgroundRunner runner(4);
    testsupport::FakeRiotGameSDK sdk;
    sdk.set<std::string>(sdk.gameflowPhase, [] { return std::string("InProgress"); });
    // Reports the same phase as the phase call above, so the two answers about the game agree.
    sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [] {
        vedaziv::GameflowSession session;
        session.phase = "InProgress";
        session.gameData = vedaziv::GameflowGameData{};
        session.gameData->queue = vedaziv::GameflowQueue{420, "RANKED_SOLO_5x5"};
        return session;
    });
    // Signed in: a client without a profile counts as away, and the game mode with it.
    sdk.set<std::optional<vedaziv::RiotSummonerProfileSnapshot>>(sdk.profileSnapshot, [] {
        vedaziv::RiotSummonerProfileSnapshot profile;
        profile.riotId = "Spielerin2#EUW";
        profile.gameName = "Spielerin2";
        profile.tagLine = "EUW";
        profile.displayName = "Spielerin2";
        profile.puuid = "puuid-spielerin2";
        profile.summonerLevel = 312;
        profile.platformId = "euw1";
        return std::optional(profile);
    });
    const auto game = busyGame();
    // The snapshot is captured by value and copied out on each call, so every poll gets the same
    // game.
    sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [game] { return game; });
    RiotGameDataCoordinator::Collaborators c;
    c.sdk = &sdk;
    // The catalog's loader returns an empty snapshot, and the connection below simply reports
    // success, so neither needs a network or a client.
    c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
        [](const vedaziv::CancelToken&) { return vedaziv::RiotDataDragonSnapshot{}; }, runner);
    c.runningApplications = std::make_shared<GameRunning>();
    c.connectLCU = [](const vedaziv::CancelToken&) { return vedaziv::LCUConnectionOutcome::success({}); };
    c.jungleVisionEnabled = [] { return true; };
    c.scheduler = &scheduler;
    c.runner = &runner;
    RiotGameDataCoordinator hub(std::move(c));
    // Drives the three sources of progress in turn: background work, this thread's events and the
    // scheduler's due tasks. Each can produce work for the others, so a single pass would not do.
    // The number of rounds is fixed; whether the wanted state was reached is checked separately.
    const auto settle = [&] {
        for (int round = 0; round < 30; ++round) {
            runner.waitForDone();
            QCoreApplication::processEvents();
            scheduler.runDue();
        }
    };
    // The order follows what each step builds on: the client connection, then the game mode and
    // live data, then the phase derived from them. Settling in between lets the answers arrive
    // before the next step uses them.
    hub.probeLCU();
    settle();
    hub.refreshActiveGameMode();
    hub.probeLiveClient();
    settle();
    hub.updateLifecyclePhase();
    settle();
    // Done once the live game is known, and for every tracked camp, so that the timers are all
    // running when the cards are laid out.
    for (const auto& camp : TrackedJungleCamp::all())
        hub.markJungleCampCleared(camp);
    settle();
    // Without a league game in progress the cards would have other content, and the times would
    // not describe the overlay in play.
    if (hub.lifecyclePhase() != GameLifecyclePhase::inGame || hub.activeGameMode() != ActiveGameMode::league) {
        state.SkipWithError("the hub did not reach the game");
        return;
    }

    // The band's default layout with every kind switched on, in edit mode.
    testsupport::FakeOverlayParts overlay;
    // Has to be in the store before the coordinator is launched below, so that the launch finds
    // this layout with every kind enabled.
    OverlayConfiguration stored = OverlayConfiguration::defaultFor(OverlayDisplayMode::borderless);
    for (auto& layout : stored.widgets)
        layout.isEnabled = true;
    overlay.store->stored[OverlayDisplayMode::borderless] = stored;
    OverlayCoordinator coordinator(
        overlay.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), &hub);
    coordinator.launchOverlay(OverlayDisplayMode::borderless);
    settle();

    AppLocaleManager locales(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("de_DE"); });
    locales.setResolvedLocale(QStringLiteral("de"));
    LocalizedTexts texts(&locales);
    QQmlEngine engine;
    // The kit and the context properties are set before the component is created, because the
    // page's bindings look these names up while it loads.
    kit::install(engine);
    auto* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("L"), &texts);
    context->setContextProperty(QStringLiteral("localeManager"), &locales);
    context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), &hub);
    context->setContextProperty(QStringLiteral("overlayPanelComposited"), false);
    context->setContextProperty(QStringLiteral("overlayCoordinator"), &coordinator);

    QQuickView view(&engine, nullptr);
    // The band's frame for a 1280 x 720 game. The page and the window both take their size from
    // it, so scene positions and window positions coincide for the events sent later.
    const QRect panel = overlayPanelFrame(OverlayDisplayMode::borderless, QRectF(0, 0, 1280, 720), std::nullopt);
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport \"qrc:/qml/overlay\"\n"
                                     "OverlayRootView { width: %1; height: %2 }\n")
                          .arg(panel.width())
                          .arg(panel.height())
                          .toUtf8(),
                      QUrl(QStringLiteral("file:///bench/Scene.qml")));
    // The pointer owns the page, and setting its parent item only places it in the window. A
    // failed load and a root that is not an item both end in null and are reported below.
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    if (!root) {
        const std::string error = "the overlay did not load: " + component.errorString().toStdString();
        state.SkipWithError(error.c_str());
        return;
    }
    view.resize(panel.size());
    root->setParentItem(view.contentItem());
    view.show();
    // This is a toggle, so it is called exactly once; a second call would leave edit mode again.
    coordinator.toggleEditMode();
    settle();

    QQuickItem* card = nullptr;
    const QString kind = QString::fromLatin1(toString(dragged));
    // Cards are told apart by their "kind" property, compared with the name of the dragged kind. A
    // hidden card does not count, since it could not be grabbed.
    for (QQuickItem* item : root->findChild<QQuickItem*>(QStringLiteral("overlayCards"))->childItems())
        if (item->property("kind").toString() == kind && item->isVisible())
            card = item;
    // A missing card and a card without a move badge both give null here and share the error
    // below.
    auto* badge = card ? card->findChild<QQuickItem*>(QStringLiteral("widgetMoveBadge")) : nullptr;
    if (!badge) {
        state.SkipWithError("the card is not placed");
        return;
    }

    // Press on the card's move badge and drag past the threshold.
    const QPointF start = badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2));
    // An arbitrary starting point for the event timestamps; only their steady rise matters.
    ulong clock = 1000;
    send(view, QEvent::MouseButtonPress, start, Qt::LeftButton, clock);
    send(view, QEvent::MouseMove, start + QPointF(-12, 12), Qt::LeftButton, clock);
    send(view, QEvent::MouseMove, start + QPointF(-24, 24), Qt::LeftButton, clock);
    settle();
    // An offset of (0, 0) means the card has not followed the pointer. Stopping here keeps the
    // loop from timing moves that drag nothing.
    if (card->property("dragOffset").toPointF().isNull()) {
        state.SkipWithError("the drag did not start");
        return;
    }

    // Back and forth over 40 px in both directions, a move on both axes each time.
    int step = 0;
    for (auto _ : state) {
        // A triangle wave over 80 steps: along climbs from 0 to 40, then falls back to 1 before
        // starting again, so consecutive steps are one pixel apart and the pointer never jumps.
        // Step 10 lies at (-34, 34) from the start, step 70 as well, on the way back. The fixed 24
        // keeps the pointer away from the press point, so the drag stays under way.
        const int phase = step++ % 80;
        const double along = phase < 40 ? phase : 80 - phase;
        send(view, QEvent::MouseMove, start + QPointF(-24 - along, 24 + along), Qt::LeftButton, clock);
        // Delivers only queued calls, the form in which deferred QML work waits. Other posted
        // events, such as those asking for a redraw, stay in the queue for the untimed
        // processEvents below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }

    // The release happens once and after the loop, where the benchmark's own timing has ended, so
    // it gets a separate clock. Its nanoseconds divided by 1e6 give the milliseconds of the
    // counter.
    QElapsedTimer drop;
    drop.start();
    send(view, QEvent::MouseButtonRelease, start + QPointF(-30, 30), Qt::NoButton, clock);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    state.counters["drop_ms"] = static_cast<double>(drop.nsecsElapsed()) / 1e6;
    // Lets the work that follows the drop finish while page and hub still exist. Then the page
    // goes before the hub is stopped, so no binding reacts to the hub shutting down, and the
    // runner is drained last.
    settle();
    root.reset();
    hub.stop();
    runner.waitForDone();
    QCoreApplication::processEvents();
}

// Runs at program start and registers one benchmark per listed kind, named after it. The kind is
// passed as an extra argument to the function. No iteration count is set, so the library chooses
// one itself.
const bool registered = [] {
    for (const auto kind : {OverlayWidgetKind::statusText, OverlayWidgetKind::miniGraph, OverlayWidgetKind::statsPanel,
                            OverlayWidgetKind::teamGold, OverlayWidgetKind::objectiveTimers,
                            OverlayWidgetKind::loadingScout})
        benchmark::RegisterBenchmark(("BM_OverlayEditDragMove/" + std::string(toString(kind))).c_str(),
                                     BM_OverlayEditDragMove, kind)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

// The overlay canvas in a real Qt Quick scene: a League game shows the status line and
// the objective timers; in edit mode a drag moves a widget through the coordinator, and
// a short one stores nothing; with the hold key held a camp button starts and clears the
// hub's timer, by the left button only.

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "app/overlay/OverlayCoordinator.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/OtherButtons.h"

using namespace lumarok;

namespace {

class CanvasScene : public hubtest::HubTest {
protected:
    CanvasScene()
    {
        widgets::registerTypes();
        status.id = QUuid::createUuid();
        status.kind = OverlayWidgetKind::statusText;
        status.originX = 40;
        status.originY = 40;
        status.width = 300;
        status.height = 100;
        timers.id = QUuid::createUuid();
        timers.kind = OverlayWidgetKind::objectiveTimers;
        timers.originX = 380;
        timers.originY = 40;
        timers.width = 300;
        timers.height = 420;
        OverlayConfiguration stored;
        stored.widgets = {status, timers};
        store->stored[OverlayDisplayMode::fullscreen] = stored;

        build();

        OverlayCoordinator::Collaborators c;
        c.windowManager = std::make_unique<testsupport::FakeWindowManager>();
        c.layoutStore = store;
        c.hotkeyService = std::make_shared<testsupport::FakeOverlayHotkeyService>();
        c.gameMonitor = std::make_shared<testsupport::FakeGameMonitor>();
        c.preferencesStore = std::make_shared<testsupport::MemoryPreferences>();
        c.scheduler = &scheduler;
        coordinator = std::make_unique<OverlayCoordinator>(std::move(c), hub.get());
        coordinator->launchOverlay(QStringLiteral("fullscreen"));
        settle();
        // The game, after the coordinator's League client probe.
        scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
        hub->refreshActiveGameMode();
        settle();

        auto* context = scene.engine().rootContext();
        context->setContextProperty(QStringLiteral("overlayCoordinator"), coordinator.get());
        context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
        context->setContextProperty(QStringLiteral("overlayPanelComposited"), true);
    }

    bool load()
    {
        return scene.loadComponent("import QtQuick\nimport \"qrc:/qml/overlay\"\n"
                                   "OverlayRootView { width: 1280; height: 720 }",
                                   QSize(1280, 720));
    }

    const OverlayWidgetLayout& storedLayout(int index)
    {
        return store->stored[OverlayDisplayMode::fullscreen].widgets.at(index);
    }

    OverlayWidgetLayout status;
    OverlayWidgetLayout timers;
    std::shared_ptr<testsupport::MemoryLayoutStore> store = std::make_shared<testsupport::MemoryLayoutStore>();
    std::unique_ptr<OverlayCoordinator> coordinator;
    testsupport::QmlSceneFixture scene;
};

} // namespace

TEST_F(CanvasScene, ALeagueGameShowsTheStatusLineAndTheObjectiveTimers)
{
    ASSERT_TRUE(load());
    auto* model = scene.root()->findChild<OverlayCanvasModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->layouts().count(), 2) << (model->coordinator() != nullptr) << (model->hub() != nullptr)
                                           << int(hub->activeGameMode());
    const QStringList texts = scene.visibleTexts();
    EXPECT_TRUE(texts.contains("Waiting for League of Legends")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("OBJECTIVES")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Dragon"));
    EXPECT_TRUE(texts.contains("5:00"));
    EXPECT_TRUE(texts.contains("Tap while holding the key"));
    EXPECT_NE(scene.findByObjectName("overlayMinimapLayer"), nullptr);
    EXPECT_EQ(scene.findByObjectName("overlayEditBanner"), nullptr);
    scene.saveShot("overlay-canvas-league.png");
}

TEST_F(CanvasScene, InEditModeADragMovesAWidgetAndAShortOneStoresNothing)
{
    ASSERT_TRUE(load());
    coordinator->toggleEditMode();
    scene.settle();
    auto* widget = scene.findByObjectName("overlayWidget.statusText");
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(scene.findByObjectName("overlayEditBanner"), nullptr);
    scene.saveShot("overlay-canvas-edit.png");

    const int saves = store->totalSaves();
    scene.drag(widget, QPointF(100, 50), QPointF(106, 53));
    EXPECT_EQ(store->totalSaves(), saves);
    EXPECT_EQ(storedLayout(0).origin(), QPointF(40, 40));

    scene.drag(widget, QPointF(100, 50), QPointF(160, 90));
    EXPECT_EQ(storedLayout(0).origin(), QPointF(100, 80));
    EXPECT_EQ(storedLayout(1).origin(), QPointF(380, 40));
    EXPECT_TRUE(scene.waitUntil([&] { return widget->x() == 100 && widget->y() == 80; }));

    // The resize handle resizes within the kind's limits and does not move.
    auto* handle = scene.findByObjectName("widgetResizeHandle");
    ASSERT_NE(handle, nullptr);
    scene.drag(handle, QPointF(13, 13), QPointF(13 - 400, 13 + 40));
    EXPECT_EQ(storedLayout(0).size(), QSizeF(160, 140));
    EXPECT_EQ(storedLayout(0).origin(), QPointF(100, 80));
}

TEST_F(CanvasScene, WithTheHoldKeyACampButtonStartsAndClearsTheHubsTimer)
{
    ASSERT_TRUE(load());
    coordinator->setInteractHeld(true);
    scene.settle();
    auto* blue = scene.findByObjectName("campButton.blueSentinel");
    ASSERT_NE(blue, nullptr);
    const TrackedJungleCamp tracked{vedaziv::JungleCamp::blueSentinel, JungleCampTerritory::ally};
    scene.click(blue);
    ASSERT_TRUE(hub->jungleCampRespawns().contains(tracked));
    EXPECT_TRUE(scene.waitUntil([&] { return scene.visibleTexts().contains("5:00"); }));
    scene.click(blue);
    EXPECT_FALSE(hub->jungleCampRespawns().contains(tracked));

    // Without the key the widget lets the click through.
    coordinator->setInteractHeld(false);
    scene.settle();
    scene.click(blue);
    EXPECT_FALSE(hub->jungleCampRespawns().contains(tracked));
}

// In the overlay's window only the left button presses a camp button: with the hold key
// held, a right or middle click or double click, or a press released elsewhere, starts
// and clears no timer (the hub's camp timers are not touched); a left click starts one.
TEST_F(CanvasScene, WithTheHoldKeyOnlyTheLeftButtonStartsACampsTimer)
{
    ASSERT_TRUE(load());
    coordinator->setInteractHeld(true);
    scene.settle();
    const auto blue = [&] { return scene.findByObjectName("campButton.blueSentinel"); };
    ASSERT_NE(blue(), nullptr);
    const TrackedJungleCamp tracked{vedaziv::JungleCamp::blueSentinel, JungleCampTerritory::ally};
    // The hub's changes of the camp timers, counted: a start and a clear would leave them
    // as they were.
    int changes = 0;
    QObject::connect(hub.get(), &RiotGameDataCoordinator::jungleCampRespawnsChanged, &scene.engine(),
                     [&] { ++changes; });
    const otherbuttons::Target target{blue, [&] {
                                          return std::string(hub->jungleCampRespawns().contains(tracked) ? "running"
                                                                                                         : "idle")
                                              + ", " + std::to_string(changes) + " changes";
                                      }};
    // Away from every widget: the canvas's lower left corner.
    const QPointF elsewhere(20, 700);
    EXPECT_EQ(otherbuttons::actingWays(scene, target, elsewhere), std::vector<std::string>());
    scene.pausePastADoubleClick();
    scene.click(blue());
    EXPECT_TRUE(scene.waitUntil([&] { return hub->jungleCampRespawns().contains(tracked); }));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

TEST_F(CanvasScene, AResizeStartsFromTheSizeTheContentGrewTheWidgetToAndStoresWhatIsDrawn)
{
    // The objective timers stored lower than their content: drawn at the content's height.
    coordinator->resizeWidget(timers.id, 300, 200);
    ASSERT_TRUE(load());
    coordinator->toggleEditMode();
    scene.settle();
    auto* widget = scene.findByObjectName("overlayWidget.objectiveTimers");
    ASSERT_NE(widget, nullptr);
    const QSizeF drawn(widget->width(), widget->height());
    ASSERT_GT(drawn.height(), 200 + 40) << "the content grows the widget past its stored height";
    ASSERT_LE(drawn.height() + 30, 420);
    auto* handle = widget->findChild<QQuickItem*>(QStringLiteral("widgetResizeHandle"));
    ASSERT_NE(handle, nullptr);

    // 30 px down and 20 px left: the drawn widget follows from its drawn size at once, and
    // that size is stored.
    scene.drag(handle, QPointF(13, 13), QPointF(13 - 20, 13 + 30));
    EXPECT_EQ(storedLayout(1).size(), QSizeF(drawn.width() - 20, drawn.height() + 30));
    EXPECT_TRUE(scene.waitUntil([&] { return widget->height() == drawn.height() + 30; }))
        << widget->height();
    EXPECT_EQ(widget->width(), drawn.width() - 20);
    EXPECT_EQ(storedLayout(1).origin(), QPointF(380, 40));
}

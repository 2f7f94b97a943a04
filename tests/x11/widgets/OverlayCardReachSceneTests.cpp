// The overlay's cards stay within reach in edit mode. A card with content, dragged by what
// it draws, and the empty loading scout, dragged by its move badge, pushed past each edge
// of the panel in both display modes stop at that edge: the card is drawn on the panel
// and the place it was dropped at, as drawn, is stored. A card larger than the panel (the
// scout in the band at its least height, stored wider than a narrow band and drawn as wide
// as it) keeps its top edge and its move badge on it. A card stored out of reach (above the panel, or beyond the edges
// of a panel that has shrunk with the game window) is drawn on the panel, its stored place
// kept until it is moved, and a drag on its badge moves it from where it is drawn. A card
// stored larger than the panel is drawn on it where its kind allows, and a resize stops at
// the panel's edges.

#include <algorithm>
#include <cmath>
#include <string>

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayWindowManager.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/widgets/OverlayCardTexts.h"

using namespace lumarok;
using overlaycards::describe;
using overlaycards::handles;

namespace {

// The room around the game window's stand-in, for a pointer that goes past the panel.
constexpr int margin = 100;

struct Canvas {
    const char* name;
    OverlayDisplayMode mode;
    QSize gameWindow;
    const char* language;
    // The panel in the scene, where the window manager puts it over the game window.
    QRect panel() const
    {
        return overlayPanelFrame(mode, QRectF(QPointF(0, 0), QSizeF(gameWindow)), std::nullopt)
            .translated(margin, margin);
    }
};

enum class Edge { left, top, right, bottom };

// A point as "(x, y)", for comparisons that name the places they compare.
std::string text(const QPointF& point)
{
    return "(" + QString::number(point.x()).toStdString() + ", " + QString::number(point.y()).toStdString() + ")";
}

const char* nameOf(Edge edge)
{
    switch (edge) {
    case Edge::left: return "left";
    case Edge::top: return "top";
    case Edge::right: return "right";
    case Edge::bottom: return "bottom";
    }
    return "";
}

class CardReachScene : public hubtest::HubTest {
protected:
    CardReachScene()
    {
        widgets::registerTypes();
        build();
    }
    ~CardReachScene() override
    {
        scene.reset();
        coordinator.reset();
    }

    // The layouts stored for the canvas's mode, the overlay started in it over a League
    // game (the loading scout has nothing to show), in edit mode, in a new scene.
    bool launch(const Canvas& canvas, std::vector<OverlayWidgetLayout> widgets)
    {
        scene.reset();
        coordinator.reset();
        OverlayConfiguration stored;
        stored.displayMode = canvas.mode;
        stored.widgets = std::move(widgets);
        overlay.store->stored[canvas.mode] = stored;
        coordinator = std::make_unique<OverlayCoordinator>(
            overlay.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), hub.get());
        coordinator->launchOverlay(canvas.mode);
        settle();
        scriptLeague("InProgress", 420, "RANKED_SOLO_5x5");
        hub->refreshActiveGameMode();
        settle();

        scene = std::make_unique<testsupport::QmlSceneFixture>(QString::fromLatin1(canvas.language));
        auto* context = scene->engine().rootContext();
        context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
        context->setContextProperty(QStringLiteral("overlayPanelComposited"), false);
        context->setContextProperty(QStringLiteral("overlayCoordinator"), coordinator.get());
        const QRect panel = canvas.panel();
        const QSize size = canvas.gameWindow + QSize(2 * margin, 2 * margin);
        if (!scene->loadComponent(QStringLiteral("import QtQuick\nimport \"qrc:/qml/overlay\"\n"
                                                 "Item {\n  width: %1; height: %2\n"
                                                 "  Rectangle { x: %3; y: %3; width: %4; height: %5; "
                                                 "color: \"#3f5a46\" }\n"
                                                 "  OverlayRootView { x: %6; y: %7; width: %8; height: %9 }\n}")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(margin)
                                      .arg(canvas.gameWindow.width())
                                      .arg(canvas.gameWindow.height())
                                      .arg(panel.x())
                                      .arg(panel.y())
                                      .arg(panel.width())
                                      .arg(panel.height())
                                      .toUtf8(),
                                  size))
            return false;
        coordinator->toggleEditMode();
        scene->settle();
        return coordinator->interactionMode() == OverlayInteractionMode::edit;
    }

    QQuickItem* card(const QString& kind) const
    {
        return scene->findByObjectName(QStringLiteral("overlayWidget.") + kind);
    }

    OverlayWidgetLayout stored(OverlayDisplayMode mode, OverlayWidgetKind kind)
    {
        for (const auto& layout : overlay.store->stored[mode].widgets)
            if (layout.kind == kind)
                return layout;
        ADD_FAILURE() << "nothing stored for " << toString(kind);
        return {};
    }

    // Where the card would be grabbed: a card with content near the middle of what it
    // draws, an empty one (which takes the pointer only on its handles) by its move badge.
    static QPointF grip(QQuickItem* card, bool empty)
    {
        const QPointF at =
            empty ? handles(card).at(0).center() : testsupport::QmlSceneFixture::sceneRect(card).center();
        return QPointF(std::round(at.x()), std::round(at.y()));
    }

    // The card is drawn at the place stored (once the store's change has reached it).
    void expectDrawnWhereStored(QQuickItem* card, const OverlayWidgetLayout& layout, const QRectF& panel)
    {
        const auto drawn = [&] { return testsupport::QmlSceneFixture::sceneRect(card).topLeft() - panel.topLeft(); };
        EXPECT_TRUE(scene->waitUntil([&] { return drawn() == layout.origin(); }))
            << "drawn at " << text(drawn()) << ", stored at " << text(layout.origin());
    }

    // The card is on the panel and can be moved again: drawn whole on it, or where it is
    // larger, its top edge on the panel's and its move badge on the panel.
    static void expectWithinReach(QQuickItem* card, const QRectF& panel)
    {
        const QRectF frame = testsupport::QmlSceneFixture::sceneRect(card);
        const auto own = handles(card);
        ASSERT_EQ(own.size(), 2u) << "the card shows its handles in edit mode";
        EXPECT_TRUE(panel.contains(own[0])) << "the move badge " << describe(own[0]) << " off the panel "
                                            << describe(panel);
        if (frame.width() <= panel.width() && frame.height() <= panel.height())
            EXPECT_TRUE(panel.contains(frame)) << describe(frame) << " off the panel " << describe(panel);
        else
            EXPECT_EQ(frame.top(), panel.top()) << describe(frame) << " on the panel " << describe(panel);
    }

    testsupport::FakeOverlayParts overlay;
    std::unique_ptr<OverlayCoordinator> coordinator;
    std::unique_ptr<testsupport::QmlSceneFixture> scene;
};

OverlayWidgetLayout layout(OverlayWidgetKind kind, double x, double y, double width, double height)
{
    return {QUuid::createUuid(), kind, x, y, width, height, true};
}

// A canvas with a card that has content (the status) and the empty scout, and which of
// them are dragged.
struct EdgeCase {
    const char* name;
    Canvas canvas;
    std::vector<OverlayWidgetLayout> widgets;
    std::vector<OverlayWidgetKind> dragged;
};

const auto status = OverlayWidgetKind::statusText;
const auto scout = OverlayWidgetKind::loadingScout;

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class CardPastAnEdgeScene : public CardReachScene, public testing::WithParamInterface<EdgeCase> {};

} // namespace

// Each card dragged 100 px past each edge of the panel (and 24 px along it): it stops at
// that edge, and that place is stored and drawn.
TEST_P(CardPastAnEdgeScene, ACardDraggedPastAnEdgeOfThePanelStopsThereAndStaysWithinReach)
{
    const EdgeCase& c = GetParam();
    const Edge every[] = {Edge::left, Edge::top, Edge::right, Edge::bottom};
    SCOPED_TRACE(c.canvas.name);
    ASSERT_TRUE(launch(c.canvas, c.widgets));
    const QRectF panel(c.canvas.panel());
    for (const OverlayWidgetKind kind : c.dragged) {
        const QString name = QString::fromLatin1(toString(kind));
        auto* item = card(name);
        ASSERT_NE(item, nullptr);
        const auto* widget = item->property("widget").value<QQuickItem*>();
        ASSERT_NE(widget, nullptr);
        const bool empty = widget->property("hasContent").isValid() && !widget->property("hasContent").toBool();
        ASSERT_EQ(empty, kind == scout) << "only the scout has nothing to show outside the loading screen";
        const OverlayWidgetLayout before = stored(c.canvas.mode, kind);
        for (const Edge edge : every) {
            SCOPED_TRACE(name.toStdString() + " past the " + nameOf(edge) + " edge");
            expectWithinReach(item, panel);
            const QRectF frame = testsupport::QmlSceneFixture::sceneRect(item);
            const QPointF start = frame.topLeft() - panel.topLeft();
            // 100 px farther than the room the card has up to the edge, and 24 px along it.
            const double room[] = {start.x(), start.y(), panel.width() - start.x() - frame.width(),
                                   panel.height() - start.y() - frame.height()};
            const double push = std::max(room[int(edge)], 0.0) + 100;
            QPointF by;
            switch (edge) {
            case Edge::left: by = QPointF(-push, 24); break;
            case Edge::top: by = QPointF(24, -push); break;
            case Edge::right: by = QPointF(push, 24); break;
            case Edge::bottom: by = QPointF(24, push); break;
            }
            by = QPointF(std::round(by.x()), std::round(by.y()));
            // Held at the edge it was pushed past and moved along it; where the card is
            // larger than the panel, at the panel's right and top edges.
            QPointF expected = start + by;
            if (edge == Edge::left)
                expected.setX(0);
            if (edge == Edge::top)
                expected.setY(0);
            if (edge == Edge::right)
                expected.setX(panel.width() - frame.width());
            if (edge == Edge::bottom)
                expected.setY(panel.height() - frame.height());
            // A card as large as the panel along a side, or larger, stays put along it.
            if (frame.width() >= panel.width())
                expected.setX(panel.width() - frame.width());
            if (frame.height() >= panel.height())
                expected.setY(0);

            const QPointF from = grip(item, empty);
            scene->drag(scene->rootItem(), from, from + by);
            const OverlayWidgetLayout after = stored(c.canvas.mode, kind);
            EXPECT_EQ(text(after.origin()), text(expected)) << "stored; dragged by " << text(by);
            EXPECT_EQ(after.size(), before.size());
            expectDrawnWhereStored(item, after, panel);
            expectWithinReach(item, panel);
            if (edge == Edge::top)
                scene->saveShot(QStringLiteral("overlay-card-held-at-the-top-%1-%2-%3.png")
                                    .arg(QString::fromLatin1(toString(c.canvas.mode)))
                                    .arg(c.canvas.gameWindow.width())
                                    .arg(name));
            // The other card stays where it was stored.
            for (const auto& other : c.widgets) {
                if (other.kind != kind) {
                    EXPECT_EQ(text(stored(c.canvas.mode, other.kind).origin()), text(other.origin()));
                }
            }

            coordinator->moveWidget(before.id, before.originX, before.originY);
            scene->settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, CardPastAnEdgeScene,
    testing::Values(
        EdgeCase{"Fullscreen",
                 {"fullscreen over 1280 x 720", OverlayDisplayMode::fullscreen, {1280, 720}, "en"},
                 {layout(status, 520, 300, 240, 88), layout(scout, 348, 420, 584, 240)},
                 {status, scout}},
        EdgeCase{"Band",
                 {"band over 1280 x 720", OverlayDisplayMode::borderless, {1280, 720}, "de"},
                 {layout(status, 310, 200, 240, 88), layout(scout, 138, 360, 584, 240)},
                 {status, scout}},
        // The band at its least height (120) over a low game window, 768 wide: the scout
        // stored higher and wider than the band, drawn as wide as it and higher (its kind's
        // least height).
        EdgeCase{"BandAtItsLeastHeight",
                 {"band over 800 x 150", OverlayDisplayMode::borderless, {800, 150}, "en"},
                 {layout(status, 264, 16, 240, 88), layout(scout, 0, 0, 900, 240)},
                 {scout}}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// A stored layout out of reach: team gold above the band (as a drag upwards left it before
// cards were held on the panel), the status card beyond the right and bottom edges of a
// band that has shrunk with the game window. Both are drawn on the panel, their stored
// places kept; a drag on the move badge moves a card from where it is drawn and stores
// that place.
TEST_F(CardReachScene, ACardStoredOutOfReachIsDrawnOnThePanelAndMovesFromThere)
{
    const Canvas canvas{"band over 800 x 600", OverlayDisplayMode::borderless, {800, 600}, "de"};
    const auto gold = layout(OverlayWidgetKind::teamGold, 16, -193, 200, 177);
    const auto beyond = layout(status, 700, 520, 240, 88);
    ASSERT_TRUE(launch(canvas, {gold, beyond}));
    scene->saveShot(QStringLiteral("overlay-cards-stored-out-of-reach.png"));
    const QRectF panel(canvas.panel());
    ASSERT_EQ(panel.size(), QSizeF(768, 568));
    const struct {
        const OverlayWidgetLayout& layout;
        QPointF by;
    } cases[] = {
        {gold, {30, 40}},
        {beyond, {-24, -30}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(toString(c.layout.kind));
        SCOPED_TRACE(name.toStdString());
        auto* item = card(name);
        ASSERT_NE(item, nullptr);
        expectWithinReach(item, panel);
        EXPECT_EQ(text(stored(canvas.mode, c.layout.kind).origin()), text(c.layout.origin()))
            << "drawing rewrote the place stored";
        const QRectF frame = testsupport::QmlSceneFixture::sceneRect(item);
        const QPointF drawn = frame.topLeft() - panel.topLeft();
        // Held on the panel along the side it was stored past, where it was stored along the other.
        const QPointF held = c.layout.originY < 0
                                 ? QPointF(c.layout.originX, 0)
                                 : QPointF(panel.width() - frame.width(), panel.height() - frame.height());
        EXPECT_EQ(text(drawn), text(held)) << "drawn";

        const QPointF from = grip(item, true);
        scene->drag(scene->rootItem(), from, from + c.by);
        const OverlayWidgetLayout after = stored(canvas.mode, c.layout.kind);
        EXPECT_EQ(text(after.origin()), text(drawn + c.by)) << "stored";
        expectDrawnWhereStored(item, after, panel);
        expectWithinReach(item, panel);
    }
    scene->saveShot(QStringLiteral("overlay-cards-stored-out-of-reach-moved.png"));
}

// The status card stored 240 x 288 in the band at its least height (120): it is drawn on
// the band with its resize handle on it; resized past the band's right and lower edges, it
// stops at them and that size is stored.
TEST_F(CardReachScene, ACardStoredOrResizedPastThePanelsEdgesKeepsItsResizeHandleOnIt)
{
    const Canvas canvas{"band over 800 x 150", OverlayDisplayMode::borderless, {800, 150}, "en"};
    const auto tall = layout(status, 500, 16, 240, 288);
    ASSERT_TRUE(launch(canvas, {tall}));
    const QRectF panel(canvas.panel());
    ASSERT_EQ(panel.height(), 120);
    auto* item = card(QString::fromLatin1(toString(status)));
    ASSERT_NE(item, nullptr);
    auto own = handles(item);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_TRUE(panel.contains(testsupport::QmlSceneFixture::sceneRect(item)))
        << describe(testsupport::QmlSceneFixture::sceneRect(item)) << " off the panel " << describe(panel);
    EXPECT_TRUE(panel.contains(own[1])) << "the resize handle " << describe(own[1]) << " off the panel "
                                        << describe(panel);
    scene->saveShot(QStringLiteral("overlay-card-stored-taller-than-the-band.png"));

    const QPointF from(std::round(own[1].center().x()), std::round(own[1].center().y()));
    scene->drag(scene->rootItem(), from, from + QPointF(150, 90));
    const OverlayWidgetLayout after = stored(canvas.mode, status);
    const QRectF frame = testsupport::QmlSceneFixture::sceneRect(item);
    EXPECT_TRUE(panel.contains(frame)) << describe(frame) << " off the panel " << describe(panel);
    // The size stored fits between where the card is drawn and the panel's edges.
    const QPointF drawn = frame.topLeft() - panel.topLeft();
    EXPECT_LE(drawn.y() + after.height, panel.height()) << "stored " << after.height << " high, drawn at " << text(drawn);
    EXPECT_LE(drawn.x() + after.width, panel.width()) << "stored " << after.width << " wide, drawn at " << text(drawn);
    own = handles(item);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_TRUE(panel.contains(own[1])) << "the resize handle " << describe(own[1]) << " off the panel "
                                        << describe(panel);
}

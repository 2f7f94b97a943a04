// The kit's drag release rule (LumarokDragRelease) in a real Qt Quick scene on the test
// process's X server: a mouse drag started on a button in a row that flicks sideways moves
// the page around it and stops where the button comes up; a touch screen's flick over the
// page glides on after the finger leaves.

#include <QCoreApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/DragRelease.h"

using testsupport::QmlSceneFixture;

namespace {

const QByteArray pageWithARow =
    "import QtQuick\nimport Lumarok.Kit\n"
    "LumarokFeaturePage { width: 1000; height: 700; titleKey: \"dashboard.match_detail.section.overview\"; scrolls: true\n"
    "  Rectangle { width: 600; height: 900; color: \"#20c8aa6e\" }\n"
    "  Flickable { objectName: \"sideways\"; width: 600; height: 60; clip: true; contentWidth: 3000;"
    " flickableDirection: Flickable.HorizontalFlick\n"
    "    LumarokGhostButton { objectName: \"rowButton\"; x: 200; y: 12; text: \"Probe\"; property int clicks: 0;"
    " onClicked: clicks += 1 } }\n"
    "  Rectangle { width: 600; height: 2000; color: \"#10c8aa6e\" } }";

} // namespace

// The row takes no up-and-down drag: the page does, and it stands where the button came
// up; a click right after a drag back presses the row's button.
class KitDragScene : public testing::TestWithParam<dragrelease::Release> {};

TEST_P(KitDragScene, ADragStartedInARowThatFlicksSidewaysMovesThePageAndStopsAtTheRelease)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(pageWithARow, QSize(1000, 700)));
    QQuickItem* page = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    QQuickItem* button = fixture.findByObjectName(QStringLiteral("rowButton"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(button, nullptr);
    dragrelease::dragAndRelease(
        fixture,
        {"the page around the row",
         [&] { return dragrelease::placeAt(fixture, page, button, Qt::Vertical, 400) ? page : nullptr; },
         [&](QQuickItem* area) {
             return area->mapFromItem(button, QPointF(button->width() / 2, button->height() / 2));
         },
         QPointF(0, -160),
         [&] {
             return dragrelease::clickActs(fixture, button, [&] { return button->property("clicks").toInt() == 1; });
         }},
        GetParam());
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachRelease, KitDragScene,
                         testing::Values(dragrelease::Release::WhileMoving, dragrelease::Release::AfterAPause),
                         [](const testing::TestParamInfo<dragrelease::Release>& info) {
                             return std::string(dragrelease::releaseName(info.param));
                         });

// A list that lets a drag pull it past its end (Qt Quick's default bounds), dragged up at
// its end and released while moving: it springs back to its end and rests there, not
// left pulled past it.
TEST(KitOvershootScene, AListPulledPastItsEndSpringsBackToItsEnd)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\n"
                                      "ListView { objectName: \"list\"; width: 600; height: 300; clip: true; model: 60\n"
                                      "  delegate: Rectangle { width: 600; height: 30;"
                                      " color: index % 2 ? \"#30ffffff\" : \"#10ffffff\" } }",
                                      QSize(600, 300)));
    auto* list = qobject_cast<QQuickItem*>(fixture.root());
    ASSERT_NE(list, nullptr);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    fixture.settle();
    const auto end = [&] {
        return list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
    };
    const double atEnd = list->property("contentY").toDouble();
    ASSERT_DOUBLE_EQ(atEnd, end());
    double pulled = 0;
    fixture.drag(list, QPointF(300, 250), QPointF(300, 90), 8, [&] { pulled = list->property("contentY").toDouble(); });
    ASSERT_GT(pulled, atEnd) << "the drag did not pull the list past its end";
    // The spring back takes Qt's fixup time, 0.4 s.
    EXPECT_TRUE(fixture.waitUntil([&] { return list->property("contentY").toDouble() == end(); }, 5000))
        << "the list rests past its end, at " << list->property("contentY").toDouble();
    EXPECT_TRUE(dragrelease::aSecondOfFrames(fixture));
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), end()) << "the list left its end";
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// A finger on a touch screen flicks the page up and lifts while moving: the page glides
// on past where the finger left it, as Qt Quick's flick does. The finger comes as Qt
// hands a touch to an item that takes the mouse: mouse events whose device is the touch
// screen, 10 ms apart on their time stamps (sent to the window; XTest has no touch).
TEST(KitTouchScene, ATouchScreensFlickGlidesOnAfterTheFingerLeaves)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(pageWithARow, QSize(1000, 700)));
    QQuickItem* page = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    ASSERT_NE(page, nullptr);
    const QPointingDevice screen(QStringLiteral("test touch screen"), 4711, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    QQuickWindow* window = fixture.window();
    const QPointF from = page->mapToScene(QPointF(page->width() / 2, page->height() * 0.75));
    ulong time = 1000;
    const auto finger = [&](QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, at, window->mapToGlobal(at), button, held, Qt::NoModifier, &screen);
        event.setTimestamp(time);
        time += 10;
        QCoreApplication::sendEvent(window, &event);
    };
    finger(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        finger(QEvent::MouseMove, from - QPointF(0, 20 * step), Qt::NoButton, Qt::LeftButton);
    const double atRelease = page->property("contentY").toDouble();
    finger(QEvent::MouseButtonRelease, from - QPointF(0, 160), Qt::LeftButton, Qt::NoButton);
    ASSERT_GT(atRelease, 0.0) << "the finger did not move the page";
    ASSERT_TRUE(dragrelease::aSecondOfFrames(fixture));
    EXPECT_GT(page->property("contentY").toDouble(), atRelease) << "the page stopped where the finger left it";
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// The scene fixture's pointer (tests/support/QmlSceneFixture.h) coming back into the window
// from beside it, as the press walk leaves it for keys: a click there reaches the item,
// though the window saw the pointer come in at the very point of the click (Qt passes on
// no move to where it saw the pointer last).

#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"

TEST(ScenePointerScene, AClickAfterThePointerRestedBesideTheWindowReachesTheItem)
{
    testsupport::QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\n"
                                      "Item { width: 300; height: 200; property int clicks: 0\n"
                                      "  MouseArea { objectName: \"area\"; x: 50; y: 50; width: 100; height: 50;"
                                      " onClicked: parent.clicks++ } }",
                                      QSize(300, 200)));
    QQuickItem* area = fixture.findByObjectName(QStringLiteral("area"));
    ASSERT_NE(area, nullptr);
    fixture.click(area);
    fixture.moveTo(fixture.rootItem(), QPointF(340, 10));
    fixture.click(area);
    EXPECT_EQ(fixture.root()->property("clicks").toInt(), 2);
}

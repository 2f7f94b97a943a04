// The kit's wheel rule (LumarokScrollWheel) in a real Qt Quick scene on the test process's
// X server: a list inside a scrolling page moves a fixed distance a notch and hands the
// notch at its end on to the page; a row that flicks only sideways leaves a turn of the
// wheel to the page.

#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/WheelNotches.h"

using testsupport::QmlSceneFixture;

namespace {

const QByteArray nestedAreas =
    "import QtQuick\nimport Lumarok.Kit\n"
    "LumarokFeaturePage { width: 1000; height: 700; titleKey: \"dashboard.match_detail.section.overview\"; scrolls: true\n"
    "  Rectangle { width: 600; height: 120; color: \"#20c8aa6e\" }\n"
    "  ListView { objectName: \"innerList\"; width: 600; height: 240; clip: true; model: 60\n"
    "    delegate: Rectangle { width: 600; height: 30; color: index % 2 ? \"#30ffffff\" : \"#10ffffff\" } }\n"
    "  Flickable { objectName: \"sideways\"; width: 600; height: 60; clip: true; contentWidth: 3000;"
    " flickableDirection: Flickable.HorizontalFlick\n"
    "    Rectangle { width: 3000; height: 60; color: \"#30c8aa6e\" } }\n"
    "  Rectangle { width: 600; height: 2000; color: \"#10c8aa6e\" } }";

} // namespace

TEST(KitWheelScene, AnInnerListMovesANotchAtATimeAndHandsTheNotchAtItsEndToThePage)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(nestedAreas, QSize(1000, 700)));
    wheelnotches::turnTheWheel(fixture, {"the inner list", [&] { return fixture.findByObjectName(QStringLiteral("innerList")); },
                                         [&] { return fixture.findByObjectName(QStringLiteral("featurePageContent")); }});
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

TEST(KitWheelScene, ARowThatFlicksSidewaysLeavesTheWheelToThePage)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(nestedAreas, QSize(1000, 700)));
    QQuickItem* page = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    QQuickItem* row = fixture.findByObjectName(QStringLiteral("sideways"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(row, nullptr);
    fixture.scrollWheel(row, 2);
    EXPECT_TRUE(wheelnotches::standsStill(fixture, page));
    EXPECT_DOUBLE_EQ(wheelnotches::position(page), 2 * wheelnotches::notch());
    EXPECT_EQ(row->property("contentX").toDouble(), 0.0);
}

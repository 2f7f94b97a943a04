// The scene fixture's check that no text is drawn over another (`textsOverlapping`), over
// small scenes of each of its rules: what it reports, and what it lets be.

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"

using testsupport::QmlSceneFixture;

namespace {

struct OverlapCase {
    const char* name;
    // The scene's items inside a 400 x 300 Item.
    const char* items;
    // How many overlaps the check reports.
    int reported;
};

const OverlapCase overlapCases[] = {
    {"TwoTextsOnOneSpot", "Text { text: 'Loaded set' } Text { x: 10; text: 'Evening · 6 comps' }", 1},
    {"TextsSideBySide", "Row { spacing: 6; Text { text: 'Loaded set' } Text { text: 'Evening · 6 comps' } }", 0},
    // Line boxes that touch by a pixel or two are no overlap.
    {"LinesThatTouch", "Text { id: a; text: 'First line' } Text { y: a.height - 2; text: 'Second line' }", 0},
    {"LinesThatOverlap", "Text { id: a; text: 'First line' } Text { y: a.height - 6; text: 'Second line' }", 1},
    {"ATextOverASymbol", "OverlaySymbol { name: 'checkmark.seal.fill'; size: 12 } Text { text: 'Loaded set' }", 1},
    {"AHiddenOrTransparentText",
     "Text { text: 'Loaded set' } Text { visible: false; text: 'Hidden' } Text { opacity: 0; text: 'Faded' }", 0},
    // What a clipping item cuts away is not drawn.
    {"ATextClippedAway",
     "Text { y: 40; text: 'Below' } Item { width: 400; height: 30; clip: true;"
     " Text { y: 40; text: 'Cut away' } }",
     0},
    // A band painted over a scroll area cuts what scrolls beneath it.
    {"ABandOverAScrollArea",
     "Flickable { width: 400; height: 300; contentHeight: 600; clip: true; contentY: 100;"
     " Text { y: 260; text: 'A row of the list' } }"
     " Rectangle { y: 150; width: 400; height: 30; color: 'black'; Text { text: 'Saved' } }",
     0},
    // A text beside the scroll area, not over it, still counts.
    {"ATextOverAScrollAreaDrawnBeneathIt",
     "Rectangle { y: 150; width: 400; height: 30; color: 'black'; Text { text: 'Saved' } }"
     " Flickable { width: 400; height: 300; contentHeight: 600; contentY: 100;"
     " Text { y: 250; text: 'A row of the list' } }",
     1},
    // Kinds drawn over their texts on purpose are left out.
    {"AnExemptKind",
     "Text { text: 'Ahri' } Rectangle { objectName: 'heroLevelBadge'; width: 30; height: 14;"
     " Text { text: '312' } }",
     0},
};

class TextsOverlapping : public testing::TestWithParam<OverlapCase> {};

} // namespace

TEST_P(TextsOverlapping, ReportsWhatIsDrawnOverAnother)
{
    const OverlapCase& overlap = GetParam();
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(QByteArray("import QtQuick\nimport \"qrc:/qml/widgets\"\n"
                                                 "Item { width: 400; height: 300\n") +
                                          overlap.items + "\n}",
                                      QSize(400, 300)));
    const QStringList reported = QmlSceneFixture::textsOverlapping(fixture.rootItem());
    EXPECT_EQ(reported.size(), overlap.reported) << reported.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, TextsOverlapping, testing::ValuesIn(overlapCases),
                         [](const testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

// A popup is a layer of its own: it is compared with itself, never with the page beneath.
TEST(TextsOverlappingPopup, IsComparedOnlyWithItself)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport QtQuick.Controls.Basic\n"
                                      "Item { width: 400; height: 300\n"
                                      " Text { y: 14; text: 'The page beneath the sheet' }\n"
                                      " Popup { objectName: 'sheet'; visible: true; width: 300; height: 200\n"
                                      "  Item { Text { text: 'A sheet' } Text { x: 8; text: 'Over it' } } } }",
                                      QSize(400, 300)));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByText(QStringLiteral("Over it")) != nullptr; }));
    fixture.settle();
    const QStringList reported = QmlSceneFixture::textsOverlapping(fixture.window()->contentItem());
    ASSERT_EQ(reported.size(), 1) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reported.first().contains(QStringLiteral("\"A sheet\""))) << reported.first().toStdString();
}

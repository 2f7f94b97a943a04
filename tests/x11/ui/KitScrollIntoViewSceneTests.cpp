// The kit's LumarokScrollIntoView in a real Qt Quick scene on the test process's X server:
// a scrolling page with a sideways row of fields, a small scrolling text area, a picker
// whose list opens under its field, a popup and a line that appears. Tab and Shift+Tab
// (XTest) bring every field they reach into view, nested Flickables included, in one step;
// the popup's field leaves the page alone; a revealed line comes into view; the focus that
// comes back with the window is brought into view when the page was scrolled meanwhile. With
// LUMAROK_SCENE_SHOTS set to a folder, the scene is saved there as a PNG.

#include <X11/keysym.h>

#include <algorithm>

#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using testsupport::QmlSceneFixture;

namespace {

// Fields far apart on a page of 600 x 400 (the page's own Flickable 350 high), with a
// gap of 600 px between the parts: the top field; a row of four fields 240 wide in a
// Flickable 600 wide that scrolls sideways (as the rune row and the bench); a text area
// of forty lines in a frame 60 high (as the notes); a picker whose field opens a list
// 200 high under it while it has the focus, one region for the page's scrolling; a
// button that opens a popup with a field; a line shown by `page.showLine()`; the bottom
// field.
const QByteArray pageScene = R"(import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Lumarok.Kit

Rectangle {
    id: page
    width: 600
    height: 400
    color: "#101018"
    function showLine() { line.visible = true; lineView.reveal(line) }

    LumarokScrollIntoView { area: outer }
    LumarokScrollIntoView { id: lineView }

    Flickable {
        id: outer
        objectName: "outer"
        anchors.fill: parent
        anchors.topMargin: 50
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        property int moves: 0
        onContentYChanged: moves += 1

        Column {
            id: column
            width: outer.width
            spacing: 600

            TextField { objectName: "top"; width: 200; text: "top" }
            Flickable {
                objectName: "row"
                width: parent.width
                height: 44
                contentWidth: fields.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: fields
                    spacing: 20
                    Repeater {
                        model: 4
                        TextField { required property int index; objectName: "rowField" + index; width: 240; text: "row " + index }
                    }
                }
            }
            Flickable {
                objectName: "notesFrame"
                width: parent.width
                height: 60
                contentWidth: width
                contentHeight: notes.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                TextArea.flickable: TextArea {
                    id: notes
                    objectName: "notes"
                    text: Array.from({ length: 40 }, (_, line) => "note " + line).join("\n")
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                }
            }
            ColumnLayout {
                id: picker
                objectName: "picker"
                readonly property bool keepsFocusInView: true
                readonly property alias field: pickerField
                width: parent.width
                TextField { id: pickerField; objectName: "pickerField"; Layout.preferredWidth: 200; text: "picker" }
                Rectangle {
                    objectName: "pickerList"
                    visible: pickerField.activeFocus
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    color: "#304060"
                }
            }
            Button {
                objectName: "popupButton"
                text: "Open"
                onClicked: popup.open()
                Popup {
                    id: popup
                    objectName: "popup"
                    y: -130
                    width: 300
                    height: 120
                    TextField { objectName: "popupField"; width: 200; text: "popup" }
                }
            }
            Text { id: line; objectName: "line"; visible: false; text: "The outcome"; color: "white" }
            TextField { objectName: "bottom"; width: 200; text: "bottom" }
        }
    }
}
)";

class KitScrollIntoViewScene : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.loadComponent(pageScene, QSize(600, 400)));
        outer = fixture.findByObjectName(QStringLiteral("outer"));
        ASSERT_NE(outer, nullptr);
    }
    QQuickItem* part(const char* name) const { return fixture.findByObjectName(QString::fromLatin1(name)); }

    QmlSceneFixture fixture;
    QQuickItem* outer = nullptr;
};

} // namespace

// From the top field, Tab reaches the row's four fields (the row scrolls sideways, the page
// down), the text area (its frame in view, the area scrolling its own lines), the picker
// (its field and its open list in view together), the button and the bottom field, then
// comes back to the top; Shift+Tab walks the same way back. Each focus move scrolls the
// page once at most: one step, with nothing in between.
TEST_F(KitScrollIntoViewScene, TabAndShiftTabBringEveryFieldIntoViewInOneStep)
{
    auto* top = part("top");
    ASSERT_NE(top, nullptr);
    const QStringList forward = {"rowField0", "rowField1", "rowField2", "rowField3", "notes",
                                 "pickerField", "popupButton", "bottom"};
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    const struct {
        const char* name;
        QList<unsigned long> chord;
        QStringList reached;
    } walks[] = {{"Tab", {XK_Tab}, forward}, {"Shift+Tab", {XK_Shift_L, XK_Tab}, backward}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        outer->setProperty("contentY", 0);
        fixture.click(top);
        ASSERT_TRUE(fixture.waitUntil([&] { return top->hasActiveFocus(); }));
        fixture.settle();
        QStringList names;
        int moves = outer->property("moves").toInt();
        testsupport::walkFocus(fixture, outer, top, walk.chord, 20, [&](QQuickItem* item) {
            names.append(item->objectName());
            EXPECT_LE(outer->property("moves").toInt() - moves, 1) << item->objectName().toStdString();
            moves = outer->property("moves").toInt();
            if (item->objectName() == QLatin1String("pickerField")) {
                EXPECT_TRUE(testsupport::liesInView(part("pickerList")));
                fixture.saveShot(QStringLiteral("kit-scroll-into-view-picker-%1.png").arg(QString::fromLatin1(walk.name)));
            }
        });
        EXPECT_EQ(names.join(", ").toStdString(), walk.reached.join(", ").toStdString());
    }
}

// A click leaves the page where it is: a field clicked where it shows 20 px above the
// page's lower edge takes the focus and the page stays (moving it under the pressed button
// would lose the click); so does a field in a popup. A line shown and revealed comes into
// view.
TEST_F(KitScrollIntoViewScene, AClickOrAPopupLeavesThePageAloneAndARevealedLineComesIntoView)
{
    auto* content = outer->property("contentItem").value<QQuickItem*>();
    auto* bottom = part("bottom");
    ASSERT_NE(bottom, nullptr);
    outer->setProperty("contentY", bottom->mapToItem(content, QPointF(0, 0)).y() - (outer->height() - 20));
    fixture.settle();
    double before = outer->property("contentY").toDouble();
    fixture.click(bottom, QPointF(20, 10));
    ASSERT_TRUE(fixture.waitUntil([&] { return bottom->hasActiveFocus(); }));
    // Two frames: a scroll would have come with the first.
    fixture.settle();
    EXPECT_EQ(outer->property("contentY").toDouble(), before);

    auto* button = part("popupButton");
    ASSERT_NE(button, nullptr);
    // The button 100 px above the page's bottom edge, the popup above it.
    outer->setProperty("contentY", button->mapToItem(content, QPointF(0, 0)).y() - (outer->height() - 100));
    fixture.settle();
    fixture.click(button);
    QQuickItem* field = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] { return (field = part("popupField")); }));
    fixture.settle();
    before = outer->property("contentY").toDouble();
    fixture.click(field);
    ASSERT_TRUE(fixture.waitUntil([&] { return field->hasActiveFocus(); }));
    fixture.settle();
    EXPECT_EQ(outer->property("contentY").toDouble(), before);
    fixture.saveShot(QStringLiteral("kit-scroll-into-view-popup.png"));
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return !part("popupField"); }));

    outer->setProperty("contentY", 0);
    fixture.settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(fixture.root(), "showLine"));
    auto* line = part("line");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(testsupport::comesIntoView(fixture, line));
}

// The field that has the focus when another window takes it, its page then scrolled by the
// wheel (which turns an inactive window's content) until the field is out of view: when the
// scene's window is active again, the field has the focus back and comes into view, so what
// is typed lands where it is seen.
TEST_F(KitScrollIntoViewScene, TheFocusThatComesBackWithTheWindowIsBroughtIntoView)
{
    auto* top = part("top");
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, top));
    ASSERT_TRUE(testsupport::liesInView(top));

    QQuickWindow other;
    other.setGeometry(700, 0, 200, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return other.isActive() && !fixture.window()->isActive(); }));
    fixture.scrollWheel(outer, 8);
    ASSERT_TRUE(fixture.waitUntil([&] {
        fixture.settle();
        return !outer->property("moving").toBool() && !testsupport::hiddenPart(top).isEmpty();
    }));

    fixture.window()->requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive() && top->hasActiveFocus(); }));
    EXPECT_TRUE(testsupport::comesIntoView(fixture, top));
}

namespace {

// A page that its Loader builds anew (as the shell does for a new language or a visit),
// with a failure line far below its top whose text is the scene's `failure`.
const QByteArray rebuiltPageScene = R"(import QtQuick
import Lumarok.Kit

Rectangle {
    id: scene
    width: 600
    height: 400
    color: "black"
    property string failure: ""

    function rebuild() {
        pages.active = false
        pages.active = true
    }
    // The failure, and the page built anew before the next frame.
    function failAndRebuild(text) {
        scene.failure = text
        scene.rebuild()
    }

    Loader {
        id: pages
        anchors.fill: parent
        sourceComponent: Flickable {
            objectName: "rebuiltPage"
            contentHeight: column.height
            Column {
                id: column
                width: 600
                Item { width: 10; height: 1200 }
                SettingsErrorLine {
                    objectName: "rebuiltPageLine"
                    width: 500
                    text: scene.failure
                }
                Item { width: 10; height: 100 }
            }
        }
    }
}
)";

} // namespace

// A failure line whose page is built anew before the line was in view is made with its
// text and comes into view on the new page; once it was in view, a page built anew again
// (a later visit) stays at its top.
TEST(KitFailureLineScene, ALineMadeAgainBeforeItWasSeenComesIntoViewAndNotAfter)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(rebuiltPageScene, QSize(600, 400)));
    ASSERT_TRUE(QMetaObject::invokeMethod(fixture.root(), "failAndRebuild", Q_ARG(QVariant, QStringLiteral("Nicht gespeichert"))));
    QQuickItem* line = fixture.findByObjectName(QStringLiteral("rebuiltPageLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(testsupport::comesIntoView(fixture, line));

    ASSERT_TRUE(QMetaObject::invokeMethod(fixture.root(), "rebuild"));
    // Two frames: a scroll would have come with the first.
    fixture.settle();
    fixture.settle();
    QQuickItem* page = fixture.findByObjectName(QStringLiteral("rebuiltPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("contentY").toDouble(), 0.0);
    EXPECT_FALSE(testsupport::liesInView(fixture.findByObjectName(QStringLiteral("rebuiltPageLine"))));
}

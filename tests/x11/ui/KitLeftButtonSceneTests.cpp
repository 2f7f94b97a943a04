// Only the left button presses a control of the kit, in a real Qt Quick scene on the test
// process's X server with real X input: each kind of the kit's controls (its buttons, the
// tab picker's tab, the settings row's switch, a menu's entry, the drop-down) is pressed by
// a right and a middle click, a right and a middle double click, a right and a middle press
// released elsewhere and a left press released elsewhere: none acts and none stays held
// down; a left click acts, once. So are the pages' own forms of a tile (a tap handler) and
// a row (a mouse area). The check is proved by the faulty form, a T.Button that
// holds a pointer handler (a HoverHandler for the pointing hand), which takes a right
// click as a click.

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/OtherButtons.h"

using testsupport::QmlSceneFixture;

namespace {

struct Kind {
    const char* name;
    // The control, objectName "control", in a page that counts its acts in `acts`.
    const char* control;
    // The faulty form: some way other than a left click acts.
    bool faulty = false;
};

const Kind kinds[] = {
    {"gold button", "LumarokGoldButton { objectName: \"control\"; text: \"Save\"; onClicked: page.acts++ }"},
    {"ghost button", "LumarokGhostButton { objectName: \"control\"; text: \"Remove\"; onClicked: page.acts++ }"},
    {"toolbar icon button",
     "LumarokToolbarIconButton { objectName: \"control\"; symbol: \"qrc:/resources/images/arrow.clockwise.svg\";"
     " onClicked: page.acts++ }"},
    {"header account button",
     "LumarokHeaderAccountButton { objectName: \"control\"; text: \"Sign in\"; onClicked: page.acts++ }"},
    {"sidebar toggle", "LumarokSidebarToggleButton { objectName: \"control\"; onClicked: page.acts++ }"},
    {"hot key capture",
     "HotkeyCaptureButton { objectName: \"control\"; keyCode: 82; onClicked: page.acts++ }"},
    {"tab", "LumarokTabPicker { width: 300; options: [\"builds\", \"runes\"]; selection: \"builds\";"
            " onActivated: page.acts++ }"},
    {"switch row", "SettingsToggleRow { width: 360; titleKey: \"settings.dashboard.status.title\"; isOn: page.acts % 2 === 1;"
                   " onToggled: page.acts++ }"},
    {"drop-down", "LumarokDropDown { id: drop; objectName: \"control\"; width: 200; model: [\"One\", \"Two\"] }\n"
                  "  Connections { target: drop.popup; function onOpened() { page.acts++ } }"},
    {"menu entry", "LumarokMenu { objectName: \"menu\"\n"
                   "  MenuItem { objectName: \"control\"; text: \"Entry\"; onTriggered: page.acts++ } }"},
    {"disclosure (a page's T.AbstractButton with the pointing hand)",
     "T.AbstractButton { objectName: \"control\"; width: 200; height: 30; onClicked: page.acts++\n"
     "  LumarokPointingHand {} }"},
    {"tile with a tap handler (the pages' form: the overlay's camps and spell tiles, the TFT picker's rows)",
     "Rectangle { objectName: \"control\"; width: 120; height: 40; color: \"gray\"\n"
     "  TapHandler { onTapped: page.acts++ } }"},
    {"row with a mouse area (the pages' form: the save sheet's rows)",
     "Rectangle { objectName: \"control\"; width: 300; height: 30; color: \"gray\"\n"
     "  MouseArea { anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor;"
     " onClicked: page.acts++ } }"},
    {"T.Button with a HoverHandler (the faulty form)",
     "T.Button { objectName: \"control\"; width: 120; height: 30; text: \"Faulty\"; onClicked: page.acts++\n"
     "  HoverHandler { cursorShape: Qt.PointingHandCursor } }",
     true},
};

// The control of the kinds that name none themselves: the tab "runes", the row's switch.
QQuickItem* controlOf(QmlSceneFixture& fixture)
{
    for (const char* name : {"control", "tab:runes", "toggleRowSwitch"})
        if (QQuickItem* found = fixture.findByObjectName(QString::fromLatin1(name)))
            return found;
    return nullptr;
}

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

class KitLeftButtonScene : public testing::TestWithParam<Kind> {};

std::string nameOf(const testing::TestParamInfo<Kind>& info)
{
    std::string name;
    bool upper = true;
    for (const char c : std::string(info.param.name)) {
        if (c == '(')
            break;
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return info.param.faulty ? name + "Faulty" : name;
}

} // namespace

TEST_P(KitLeftButtonScene, OnlyALeftClickActs)
{
    const Kind& kind = GetParam();
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(
        QByteArray("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Templates as T\nimport Lumarok.Kit\n"
                   "LumarokAppBackground { id: page; width: 600; height: 300; property int acts: 0\n"
                   "  Item { x: 160; y: 80; width: 400; height: 120\n  ")
            + kind.control + " } }",
        QSize(600, 300)));
    QObject* page = fixture.root();
    // A menu is open as its entries are pressed.
    if (QObject* menu = page->findChild<QObject*>(QStringLiteral("menu")))
        QMetaObject::invokeMethod(menu, "open");
    fixture.settle();
    const otherbuttons::Target target{[&] { return controlOf(fixture); },
                                      [&] { return std::to_string(page->property("acts").toInt()); }};
    ASSERT_NE(target.control(), nullptr);
    // Away from the control, in the page's empty corner.
    const QPointF elsewhere(20, 280);
    const std::vector<std::string> acting = otherbuttons::actingWays(fixture, target, elsewhere);
    if (kind.faulty) {
        EXPECT_FALSE(acting.empty()) << "the faulty form took no press but the left one's";
    } else {
        EXPECT_TRUE(acting.empty()) << testing::PrintToString(acting);
    }
    fixture.pausePastADoubleClick();
    const int acts = page->property("acts").toInt();
    fixture.click(target.control());
    EXPECT_TRUE(fixture.waitUntil([&] { return page->property("acts").toInt() == acts + 1; }))
        << "a left click acted " << page->property("acts").toInt() - acts << " times";
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, KitLeftButtonScene, testing::ValuesIn(kinds), nameOf);

// The presses of another button that act, beside the kit's controls (the list in
// app/ui/LumarokPressRule.h; the TFT board's cell menu by the right button has its rows in
// TftPortraitBoardScene): a right click in a text field opens its edit menu, a middle click
// pastes the X selection there, and a right or middle press on a button outside an open
// menu closes the menu and presses nothing.
TEST(KitLeftButtonExceptions, TheFieldsMenuAndPasteAndAPressOutsideAMenuStillAct)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
        "LumarokAppBackground { id: page; width: 600; height: 300; property int acts: 0\n"
        "  TextField { objectName: \"field\"; x: 20; y: 20; width: 260; text: \"Alpha\" }\n"
        "  LumarokGhostButton { objectName: \"beneath\"; x: 320; y: 200; text: \"Beneath\"; onClicked: page.acts++ }\n"
        "  Item { x: 320; y: 20\n"
        "    LumarokMenu { objectName: \"menu\"\n"
        "      MenuItem { text: \"Entry\"; onTriggered: page.acts++ } } } }",
        QSize(600, 300)));
    QObject* page = fixture.root();
    QQuickItem* field = fixture.findByObjectName(QStringLiteral("field"));
    QQuickItem* beneath = fixture.findByObjectName(QStringLiteral("beneath"));
    auto* menu = page->findChild<QObject*>(QStringLiteral("menu"));
    ASSERT_TRUE(field && beneath && menu);

    fixture.rightClick(field);
    EXPECT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("editMenuPaste")) != nullptr; }));
    fixture.pressChord({XK_Escape});
    EXPECT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("editMenuPaste")) == nullptr; }));

    QGuiApplication::clipboard()->setText(QStringLiteral(" Beta"), QClipboard::Selection);
    fixture.click(field);
    fixture.pressChord({XK_End});
    fixture.middleClick(field);
    EXPECT_TRUE(fixture.waitUntil([&] { return field->property("text").toString().contains(QStringLiteral("Beta")); }))
        << field->property("text").toString().toStdString();

    for (const auto way : {otherbuttons::Way::rightClick, otherbuttons::Way::middleClick}) {
        SCOPED_TRACE(otherbuttons::nameOf(way));
        QMetaObject::invokeMethod(menu, "open");
        ASSERT_TRUE(fixture.waitUntil([&] { return menu->property("opened").toBool(); }));
        otherbuttons::press(fixture, beneath, way, QPointF());
        EXPECT_TRUE(fixture.waitUntil([&] { return !menu->property("visible").toBool(); }));
        EXPECT_EQ(page->property("acts").toInt(), 0);
    }
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

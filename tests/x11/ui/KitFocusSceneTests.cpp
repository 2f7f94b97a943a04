// The kit's controls by keys alone, in real Qt Quick scenes on the test process's X server:
// Tab reaches each in the order it is drawn and the focused one paints the kit's focus
// mark; Space and Return press it; the arrows move through a tab picker; a form row's
// field comes before its buttons. With LUMAROK_SCENE_SHOTS set to a folder, the focused
// controls are saved there (in German) for a look.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using testsupport::QmlSceneFixture;

namespace {

// Every kit control that takes the focus, in one column, in German; each counts its
// presses in the page's `presses` under its own name.
const QByteArray kitColumn =
    "import QtQuick\nimport QtQuick.Layouts\nimport Lumarok.Kit\n"
    "Rectangle { id: page; width: 520; height: 600; color: LumarokPalette.background\n"
    "  property var presses: ({})\n"
    "  property string role: \"top\"\n"
    "  function press(name) { const next = Object.assign({}, presses); next[name] = (next[name] || 0) + 1; presses = next }\n"
    "  ColumnLayout { x: 20; y: 20; width: 480; spacing: 14\n"
    "    LumarokGoldButton { objectName: \"gold\"; text: L.t(\"builds.editor.action.save\"); onClicked: page.press(objectName) }\n"
    "    LumarokGhostButton { objectName: \"ghost\"; text: L.t(\"builds.editor.action.cancel\"); onClicked: page.press(objectName) }\n"
    "    Row { spacing: 12\n"
    "      LumarokToolbarIconButton { objectName: \"icon\"; symbol: \"qrc:/resources/images/arrow.clockwise.svg\";"
    " onClicked: page.press(objectName) }\n"
    "      LumarokHeaderAccountButton { objectName: \"account\"; text: L.t(\"shell.account.action.sign_in\"); onClicked: page.press(objectName) }\n"
    "      LumarokSidebarToggleButton { objectName: \"sidebar\"; onClicked: page.press(objectName) } }\n"
    "    LumarokTabPicker { objectName: \"picker\"; Layout.fillWidth: true; options: [\"top\", \"jungle\", \"mid\"]\n"
    "      title: function(option) { return L.t(\"overlay.role.\" + option) }\n"
    "      selection: page.role; onActivated: function(option) { page.role = option; page.press(\"tab:\" + option) } }\n"
    "    SettingsToggleRow { objectName: \"row\"; Layout.fillWidth: true; titleKey: \"builds.editor.meta.active\";"
    " onToggled: page.press(\"switch\") } } }";

} // namespace

// Tab from the first control reaches every control of the column in drawn order and
// comes back; each paints its focus mark (the picture differs from the control without
// the focus) and lies in view. Shift+Tab walks the same stops the other way. Space and
// Return on each focused control press it once each.
TEST(KitFocusScene, EveryKitControlIsReachedInDrawnOrderMarkedAndPressedBySpaceAndReturn)
{
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(kitColumn, QSize(520, 600)));
    const QStringList drawn{"gold", "ghost", "icon", "account", "sidebar", "tab:top", "tab:jungle", "tab:mid", "switch"};
    const auto nameOf = [](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("toggleRowSwitch"))
            return QStringLiteral("switch");
        if (item->objectName().startsWith(QStringLiteral("tab:")))
            return QStringLiteral("tab:") + QStringList{"top", "jungle", "mid"}.at(item->property("index").toInt());
        return item->objectName();
    };
    auto* gold = fixture.findByObjectName(QStringLiteral("gold"));
    ASSERT_NE(gold, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, gold));
    gold->forceActiveFocus(Qt::TabFocusReason);
    const auto forward = testsupport::walkMarked(fixture, fixture.rootItem(), gold, {XK_Tab});
    QStringList reached;
    for (const auto& item : forward)
        reached.append(item ? nameOf(item) : QStringLiteral("(gone)"));
    EXPECT_EQ(reached, drawn);
    EXPECT_EQ(testsupport::controlsNotReached(fixture.rootItem(), forward), QStringList());

    const auto backward = testsupport::walkMarked(fixture, fixture.rootItem(), gold, {XK_Shift_L, XK_Tab});
    QStringList back;
    for (const auto& item : backward)
        back.append(item ? nameOf(item) : QStringLiteral("(gone)"));
    QStringList reversed{"gold"};
    for (qsizetype i = drawn.size() - 1; i > 0; --i)
        reversed.append(drawn.at(i));
    EXPECT_EQ(back, reversed);

    for (const auto& item : forward) {
        ASSERT_TRUE(item);
        const QString name = nameOf(item);
        SCOPED_TRACE(name.toStdString());
        item->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fixture.waitUntil([&] { return item->hasActiveFocus(); }));
        if (name == QStringLiteral("gold") || name == QStringLiteral("ghost") || name == QStringLiteral("tab:jungle")
            || name == QStringLiteral("switch")) {
            fixture.settle();
            fixture.saveShot(QStringLiteral("kit-focus-%1-de.png").arg(QString(name).replace(QLatin1Char(':'), QLatin1Char('-'))));
        }
        const auto presses = [&] { return fixture.root()->property("presses").toMap().value(name).toInt(); };
        fixture.pressChord({XK_space});
        EXPECT_TRUE(fixture.waitUntil([&] { return presses() == 1; })) << presses();
        fixture.pressChord({XK_Return});
        EXPECT_TRUE(fixture.waitUntil([&] { return presses() == 2; })) << presses();
    }
}

// The arrows in a tab picker choose the tab beside the focused one and take the focus
// there; past either end they change nothing.
TEST(KitFocusScene, TheArrowsMoveThroughATabPicker)
{
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(kitColumn, QSize(520, 600)));
    QQuickItem* picker = fixture.findByObjectName(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    QQuickItem* top = fixture.findByObjectName(QStringLiteral("tab:") + QStringLiteral("Top"));
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(testsupport::isInside(top, picker));
    ASSERT_TRUE(testsupport::focusForKeys(fixture, top));
    const auto role = [&] { return fixture.root()->property("role").toString(); };
    const auto focusedIndex = [&] {
        QQuickItem* focus = fixture.window()->activeFocusItem();
        return focus && focus->objectName().startsWith(QStringLiteral("tab:")) ? focus->property("index").toInt() : -1;
    };
    fixture.pressChord({XK_Left});
    fixture.pressChord({XK_Right});
    ASSERT_TRUE(fixture.waitUntil([&] { return role() == QStringLiteral("jungle"); })) << role().toStdString();
    EXPECT_EQ(focusedIndex(), 1);
    fixture.pressChord({XK_Right});
    fixture.pressChord({XK_Right});
    ASSERT_TRUE(fixture.waitUntil([&] { return role() == QStringLiteral("mid") && focusedIndex() == 2; }));
    fixture.pressChord({XK_Left});
    ASSERT_TRUE(fixture.waitUntil([&] { return role() == QStringLiteral("jungle") && focusedIndex() == 1; }));
    // Left at the first tab did nothing: three tabs were chosen, in that order.
    const auto presses = fixture.root()->property("presses").toMap();
    EXPECT_EQ(presses.value(QStringLiteral("tab:top")).toInt(), 0);
    EXPECT_EQ(presses.value(QStringLiteral("tab:jungle")).toInt(), 2);
    EXPECT_EQ(presses.value(QStringLiteral("tab:mid")).toInt(), 1);
}

// In a form row, side by side and stacked alike, Tab goes from the field to its buttons in
// their order, then on; Return in the field keeps the field's own meaning.
TEST(KitFocusScene, AFormRowsFieldComesBeforeItsButtons)
{
    for (const int width : {520, 320}) {
        SCOPED_TRACE(width);
        QmlSceneFixture fixture(QStringLiteral("de"));
        ASSERT_TRUE(fixture.loadComponent(
            "import QtQuick\nimport QtQuick.Layouts\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
            "Item { id: page; width: " + QByteArray::number(width) + "; height: 200; property int submitted: 0\n"
            "  ColumnLayout { anchors.fill: parent; anchors.margins: 10\n"
            "    LumarokResponsiveFormRow { objectName: \"formRow\"; Layout.fillWidth: true; spacing: 10\n"
            "      field: TextField { objectName: \"field\"; implicitWidth: 200; onAccepted: page.submitted++ }\n"
            "      actions: [ LumarokGhostButton { objectName: \"first\"; text: \"Importieren\" },\n"
            "                 LumarokGoldButton { objectName: \"second\"; text: \"Set anlegen\" } ] }\n"
            "    LumarokGhostButton { objectName: \"after\"; text: \"Neue Comp\" } } }",
            QSize(width, 200)));
        auto* field = fixture.findByObjectName(QStringLiteral("field"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(fixture.findByObjectName(QStringLiteral("formRow"))->property("stacked").toBool(), width < 400);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, field));
        const auto stops = testsupport::walkFocus(fixture, fixture.rootItem(), field, {XK_Tab});
        QStringList names;
        for (const auto& item : stops)
            names.append(item ? item->objectName() : QString());
        EXPECT_EQ(names, (QStringList{"first", "second", "after"}));
        ASSERT_TRUE(testsupport::focusForKeys(fixture, field));
        fixture.pressChord({XK_Return});
        EXPECT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("submitted").toInt() == 1; }));
        EXPECT_TRUE(field->hasActiveFocus());
    }
}

// Reached by Tab, the hot-key capture button shows its focus mark; Return starts a
// recording as Space does, and the next key becomes the combination.
TEST(KitFocusScene, ReturnOrSpaceOnAFocusedHotKeyButtonStartsARecording)
{
    for (const unsigned long start : {XK_Return, XK_space}) {
        SCOPED_TRACE(start);
        QmlSceneFixture fixture(QStringLiteral("de"));
        ASSERT_TRUE(fixture.loadComponent(
            "import QtQuick\nimport Lumarok.Kit\n"
            "Column { id: page; width: 300; height: 120; padding: 10; spacing: 10; property int recorded: 0\n"
            "  LumarokGhostButton { objectName: \"before\"; text: \"Vorher\" }\n"
            "  HotkeyCaptureButton { objectName: \"capture\"; keyCode: 15; modifiers: 0\n"
            "    onRecorded: function(code, mods) { page.recorded++; keyCode = code; modifiers = mods } } }",
            QSize(300, 120)));
        auto* before = fixture.findByObjectName(QStringLiteral("before"));
        auto* capture = fixture.findByObjectName(QStringLiteral("capture"));
        ASSERT_TRUE(testsupport::focusForKeys(fixture, before));
        fixture.pressChord({XK_Tab});
        ASSERT_TRUE(fixture.waitUntil([&] { return capture->hasActiveFocus(); }));
        EXPECT_TRUE(testsupport::focusMarkPainted(fixture, capture));
        fixture.pressChord({start});
        ASSERT_TRUE(fixture.waitUntil([&] { return capture->property("isCapturing").toBool(); }));
        fixture.pressChord({XK_F6});
        ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("recorded").toInt() == 1; }));
        EXPECT_FALSE(capture->property("isCapturing").toBool());
    }
}

namespace {

// The sides of the focused control's ring that the window does not draw: each side's
// middle pixel, 2 px outside the control's edge, has the ring's colour where it shows.
QStringList ringSidesMissing(QmlSceneFixture& fixture, QQuickItem* control)
{
    QQuickItem* ring = nullptr;
    for (QQuickItem* child : control->childItems())
        if (child->objectName() == QStringLiteral("focusRing"))
            ring = child;
    if (!ring)
        return {QStringLiteral("no ring")};
    const QColor colour = QQmlProperty::read(ring, QStringLiteral("border.color")).value<QColor>();
    const QImage window = fixture.grab();
    const QRectF box = QmlSceneFixture::sceneRect(control);
    const struct {
        const char* side;
        QPointF at;
    } sides[] = {{"left", {box.left() - 2.5, box.center().y()}},
                 {"right", {box.right() + 1.5, box.center().y()}},
                 {"top", {box.center().x(), box.top() - 2.5}},
                 {"bottom", {box.center().x(), box.bottom() + 1.5}}};
    QStringList missing;
    for (const auto& side : sides) {
        const QColor shown = window.pixelColor(side.at.toPoint());
        if (std::abs(shown.red() - colour.red()) + std::abs(shown.green() - colour.green())
                + std::abs(shown.blue() - colour.blue())
            > 60)
            missing.append(QString::fromLatin1(side.side));
    }
    return missing;
}

} // namespace

// A focused button in the kit's sideways strip, used alone and by a stacked action row,
// shows its ring whole, also the first button at the strip's start; a stacked row's
// buttons stand at the row's leading edge, as its block does.
TEST(KitFocusScene, TheRingOfAButtonInTheSidewaysStripShowsWhole)
{
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport Lumarok.Kit\n"
        "Rectangle { width: 360; height: 260; color: LumarokPalette.background\n"
        "  Column { x: 20; y: 20; width: 240; spacing: 20\n"
        "    LumarokResponsiveActionRow { objectName: \"row\"; width: 240; spacing: 10\n"
        "      info: Text { objectName: \"info\"; text: \"Planer Set mit langem Namen\"; color: \"white\"; font.pixelSize: 13 }\n"
        "      actions: [ LumarokGhostButton { objectName: \"rowShare\"; text: \"Teilen\" },\n"
        "                 LumarokGhostButton { objectName: \"rowCopy\"; text: \"Link kopieren\" } ] }\n"
        "    LumarokHorizontalActionScroll { x: -ringRoom; width: 240 + 2 * ringRoom\n"
        "      LumarokGhostButton { objectName: \"share\"; text: \"Teilen\" }\n"
        "      LumarokGhostButton { objectName: \"copy\"; text: \"Link kopieren\" } } } }",
        QSize(360, 260)));
    QQuickItem* row = fixture.findByObjectName(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->property("stacked").toBool());
    EXPECT_EQ(QmlSceneFixture::sceneRect(fixture.findByObjectName(QStringLiteral("rowShare"))).left(),
              QmlSceneFixture::sceneRect(fixture.findByObjectName(QStringLiteral("info"))).left());
    for (const char* name : {"rowShare", "rowCopy", "share", "copy"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = fixture.findByObjectName(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, button));
        ASSERT_TRUE(testsupport::awaitNextFrame(fixture));
        ASSERT_TRUE(testsupport::awaitNextFrame(fixture));
        EXPECT_EQ(ringSidesMissing(fixture, button), QStringList());
    }
    fixture.saveShot(QStringLiteral("kit-strip-ring-de.png"));
}

// The focus keeper's rule over controls that declare `LumarokFocusRule.actsAtOnce` (raw
// buttons of QtQuick.Templates among them), by real keys: where a row goes by its own
// delete button's Space, the keeper's stand-in passes over the next row's delete button,
// which moved up into its place, to that row's harmless button, and the same key again
// deletes nothing. A view that asks for a landing on such a control (a hand-on, or a
// focus given straight by its key's handling) is refused or reported: the keeper's
// warning, which fails every scene test that does not take it.
TEST(KitFocusScene, AKeyActionsLandingNeverReachesAControlThatActsAtOnce)
{
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport QtQuick.Templates as T\nimport Lumarok.Kit\n"
        "Column { id: page; width: 360; height: 300; padding: 10; spacing: 8\n"
        "  property var rows: [\"a\", \"b\", \"c\"]\n"
        "  ListModel { id: rowModel; ListElement { name: \"a\" } ListElement { name: \"b\" } ListElement { name: \"c\" } }\n"
        "  Repeater { model: rowModel\n"
        "    Row { required property string name; required property int index; spacing: 8\n"
        "      T.Button { objectName: \"delete:\" + name; width: 60; height: 24; focusPolicy: Qt.StrongFocus\n"
        "        LumarokFocusRule.actsAtOnce: true\n"
        "        onClicked: { const at = index; page.rows = page.rows.filter(row => row !== name); rowModel.remove(at) } }\n"
        "      LumarokGhostButton { objectName: \"keep:\" + name; text: \"Behalten\" } } }\n"
        "  LumarokGhostButton { id: handing; objectName: \"handing\"; text: \"Weiter\"\n"
        "    onClicked: { visible = false; LumarokKeyPress.handOver(handing, reset) } }\n"
        "  LumarokGhostButton { objectName: \"straight\"; text: \"Direkt\"; onClicked: reset.forceActiveFocus(Qt.TabFocusReason) }\n"
        "  LumarokGhostButton { id: reset; objectName: \"reset\"; text: \"Zurücksetzen\"\n"
        "    LumarokFocusRule.actsAtOnce: true } }",
        QSize(360, 300)));
    const auto rows = [&] { return fixture.root()->property("rows").toStringList(); };
    const auto focus = [&] { return fixture.window()->activeFocusItem(); };

    // The stand-in: Space on "a"'s delete button, then again 150 ms later.
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, fixture.findByObjectName(QStringLiteral("delete:a"))));
    fixture.pressChord({XK_space});
    ASSERT_TRUE(fixture.waitUntil([&] { return rows() == QStringList({"b", "c"}); }));
    QQuickItem* keepB = nullptr;
    EXPECT_TRUE(fixture.waitUntil([&] {
        keepB = fixture.findByObjectName(QStringLiteral("keep:b"));
        return keepB && keepB->hasActiveFocus();
    })) << "the focus is on " << testsupport::describeItem(focus());
    fixture.pauseAsAUser(150);
    fixture.pressChord({XK_space});
    fixture.settle();
    EXPECT_EQ(rows(), QStringList({"b", "c"}));
    EXPECT_TRUE(fixture.takeWarnings().isEmpty());

    // A hand-on to such a control is refused: the focus does not go there, and the keeper
    // says so.
    QQuickItem* reset = fixture.findByObjectName(QStringLiteral("reset"));
    QQuickItem* handing = fixture.findByObjectName(QStringLiteral("handing"));
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, handing));
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return !handing->isVisible(); }));
    fixture.settle();
    EXPECT_FALSE(reset->hasActiveFocus());
    QStringList warnings = fixture.takeWarnings();
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains(QStringLiteral("\"reset\""))) << warnings.join('\n').toStdString();

    // A focus given there straight from a key's own handling is reported.
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, fixture.findByObjectName(QStringLiteral("straight"))));
    // A press of its own, past the double-click interval after the last Return.
    fixture.pausePastADoubleClick();
    fixture.pressChord({XK_Return});
    ASSERT_TRUE(fixture.waitUntil([&] { return reset->hasActiveFocus(); }));
    warnings = fixture.takeWarnings();
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains(QStringLiteral("\"reset\""))) << warnings.join('\n').toStdString();

    // Tab and a click put the focus there without a word: the user chose it.
    ASSERT_TRUE(testsupport::focusAsByTab(fixture, fixture.findByObjectName(QStringLiteral("straight"))));
    fixture.pressChord({XK_Tab});
    ASSERT_TRUE(fixture.waitUntil([&] { return reset->hasActiveFocus(); }));
    fixture.click(fixture.findByObjectName(QStringLiteral("delete:b")));
    ASSERT_TRUE(fixture.waitUntil([&] { return rows() == QStringList({"c"}); }));
    fixture.settle();
    EXPECT_TRUE(fixture.takeWarnings().isEmpty());
}

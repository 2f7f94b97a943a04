// One press acts once, the kit's rule for every window (LumarokPressRule), in real Qt Quick
// scenes on the test process's X server with real X input through XTest: a second Return,
// Space or click within the double-click interval after one that acted does nothing, and
// what the rule leaves alone acts as before (a press after the interval, Tab, a double
// click in a text field, clicks on a scroll bar's track, a held key, a global hot key).
// Two presses "150 ms apart" or "90 ms apart" are that far apart on the X server's clock
// (XTest's delay), whatever the test process does meanwhile.

#include <X11/keysym.h>

#include <functional>
#include <initializer_list>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <gtest/gtest.h>

#include "app/platform/HotkeyRegistrar.h"
#include "app/platform/StoredKeyCodes.h"
#include "app/ui/LumarokPressRule.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

// Last: Xlib defines macros (Bool, None, Status) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// Qt's event types below, not X's.
#undef KeyPress
#undef KeyRelease

using testsupport::QmlSceneFixture;

namespace {

// Real X input from a connection of the test's own, each step a given time after the last
// on the X server's clock (XTest's delay), and a count of the keys and buttons that reach
// the process's windows, taken before the kit's filters (installed after them), so what
// the kit swallows counts too.
class TimedInput final : public QObject {
public:
    explicit TimedInput(QmlSceneFixture& fixture)
        : fixture_(fixture)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TimedInput() override
    {
        if (display_)
            XCloseDisplay(display_);
    }
    TimedInput(const TimedInput&) = delete;
    TimedInput& operator=(const TimedInput&) = delete;

    // Left clicks at the items' centres, the first at once, each next one `gapMs` after the
    // last one's release.
    void clicks(std::initializer_list<QQuickItem*> items, int gapMs)
    {
        const int before = buttonReleases;
        bool first = true;
        for (QQuickItem* item : items) {
            const QPoint at = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x(), at.y(),
                                 first ? CurrentTime : static_cast<unsigned long>(gapMs));
            XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
            XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
            first = false;
        }
        XSync(display_, False);
        EXPECT_TRUE(fixture_.waitUntil([&] { return buttonReleases >= before + int(items.size()); }))
            << "the clicks reached no window";
        fixture_.settle();
    }

    // The chords pressed and released in turn, the first at once, each next one `gapMs`
    // after the last one's release; `grabbed` of their keys go to a grab, not to a window.
    void keys(std::initializer_list<QList<unsigned long>> chords, int gapMs, int grabbed = 0)
    {
        const int before = keyReleases;
        int expected = 0;
        bool first = true;
        for (const auto& chord : chords) {
            bool firstKey = true;
            for (const unsigned long keysym : chord) {
                // A millisecond at least: a key pressed again never carries the time of its
                // last release, which only a held key does.
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True,
                                  firstKey && !first ? static_cast<unsigned long>(gapMs) : 1);
                firstKey = false;
            }
            for (auto it = chord.rbegin(); it != chord.rend(); ++it)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
            expected += int(chord.size());
            first = false;
        }
        expected -= grabbed;
        XSync(display_, False);
        EXPECT_TRUE(fixture_.waitUntil([&] { return keyReleases >= before + expected; })) << "the keys reached no window";
        fixture_.settle();
    }

    // The key held down until the window has had `repeats` of its repeated presses, then
    // let go.
    void hold(unsigned long keysym, int repeats)
    {
        const int before = repeatedPresses;
        const int releases = keyReleases;
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        XTestFakeKeyEvent(display_, code, True, 1);
        XSync(display_, False);
        EXPECT_TRUE(fixture_.waitUntil([&] { return repeatedPresses >= before + repeats; }))
            << "the server repeated the held key " << (repeatedPresses - before) << " times";
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
        // The last release: one that no repeated press of the same time follows.
        EXPECT_TRUE(fixture_.waitUntil([&] { return keyReleases > releases && !keyDown; }));
        fixture_.settle();
    }

    int keyReleases = 0;
    int buttonReleases = 0;
    int repeatedPresses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == lastRelease_))
                ++repeatedPresses;
            keyDown = true;
            break;
        }
        case QEvent::KeyRelease:
            lastRelease_ = static_cast<QKeyEvent*>(event)->timestamp();
            keyDown = false;
            ++keyReleases;
            break;
        case QEvent::MouseButtonRelease:
            ++buttonReleases;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QmlSceneFixture& fixture_;
    Display* display_ = XOpenDisplay(nullptr);
    quint64 lastRelease_ = 0;
    bool keyDown = false;
};

// A page of the kit: buttons that count their presses, a button that puts the focus into
// a one-line field whose Return acts (as a slot's list that chose an item leaves Return to
// the sheet that saves), one into a field and one into a text area, a raw control (no kit
// button) whose Return opens a popup with its first focus on a button that closes it (the
// match history's row and its sheet), a disabled button over an area that counts the
// presses that reach it, a text field with a word, a list with a scroll bar, and a field
// whose typing acts (as a search that opens its list as the user types).
const QByteArray rulePage =
    "import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Templates as T\nimport Lumarok.Kit\n"
    "Rectangle { id: page; width: 640; height: 460; color: LumarokPalette.background\n"
    "  property int goes: 0; property int others: 0; property int fieldReturns: 0; property int underPresses: 0\n"
    "  property int barPresses: 0; property int recorded: 0\n"
    "  Column { x: 20; y: 20; spacing: 10\n"
    "    LumarokGoldButton { objectName: \"go\"; text: \"Speichern\"; onClicked: page.goes++ }\n"
    "    LumarokGhostButton { objectName: \"toField\"; text: \"Auswählen\"; onClicked: field.forceActiveFocus(Qt.TabFocusReason) }\n"
    "    TextField { id: field; objectName: \"field\"; width: 200; Keys.onReturnPressed: page.fieldReturns++ }\n"
    "    LumarokGhostButton { objectName: \"toLine\"; text: \"Zum Feld\"; onClicked: line.forceActiveFocus(Qt.TabFocusReason) }\n"
    "    TextField { id: line; objectName: \"line\"; width: 200 }\n"
    "    LumarokGhostButton { objectName: \"toArea\"; text: \"Zur Notiz\"; onClicked: area.forceActiveFocus(Qt.TabFocusReason) }\n"
    "    TextArea { id: area; objectName: \"area\"; width: 200; height: 50 }\n"
    "    T.AbstractButton { id: row; objectName: \"row\"; width: 200; height: 24; focusPolicy: Qt.StrongFocus\n"
    "      Keys.onReturnPressed: sheet.open(); onClicked: sheet.open() }\n"
    "    Item { width: 200; height: 40\n"
    "      MouseArea { objectName: \"under\"; anchors.fill: parent; onPressed: page.underPresses++ }\n"
    "      LumarokGoldButton { objectName: \"off\"; anchors.centerIn: parent; text: \"Aus\"; enabled: false } } }\n"
    "  Column { x: 340; y: 20; spacing: 10\n"
    "    LumarokGhostButton { objectName: \"other\"; text: \"Andere\"; onClicked: page.others++ }\n"
    "    HotkeyCaptureButton { objectName: \"capture\"; keyCode: 48; modifiers: 0\n"
    "      onRecorded: function(code, mods) { page.recorded++; keyCode = code; modifiers = mods } }\n"
    "    TextField { objectName: \"word\"; text: \"Lumarok\"; width: implicitWidth }\n"
    "    ListView { objectName: \"list\"; width: 200; height: 200; clip: true; model: 60\n"
    "      delegate: Text { text: \"Zeile \" + modelData; height: 20; color: \"white\" }\n"
    "      ScrollBar.vertical: ScrollBar { objectName: \"bar\"; policy: ScrollBar.AlwaysOn; width: 12\n"
    "        onPressedChanged: if (pressed) page.barPresses++ } }\n"
    "    TextField { id: typing; objectName: \"typing\"; width: 200; onTextEdited: LumarokPressRule.acted(typing) } }\n"
    "  LumarokPopup { id: sheet; objectName: \"sheet\"; parent: page; x: 200; y: 150; width: 240; height: 120\n"
    "    LumarokGhostButton { objectName: \"sheetClose\"; text: \"Schließen\"; onClicked: sheet.close() } } }";

struct Scene {
    QmlSceneFixture fixture{QStringLiteral("de")};
    std::unique_ptr<TimedInput> input;

    bool load()
    {
        if (!fixture.loadComponent(rulePage, QSize(640, 460)))
            return false;
        input = std::make_unique<TimedInput>(fixture);
        return true;
    }
    QQuickItem* item(const char* name) const { return fixture.findByObjectName(QString::fromLatin1(name)); }
    int count(const char* property) const { return fixture.root()->property(property).toInt(); }
    bool sheetOpen() const
    {
        QObject* sheet = fixture.root()->findChild<QObject*>(QStringLiteral("sheet"));
        return sheet && sheet->property("visible").toBool();
    }
    // The control has the focus as by Tab.
    bool focus(const char* name) { return testsupport::focusAsByTab(fixture, item(name)); }
};

int interval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace

// A press that acted swallows the same press within the double-click interval: Return or
// Space twice 150 ms apart on a kit button, a double click on it (two clicks 90 ms apart),
// Return that put the focus into a one-line field whose Return acts and Return again
// there, Return on a control that opened a popup and Return again on the popup's first
// control (its close button): each acts once. Space on a button that put the focus into a
// field and Space again there, and Return into a text area the same way, type nothing:
// the second press is the first one again, whatever control has the focus now. Return
// that started a hot-key recording and Return again is not recorded: the recording waits
// on and takes the next key (F6). A press at a distant point within the interval acts, and
// a press that did not act (on a disabled button) arms nothing: both presses of a double
// click there reach the area beneath.
TEST(KitPressRuleScene, ASecondPressWithinADoubleClickAfterOneThatActedDoesNothing)
{
    const struct {
        const char* name;
        std::function<void(Scene&)> act;
        std::function<void(Scene&)> check;
    } rows[] = {
        {"Return twice 150 ms apart on a kit button",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("go"));
             s.fixture.pressTwice({XK_Return}, 150);
         },
         [](Scene& s) { EXPECT_EQ(s.count("goes"), 1); }},
        {"Space twice 150 ms apart on a kit button",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("go"));
             s.fixture.pressTwice({XK_space}, 150);
         },
         [](Scene& s) { EXPECT_EQ(s.count("goes"), 1); }},
        {"a double click on a kit button", [](Scene& s) { s.fixture.doubleClick(s.item("go"), 90); },
         [](Scene& s) { EXPECT_EQ(s.count("goes"), 1); }},
        {"Return into a field whose Return acts, Return again 150 ms later",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("toField"));
             s.fixture.pressTwice({XK_Return}, 150);
         },
         [](Scene& s) {
             EXPECT_TRUE(s.item("field")->hasActiveFocus());
             EXPECT_EQ(s.count("fieldReturns"), 0);
         }},
        {"Space into a field, Space again 150 ms later",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("toLine"));
             s.fixture.pressTwice({XK_space}, 150);
         },
         [](Scene& s) {
             EXPECT_TRUE(s.item("line")->hasActiveFocus());
             EXPECT_EQ(s.item("line")->property("text").toString(), "");
         }},
        {"Return into a text area, Return again 150 ms later",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("toArea"));
             s.fixture.pressTwice({XK_Return}, 150);
         },
         [](Scene& s) {
             EXPECT_TRUE(s.item("area")->hasActiveFocus());
             EXPECT_EQ(s.item("area")->property("text").toString(), "");
         }},
        {"Return on a control that opens a popup, Return again on its close button",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("row"));
             s.fixture.pressTwice({XK_Return}, 150);
         },
         [](Scene& s) {
             EXPECT_TRUE(s.sheetOpen());
             QQuickItem* close = s.item("sheetClose");
             EXPECT_TRUE(close && close->hasActiveFocus());
         }},
        {"Return on a hot-key button, Return again 150 ms later, then F6",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("capture"));
             s.fixture.pressTwice({XK_Return}, 150);
             EXPECT_TRUE(s.item("capture")->property("isCapturing").toBool());
             EXPECT_EQ(s.count("recorded"), 0);
             s.fixture.pressChord({XK_F6});
         },
         [](Scene& s) {
             ASSERT_TRUE(s.fixture.waitUntil([&] { return s.count("recorded") == 1; }));
             // F6, not Return.
             EXPECT_EQ(s.item("capture")->property("keyCode").toInt(), 97);
             EXPECT_FALSE(s.item("capture")->property("isCapturing").toBool());
         }},
        {"a click, then a click at a distant point 90 ms later",
         [](Scene& s) { s.input->clicks({s.item("go"), s.item("other")}, 90); },
         [](Scene& s) {
             EXPECT_EQ(s.count("goes"), 1);
             EXPECT_EQ(s.count("others"), 1);
         }},
        {"a double click on a disabled button", [](Scene& s) { s.fixture.doubleClick(s.item("off"), 90); },
         [](Scene& s) {
             EXPECT_EQ(s.count("underPresses"), 2);
             EXPECT_FALSE(lumarok::LumarokPressRule::armed());
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        ASSERT_TRUE(scene.load());
        row.act(scene);
        row.check(scene);
        EXPECT_TRUE(scene.fixture.takeWarnings().isEmpty());
    }
}

// What the rule leaves alone: a press after the interval acts again (Return, a click);
// Tab Tab right after a Return that acted moves two stops; a double click in a text field
// selects a word; Space typed twice 150 ms apart into a field whose typing acts types two
// spaces (a key that types where it went never swallows its next press); two clicks on a scroll bar's track both reach it; a held key acts
// once; a global hot key pressed twice 150 ms apart acts twice, also right after a press
// that acted.
TEST(KitPressRuleScene, WhatTheRuleLeavesAlone)
{
    const struct {
        const char* name;
        std::function<void(Scene&)> act;
        std::function<void(Scene&)> check;
    } rows[] = {
        {"Return again after the interval",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("go"));
             s.fixture.pressTwice({XK_Return}, interval() + 100);
         },
         [](Scene& s) { EXPECT_EQ(s.count("goes"), 2); }},
        {"a click again after the interval", [](Scene& s) { s.fixture.doubleClick(s.item("go"), interval() + 100); },
         [](Scene& s) { EXPECT_EQ(s.count("goes"), 2); }},
        {"Return, then Tab Tab 150 ms apart",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("go"));
             s.input->keys({{XK_Return}, {XK_Tab}, {XK_Tab}}, 150);
         },
         [](Scene& s) {
             EXPECT_EQ(s.count("goes"), 1);
             EXPECT_TRUE(s.item("field")->hasActiveFocus())
                 << "the focus is on " << testsupport::describeItem(s.fixture.window()->activeFocusItem());
         }},
        {"a double click on a word in a text field", [](Scene& s) { s.fixture.doubleClick(s.item("word"), 90); },
         [](Scene& s) { EXPECT_EQ(s.item("word")->property("selectedText").toString(), "Lumarok"); }},
        {"Space twice 150 ms apart into a field whose typing acts",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("typing"));
             s.fixture.pressTwice({XK_space}, 150);
         },
         [](Scene& s) { EXPECT_EQ(s.item("typing")->property("text").toString(), "  "); }},
        {"two clicks 90 ms apart on a scroll bar's track",
         [](Scene& s) {
             // A click that acted elsewhere first; then the track's middle, below the
             // handle.
             s.input->clicks({s.item("go")}, 0);
             s.fixture.doubleClick(s.item("bar"), 90);
         },
         [](Scene& s) {
             EXPECT_EQ(s.count("goes"), 1);
             EXPECT_EQ(s.count("barPresses"), 2);
             EXPECT_GT(s.item("list")->property("contentY").toDouble(), 0.0);
         }},
        {"Return held on a kit button",
         [](Scene& s) {
             ASSERT_TRUE(s.focus("go"));
             s.input->hold(XK_Return, 3);
         },
         [](Scene& s) { EXPECT_EQ(s.count("goes"), 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        ASSERT_TRUE(scene.load());
        row.act(scene);
        row.check(scene);
        EXPECT_TRUE(scene.fixture.takeWarnings().isEmpty());
    }
}

// A global hot key comes as the X server's own event to the grab, never as a key event of a
// window: pressed twice 150 ms apart it acts twice (it opens a popup and closes it), also
// right after Return acted on a kit button, and its own work arms nothing: Return 150 ms
// after the hot key opened the popup acts there (on its close button).
TEST(KitPressRuleScene, AGlobalHotKeyPressedTwiceActsTwice)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    int hotKeys = 0;
    QObject* sheet = scene.fixture.root()->findChild<QObject*>(QStringLiteral("sheet"));
    ASSERT_NE(sheet, nullptr);
    // Super+Shift+E, the overlay's edit key by default.
    auto grab = lumarok::HotkeyRegistrar::system().grab(
        "test", {14, lumarok::StoredKeyCodes::command | lumarok::StoredKeyCodes::shift}, [&](const lumarok::HotkeyPress&) {
            ++hotKeys;
            QMetaObject::invokeMethod(sheet, sheet->property("visible").toBool() ? "close" : "open");
        });
    ASSERT_TRUE(grab.granted()) << grab.describe();

    ASSERT_TRUE(scene.focus("go"));
    scene.input->keys({{XK_Return}, {XK_Super_L, XK_Shift_L, XK_e}, {XK_Super_L, XK_Shift_L, XK_e}}, 150, 2);
    EXPECT_TRUE(scene.fixture.waitUntil([&] { return hotKeys == 2; })) << hotKeys;
    EXPECT_EQ(scene.count("goes"), 1);
    EXPECT_FALSE(scene.sheetOpen());

    scene.fixture.pausePastADoubleClick();
    ASSERT_TRUE(scene.focus("go"));
    scene.input->keys({{XK_Super_L, XK_Shift_L, XK_e}}, 0, 1);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return hotKeys == 3 && scene.sheetOpen(); })) << hotKeys;
    QQuickItem* close = scene.item("sheetClose");
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return close && close->hasActiveFocus(); }));
    scene.input->keys({{XK_Return}}, 0);
    EXPECT_TRUE(scene.fixture.waitUntil([&] { return !scene.sheetOpen(); }));
    EXPECT_EQ(hotKeys, 3);
    EXPECT_TRUE(scene.fixture.takeWarnings().isEmpty());
}

// The desktop's key conventions kept for every window of the kit, in real Qt Quick scenes
// on the test process's X server: a key held down acts once where the control does not
// mean to repeat, a one-line field reached by Tab selects its text, and Page Up, Page Down,
// Ctrl+Home and Ctrl+End scroll a feature page unless a text field has the focus.

#include <string_view>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using testsupport::QmlSceneFixture;

namespace {

// A key held down as X reports it: the press, then pairs of a repeated release and press,
// then the release.
void holdKey(QmlSceneFixture& fixture, int key, const QString& text, int repeats)
{
    QQuickWindow* window = fixture.window();
    const auto send = [&](QEvent::Type type, bool repeated) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeated);
        QCoreApplication::sendEvent(window, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    fixture.settle();
}

const QByteArray heldKeysPage =
    "import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
    "Column { id: page; width: 400; spacing: 10\n"
    "  property int ghostClicks: 0; property int goldClicks: 0; property int lineReturns: 0\n"
    "  LumarokGhostButton { objectName: \"ghost\"; text: \"Ghost\"; onClicked: page.ghostClicks++ }\n"
    "  LumarokGoldButton { objectName: \"gold\"; text: \"Gold\"; onClicked: page.goldClicks++ }\n"
    "  TextField { objectName: \"line\"; width: 300; Keys.onReturnPressed: page.lineReturns++ }\n"
    "  TextArea { objectName: \"area\"; width: 300; height: 120 } }";

} // namespace

// Return or Space held on a button presses it once, Return held in a one-line field acts
// once; a text field types on: Space in either field, Return in a multi-line one.
TEST(KitKeyConventionsScene, AHeldKeyActsOnceWhereTheControlDoesNotMeanToRepeat)
{
    const struct {
        const char* control;
        int key;
        const char* text;
        const char* counter; // a page property, or "text" for the control's text
        QVariant expected;
    } cases[] = {
        {"ghost", Qt::Key_Return, "\r", "ghostClicks", 1},
        {"gold", Qt::Key_Return, "\r", "goldClicks", 1},
        {"gold", Qt::Key_Space, " ", "goldClicks", 1},
        {"line", Qt::Key_Return, "\r", "lineReturns", 1},
        {"line", Qt::Key_Space, " ", "text", QStringLiteral("    ")},
        {"area", Qt::Key_Return, "\r", "text", QStringLiteral("\n\n\n\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.text);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(heldKeysPage, QSize(400, 320)));
        QQuickItem* control = fixture.findByObjectName(QString::fromLatin1(c.control));
        ASSERT_TRUE(testsupport::focusForKeys(fixture, control));
        holdKey(fixture, c.key, QString::fromLatin1(c.text), 3);
        const QObject* holder = std::string_view(c.counter) == "text" ? static_cast<QObject*>(control) : fixture.root();
        EXPECT_EQ(holder->property(c.counter).toString(), c.expected.toString());
    }
}

// Tab or Shift+Tab into a one-line field selects its text, so typing replaces it; a click
// puts the caret where it lands, and a multi-line field keeps its text unselected.
TEST(KitKeyConventionsScene, AOneLineFieldReachedByTabSelectsItsText)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport QtQuick.Controls.Basic\n"
                                      "Column { width: 400; spacing: 10\n"
                                      "  TextField { objectName: \"first\"; width: 300; text: \"one\" }\n"
                                      "  TextField { objectName: \"name\"; width: 300; text: \"Neue Comp\" }\n"
                                      "  TextArea { objectName: \"notes\"; width: 300; height: 80; text: \"note\" } }",
                                      QSize(400, 200)));
    QQuickItem* first = fixture.findByObjectName(QStringLiteral("first"));
    QQuickItem* name = fixture.findByObjectName(QStringLiteral("name"));
    QQuickItem* notes = fixture.findByObjectName(QStringLiteral("notes"));
    ASSERT_TRUE(testsupport::focusForKeys(fixture, first));
    fixture.pressChord({XK_Tab});
    ASSERT_TRUE(fixture.waitUntil([&] { return name->hasActiveFocus(); }));
    fixture.typeText(QStringLiteral("Leere Comp"));
    ASSERT_TRUE(fixture.waitUntil([&] { return name->property("text").toString().endsWith(QLatin1String("Comp")); }));
    EXPECT_EQ(name->property("text").toString(), "Leere Comp");

    fixture.pressChord({XK_Tab});
    ASSERT_TRUE(fixture.waitUntil([&] { return notes->hasActiveFocus(); }));
    EXPECT_EQ(notes->property("selectedText").toString(), "");
    fixture.pressChord({XK_Shift_L, XK_Tab});
    ASSERT_TRUE(fixture.waitUntil([&] { return name->hasActiveFocus(); }));
    EXPECT_EQ(name->property("selectedText").toString(), "Leere Comp");

    fixture.click(first);
    ASSERT_TRUE(fixture.waitUntil([&] { return first->hasActiveFocus(); }));
    EXPECT_EQ(first->property("selectedText").toString(), "");
}

// A feature page taller than its window: Page Down and Page Up move it by most of its
// height, Ctrl+End and Ctrl+Home to its end and its top, while a button has the focus;
// with the focus in a text field they leave the page where it is.
TEST(KitKeyConventionsScene, PageKeysScrollAFeaturePageUnlessATextFieldHasTheFocus)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
                                      "LumarokFeaturePage { width: 600; height: 400; titleKey: \"settings.overlay.title\";"
                                      " scrolls: true\n"
                                      "  LumarokGhostButton { objectName: \"button\"; text: \"Button\" }\n"
                                      "  TextField { objectName: \"field\"; width: 200; text: \"text\" }\n"
                                      "  Rectangle { width: 100; height: 2000; color: \"transparent\" } }",
                                      QSize(600, 400)));
    auto* area = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    ASSERT_NE(area, nullptr);
    const auto y = [&] { return area->property("contentY").toDouble(); };
    const double most = area->property("contentHeight").toDouble() - area->height();
    const double page = area->height() * 0.9;
    ASSERT_GT(most, 2 * page);

    ASSERT_TRUE(testsupport::focusForKeys(fixture, fixture.findByObjectName(QStringLiteral("field"))));
    for (const QList<unsigned long>& chord :
         {QList<unsigned long>{XK_Page_Down}, QList<unsigned long>{XK_Control_L, XK_End}}) {
        fixture.pressChord(chord);
        EXPECT_EQ(y(), 0.0);
    }

    ASSERT_TRUE(testsupport::focusForKeys(fixture, fixture.findByObjectName(QStringLiteral("button"))));
    const struct {
        const char* what;
        QList<unsigned long> chord;
        double expected;
    } steps[] = {
        {"Page Down", {XK_Page_Down}, page},
        {"Page Down again", {XK_Page_Down}, 2 * page},
        {"Ctrl+End", {XK_Control_L, XK_End}, most},
        {"Page Down at the end", {XK_Page_Down}, most},
        {"Page Up", {XK_Page_Up}, most - page},
        {"Ctrl+Home", {XK_Control_L, XK_Home}, 0},
        {"Page Up at the top", {XK_Page_Up}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        fixture.pressChord(step.chord);
        EXPECT_NEAR(y(), step.expected, 0.5);
    }
}

// The page keys move the focus off a control they scroll out of view, so that no key acts
// on a control the user no longer sees: to the first Tab stop that lies whole in view, as by
// Tab, passing by one that acts at once; with none in view the area holds the focus as a
// whole. A control still in view keeps it.
TEST(KitKeyConventionsScene, PageKeysMoveTheFocusOffAControlTheyScrollOutOfView)
{
    const struct {
        const char* name;
        const char* focused;
        QList<unsigned long> chord;
        const char* landsOn;
    } cases[] = {
        {"taken out of view: the first Tab stop in view but the one that acts at once", "top", {XK_Page_Down}, "plain"},
        {"taken out of view to its end: the first Tab stop there", "top", {XK_Control_L, XK_End}, "last"},
        {"still in view", "top", {XK_Page_Up}, "top"},
        {"no Tab stop in view: the area", "last", {XK_Page_Up}, "featurePageContent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
                                          "LumarokFeaturePage { width: 600; height: 400; titleKey: \"settings.overlay.title\";"
                                          " scrolls: true\n"
                                          "  LumarokGhostButton { objectName: \"top\"; text: \"Top\" }\n"
                                          "  Item { width: 10; height: 300 }\n"
                                          "  LumarokGhostButton { objectName: \"marked\"; text: \"Delete\";"
                                          " LumarokFocusRule.actsAtOnce: true }\n"
                                          "  LumarokGhostButton { objectName: \"plain\"; text: \"Plain\" }\n"
                                          "  Item { width: 10; height: 1200 }\n"
                                          "  LumarokGhostButton { objectName: \"last\"; text: \"Last\" } }",
                                          QSize(600, 400)));
        auto* area = fixture.findByObjectName(QStringLiteral("featurePageContent"));
        ASSERT_NE(area, nullptr);
        // The page the test expects: Page Down shows the marked button and the one after it.
        const double page = area->height() * 0.9;
        auto* laidOut = area->property("contentItem").value<QQuickItem*>();
        const auto top = [&](const char* name) {
            QQuickItem* item = fixture.findByObjectName(QString::fromLatin1(name));
            return item->mapToItem(laidOut, QPointF()).y();
        };
        ASSERT_GT(top("marked"), page);
        ASSERT_LT(top("plain") + 40, page + area->height());

        QQuickItem* focused = fixture.findByObjectName(QString::fromLatin1(c.focused));
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, focused));
        ASSERT_TRUE(testsupport::comesIntoView(fixture, focused));
        fixture.pressChord(c.chord);
        QQuickItem* target = fixture.findByObjectName(QString::fromLatin1(c.landsOn));
        EXPECT_TRUE(fixture.waitUntil([&] { return target->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
        EXPECT_TRUE(testsupport::liesInView(fixture.window()->activeFocusItem()));
    }
}

// The kit's edit menu of every text field (LumarokEditMenu), in a real Qt Quick scene on the
// test process's X server with real X input: a right click, the menu key or Shift+F10 in a
// field opens it with the entries that can act enabled; each entry does what the field's
// own keys do; a press elsewhere goes its usual way; the menu owns the keys, stays inside
// the window and speaks the application's language; a second click on an entry does
// nothing. The fields of the screens meet the menu in the tables of their paste ways
// (tests/support/PasteWays.h) and in their own scenes.

#include <X11/keysym.h>

#include <functional>
#include <initializer_list>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/ui/LumarokEditMenu.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/PasteWays.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/SceneItems.h"

using testsupport::QmlSceneFixture;

namespace {

const QString menuName = QStringLiteral("lumarokEditMenu");

// Fields of every kind at 1024 x 622: a plain one over a button the menu opens over, a
// text area, a read-only text that can be selected and one that cannot, a disabled field,
// a field of the kit's long text whose owner keeps the text, a bounded field, one in the
// window's lower right corner, an area that takes the right button itself, and a modal
// sheet with a field of its own.
const QByteArray fields =
    "import QtQuick\nimport QtQuick.Controls.Basic as Controls\nimport Lumarok.Kit\n"
    "Rectangle { id: page; width: 1024; height: 622; color: LumarokPalette.background\n"
    "  property int beneathPresses: 0\n"
    "  property int rightPresses: 0\n"
    "  property string whole: \"\"\n"
    "  LumarokGhostButton { objectName: \"beneath\"; x: 20; y: 70; width: 400; height: 330; text: \"Beneath\";"
    "    onClicked: page.beneathPresses++ }\n"
    "  Controls.TextField { objectName: \"plain\"; x: 20; y: 20; width: 300; text: \"Alpha Beta\" }\n"
    "  Controls.TextArea { objectName: \"area\"; x: 450; y: 20; width: 300; height: 90; text: \"one\\ntwo\" }\n"
    "  TextEdit { objectName: \"readOnly\"; x: 450; y: 130; width: 300; readOnly: true; selectByMouse: true;"
    "    color: \"white\"; text: \"https://example.org/activate\" }\n"
    "  TextEdit { objectName: \"label\"; x: 450; y: 170; width: 300; readOnly: true; selectByMouse: false; color: \"white\"; text: \"Just a label\" }\n"
    "  Controls.TextField { objectName: \"disabled\"; x: 450; y: 210; width: 300; enabled: false; text: \"Off\" }\n"
    "  LumarokLongTextField { objectName: \"long\"; x: 450; y: 260; width: 300; summaryKey: \"tft.library.import.pasted\";"
    "    wholeText: page.whole; onWholeTextEdited: (text) => { page.whole = text } }\n"
    "  Controls.TextField { objectName: \"bounded\"; x: 450; y: 310; width: 300; maximumLength: 8; text: \"abcdef\" }\n"
    "  MouseArea { objectName: \"rightArea\"; x: 450; y: 360; width: 300; height: 40; acceptedButtons: Qt.RightButton;"
    "    onPressed: page.rightPresses++ }\n"
    "  Controls.TextField { objectName: \"corner\"; x: 1024 - 150; y: 622 - 44; width: 146; text: \"Corner\" }\n"
    "  LumarokGhostButton { objectName: \"openSheet\"; x: 800; y: 20; text: \"Sheet\"; onClicked: sheet.open() }\n"
    "  LumarokPopup { id: sheet; objectName: \"sheet\"; x: 560; y: 420; width: 300; height: 120;"
    "    closePolicy: Controls.Popup.NoAutoClose\n"
    "    background: Rectangle { color: LumarokPalette.panelRaised }\n"
    "    Controls.TextField { objectName: \"sheetField\"; width: 260; text: \"In the sheet\" } } }\n";

const QStringList entryNames{"editMenuUndo", "editMenuRedo", "editMenuCut", "editMenuCopy",
                             "editMenuPaste", "editMenuDelete", "editMenuSelectAll"};

struct Scene {
    QmlSceneFixture fixture;
    explicit Scene(const QString& locale = QStringLiteral("en")) : fixture(locale) {}

    bool load() { return fixture.loadComponent(fields, QSize(1024, 622)); }
    QQuickItem* item(const char* name) { return fixture.findByObjectName(QString::fromLatin1(name)); }
    QQuickItem* menu() { return testsupport::openPopupItem(fixture, menuName); }
    QQuickItem* entry(const QString& name)
    {
        QQuickItem* open = menu();
        return open ? testsupport::descendant(open, name) : nullptr;
    }
    // The entries shown, and of those the ones enabled, by objectName.
    QStringList shown()
    {
        QStringList names;
        for (const QString& name : entryNames)
            if (entry(name))
                names.append(name);
        return names;
    }
    QStringList enabled()
    {
        QStringList names;
        for (const QString& name : shown())
            if (entry(name)->isEnabled())
                names.append(name);
        return names;
    }
    QQuickItem* focus() { return fixture.window()->activeFocusItem(); }
    bool closeByEscape()
    {
        fixture.pressChord({XK_Escape});
        return fixture.waitUntil([&] { return menu() == nullptr; });
    }
};

enum class Opening { pointer, menuKey, shiftF10 };

const char* nameOf(Opening opening)
{
    switch (opening) {
    case Opening::pointer:
        return "by a right click";
    case Opening::menuKey:
        return "by the menu key";
    case Opening::shiftF10:
        return "by Shift+F10";
    }
    return "";
}

// Opens the menu on the field (which has the focus for the keys already) and waits for it.
bool openMenu(Scene& scene, QQuickItem* field, Opening opening)
{
    switch (opening) {
    case Opening::pointer:
        scene.fixture.rightClick(field);
        break;
    case Opening::menuKey:
        scene.fixture.pressChord({XK_Menu});
        break;
    case Opening::shiftF10:
        scene.fixture.pressChord({XK_Shift_L, XK_F10});
        break;
    }
    return scene.fixture.waitUntil([&] { return scene.menu() != nullptr; }) && scene.fixture.waitUntil([&] {
        return testsupport::isInside(scene.focus(), scene.menu());
    });
}

} // namespace

// What the menu offers follows what the field holds as it opens, opened by the pointer, by
// the menu key and by Shift+F10 alike: Paste only with text on the clipboard, Cut, Copy and
// Delete only with a selection, Undo after an edit, Select All while not all is selected;
// a read-only text shows Copy and Select All alone. The first focus is the first of Copy,
// Paste and Select All that can act (marked when a key opened the menu), never an entry
// that changes the text at once; with none of them the menu itself. The field has the
// focus back with its selection after Escape.
static void expectTheEntriesThatCanAct(std::initializer_list<Opening> openings)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    const QString all = QStringLiteral("editMenuUndo editMenuRedo editMenuCut editMenuCopy editMenuPaste "
                                       "editMenuDelete editMenuSelectAll");
    const auto select = [](int from, int to) {
        return [from, to](QQuickItem* f) { QMetaObject::invokeMethod(f, "select", Q_ARG(int, from), Q_ARG(int, to)); };
    };
    const auto typed = [](const QString& text, bool undone) {
        return [text, undone](QQuickItem* f) {
            QMetaObject::invokeMethod(f, "insert", Q_ARG(int, 3), Q_ARG(QString, text));
            if (undone)
                QMetaObject::invokeMethod(f, "undo");
        };
    };
    const struct {
        const char* what;
        const char* field;
        QString text;
        std::function<void(QQuickItem*)> prepare;
        QString clipboard;
        QString shown;
        QString enabled;
        QString firstFocus;
    } cases[] = {
        {"an empty field and an empty clipboard", "plain", {}, [](QQuickItem*) {}, {}, all, {}, {}},
        {"a field emptied by an edit, an empty clipboard: Undo alone", "plain", QStringLiteral("x"),
         [](QQuickItem* f) { QMetaObject::invokeMethod(f, "remove", Q_ARG(int, 0), Q_ARG(int, 1)); }, {}, all,
         QStringLiteral("editMenuUndo"), {}},
        {"text, nothing selected, text on the clipboard", "plain", QStringLiteral("Alpha Beta"), [](QQuickItem*) {},
         QStringLiteral("Gamma"), all, QStringLiteral("editMenuPaste editMenuSelectAll"), QStringLiteral("editMenuPaste")},
        {"a selection and an empty clipboard", "plain", QStringLiteral("Alpha Beta"), select(6, 10), {}, all,
         QStringLiteral("editMenuCut editMenuCopy editMenuDelete editMenuSelectAll"), QStringLiteral("editMenuCopy")},
        {"all selected", "plain", QStringLiteral("Alpha Beta"), select(0, 10), QStringLiteral("Gamma"), all,
         QStringLiteral("editMenuCut editMenuCopy editMenuPaste editMenuDelete"), QStringLiteral("editMenuCopy")},
        {"a text area after an edit, undone", "area", QStringLiteral("one\ntwo"), typed(QStringLiteral("!"), true), {},
         all, QStringLiteral("editMenuRedo editMenuSelectAll"), QStringLiteral("editMenuSelectAll")},
        {"a text area after an edit", "area", QStringLiteral("one\ntwo"), typed(QStringLiteral("?"), false), {}, all,
         QStringLiteral("editMenuUndo editMenuSelectAll"), QStringLiteral("editMenuSelectAll")},
        {"a read-only text, a part selected", "readOnly", QStringLiteral("https://example.org/activate"), select(0, 5),
         QStringLiteral("Gamma"), QStringLiteral("editMenuCopy editMenuSelectAll"),
         QStringLiteral("editMenuCopy editMenuSelectAll"), QStringLiteral("editMenuCopy")},
    };
    for (const Opening opening : openings) {
        SCOPED_TRACE(nameOf(opening));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QQuickItem* field = scene.item(c.field);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(testsupport::focusForKeys(scene.fixture, field));
            // A text set anew has no edits to undo.
            field->setProperty("text", c.text);
            c.prepare(field);
            if (c.clipboard.isEmpty())
                QGuiApplication::clipboard()->clear();
            else
                QGuiApplication::clipboard()->setText(c.clipboard);
            scene.fixture.settle();
            const int start = field->property("selectionStart").toInt();
            const int end = field->property("selectionEnd").toInt();
            const QString text = field->property("text").toString();
            ASSERT_TRUE(openMenu(scene, field, opening));
            EXPECT_EQ(scene.shown().join(u' '), c.shown);
            EXPECT_EQ(scene.enabled().join(u' '), c.enabled);
            if (c.firstFocus.isEmpty()) {
                EXPECT_EQ(scene.focus(), scene.menu()) << testsupport::describeItem(scene.focus());
            } else {
                EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.focus()->objectName() == c.firstFocus; }))
                    << testsupport::describeItem(scene.focus());
                EXPECT_EQ(scene.focus()->property("visualFocus").toBool(), opening != Opening::pointer);
            }
            ASSERT_TRUE(scene.closeByEscape());
            EXPECT_TRUE(scene.fixture.waitUntil([&] { return field->hasActiveFocus(); }));
            EXPECT_EQ(field->property("text").toString(), text);
            EXPECT_EQ(field->property("selectionStart").toInt(), start);
            EXPECT_EQ(field->property("selectionEnd").toInt(), end);
        }
    }
    EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
}

TEST(KitEditMenuScene, TheEntriesThatCanActAreEnabledAndTheFirstFocusChangesNoTextByTheKeys)
{
    expectTheEntriesThatCanAct({Opening::menuKey, Opening::shiftF10});
}

TEST(KitEditMenuScene, TheEntriesThatCanActAreEnabledAndTheFirstFocusChangesNoTextByThePointer)
{
    expectTheEntriesThatCanAct({Opening::pointer});
}

// Each entry does to the field what the field's own keys do, the field holding the focus
// afterwards: Cut, Copy and Delete of "Beta" selected in "Alpha Beta", Paste over it, Select
// All, and Undo and Redo of a paste. Paste goes through the field's own handling: into a
// field bounded to 8 characters only what fits, and into the kit's long text field a text
// past what the field shows goes to its owner whole, the field naming its length.
TEST(KitEditMenuScene, EachEntryDoesWhatTheFieldsKeysDo)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    QQuickItem* plain = scene.item("plain");
    const auto selectBeta = [&] {
        plain->setProperty("text", QStringLiteral("Alpha Beta"));
        QMetaObject::invokeMethod(plain, "select", Q_ARG(int, 6), Q_ARG(int, 10));
    };
    const struct {
        const char* entry;
        QString text;
        QString selected;
        QString clipboard;
    } cases[] = {
        {"editMenuCut", QStringLiteral("Alpha "), {}, QStringLiteral("Beta")},
        {"editMenuCopy", QStringLiteral("Alpha Beta"), QStringLiteral("Beta"), QStringLiteral("Beta")},
        {"editMenuPaste", QStringLiteral("Alpha Gamma"), {}, QStringLiteral("Gamma")},
        {"editMenuDelete", QStringLiteral("Alpha "), {}, QStringLiteral("Gamma")},
        {"editMenuSelectAll", QStringLiteral("Alpha Beta"), QStringLiteral("Alpha Beta"), QStringLiteral("Gamma")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(testsupport::focusForKeys(scene.fixture, plain));
        selectBeta();
        QGuiApplication::clipboard()->setText(QStringLiteral("Gamma"));
        scene.fixture.settle();
        ASSERT_TRUE(openMenu(scene, plain, Opening::pointer));
        scene.fixture.click(scene.entry(QString::fromLatin1(c.entry)));
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.menu() == nullptr; }));
        EXPECT_TRUE(scene.fixture.waitUntil([&] { return plain->hasActiveFocus(); }));
        EXPECT_EQ(plain->property("text").toString(), c.text);
        EXPECT_EQ(plain->property("selectedText").toString(), c.selected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
    }
    // Undo and Redo of a paste made by the menu.
    plain->setProperty("text", QStringLiteral("Alpha "));
    plain->setProperty("cursorPosition", 6);
    ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, plain, QStringLiteral("editMenuPaste")));
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("Alpha Gamma"));
    ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, plain, QStringLiteral("editMenuUndo")));
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("Alpha "));
    ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, plain, QStringLiteral("editMenuRedo")));
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("Alpha Gamma"));

    // A bound: what fits of the paste, as Ctrl+V gives it.
    QQuickItem* bounded = scene.item("bounded");
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    scene.fixture.click(bounded);
    scene.fixture.pressChord({XK_End});
    ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, bounded, QStringLiteral("editMenuPaste")));
    EXPECT_EQ(bounded->property("text").toString(), QStringLiteral("abcdef12"));

    // The long text field's owner takes a text past what the field shows, whole.
    QQuickItem* longField = scene.item("long");
    const QString large(5000, u'x');
    QGuiApplication::clipboard()->setText(large);
    ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, longField, QStringLiteral("editMenuPaste")));
    EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.fixture.rootItem()->property("whole").toString() == large; }))
        << scene.fixture.rootItem()->property("whole").toString().size();
    EXPECT_EQ(longField->property("text").toString(), QString());
    EXPECT_EQ(longField->property("summaryText").toString(), QStringLiteral("Text pasted: 5,000 characters"));
    EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
}

// A right click where no field takes the press opens nothing and goes its usual way: a
// label's read-only text that cannot be selected, a disabled field, a button (which stays
// unpressed: only the left button presses it), an area that takes the right button itself
// (it gets the press), a field beneath an open modal sheet; the sheet's own field has the
// menu over the sheet, and Escape closes the menu alone.
TEST(KitEditMenuScene, ARightClickWhereNoFieldTakesItOpensNothing)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    QObject* page = scene.fixture.rootItem();
    for (const char* name : {"label", "disabled", "rightArea", "beneath"}) {
        SCOPED_TRACE(name);
        const int rightPresses = page->property("rightPresses").toInt();
        scene.fixture.rightClick(scene.item(name));
        EXPECT_EQ(scene.menu(), nullptr) << testsupport::describeItem(scene.menu() ? qvariant_cast<QQuickItem*>(scene.menu()->parent()->property("field")) : nullptr);
        EXPECT_EQ(page->property("rightPresses").toInt(), rightPresses + (std::string(name) == "rightArea" ? 1 : 0));
        // Nor did the right click press the button beneath (only the left button does).
        EXPECT_EQ(page->property("beneathPresses").toInt(), 0);
    }
    EXPECT_EQ(lumarok::LumarokEditMenu::textItemAt(scene.fixture.window(), QPointF(5, 5)), nullptr);

    scene.fixture.click(scene.item("openSheet"));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return testsupport::openPopupItem(scene.fixture, "sheet") != nullptr; }));
    scene.fixture.settle();
    // Beneath the sheet: nothing.
    QQuickItem* plain = scene.item("plain");
    EXPECT_EQ(lumarok::LumarokEditMenu::textItemAt(scene.fixture.window(), QmlSceneFixture::sceneRect(plain).center()),
              nullptr);
    // In it: the menu over it, Paste, and Escape closes the menu alone.
    QQuickItem* sheetField = scene.item("sheetField");
    QGuiApplication::clipboard()->setText(QStringLiteral(" and more"));
    scene.fixture.click(sheetField);
    scene.fixture.pressChord({XK_End});
    ASSERT_TRUE(testsupport::chooseInEditMenu(scene.fixture, sheetField, QStringLiteral("editMenuPaste")));
    EXPECT_EQ(sheetField->property("text").toString(), QStringLiteral("In the sheet and more"));
    ASSERT_TRUE(openMenu(scene, sheetField, Opening::menuKey));
    ASSERT_TRUE(scene.closeByEscape());
    EXPECT_NE(testsupport::openPopupItem(scene.fixture, "sheet"), nullptr);
    EXPECT_TRUE(scene.fixture.waitUntil([&] { return sheetField->hasActiveFocus(); }));
    EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
}

// The menu owns the keys: its first focus is on Copy (a selection), Tab and Shift+Tab go
// round its entries, the arrows too, Escape closes it and the field has the focus back
// with its selection.
TEST(KitEditMenuScene, TheMenuKeepsTheKeysAndGivesTheFocusBackWithTheSelection)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    QQuickItem* plain = scene.item("plain");
    ASSERT_TRUE(testsupport::focusForKeys(scene.fixture, plain));
    QGuiApplication::clipboard()->setText(QStringLiteral("Gamma"));
    QMetaObject::invokeMethod(plain, "select", Q_ARG(int, 6), Q_ARG(int, 10));
    ASSERT_TRUE(openMenu(scene, plain, Opening::menuKey));
    testsupport::expectPopupOwnsTheKeys(scene.fixture, menuName, plain, QStringLiteral("editMenuCopy"), 6);
    EXPECT_EQ(plain->property("selectedText").toString(), QStringLiteral("Beta"));

    ASSERT_TRUE(openMenu(scene, plain, Opening::menuKey));
    const struct {
        unsigned long key;
        const char* to;
    } arrows[] = {{XK_Down, "editMenuPaste"}, {XK_Down, "editMenuDelete"}, {XK_Down, "editMenuSelectAll"},
                  {XK_Down, "editMenuCut"},   {XK_Up, "editMenuSelectAll"},  {XK_Up, "editMenuDelete"}};
    for (const auto& arrow : arrows) {
        scene.fixture.pressChord({arrow.key});
        EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.focus()->objectName() == QString::fromLatin1(arrow.to); }))
            << arrow.to << ": " << testsupport::describeItem(scene.focus());
        EXPECT_TRUE(scene.focus()->property("visualFocus").toBool());
    }
    // Return on Delete acts on the selection it was opened with.
    scene.fixture.pressChord({XK_Return});
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.menu() == nullptr; }));
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("Alpha "));
    EXPECT_TRUE(plain->hasActiveFocus());
    EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
}

// A double click on Paste pastes once: the second click, within the double-click interval,
// reaches neither the field nor the button the menu stood over.
TEST(KitEditMenuScene, ADoubleClickOnAnEntryActsOnce)
{
    Scene scene;
    ASSERT_TRUE(scene.load());
    QQuickItem* plain = scene.item("plain");
    plain->setProperty("text", QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("Gamma"));
    scene.fixture.rightClick(plain);
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.entry(QStringLiteral("editMenuPaste")) != nullptr; }));
    QQuickItem* paste = scene.entry(QStringLiteral("editMenuPaste"));
    const QRectF under = QmlSceneFixture::sceneRect(paste);
    ASSERT_TRUE(QmlSceneFixture::sceneRect(scene.item("beneath")).contains(under)) << "the entry stands over the button";
    scene.fixture.doubleClick(paste);
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("Gamma"));
    EXPECT_EQ(scene.fixture.rootItem()->property("beneathPresses").toInt(), 0);
    EXPECT_EQ(scene.menu(), nullptr);
    EXPECT_TRUE(plain->hasActiveFocus());
    EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
}

// The menu speaks the application's language and stays inside the window, opened by the
// pointer at a field in the window's lower right corner (it opens up and to the left of the
// pointer) and by keys; no entry's text reaches past its row.
TEST(KitEditMenuScene, TheMenuSpeaksTheLanguageAndStaysInsideTheWindow)
{
    const struct {
        const char* locale;
        QStringList labels;
    } languages[] = {
        {"en", {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"}},
        {"de", {"Rückgängig", "Wiederholen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen"}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        Scene scene(QString::fromLatin1(language.locale));
        ASSERT_TRUE(scene.load());
        QGuiApplication::clipboard()->setText(QStringLiteral("Gamma"));
        const QRectF window(QPointF(0, 0), QSizeF(scene.fixture.window()->size()));
        for (const char* name : {"plain", "corner"}) {
            SCOPED_TRACE(name);
            QQuickItem* field = scene.item(name);
            ASSERT_TRUE(testsupport::focusForKeys(scene.fixture, field));
            QMetaObject::invokeMethod(field, "select", Q_ARG(int, 0), Q_ARG(int, 3));
            for (const Opening opening : {Opening::pointer, Opening::menuKey}) {
                SCOPED_TRACE(nameOf(opening));
                ASSERT_TRUE(openMenu(scene, field, opening));
                scene.fixture.settle();
                QStringList labels;
                for (const QString& entry : entryNames)
                    labels.append(scene.entry(entry)->property("text").toString());
                EXPECT_EQ(labels, language.labels);
                const QRectF menu = QmlSceneFixture::sceneRect(scene.menu());
                EXPECT_TRUE(window.contains(menu)) << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height();
                // By the pointer beside it: below and to the right, or where the window's
                // edge leaves no room there, above and to the left.
                if (opening == Opening::pointer) {
                    const QPointF at = QmlSceneFixture::sceneRect(field).center();
                    if (std::string(name) == "corner") {
                        EXPECT_LE(menu.right(), at.x() + 1);
                        EXPECT_LE(menu.bottom(), at.y() + 1);
                    } else {
                        EXPECT_GE(menu.left(), at.x() - 1);
                        EXPECT_GE(menu.top(), at.y() - 1);
                    }
                }
                EXPECT_TRUE(QmlSceneFixture::textsPaintedOutside(scene.menu(), menu).isEmpty())
                    << QmlSceneFixture::textsPaintedOutside(scene.menu(), menu).join("; ").toStdString();
                scene.fixture.saveShot(QStringLiteral("edit-menu-%1-%2-%3.png")
                                           .arg(QString::fromLatin1(language.locale), QString::fromLatin1(name),
                                                opening == Opening::pointer ? QStringLiteral("pointer")
                                                                            : QStringLiteral("keys")));
                ASSERT_TRUE(scene.closeByEscape());
            }
        }
        EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
    }
}

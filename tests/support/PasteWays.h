#pragma once

// The four ways a user pastes a text into a field, as a table for scene tests: Ctrl+V and
// Shift+Insert from the clipboard, each after a click into the field (and, `replacing`,
// Ctrl+A, so that the paste takes the place of what the field holds; else it goes in where
// the click put the caret), the middle button with the X selection, which pastes where
// it is pressed, and the kit's edit menu: a click into the field, then a right click and
// "Paste" (with `replacing`, first a right click and "Select All").

#include <X11/keysym.h>

#include <array>
#include <functional>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QString>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"

namespace testsupport {

// The kit's edit menu of a field, opened by a right click on its middle: the entry of that
// objectName ("editMenuPaste", "editMenuSelectAll", ...) once it shows, clicked; returns
// once the menu has closed. False when the menu or the entry did not come, or the entry
// could not act.
inline bool chooseInEditMenu(QmlSceneFixture& fixture, QQuickItem* field, const QString& entryName)
{
    fixture.rightClick(field);
    QQuickItem* entry = nullptr;
    if (!fixture.waitUntil([&] { return (entry = fixture.findByObjectName(entryName)) != nullptr; }))
        return false;
    if (!entry->isEnabled()) {
        fixture.pressChord({XK_Escape});
        fixture.waitUntil([&] { return !fixture.findByObjectName(entryName); });
        return false;
    }
    fixture.click(entry);
    return fixture.waitUntil([&] { return !fixture.findByObjectName(entryName); });
}

struct PasteWay {
    const char* way;
    std::function<void(const QString&)> paste;
};

inline std::array<PasteWay, 4> pasteWays(QmlSceneFixture& fixture, QQuickItem* field, bool replacing)
{
    const auto fromClipboard = [&fixture, field, replacing](unsigned long modifier, unsigned long key) {
        return [&fixture, field, replacing, modifier, key](const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            fixture.click(field);
            if (replacing)
                fixture.pressChord({XK_Control_L, XK_a});
            fixture.pressChord({modifier, key});
        };
    };
    return {PasteWay{"Ctrl+V", fromClipboard(XK_Control_L, XK_v)},
            PasteWay{"Shift+Insert", fromClipboard(XK_Shift_L, XK_Insert)},
            PasteWay{"middle button", [&fixture, field](const QString& text) {
                         QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
                         fixture.middleClick(field);
                     }},
            PasteWay{"edit menu", [&fixture, field, replacing](const QString& text) {
                         QGuiApplication::clipboard()->setText(text);
                         const QString held = field->property("text").toString();
                         if (replacing && !held.isEmpty() && field->property("selectedText").toString() != held) {
                             EXPECT_TRUE(chooseInEditMenu(fixture, field, QStringLiteral("editMenuSelectAll")));
                         } else {
                             fixture.click(field);
                         }
                         EXPECT_TRUE(chooseInEditMenu(fixture, field, QStringLiteral("editMenuPaste")));
                     }}};
}

} // namespace testsupport

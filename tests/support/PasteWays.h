#pragma once

// The three ways a user pastes a text into a field, as a table for scene tests: Ctrl+V and
// Shift+Insert from the clipboard, each after a click into the field (and, `replacing`,
// Ctrl+A, so that the paste takes the place of what the field holds; else it goes in where
// the click put the caret), and the middle button with the X selection, which pastes where
// it is pressed.

#include <X11/keysym.h>

#include <array>
#include <functional>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QString>

#include "tests/support/QmlSceneFixture.h"

namespace testsupport {

struct PasteWay {
    const char* way;
    std::function<void(const QString&)> paste;
};

inline std::array<PasteWay, 3> pasteWays(QmlSceneFixture& fixture, QQuickItem* field, bool replacing)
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
                     }}};
}

} // namespace testsupport

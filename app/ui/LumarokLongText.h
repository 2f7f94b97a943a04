#pragma once

// What the kit's LumarokLongTextField needs from C++: the bound of what the field lays out
// itself, and the clipboard's text (a QML file cannot read it). A text above the bound,
// pasted whole, goes to the field's owner instead of into the field, which shows a line
// that names its length; a text item that lays out a whole mebibyte holds the window for
// seconds at every key. The QML singleton `LumarokLongText`.

#include <QObject>
#include <QString>

namespace lumarok {

// The most characters a LumarokLongTextField shows and takes by typing.
inline constexpr int longTextFieldTypingLimit = 4096;

class LumarokLongText : public QObject {
    Q_OBJECT
    Q_PROPERTY(int typingLimit READ typingLimit CONSTANT)

public:
    using QObject::QObject;

    static int typingLimit() { return longTextFieldTypingLimit; }
    // The clipboard's text, or with `selection` the X selection's (what the middle button
    // pastes); empty when it holds none.
    Q_INVOKABLE QString clipboardText(bool selection) const;
};

} // namespace lumarok

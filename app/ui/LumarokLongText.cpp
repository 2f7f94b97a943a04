/*
 * Reads the clipboard's text for QML, with an empty string where there is no clipboard to read.
 */
#include "app/ui/LumarokLongText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumarok {

QString LumarokLongText::clipboardText(bool selection) const
{
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    // Without this check, a platform lacking a selection would still be asked for one.
    if (selection && !clipboard->supportsSelection())
        return {};
    return clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

} // namespace lumarok

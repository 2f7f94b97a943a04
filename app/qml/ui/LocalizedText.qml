import QtQuick

// The text of a localisation key in the application's language, shown as it stands.
// Callers set font, colour and line limits like on any Text; this sets none of them.
// The binding follows the language: `L.t` is read again when it changes.
Text {
    property string key
    text: L.t(key)
    textFormat: Text.PlainText
}

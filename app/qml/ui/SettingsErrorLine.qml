import QtQuick
import QtQuick.Layouts

// The line of a setting that could not be stored: red caption text beside the control
// whose change failed, shown while `text` is not empty (its owner empties it once a save
// of the same store worked). When it appears, or says something new, it comes into view
// in every scrolling area around it, so that the failure shows where the user acted.
Text {
    id: line
    Layout.fillWidth: true
    visible: text !== ""
    textFormat: Text.PlainText
    font.pixelSize: LumarokTextStyle.caption
    font.weight: Font.DemiBold
    color: LumarokPalette.red
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    onTextChanged: if (line.text !== "") inView.reveal(line)

    LumarokScrollIntoView {
        id: inView
    }
}

import QtQuick
import QtQuick.Layouts

// The line of a setting that could not be stored: red caption text beside the control
// whose change failed, shown while `text` is not empty (its owner empties it once a save
// of the same store worked). When it appears, or says something new, it comes into view
// in every scrolling area around it, so that the failure shows where the user acted; so
// does a line made with its text when the page was built anew before the failure was in
// view (SettingsErrorLines, by the line's objectName, which each line sets), not one that
// a later visit of the page finds.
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
    // A text the line is made with is no change: the memory decides.
    property bool made: false
    onTextChanged: {
        if (!line.made)
            return
        if (line.text === "") {
            SettingsErrorLines.seen(line.objectName)
            return
        }
        SettingsErrorLines.appeared(line.objectName)
        inView.reveal(line)
    }
    Component.onCompleted: {
        line.made = true
        if (line.text !== "" && SettingsErrorLines.isUnseen(line.objectName))
            inView.reveal(line)
    }

    LumarokScrollIntoView {
        id: inView
        onShown: item => SettingsErrorLines.seen(line.objectName)
    }
}

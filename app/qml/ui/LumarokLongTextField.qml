import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// A one-line field in the dark look for a text that may be far longer than a field can
// lay out at once (a share code, an import). Its owner keeps the text (`wholeText`) and
// takes every change through `wholeTextEdited`, refusing what it cannot hold by leaving
// `wholeText` as it was. Up to `typingLimit` characters the field shows and edits the text
// as any field does, and typing stops there. A paste that would make the text longer
// (Ctrl+V, Shift+Insert, the middle button) goes to the owner whole, never into the field;
// while `wholeText` is that long the field shows one line instead, `summaryKey` formatted
// with the number of characters in the application's language, and a button that clears
// it (reached by Tab; in a LumarokResponsiveFormRow after the row's buttons, so Tab then
// Space after a paste never clears it). Backspace or Delete clears it too, a typed
// character replaces it, a paste replaces it. The owner sets `placeholder` rather than
// `placeholderText`.
Controls.TextField {
    id: field
    property string wholeText: ""
    property string placeholder: ""
    property string summaryKey: ""
    property int typingLimit: LumarokLongText.typingLimit
    readonly property bool showsSummary: wholeText.length > typingLimit
    // The clear button, over the field's trailing end wherever it stands in the item tree
    // (a form row moves it behind its buttons in the Tab chain).
    readonly property Item trailingControl: clearButton
    readonly property string summaryText: showsSummary
        ? L.format(summaryKey, [Number(wholeText.length).toLocaleString(Qt.locale(L.languageCode), "f", 0)]) : ""
    signal wholeTextEdited(string text)

    // Hands a paste of the clipboard (or the X selection) over the characters from `from`
    // to `to` to the owner when the text would then be longer than the field shows, or
    // when a summary stands in the field; false when the field pastes it itself.
    function pasteWhole(selection, from, to) {
        const pasted = LumarokLongText.clipboardText(selection)
        if (pasted.length === 0)
            return false
        if (!showsSummary && text.length - (to - from) + pasted.length <= typingLimit)
            return false
        wholeTextEdited(showsSummary ? pasted : text.slice(0, from) + pasted + text.slice(to))
        return true
    }

    text: showsSummary ? "" : wholeText
    maximumLength: typingLimit
    placeholderText: showsSummary ? "" : placeholder
    onTextEdited: wholeTextEdited(text)
    Accessible.description: summaryText

    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10
    color: LumarokPalette.textPrimary
    placeholderTextColor: LumarokPalette.textSecondary
    selectionColor: LumarokPalette.withOpacity(LumarokPalette.gold, 0.45)
    selectedTextColor: LumarokPalette.textPrimary
    font.pixelSize: LumarokTextStyle.body
    opacity: enabled ? 1 : 0.5
    selectByMouse: true

    Keys.onPressed: (event) => {
        if (event.matches(StandardKey.Paste)) {
            event.accepted = field.pasteWhole(false, field.selectionStart, field.selectionEnd)
        } else if (field.showsSummary && (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete)) {
            field.wholeTextEdited("")
            event.accepted = true
        }
    }

    // The middle button pastes the X selection where it is pressed.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.MiddleButton
        cursorShape: Qt.IBeamCursor
        onPressed: (mouse) => {
            const at = field.showsSummary ? 0 : field.positionAt(mouse.x, mouse.y)
            mouse.accepted = field.enabled && field.pasteWhole(true, at, at)
            if (mouse.accepted)
                field.forceActiveFocus(Qt.MouseFocusReason)
        }
    }

    // Just after the caret, which stands before it.
    Text {
        objectName: "longTextSummary"
        visible: field.showsSummary
        anchors.left: parent.left
        anchors.leftMargin: field.leftPadding + 3
        anchors.right: parent.right
        anchors.rightMargin: clearButton.width + 12
        anchors.verticalCenter: parent.verticalCenter
        text: field.summaryText
        textFormat: Text.PlainText
        font: field.font
        color: LumarokPalette.gold
        elide: Text.ElideRight
    }

    // Placed by the field's own geometry: its parent is the field, or an item standing
    // where the field stands.
    LumarokGhostButton {
        id: clearButton
        objectName: "longTextClear"
        visible: field.showsSummary && field.visible
        enabled: field.enabled
        x: field.width - width - 4
        y: (field.height - height) / 2
        height: field.height - 8
        topPadding: 0
        bottomPadding: 0
        leftPadding: 8
        rightPadding: 8
        font.pixelSize: LumarokTextStyle.caption
        text: L.t("app.long_text.clear")
        onClicked: {
            field.wholeTextEdited("")
            field.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    LumarokFocusRing {}

    background: Rectangle {
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.background, 0.7)
        border.width: 1
        border.color: field.activeFocus ? LumarokPalette.goldBorder : LumarokPalette.goldHairline
    }
}

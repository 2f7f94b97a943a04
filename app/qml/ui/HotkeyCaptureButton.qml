import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// Records a keyboard shortcut. It shows the bound combination ("Ctrl+Alt+Shift+Super+R",
// its modifiers named in the app's language: "Strg+Alt+Umschalt+Super+R") and, after a click, the prompt; the next key pressed in the application becomes the new
// combination, announced with `recorded(keyCode, modifiers)` (stored key code and stored
// modifier bits). The owner binds `keyCode` and `modifiers`, stores the new values in
// `onRecorded` and registers its hot keys itself. Escape alone cancels: the recording
// ends without a result and the button shows its combination again (Shift+Escape and
// the like are recorded). While recording no key press reaches the application; a key
// that cannot be stored, or a press with AltGr, says so in place of the prompt, and the
// recording waits on. A click while recording starts afresh; hiding the button ends the
// recording without a result. By keys, Space or Return on the focused button starts the
// recording.
// For a key taken from every program (`refusesTypingKeys`), a key that types or moves
// without Ctrl, Alt or Super is refused: `refused(keyCode, modifiers)`, the button says it
// needs a modifier and waits on; Tab and Shift+Tab end the recording, refusing nothing,
// and move the focus on.
T.Button {
    id: control
    property int keyCode: 0
    property double modifiers: 0
    property alias refusesTypingKeys: capture.refusesTypingKeys

    readonly property bool isCapturing: capture.capturing

    signal recorded(int keyCode, double modifiers)
    signal refused(int keyCode, double modifiers)

    text: !isCapturing ? capture.displayText(keyCode, modifiers, L.locale)
        : capture.unusableKey ? L.t("settings.hotkey.unusable_key")
        : capture.altGr ? L.t("settings.hotkey.altgr")
        : capture.needsModifier ? L.t("settings.hotkey.needs_modifier") : L.t("settings.hotkey.capture_prompt")
    font.family: "monospace"
    font.pixelSize: LumarokTextStyle.body
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    // Tab reaches it; a click leaves the focus where it was, so keys typed after a
    // recording reach the field they reached before.
    focusPolicy: Qt.TabFocus
    implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    // The press that starts a recording acted: the same key again within a double click's
    // time is swallowed by the kit (LumarokPressRule), which the recording asks before it
    // takes a key, so it is not recorded.
    function begin() {
        capture.start()
        LumarokPressRule.acted(control)
    }
    onClicked: begin()
    Keys.onReturnPressed: begin()
    Keys.onEnterPressed: begin()
    onVisibleChanged: if (!visible) capture.stop()
    Component.onDestruction: capture.stop()

    HotkeyCaptureController {
        id: capture
        onRecorded: function(keyCode, modifiers) { control.recorded(keyCode, modifiers) }
        onRefused: function(keyCode, modifiers) { control.refused(keyCode, modifiers) }
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: LumarokPalette.textPrimary
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    LumarokFocusRing {}

    background: Rectangle {
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.65)
        border.width: 1
        border.color: LumarokPalette.goldHairline
    }
}

import QtQuick
import QtQuick.Templates as T

// The kit's tooltip: a short hint in light text on the raised dark panel, edged in gold,
// centred above the control it is placed in. The control shows it through `visible`
// (usually its hover); it appears after `delay`.
T.ToolTip {
    id: control

    x: parent ? Math.round((parent.width - implicitWidth) / 2) : 0
    y: -implicitHeight - 4
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    topPadding: 5
    bottomPadding: 5
    leftPadding: 9
    rightPadding: 9
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        objectName: "toolTipText"
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textPrimary
    }

    background: Rectangle {
        objectName: "toolTipBackground"
        radius: 4
        color: LumarokPalette.panelRaised
        border.width: 1
        border.color: LumarokPalette.goldBorder
    }
}

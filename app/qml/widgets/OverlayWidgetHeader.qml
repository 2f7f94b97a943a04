import QtQuick
import Lumarok.Kit

// The first line of a widget: the title of `titleKey` as an eyebrow label and, only when
// `trailing` is set, that text (already formatted) at the right edge in accent blue. The
// last `endInset` pixels stay free (the card's move badge lies there in edit mode).
Item {
    id: root
    objectName: "overlayWidgetHeader"
    property string titleKey
    property string trailing
    property real endInset: 0

    implicitHeight: Math.max(title.implicitHeight, trailingText.visible ? trailingText.implicitHeight : 0)

    LumarokEyebrowLabel {
        id: title
        anchors.left: parent.left
        anchors.right: trailingText.visible ? trailingText.left : parent.right
        anchors.rightMargin: trailingText.visible ? 8 : root.endInset
        caption: L.t(root.titleKey)
        elide: Text.ElideRight
    }
    Text {
        id: trailingText
        anchors.right: parent.right
        anchors.rightMargin: root.endInset
        anchors.baseline: title.baseline
        visible: root.trailing !== ""
        text: root.trailing
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        font.weight: Font.DemiBold
        color: LumarokPalette.blue
        maximumLineCount: 1
    }
}

import QtQuick
import Lumarok.Kit

// The first line of a widget: the title of `titleKey` as an eyebrow label and, only when
// `trailing` is set, that text (already formatted) at the right edge in accent blue.
Item {
    id: root
    property string titleKey
    property string trailing

    implicitHeight: Math.max(title.implicitHeight, trailingText.visible ? trailingText.implicitHeight : 0)

    LumarokEyebrowLabel {
        id: title
        anchors.left: parent.left
        anchors.right: trailingText.visible ? trailingText.left : parent.right
        anchors.rightMargin: trailingText.visible ? 8 : 0
        caption: L.t(root.titleKey)
        elide: Text.ElideRight
    }
    Text {
        id: trailingText
        anchors.right: parent.right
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

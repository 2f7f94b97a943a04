import QtQuick
import Lumarok.Kit

// The first line of a widget: the title of `titleKey` as an eyebrow label and, only when
// `trailing` is set, that text (already formatted) at the right edge in accent blue. The
// last `endInset` pixels stay free (the card's move badge lies there in edit mode). Where
// the card is too narrow for both on one line, the trailing text goes on a line of its own
// under the title, at the right; a title or trailing text wider than the card wraps, so
// neither is cut.
Item {
    id: root
    objectName: "overlayWidgetHeader"
    property string titleKey
    property string trailing
    property real endInset: 0

    readonly property bool hasTrailing: trailing !== ""
    // Title and trailing text side by side (else the trailing text goes under the title).
    readonly property bool trailingBeside: !hasTrailing
        || title.implicitWidth + 8 + trailingText.implicitWidth + endInset <= width

    implicitHeight: !hasTrailing ? title.implicitHeight
        : trailingBeside ? Math.max(title.implicitHeight, trailingText.implicitHeight)
        : title.implicitHeight + 2 + trailingText.implicitHeight

    LumarokEyebrowLabel {
        id: title
        objectName: "overlayWidgetTitle"
        x: 0
        y: 0
        width: Math.max(0, root.width - root.endInset
                        - (root.hasTrailing && root.trailingBeside ? trailingText.implicitWidth + 8 : 0))
        caption: L.t(root.titleKey)
        wrapMode: Text.WordWrap
    }
    Text {
        id: trailingText
        objectName: "overlayWidgetTrailing"
        x: root.width - root.endInset - width
        // Beside the title on its first line's baseline, else under it.
        y: root.trailingBeside ? title.baselineOffset - baselineOffset : title.height + 2
        width: Math.max(0, Math.min(implicitWidth, root.width - root.endInset))
        visible: root.hasTrailing
        text: root.trailing
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        font.weight: Font.DemiBold
        color: LumarokPalette.blue
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
    }
}

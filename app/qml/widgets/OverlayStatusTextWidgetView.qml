import QtQuick
import Lumarok.Kit

// The status line: the title over the subtitle, both shown as given (already localised).
// A long subtitle wraps, between words where it can and anywhere in a word too long for a
// line, over at most three lines (the waiting line takes three at the card's least
// width), the third cut with an ellipsis; its lines end clear of the resize handle in
// edit mode.
OverlayWidgetChrome {
    id: root
    property string title
    property string subtitle

    naturalContentHeight: layoutColumn.implicitHeight

    Column {
        id: layoutColumn
        width: parent.width
        spacing: 8

        Text {
            objectName: "overlayStatusTitle"
            width: parent.width - root.headerEndInset
            text: root.title
            textFormat: Text.PlainText
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: LumarokTextStyle.body
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            elide: Text.ElideRight
        }
        Text {
            objectName: "overlayStatusSubtitle"
            width: parent.width - root.footerEndInset
            visible: root.subtitle !== ""
            text: root.subtitle
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.subheadline
            color: LumarokPalette.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
}

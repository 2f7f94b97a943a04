import QtQuick
import Lumarok.Kit

// A build's item icons in one row cut to its width: the icons `items` holds ({id, url}
// each, already cut with LumarokLayoutRules' rule) and, when `moreText` is set, that "+N"
// of the items past them in the place of the last icon. Used by the champion-select
// sheet's blocks and the online builds' rows.
Row {
    id: strip
    property var items: []
    property string moreText: ""
    property int iconSize: 30
    property real cornerRadius: 6
    property int contentRevision: 0
    // The icons' object names are this prefix and the item's id.
    property string iconNamePrefix: "itemIcon:"
    property string moreTextName: "moreItems"

    height: iconSize

    Repeater {
        model: strip.items
        DashboardRemoteImage {
            required property var modelData
            objectName: strip.iconNamePrefix + modelData.id
            width: strip.iconSize
            height: strip.iconSize
            url: modelData.url
            cornerRadius: strip.cornerRadius
            contentRevision: strip.contentRevision
        }
    }
    Text {
        objectName: strip.moreTextName
        visible: text !== ""
        width: strip.iconSize
        height: strip.iconSize
        text: strip.moreText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: LumarokTextStyle.caption
        font.weight: Font.DemiBold
        color: LumarokPalette.textSecondary
    }
}

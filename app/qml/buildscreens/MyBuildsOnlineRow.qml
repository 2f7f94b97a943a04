import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// One build of the online section of My Builds (`MyBuildsScreenModel::remoteBuildRow`):
// the champion's icon, the build's name and champion, and its items as icons cut to the
// row's width with "+N" of the rest, or as their keys.
ColumnLayout {
    id: onlineRow
    required property var modelData
    objectName: "onlineBuild:" + modelData.id
    spacing: 8
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        DashboardRemoteImage {
            visible: modelData.iconUrl !== ""
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            url: modelData.iconUrl
            cornerRadius: 8
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: modelData.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: LumarokTextStyle.subheadline
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            Text {
                visible: modelData.championKey !== ""
                Layout.fillWidth: true
                text: modelData.championKey
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.gold
            }
        }
    }
    // The item icons cut to the card's width, "+N" of the rest.
    BuildItemIconRow {
        readonly property var urls: modelData.itemIconUrls
        readonly property int shown: LumarokLayoutRules.shownIcons(urls.length, width,
                                                                   iconSize, spacing)
        objectName: "onlineBuildItems:" + modelData.id
        visible: modelData.showsItemIcons
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        spacing: 6
        iconSize: 28
        iconNamePrefix: "onlineBuildItem:"
        moreTextName: "onlineBuildMoreItems"
        items: {
            const shownItems = []
            for (let i = 0; i < shown; ++i)
                shownItems.push({ id: i, url: urls[i] })
            return shownItems
        }
        moreText: shown < urls.length
                  ? L.format("champ_select.more_items", [urls.length - shown]) : ""
    }
    Text {
        visible: !modelData.showsItemIcons && modelData.itemKeysText !== ""
        Layout.fillWidth: true
        text: modelData.itemKeysText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
    }
}

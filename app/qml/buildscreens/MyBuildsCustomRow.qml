import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// One row of the page's list of the user's builds (a row of MyBuildsScreenModel's
// `customRows`), drawn as its piece of the champion's card inside the builds' glass card:
// a card's head (the champion's icon, name, build count and "share all") or one of its
// builds (name, active badge and the five actions). `screen` is the page's
// MyBuildsScreenModel; `inset` the room from the list's edges to the card's content.
// The actions that write the library hand their key action's token to the write, so the
// list may move the focus once the rows show what it did.
Item {
    id: row
    required property int index
    required property string key
    required property string kind
    required property real championId
    required property string championName
    required property string countText
    required property string iconUrl
    required property string buildId
    required property string name
    required property bool isActive
    required property bool lastInCard
    property var screen: null
    property real inset: 36

    readonly property bool isChampion: kind === "champion"
    // The gap above the champion's card; inside a card, the rows stand 10 px apart and
    // keep 2 px above and 4 px below (room for the focus ring); the card pads by 12 px.
    readonly property real topRoom: isChampion ? 14 + 12 : 12
    readonly property real bottomRoom: isChampion ? 0 : 4 + (lastInCard ? 12 : 0)

    // The failure of this row's own action, said beside it (the screen's row failure).
    readonly property string failureText: screen && screen.failedRowKey === key ? screen.rowFailureText : ""
    readonly property real lineHeight: isChampion ? head.implicitHeight : buildLine.implicitHeight

    width: ListView.view ? ListView.view.width : 0
    height: topRoom + lineHeight + (failureLine.visible ? 6 + failureLine.implicitHeight : 0) + bottomRoom

    // The control of this row named by the first part of its objectName ("delete",
    // "shareAll"), or null.
    function control(name) {
        const controls = row.isChampion ? [shareAll] : [setActive, edit, duplicate, copyCode, remove]
        for (const item of controls)
            if (item.objectName.split(":")[0] === name)
                return item
        return null
    }
    // That control, or where it cannot take the focus (disabled), the row's next control
    // that can, else its last one that can. For a landing after a key (`landing`), never
    // one whose Return or Space acts at once ("Aktivieren", "Löschen").
    function focusableControl(name, landing) {
        const controls = row.isChampion ? [shareAll] : [setActive, edit, duplicate, copyCode, remove]
        const takes = (control) => control.enabled && control.visible
                                   && !(landing && control.LumarokFocusRule.actsAtOnce)
        const from = Math.max(0, controls.indexOf(row.control(name)))
        for (let i = from; i < controls.length; ++i)
            if (takes(controls[i]))
                return controls[i]
        for (let i = from - 1; i >= 0; --i)
            if (takes(controls[i]))
                return controls[i]
        return null
    }

    // The champion card's plate, cut to this row's piece: rounded at the card's head and
    // at its last build.
    Item {
        x: row.inset - 12
        y: row.isChampion ? 14 : 0
        width: row.width - 2 * (row.inset - 12)
        height: row.height - y
        clip: true
        Rectangle {
            objectName: row.isChampion ? "championCard:" + row.championId : ""
            y: row.isChampion ? 0 : -10
            width: parent.width
            height: parent.height + (row.isChampion ? 10 : row.lastInCard ? 10 : 20)
            radius: 6
            color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.5)
            border.width: 1
            border.color: LumarokPalette.goldHairline
        }
    }

    LumarokResponsiveActionRow {
        id: head
        visible: row.isChampion
        x: row.inset
        y: row.topRoom
        width: row.width - 2 * row.inset
        spacing: 8
        // Layouts, so that its natural width is the name's and the name is elided to the
        // width the row gives it.
        info: RowLayout {
            spacing: 12
            DashboardRemoteImage {
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                url: row.isChampion ? row.iconUrl : ""
                cornerRadius: 8
                contentRevision: row.screen ? row.screen.contentRevision : 0
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 2
                Text {
                    objectName: "championCardName:" + row.championId
                    Layout.fillWidth: true
                    text: row.championName
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.subheadline
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.floor(LumarokTextStyle.subheadline * 0.85)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: LumarokPalette.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: row.countText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                }
            }
        }
        actions: [
            BuildRowButton {
                id: shareAll
                objectName: "shareAll:" + row.championId
                text: L.t("builds.action.share_all")
                onClicked: row.screen.shareAll(row.championId)
            }
        ]
    }

    LumarokResponsiveActionRow {
        id: buildLine
        objectName: row.isChampion ? "" : "buildRow:" + row.buildId
        visible: !row.isChampion
        x: row.inset
        y: row.topRoom
        width: row.width - 2 * row.inset
        spacing: 8
        // A layout, so that its natural width is the name's and not the width the row
        // gives it.
        info: ColumnLayout {
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                font.weight: row.isActive ? Font.DemiBold : Font.Normal
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(LumarokTextStyle.caption * 0.85)
                elide: Text.ElideRight
                color: row.isActive ? LumarokPalette.gold : LumarokPalette.textPrimary
            }
            LocalizedText {
                visible: row.isActive
                key: "builds.status.active"
                font.pixelSize: LumarokTextStyle.caption - 1
                font.weight: Font.DemiBold
                color: LumarokPalette.gold
            }
        }
        actions: [
            BuildRowButton {
                id: setActive
                objectName: "setActive:" + row.buildId
                text: L.t("builds.action.set_active")
                enabled: !row.isActive
                LumarokFocusRule.actsAtOnce: true
                onClicked: row.screen.setActive(row.buildId, LumarokFocus.takeKeyAction(setActive))
            },
            BuildRowButton {
                id: edit
                objectName: "edit:" + row.buildId
                text: L.t("builds.action.edit")
                onClicked: row.screen.editBuild(row.buildId)
            },
            BuildRowButton {
                id: duplicate
                objectName: "duplicate:" + row.buildId
                text: L.t("builds.action.duplicate")
                onClicked: row.screen.duplicate(row.buildId, LumarokFocus.takeKeyAction(duplicate))
            },
            BuildRowButton {
                id: copyCode
                objectName: "copyCode:" + row.buildId
                text: L.t("builds.action.copy_code")
                onClicked: row.screen.copyCode(row.buildId)
            },
            BuildRowButton {
                id: remove
                objectName: "delete:" + row.buildId
                destructive: true
                LumarokFocusRule.actsAtOnce: true
                text: L.t("builds.action.delete")
                onClicked: row.screen.remove(row.buildId, LumarokFocus.takeKeyAction(remove))
            }
        ]
    }

    SettingsErrorLine {
        id: failureLine
        objectName: "rowFailure:" + row.key
        showsInBand: false
        x: row.inset
        y: row.topRoom + row.lineHeight + 6
        width: row.width - 2 * row.inset
        text: row.failureText
    }
    // Every new failure of this row comes into view, also one whose text is the last one's.
    LumarokScrollIntoView {
        id: failureInView
    }
    // The failures counted when this row was made: an old one is not brought into view
    // again when the list makes the row anew.
    property int seenFailures: 0
    Component.onCompleted: row.seenFailures = row.screen ? row.screen.rowFailureCount : 0
    Connections {
        target: row.screen
        function onRowFailureChanged() {
            const count = row.screen.rowFailureCount
            if (count === row.seenFailures)
                return
            row.seenFailures = count
            if (row.screen.failedRowKey === row.key)
                failureInView.reveal(failureLine)
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Dashboard

// The comparison tab: the local player beside one other participant picked in the
// header (the first enemy by default), metric by metric with two proportional bars; the
// damage section only with detailed statistics. Without a local player, only a note.
Item {
    id: compareTab
    objectName: "matchCompare"
    property alias hub: compare.hub
    readonly property alias viewModel: compare

    DashboardMatchCompareModel {
        id: compare
    }
    Component.onCompleted: compare.shown()

    Text {
        objectName: "compareNoLocal"
        visible: !compare.hasLocalParticipant
        x: 24
        y: 24
        width: parent.width - 48
        text: L.t("dashboard.match_detail.compare.no_local")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textSecondary
    }

    Row {
        id: header
        visible: compare.hasLocalParticipant
        x: 20
        y: 16
        spacing: 12
        LocalizedText {
            anchors.verticalCenter: parent.verticalCenter
            key: "dashboard.match_detail.compare.opponent"
            font.pixelSize: LumarokTextStyle.subheadline
            font.weight: Font.DemiBold
            color: LumarokPalette.textSecondary
        }
        LumarokDropDown {
            id: picker
            objectName: "compareOpponentPicker"
            anchors.verticalCenter: parent.verticalCenter
            width: 280
            model: compare.candidates
            textRole: "displayName"
            valueRole: "key"
            currentIndex: {
                for (let i = 0; i < compare.candidates.length; ++i) {
                    if (compare.candidates[i].key === compare.resolvedOpponentKey)
                        return i
                }
                return -1
            }
            onActivated: function(index) { compare.chooseOpponent(compare.candidates[index].key) }
            font.pixelSize: LumarokTextStyle.subheadline
            implicitHeight: 28

            background: Rectangle {
                radius: 6
                color: LumarokPalette.panelRaised
                border.width: 1
                border.color: picker.visualFocus || picker.down ? LumarokPalette.goldBorder : LumarokPalette.goldHairline
            }
            contentItem: Text {
                leftPadding: 10
                rightPadding: 24
                text: picker.displayText
                textFormat: Text.PlainText
                font: picker.font
                color: LumarokPalette.textPrimary
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            indicator: Text {
                x: picker.width - width - 10
                y: Math.round((picker.height - height) / 2)
                text: "\u25BE"
                font.pixelSize: LumarokTextStyle.body
                color: LumarokPalette.textSecondary
            }
            delegate: Controls.ItemDelegate {
                id: option
                required property var modelData
                required property int index
                width: picker.width
                text: modelData.displayName
                highlighted: picker.highlightedIndex === index
                contentItem: Text {
                    text: option.text
                    textFormat: Text.PlainText
                    font: picker.font
                    color: option.modelData.key === compare.resolvedOpponentKey ? LumarokPalette.gold : LumarokPalette.textPrimary
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    color: option.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                }
            }
            popup.background: Rectangle {
                radius: 6
                color: LumarokPalette.panel
                border.width: 1
                border.color: LumarokPalette.goldHairline
            }
        }
    }

    Flickable {
        id: scroller
        visible: compare.hasLocalParticipant && compare.hasOpponent
        anchors.fill: parent
        anchors.topMargin: header.y + header.height
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: scroller.contentHeight > scroller.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
        }

        Column {
            id: body
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 20

            Text {
                objectName: "compareLimitedHint"
                visible: !compare.hasDetailedStats
                width: parent.width
                text: L.t("dashboard.match_detail.compare.limited_stats_hint")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }

            Row {
                id: versus
                width: parent.width
                spacing: 24
                readonly property real cardWidth: (width - 2 * spacing - vsText.implicitWidth) / 2
                Repeater {
                    model: [{ card: compare.localCard, isLocal: true }]
                    delegate: cardComponent
                }
                Text {
                    id: vsText
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("dashboard.match_detail.compare.vs")
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    font.bold: true
                    color: LumarokPalette.textSecondary
                }
                Repeater {
                    model: [{ card: compare.opponentCard, isLocal: false }]
                    delegate: cardComponent
                }
            }

            Repeater {
                model: compare.sections
                Column {
                    id: metricSection
                    required property var modelData
                    width: body.width
                    spacing: 10
                    LocalizedText {
                        key: metricSection.modelData.titleKey
                        font.pixelSize: LumarokTextStyle.subheadline
                        font.bold: true
                        color: LumarokPalette.textPrimary
                    }
                    Repeater {
                        model: metricSection.modelData.rows
                        Column {
                            id: metric
                            required property var modelData
                            objectName: "compareMetric:" + modelData.titleKey
                            width: metricSection.width
                            spacing: 6
                            topPadding: 2
                            bottomPadding: 2
                            Item {
                                width: parent.width
                                height: Math.max(localText.implicitHeight, titleText.implicitHeight)
                                Text {
                                    id: localText
                                    objectName: "compareLocalValue"
                                    width: 72
                                    text: metric.modelData.localText
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.caption
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.gold
                                }
                                Text {
                                    id: titleText
                                    x: 80
                                    width: parent.width - 160
                                    horizontalAlignment: Text.AlignHCenter
                                    text: L.t(metric.modelData.titleKey)
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: LumarokTextStyle.caption
                                    color: LumarokPalette.textSecondary
                                }
                                Text {
                                    objectName: "compareOpponentValue"
                                    x: parent.width - 72
                                    width: 72
                                    horizontalAlignment: Text.AlignRight
                                    text: metric.modelData.opponentText
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.caption
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.textPrimary
                                }
                            }
                            Item {
                                id: strip
                                width: parent.width
                                height: 4
                                Rectangle {
                                    objectName: "compareLocalBar"
                                    x: 0
                                    width: compare.barWidth(metric.modelData.localValue, metric.modelData.opponentValue, strip.width)
                                    height: 4
                                    radius: 2
                                    color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.85)
                                }
                                Rectangle {
                                    objectName: "compareOpponentBar"
                                    width: compare.barWidth(metric.modelData.opponentValue, metric.modelData.localValue, strip.width)
                                    x: strip.width - width
                                    height: 4
                                    radius: 2
                                    color: Qt.rgba(1, 1, 1, 0.35)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: cardComponent
        Row {
            required property var modelData
            width: versus.cardWidth
            spacing: 12
            Item {
                width: 52
                height: 52
                DashboardRemoteImage {
                    anchors.fill: parent
                    url: modelData.card.portraitURL ?? ""
                    cornerRadius: 10
                    contentRevision: compare.contentRevision
                }
                Rectangle {
                    anchors.fill: parent
                    visible: modelData.isLocal
                    radius: 10
                    color: "transparent"
                    border.width: 2
                    border.color: LumarokPalette.gold
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 64
                spacing: 4
                Text {
                    width: parent.width
                    text: modelData.card.displayName ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: LumarokTextStyle.subheadline
                    font.weight: Font.DemiBold
                    color: modelData.isLocal ? LumarokPalette.gold : LumarokPalette.textPrimary
                }
                Text {
                    text: modelData.card.kda ?? ""
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
            }
        }
    }
}

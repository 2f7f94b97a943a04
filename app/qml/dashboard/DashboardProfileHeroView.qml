import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Lumarok.Kit

// The banner of the signed-in player over the chosen skin's splash art: the profile icon
// with its level, the Riot id and platform, the solo/duo standing with the record, and a
// live badge while a game runs. Wide (one row) when the row fits the measured width,
// else stacked (the ranked panel below, full width). Texts come from the hero's model.
Item {
    id: hero
    objectName: "dashboardProfileHero"
    // A DashboardProfileHeroModel.
    required property var model

    readonly property real padding: 20
    readonly property real wideWidth: iconBox.width + identity.implicitWidth + ranked.implicitWidth + 2 * 20 + 2 * padding
    readonly property bool isWide: width >= wideWidth

    implicitHeight: (isWide ? Math.max(iconBox.height, identity.implicitHeight, ranked.implicitHeight)
                            : Math.max(iconBox.height, identity.implicitHeight) + 16 + ranked.implicitHeight)
                    + 2 * padding

    // Background, clipped with the frame.
    Item {
        id: backdrop
        anchors.fill: parent
        visible: false

        Rectangle {
            id: fallback
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: LumarokPalette.backgroundTop }
                GradientStop { position: 1; color: LumarokPalette.backgroundBottom }
            }
        }
        Image {
            id: splash
            objectName: "heroSplash"
            anchors.fill: parent
            // Through the kit's remote images; a failed load ends ready without an image.
            source: hero.model.backgroundURL.toString() === "" ? "" : LumarokRemoteImages.providerUrl(hero.model.backgroundURL)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: false
            opacity: status === Image.Ready && sourceSize.width > 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.82) }
                GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.55) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.72) }
            }
        }
        Rectangle {
            anchors.fill: parent
            opacity: hero.model.backgroundURL.toString() === "" ? 1 : 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: LumarokPalette.backgroundTop }
                GradientStop { position: 1; color: LumarokPalette.backgroundBottom }
            }
        }
    }
    Rectangle {
        id: frameMask
        anchors.fill: parent
        radius: 6
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: backdrop
        maskSource: frameMask
    }

    // The icon with its level badge.
    Item {
        id: iconBox
        x: hero.padding
        y: hero.isWide ? (hero.height - height) / 2 : hero.padding
        width: 104
        height: 104

        DropShadow {
            anchors.fill: icon
            source: icon
            verticalOffset: 4
            radius: 8
            samples: 17
            color: Qt.rgba(0, 0, 0, 0.45)
        }
        DashboardRemoteImage {
            id: icon
            objectName: "heroProfileIcon"
            anchors.fill: parent
            url: hero.model.iconURL
            cornerRadius: 14
            contentRevision: hero.model.contentRevision
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 2
            border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.55)
        }
        Rectangle {
            objectName: "heroLevelBadge"
            x: -6
            y: -6
            width: levelText.implicitWidth + 14
            height: levelText.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.65)
            Text {
                id: levelText
                anchors.centerIn: parent
                text: hero.model.levelText
                textFormat: Text.PlainText
                font.pixelSize: 9
                font.bold: true
                color: LumarokPalette.textPrimary
            }
        }
    }

    // The identity column.
    ColumnLayout {
        id: identity
        x: iconBox.x + iconBox.width + 20
        y: hero.isWide ? (hero.height - height) / 2 : iconBox.y + (iconBox.height - height) / 2
        width: Math.min(implicitWidth, (hero.isWide ? ranked.x - 20 : hero.width - hero.padding) - x)
        spacing: 4

        Text {
            objectName: "heroGameName"
            Layout.fillWidth: true
            text: hero.model.gameName
            textFormat: Text.PlainText
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            maximumLineCount: 2
            wrapMode: Text.Wrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 21
            elide: Text.ElideRight
        }
        Text {
            text: hero.model.tagLineText
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: LumarokPalette.textSecondary
        }
        Rectangle {
            objectName: "heroPlatformChip"
            visible: hero.model.platformText !== ""
            Layout.topMargin: 2
            implicitWidth: platformLabel.implicitWidth + 16
            implicitHeight: platformLabel.implicitHeight + 6
            radius: height / 2
            gradient: Gradient {
                GradientStop { position: 0; color: LumarokPalette.goldLight }
                GradientStop { position: 1; color: LumarokPalette.gold }
            }
            Text {
                id: platformLabel
                anchors.centerIn: parent
                text: hero.model.platformText
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                font.weight: Font.DemiBold
                color: LumarokPalette.ink
            }
        }
    }

    // The ranked panel.
    Rectangle {
        id: ranked
        objectName: "heroRankedPanel"
        implicitWidth: rankedColumn.implicitWidth + 28
        implicitHeight: rankedColumn.implicitHeight + 24
        x: hero.isWide ? hero.width - hero.padding - width : hero.padding
        y: hero.isWide ? (hero.height - height) / 2 : Math.max(iconBox.y + iconBox.height, identity.y + identity.height) + 16
        width: hero.isWide ? implicitWidth : hero.width - 2 * hero.padding
        height: implicitHeight
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.72)
        border.width: 1
        border.color: LumarokPalette.goldHairline

        ColumnLayout {
            id: rankedColumn
            x: 14
            y: 12
            spacing: 4
            LumarokEyebrowLabel {
                caption: L.t("dashboard.profile.solo_duo")
            }
            Text {
                objectName: "heroRankText"
                visible: hero.model.isRanked
                text: hero.model.rankText
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.title
                font.bold: true
                color: LumarokPalette.gold
            }
            LocalizedText {
                visible: !hero.model.isRanked
                key: "dashboard.profile.unranked"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: LumarokPalette.textSecondary
            }
            Text {
                visible: hero.model.recordText !== ""
                text: hero.model.recordText
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.subheadline
                font.weight: Font.Medium
                color: LumarokPalette.textSecondary
            }
        }
    }

    // The frame.
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: LumarokPalette.goldBorder
    }

    // The live badge, top-trailing, above everything.
    Rectangle {
        objectName: "heroLiveBadge"
        visible: hero.model.isLive
        z: 10
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        width: liveRow.implicitWidth + 18
        height: liveRow.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.45)
        Row {
            id: liveRow
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: LumarokPalette.systemGreen
            }
            LocalizedText {
                key: "dashboard.profile.live_badge"
                font.pixelSize: LumarokTextStyle.caption
                font.bold: true
                color: LumarokPalette.textPrimary
            }
        }
    }
}

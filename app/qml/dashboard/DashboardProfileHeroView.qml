import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Lumarok.Kit

// The banner of the signed-in player over the chosen skin's splash art: the profile icon
// with its level, the Riot id and platform, the solo/duo standing with the record, and a
// live badge while a game runs. Wide (one row) when the row fits the measured width,
// else stacked (the ranked panel below, full width). Texts come from the hero's model.
// The live badge keeps the top-trailing corner to itself: the identity column ends
// before it, and in the wide row the ranked panel starts below it (the hero grows when
// it must).
Item {
    id: hero
    objectName: "dashboardProfileHero"
    // A DashboardProfileHeroModel.
    required property var model

    readonly property real padding: 20
    // The widest the rank line may make the ranked panel ("Herausforderer IV" takes about
    // 180 px).
    readonly property real rankTextMaxWidth: 240
    // The identity column's natural width: the name at its full size, or its other lines.
    readonly property real identityNaturalWidth: Math.max(nameMetrics ? Math.ceil(nameMetrics.advanceWidth) : 0, tagLine.implicitWidth,
                                                          platformChip.visible ? platformChip.implicitWidth : 0)
    readonly property real wideWidth: iconBox.width + identityNaturalWidth + ranked.implicitWidth + 2 * 20 + 2 * padding
    readonly property bool isWide: width >= wideWidth
    // Where the badge's corner ends: the gap kept to its left and below it.
    readonly property real badgeGap: 8
    readonly property real badgeLeft: hero.model.isLive ? liveBadge.x - badgeGap : width
    readonly property real badgeBottom: hero.model.isLive ? liveBadge.y + liveBadge.height + badgeGap : 0
    // The ranked panel's top in the wide row: centred, but below the badge.
    readonly property real wideContentHeight: Math.max(iconBox.height, identity.implicitHeight, ranked.implicitHeight)
    readonly property real wideRankedTop: Math.max(padding + (wideContentHeight - ranked.implicitHeight) / 2, badgeBottom)
    // The room of the identity column: up to the ranked panel (wide) or the padding
    // (stacked), and short of the badge.
    readonly property real identityRoom: Math.max(0, Math.min(isWide ? ranked.x - 20 : width - padding, badgeLeft) - identity.x)
    // The name at 28 px while it fits on one line, else at the largest size down to 21 px
    // (75 %) at which it does; at 21 px it wraps onto a second line and is cut after that.
    readonly property int namePixelSize: {
        for (let i = 0; i < nameSizes.count; ++i) {
            const metrics = nameSizes.objectAt(i)
            if (metrics && metrics.advanceWidth <= identityRoom)
                return metrics.font.pixelSize
        }
        return 21
    }

    // The name measured at each size it may take, largest first.
    Instantiator {
        id: nameSizes
        model: [28, 27, 26, 25, 24, 23, 22, 21]
        delegate: TextMetrics {
            required property int modelData
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: modelData
            font.weight: Font.DemiBold
            text: hero.model.gameName
        }
    }
    readonly property var nameMetrics: nameSizes.count > 0 ? nameSizes.objectAt(0) : null

    implicitHeight: isWide ? Math.max(wideContentHeight + 2 * padding, wideRankedTop + ranked.implicitHeight + padding)
                           : Math.max(iconBox.height, identity.implicitHeight) + 16 + ranked.implicitHeight + 2 * padding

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

        // The icon's shadow, 4 px down and inside its box (an effect whose shader ships
        // compiled).
        Item {
            anchors.fill: icon
            clip: true
            RectangularGlow {
                y: 4
                width: parent.width
                height: parent.height
                glowRadius: 5
                cornerRadius: icon.cornerRadius + glowRadius
                color: Qt.rgba(0, 0, 0, 0.45)
            }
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
        width: Math.min(implicitWidth, hero.identityRoom)
        spacing: 4

        Text {
            objectName: "heroGameName"
            Layout.fillWidth: true
            text: hero.model.gameName
            textFormat: Text.PlainText
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: hero.namePixelSize
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        Text {
            id: tagLine
            objectName: "heroTagLine"
            Layout.fillWidth: true
            text: hero.model.tagLineText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: LumarokPalette.textSecondary
        }
        Rectangle {
            id: platformChip
            objectName: "heroPlatformChip"
            visible: hero.model.platformText !== ""
            Layout.topMargin: 2
            Layout.maximumWidth: hero.identityRoom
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
                width: Math.min(implicitWidth, parent.width - 16)
                text: hero.model.platformText
                textFormat: Text.PlainText
                elide: Text.ElideRight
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
        y: hero.isWide ? Math.max((hero.height - height) / 2, hero.badgeBottom)
                       : Math.max(iconBox.y + iconBox.height, identity.y + identity.height) + 16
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
            width: ranked.width - 28
            spacing: 4
            LumarokEyebrowLabel {
                caption: L.t("dashboard.profile.solo_duo")
            }
            Text {
                objectName: "heroRankText"
                visible: hero.model.isRanked
                // Every known rank in either language fits; a tier the application does not
                // know is shown as sent, cut to the room with an ellipsis.
                Layout.fillWidth: true
                Layout.preferredWidth: Math.min(implicitWidth, hero.rankTextMaxWidth)
                text: hero.model.rankText
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.title
                font.bold: true
                color: LumarokPalette.gold
                maximumLineCount: 1
                elide: Text.ElideRight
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
        id: liveBadge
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

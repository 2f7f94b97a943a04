import QtQuick
import Lumarok.Kit
import Lumarok.TftScreens

// One unit's champion as a hexagonal portrait `size` wide and 1.08 × `size` high: the
// picture cut to the hexagon (the unit's own address, the champion catalog's, the Data
// Dragon icon, else the key's first two letters), an optional gold outline, the star
// badge at the top for two stars or more and the champion's name at the bottom.
// `unit` is a unit map (app/tftscreens/TftUnitVariant.h), `assets` the Data Dragon
// catalog. Asks the champion catalog to load when shown.
Item {
    id: portrait
    property var unit: ({})
    property var assets: null
    property real size: 64
    property bool showStarBadge: false
    property bool showName: false
    property bool showsStroke: false

    readonly property alias model: model

    width: size
    height: size * 1.08
    implicitWidth: width
    implicitHeight: height

    TftChampionHexPortraitModel {
        id: model
        unit: portrait.unit
        assets: portrait.assets
        size: portrait.size
    }

    Component.onCompleted: model.loadCatalog(L.locale)

    // The picture, cut to the hexagon by the image provider, or the placeholder hexagon.
    Item {
        id: picture
        objectName: "tftPortraitPicture"
        anchors.fill: parent

        DashboardRemoteImage {
            anchors.fill: parent
            visible: model.hasPicture
            hexagonal: true
            url: model.pictureURL
            contentRevision: model.pictureRevision
        }
        TftHexagonShape {
            anchors.fill: parent
            visible: !model.hasPicture
            fillColor: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.75)
            Text {
                objectName: "tftPortraitPlaceholder"
                anchors.centerIn: parent
                text: model.placeholderText
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                font.bold: true
                color: LumarokPalette.textSecondary
            }
        }
    }

    TftHexagonShape {
        objectName: "tftPortraitStroke"
        anchors.fill: parent
        visible: portrait.showsStroke
        strokeColor: LumarokPalette.withOpacity(LumarokPalette.gold, 0.4)
        strokeWidth: 1.5
    }

    // Star badge at the top.
    Rectangle {
        objectName: "tftPortraitStarBadge"
        visible: portrait.showStarBadge && model.starLevel > 1
        anchors.horizontalCenter: parent.horizontalCenter
        y: 2 + 3
        width: starText.implicitWidth + 10
        height: starText.implicitHeight + 4
        radius: height / 2
        color: LumarokPalette.withOpacity(LumarokPalette.background, 0.88)
        Text {
            id: starText
            anchors.centerIn: parent
            text: model.starText
            textFormat: Text.PlainText
            font.pixelSize: model.badgeFontSize
            font.bold: true
            color: LumarokPalette.gold
        }
    }

    // Name strip at the bottom, on a gradient cut to the hexagon of its own rectangle.
    Item {
        id: strip
        visible: portrait.showName
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 2
        height: nameText.height + 4

        TftHexagonShape {
            anchors.fill: parent
            fillColors: ["transparent", LumarokPalette.withOpacity(LumarokPalette.background, 0.55),
                         LumarokPalette.withOpacity(LumarokPalette.background, 0.92)]
        }
        Text {
            id: nameText
            objectName: "tftPortraitName"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            width: Math.max(0, Math.min(parent.width - 8, model.nameMaxWidth))
            height: Math.ceil(model.nameFontSize * 1.3)
            text: model.nameText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: model.nameFontSize
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, Math.floor(model.nameFontSize * 0.65))
            elide: Text.ElideRight
            maximumLineCount: 1
            color: LumarokPalette.textPrimary
        }
    }
}

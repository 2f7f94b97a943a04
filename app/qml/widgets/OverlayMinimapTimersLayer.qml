import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// Countdown badges over the game's minimap (the square in the canvas's bottom-right
// corner): camps whose timers run, the dragon pit and the baron pit. It takes no input.
// The model, with its reader of game.cfg, lives as long as the layer.
Item {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    enabled: false

    OverlayMinimapTimersModel {
        id: minimap
        objectName: "minimapTimersModel"
        hub: root.environment ? root.environment.hub : null
        clock: root.environment ? root.environment.clock : null
        areaWidth: root.width
        areaHeight: root.height
    }

    Repeater {
        model: minimap.badges
        delegate: Item {
            objectName: "minimapBadge." + model.key
            x: model.x - width / 2
            y: model.y - height / 2
            width: badgeText.implicitWidth + 8
            height: badgeText.implicitHeight + 2

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.62)
                border.width: 0.5
                border.color: model.soon ? LumarokPalette.withOpacity(LumarokPalette.red, 0.7)
                                         : LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.6)
            }
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: model.countdown
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: 10
                font.weight: Font.Bold
                color: model.soon ? LumarokPalette.red
                                  : (model.enemy ? LumarokPalette.textSecondary : LumarokPalette.textPrimary)
            }
        }
    }
}

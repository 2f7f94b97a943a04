import QtQuick

// The padded glass card that groups content on every page: the content with 16 px on
// every edge over a glass panel (radius 6, fill opacity 0.96, with its shadow). The card
// takes the size of its padded content and sets no width of its own.
Item {
    id: card
    default property alias content: contentArea.data

    // The content's size: each child's implicit size, or its set size where it has none.
    readonly property real contentWidth: {
        let width = 0
        for (let i = 0; i < contentArea.children.length; ++i) {
            const child = contentArea.children[i]
            if (child.visible)
                width = Math.max(width, child.implicitWidth > 0 ? child.implicitWidth : child.width)
        }
        return width
    }
    readonly property real contentHeight: {
        let height = 0
        for (let i = 0; i < contentArea.children.length; ++i) {
            const child = contentArea.children[i]
            if (child.visible)
                height = Math.max(height, child.implicitHeight > 0 ? child.implicitHeight : child.height)
        }
        return height
    }

    implicitWidth: contentWidth + 32
    implicitHeight: contentHeight + 32

    CrystalGlassBackground {
        anchors.fill: parent
        cornerRadius: 6
        fillOpacity: 0.96
        shadowEnabled: true
    }

    Item {
        id: contentArea
        x: 16
        y: 16
        width: Math.max(0, card.width - 32)
        height: Math.max(0, card.height - 32)
    }
}

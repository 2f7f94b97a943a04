import QtQuick
import QtQuick.Layouts

// A titled section of a settings page or form: the eyebrow caption of `titleKey` 10 px
// above a glass card whose rows (the children) stand 14 px apart. The group takes the
// width its layout gives it; rows that set Layout.fillWidth span the card.
ColumnLayout {
    id: group
    property string titleKey
    default property alias content: rows.data

    Layout.fillWidth: true
    spacing: 10

    LumarokEyebrowLabel {
        objectName: "settingsGroupTitle"
        caption: L.t(group.titleKey)
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    AppGlassCard {
        id: card
        Layout.fillWidth: true
        // The rows' size plus the card's padding, taken here from the rows' layout.
        implicitWidth: rows.implicitWidth + 32
        implicitHeight: rows.implicitHeight + 32

        // The rows at the card's inner width; the card does not measure them itself.
        Item {
            implicitWidth: rows.implicitWidth
            implicitHeight: rows.implicitHeight
            width: card.width - 32
            height: implicitHeight

            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 14
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The head of a feature page: the serif title (at most two lines, shrinking to 85 %
// before it is cut) with the trailing controls and the shell's account bar on the right,
// the crystal ornament, the optional subtitle and the optional tabs.
ColumnLayout {
    id: header
    property string titleKey
    // Empty: no subtitle row.
    property string subtitleKey
    property int ornamentStyle: CrystalOrnamentView.Hero
    // The tabs under the subtitle and the controls at the right end of the title row.
    property Component tabs: null
    property Component trailing: null
    // From the shell: the account bar stands only while the flag is true and an
    // open-account action is set.
    property bool showsShellAccount: LumarokShellEnvironment.showsShellAccount
    property LumarokOpenAccountAction openAccount: LumarokShellEnvironment.openAccount

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Text {
            id: title
            objectName: "featureHeaderTitle"
            Layout.fillWidth: true
            Layout.maximumHeight: titleMetrics.height * 2 + 2
            text: L.t(header.titleKey)
            textFormat: Text.PlainText
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: LumarokTextStyle.title
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            fontSizeMode: Text.Fit
            minimumPixelSize: Math.round(LumarokTextStyle.title * 0.85)
            verticalAlignment: Text.AlignVCenter

            FontMetrics {
                id: titleMetrics
                font: title.font
            }
        }

        Item {
            Layout.minimumWidth: 8
            Layout.preferredWidth: 8
        }

        RowLayout {
            objectName: "featureHeaderTrailing"
            spacing: 8
            Layout.alignment: Qt.AlignVCenter

            Loader {
                active: header.trailing !== null
                visible: active
                sourceComponent: header.trailing
            }
            Loader {
                id: accountSlot
                objectName: "shellAccountSlot"
                visible: header.showsShellAccount && header.openAccount !== null
                active: visible && LumarokShellEnvironment.accountBar !== null
                sourceComponent: LumarokShellEnvironment.accountBar
            }
        }
    }

    CrystalOrnamentView {
        Layout.fillWidth: true
        Layout.preferredHeight: width * 28 / 520
        style: header.ornamentStyle
    }

    Text {
        objectName: "featureHeaderSubtitle"
        Layout.fillWidth: true
        visible: header.subtitleKey !== ""
        text: visible ? L.t(header.subtitleKey) : ""
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.Wrap
    }

    Loader {
        Layout.fillWidth: true
        active: header.tabs !== null
        visible: active
        sourceComponent: header.tabs
    }
}

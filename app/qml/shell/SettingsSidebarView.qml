import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit

// The main window's sidebar: the wordmark with the button that hides the column, the
// ornament, and one row per section of the shell's five-row list. A row writes its
// section into the shell's selection; no row is highlighted while nothing or the account
// page is selected.
Item {
    id: sidebar
    // The shell's MainShellModel.
    required property var shell
    // The chevron that hides the sidebar (the shell gives it the focus back by keys).
    readonly property Item hideButton: hideButton

    Rectangle {
        anchors.fill: parent
        color: LumarokPalette.withOpacity(LumarokPalette.background, 0.55)
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.04) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            implicitHeight: 38

            LumarokWordmarkView {
                anchors.centerIn: parent
                maxHeight: 38
                width: Math.min(implicitWidth, parent.width - 56)
            }
            LumarokSidebarToggleButton {
                id: hideButton
                objectName: "sidebarHideButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                isSidebarVisible: true
                onClicked: sidebar.shell.sidebarVisible = false
            }
        }

        CrystalOrnamentView {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            Layout.preferredHeight: width * 28 / 520
            style: CrystalOrnamentView.Muted
        }

        Column {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 2

            Repeater {
                model: sidebar.shell.sidebarSections

                T.Button {
                    id: row
                    required property var modelData
                    readonly property bool selected: sidebar.shell.selection === modelData.section

                    objectName: "sidebarRow_" + modelData.section
                    width: parent.width
                    implicitHeight: 32
                    hoverEnabled: true
                    text: L.t(modelData.titleKey)
                    Accessible.name: text
                    onClicked: { LumarokPressRule.acted(row); sidebar.shell.selection = modelData.section }
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()

                    LumarokFocusRing {}

                    background: Rectangle {
                        radius: 6
                        color: row.selected ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.16)
                                            : row.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                        border.width: row.selected ? 1 : 0
                        border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.35)
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        ShellSymbol {
                            Layout.leftMargin: 8
                            Layout.alignment: Qt.AlignVCenter
                            name: row.modelData.symbol
                            size: 16
                            color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.9)
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.text
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.body
                            font.weight: row.selected ? Font.DemiBold : Font.Normal
                            color: row.selected ? LumarokPalette.textPrimary : LumarokPalette.withOpacity(LumarokPalette.textPrimary, 0.85)
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
        }
    }
}

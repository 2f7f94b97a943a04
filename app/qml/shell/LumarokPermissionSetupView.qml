import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Shell

// The first-run permission setup, the whole window content while the setup coordinator
// presents it: the step list with each step's state, the card of the current step with
// its buttons, and the footer with later, next and finish. Everything shown comes from
// the coordinator and the permission monitor; the view polls while it is shown.
Item {
    id: view
    objectName: "permissionSetupView"
    required property var coordinator
    required property var monitor

    readonly property alias model: setup

    PermissionSetupModel {
        id: setup
        coordinator: view.coordinator
        monitor: view.monitor
    }

    Component.onCompleted: setup.shown()
    Component.onDestruction: setup.hidden()

    LumarokAppBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header: the wordmark, the title and the subtitle on the header band.
        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 40
            LumarokFeatureHeaderBackground {
                anchors.fill: parent
            }
            ColumnLayout {
                id: header
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                spacing: 6
                LumarokWordmarkView {
                    maxHeight: 32
                }
                LocalizedText {
                    objectName: "permissionSetupTitle"
                    key: "setup.permission.title"
                    font.pixelSize: LumarokTextStyle.title
                    font.weight: Font.DemiBold
                    color: LumarokPalette.textPrimary
                }
                LocalizedText {
                    Layout.fillWidth: true
                    key: "setup.permission.subtitle"
                    font.pixelSize: LumarokTextStyle.body
                    color: LumarokPalette.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        // Body: the step list beside the current step's card.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

        RowLayout {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 28
            spacing: 24

            ColumnLayout {
                Layout.preferredWidth: 240
                Layout.maximumWidth: 240
                Layout.alignment: Qt.AlignTop
                spacing: 6
                Repeater {
                    model: setup.steps
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "permissionStep_" + modelData.step
                        Layout.fillWidth: true
                        implicitHeight: 36
                        radius: 6
                        color: modelData.isCurrent ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.1) : "transparent"
                        border.width: modelData.isCurrent ? 1 : 0
                        border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.4)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            spacing: 10
                            ShellSymbol {
                                objectName: "permissionStepIcon"
                                size: 16
                                name: modelData.isVerified ? "checkmark.circle.fill"
                                                           : modelData.isCurrent ? "circle.inset.filled" : "circle"
                                color: modelData.isVerified ? LumarokPalette.systemGreen
                                                            : modelData.isCurrent ? LumarokPalette.gold : LumarokPalette.textMuted
                            }
                            Text {
                                Layout.fillWidth: true
                                text: L.t(modelData.titleKey)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: LumarokTextStyle.body
                                font.weight: modelData.isCurrent ? Font.DemiBold : Font.Normal
                                color: modelData.isCurrent ? LumarokPalette.textPrimary : LumarokPalette.textSecondary
                            }
                        }
                    }
                }
            }

            AppGlassCard {
                id: card
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                // The card takes the width the row leaves; its wrapped texts do not size it.
                implicitWidth: 400
                implicitHeight: cardRows.implicitHeight + 32

                Item {
                    implicitWidth: 368
                    implicitHeight: cardRows.implicitHeight
                    width: card.width - 32
                    height: implicitHeight

                ColumnLayout {
                    id: cardRows
                    width: parent.width
                    spacing: 14
                    LocalizedText {
                        objectName: "permissionStepTitle"
                        key: setup.currentTitleKey
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textPrimary
                    }
                    LocalizedText {
                        Layout.fillWidth: true
                        key: setup.currentDescriptionKey
                        font.pixelSize: LumarokTextStyle.body
                        color: LumarokPalette.textSecondary
                        wrapMode: Text.Wrap
                    }
                    Rectangle {
                        objectName: "permissionSuccessBanner"
                        visible: setup.showSuccess
                        Layout.fillWidth: true
                        implicitHeight: bannerRow.implicitHeight + 16
                        radius: 6
                        color: LumarokPalette.withOpacity(LumarokPalette.systemGreen, 0.12)
                        border.width: 1
                        border.color: LumarokPalette.withOpacity(LumarokPalette.systemGreen, 0.35)
                        RowLayout {
                            id: bannerRow
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 8
                            ShellSymbol {
                                name: "checkmark.seal.fill"
                                size: 16
                                color: LumarokPalette.systemGreen
                            }
                            LocalizedText {
                                Layout.fillWidth: true
                                key: "setup.permission.step.success"
                                font.pixelSize: LumarokTextStyle.body
                                font.weight: Font.DemiBold
                                color: LumarokPalette.textPrimary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    RowLayout {
                        spacing: 10
                        LumarokGoldButton {
                            objectName: "permissionOpenSettingsButton"
                            visible: setup.showOpenSettings
                            text: L.t(setup.currentOpenSettingsKey)
                            onClicked: setup.openSettings()
                        }
                        LumarokGhostButton {
                            objectName: "permissionVerifyButton"
                            text: L.t("setup.permission.action.verify")
                            onClicked: setup.verify()
                        }
                    }
                    LocalizedText {
                        Layout.fillWidth: true
                        key: "setup.permission.hint"
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textMuted
                        wrapMode: Text.Wrap
                    }
                }
                }
            }
        }
        }

        // Footer: later at the leading end; next and finish only when they apply.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 24
            color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.6)
            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                spacing: 10
                Controls.Button {
                    id: laterButton
                    objectName: "permissionLaterButton"
                    flat: true
                    text: L.t("setup.permission.action.later")
                    onClicked: setup.later()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    LumarokFocusRing {}
                    contentItem: Text {
                        text: laterButton.text
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.body
                        color: LumarokPalette.textSecondary
                    }
                    background: Item {}
                }
                Item {
                    Layout.fillWidth: true
                }
                LumarokGoldButton {
                    objectName: "permissionNextButton"
                    visible: setup.showNext
                    text: L.t("setup.permission.action.next")
                    onClicked: setup.next()
                }
                LumarokGoldButton {
                    objectName: "permissionFinishButton"
                    visible: setup.showFinish
                    text: L.t("setup.permission.action.finish")
                    onClicked: setup.finish()
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import "qrc:/qml/widgets"

// The user's own builds on the League tab: the hint, the share-code field with its
// import button, one card per champion (its builds with their actions), and the button
// that creates a build. `screen` is the page's MyBuildsScreenModel.
ColumnLayout {
    id: section
    objectName: "buildsCustomSection"
    property var screen: null

    spacing: 14

    LocalizedText {
        Layout.fillWidth: true
        key: "builds.auto_apply.hint"
        wrapMode: Text.Wrap
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
    }

    LumarokResponsiveFormRow {
        Layout.fillWidth: true
        spacing: 10
        // A pasted code longer than the field shows goes to the screen model whole; the
        // field then names its length. The model refuses a text beyond a code's limit.
        field: LumarokLongTextField {
            objectName: "buildsImportField"
            implicitWidth: 260
            wholeText: section.screen ? section.screen.importCodeText : ""
            onWholeTextEdited: (text) => { if (section.screen) section.screen.importCodeText = text }
            summaryKey: "builds.import_code.pasted"
            placeholder: L.t("builds.import_code.placeholder")
            Accessible.name: L.t("builds.import_code.accessibility")
            placeholderTextColor: LumarokPalette.textMuted
            background: Rectangle {
                radius: 6
                color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.8)
                border.width: 1
                border.color: parent.activeFocus ? LumarokPalette.goldBorder : LumarokPalette.goldHairline
            }
        }
        actions: [
            LumarokGhostButton {
                objectName: "buildsImportButton"
                text: L.t("builds.import_code.action")
                enabled: section.screen ? section.screen.canImport : false
                onClicked: section.screen.importFromField()
            }
        ]
    }

    LocalizedText {
        objectName: "buildsCustomEmpty"
        visible: !section.screen || section.screen.championGroups.length === 0
        Layout.fillWidth: true
        key: "builds.empty.custom"
        wrapMode: Text.Wrap
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textSecondary
    }

    Repeater {
        model: section.screen ? section.screen.championGroups : []

        OverlayInsetPanel {
            id: card
            required property var modelData
            objectName: "championCard:" + modelData.championId
            Layout.fillWidth: true

            ColumnLayout {
                width: parent.width
                spacing: 10

                LumarokResponsiveActionRow {
                    Layout.fillWidth: true
                    spacing: 8
                    info: Row {
                        spacing: 12
                        DashboardRemoteImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 40
                            url: card.modelData.iconUrl
                            cornerRadius: 8
                            contentRevision: section.screen ? section.screen.contentRevision : 0
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                text: card.modelData.championName
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.subheadline
                                font.weight: Font.DemiBold
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.floor(LumarokTextStyle.subheadline * 0.85)
                                elide: Text.ElideRight
                                color: LumarokPalette.textPrimary
                            }
                            Text {
                                text: card.modelData.countText
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption - 1
                                color: LumarokPalette.textSecondary
                            }
                        }
                    }
                    actions: [
                        BuildRowButton {
                            objectName: "shareAll:" + card.modelData.championId
                            text: L.t("builds.action.share_all")
                            onClicked: section.screen.shareAll(card.modelData.championId)
                        }
                    ]
                }

                Repeater {
                    model: card.modelData.builds

                    LumarokResponsiveActionRow {
                        id: buildRow
                        required property var modelData
                        objectName: "buildRow:" + modelData.id
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        Layout.bottomMargin: 2
                        spacing: 8
                        // A layout, so that its natural width is the name's and not the
                        // width the row gives it.
                        info: ColumnLayout {
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: buildRow.modelData.name
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption
                                font.weight: buildRow.modelData.isActive ? Font.DemiBold : Font.Normal
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.floor(LumarokTextStyle.caption * 0.85)
                                elide: Text.ElideRight
                                color: buildRow.modelData.isActive ? LumarokPalette.gold : LumarokPalette.textPrimary
                            }
                            LocalizedText {
                                visible: buildRow.modelData.isActive
                                key: "builds.status.active"
                                font.pixelSize: LumarokTextStyle.caption - 1
                                font.weight: Font.DemiBold
                                color: LumarokPalette.gold
                            }
                        }
                        actions: [
                            BuildRowButton {
                                objectName: "setActive:" + buildRow.modelData.id
                                text: L.t("builds.action.set_active")
                                enabled: !buildRow.modelData.isActive
                                onClicked: section.screen.viewModel.setActive(buildRow.modelData.id)
                            },
                            BuildRowButton {
                                objectName: "edit:" + buildRow.modelData.id
                                text: L.t("builds.action.edit")
                                onClicked: section.screen.editBuild(buildRow.modelData.id)
                            },
                            BuildRowButton {
                                objectName: "duplicate:" + buildRow.modelData.id
                                text: L.t("builds.action.duplicate")
                                onClicked: section.screen.viewModel.duplicate(buildRow.modelData.id)
                            },
                            BuildRowButton {
                                objectName: "copyCode:" + buildRow.modelData.id
                                text: L.t("builds.action.copy_code")
                                onClicked: section.screen.copyCode(buildRow.modelData.id)
                            },
                            BuildRowButton {
                                objectName: "delete:" + buildRow.modelData.id
                                destructive: true
                                text: L.t("builds.action.delete")
                                onClicked: section.screen.viewModel.remove(buildRow.modelData.id)
                            }
                        ]
                    }
                }
            }
        }
    }

    LumarokGoldButton {
        objectName: "buildsCreateButton"
        text: L.t("builds.action.create")
        onClicked: section.screen.createBuild()
    }
}

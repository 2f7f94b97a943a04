import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Lumarok.Kit
import "../widgets"

// One local set of compositions on the library screen. Collapsed: the header with the
// name, the count, the active badge, load and delete. Expanded: the import field (one
// text shared by every card), the compositions with their actions, a new composition
// and, while sharing is allowed, the public switch, share and copy link. `card` is one
// row of TftCompLibraryViewModel.cards (its roles as properties), whose rules decide what
// is enabled; every action goes through `viewModel`.
Column {
    id: root
    property var card: ({})
    property var viewModel: null

    spacing: 10

    LumarokResponsiveActionRow {
        objectName: "tftSetHeader:" + root.card.id
        width: parent.width
        spacing: 10
        info: Controls.AbstractButton {
            id: expandButton
            objectName: "tftSetExpand:" + root.card.id
            // The header's natural width, the name's included: the row decides on it.
            implicitWidth: headerRow.spacing * (badge.visible ? 3 : 2) + chevron.width + title.implicitWidth
                + count.implicitWidth + (badge.visible ? badge.implicitWidth : 0)
            implicitHeight: headerRow.implicitHeight
            background: Item {}
            onClicked: { LumarokPressRule.acted(expandButton); root.viewModel.toggleExpanded(root.card.id) }
            // Return folds and unfolds the set, as Space does.
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            LumarokFocusRing {}
            contentItem: Item {}
            Row {
                id: headerRow
                spacing: 8
                OverlaySymbol {
                    id: chevron
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.card.isExpanded ? "chevron.down" : "chevron.right"
                    size: 10
                    color: LumarokPalette.textSecondary
                }
                // Elided to the width the row gives, less what stands beside it.
                Text {
                    id: title
                    objectName: "tftSetTitle:" + root.card.id
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(implicitWidth, expandButton.width - expandButton.implicitWidth
                        + implicitWidth))
                    elide: Text.ElideRight
                    text: root.card.name || ""
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.subheadline + 1
                    font.weight: Font.DemiBold
                    color: root.card.isActive ? LumarokPalette.gold : LumarokPalette.textPrimary
                }
                Text {
                    id: count
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.card.compCountText || ""
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
                LocalizedText {
                    id: badge
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.card.isActive === true
                    key: "tft.sets.badge.active"
                    font.pixelSize: LumarokTextStyle.caption - 1
                    font.weight: Font.DemiBold
                    color: LumarokPalette.gold
                }
            }
        }
        actions: [
            LumarokGoldButton {
                id: loadButton
                objectName: "tftSetLoad:" + root.card.id
                visible: root.card.loadUsesGoldStyle === true
                enabled: root.card.loadEnabled === true
                text: L.t(root.card.loadLabelKey || "tft.sets.action.load")
                onClicked: root.viewModel.requestActivation(root.card.id)
            },
            LumarokGhostButton {
                id: reloadButton
                objectName: "tftSetReload:" + root.card.id
                visible: root.card.loadUsesGoldStyle !== true
                // As high as "Laden", whose place it takes: the card keeps its height and
                // nothing below moves when a set is loaded.
                implicitHeight: Math.max(loadButton.implicitHeight, implicitBackgroundHeight + topInset + bottomInset,
                                         implicitContentHeight + topPadding + bottomPadding)
                // As wide as "Neu laden" also while it says "Laden" (the set is not in the
                // signed-in account's planner): the buttons beside it stay where they are
                // when the account changes.
                implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                        implicitContentWidth + leftPadding + rightPadding,
                                        Math.ceil(reloadWidest.advanceWidth) + leftPadding + rightPadding)
                TextMetrics {
                    id: reloadWidest
                    font: reloadButton.font
                    text: L.t("tft.sets.action.reload")
                }
                enabled: root.card.loadEnabled === true
                text: L.t(root.card.loadLabelKey || "tft.sets.action.reload")
                onClicked: root.viewModel.requestActivation(root.card.id)
            },
            LumarokGhostButton {
                objectName: "tftSetDelete:" + root.card.id
                LumarokFocusRule.actsAtOnce: true
                text: ""
                implicitWidth: 34
                Accessible.name: L.t("tft.sets.action.delete")
                onClicked: root.viewModel.deleteSet(root.card.id)
                OverlaySymbol { anchors.centerIn: parent; name: "trash"; size: 13; color: LumarokPalette.red }
            }
        ]
    }

    Column {
        objectName: "tftSetBody:" + root.card.id
        visible: root.card.isExpanded === true
        width: parent.width
        spacing: 10

        Rectangle { width: parent.width; height: 1; color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.4) }

        Column {
            width: parent.width
            spacing: 6
            LumarokResponsiveFormRow {
                width: parent.width
                spacing: 10
                // A pasted text longer than the field shows goes to the view model whole;
                // the field then names its length. The model refuses a text beyond an
                // import's limit.
                field: LumarokLongTextField {
                    objectName: "tftSetImportField:" + root.card.id
                    implicitWidth: 280
                    enabled: root.card.isImportBlocked !== true
                    placeholder: L.t("tft.library.import.placeholder")
                    summaryKey: "tft.library.import.pasted"
                    wholeText: root.viewModel ? root.viewModel.importText : ""
                    onWholeTextEdited: (text) => { root.viewModel.importText = text }
                }
                actions: [
                    LumarokGhostButton {
                        objectName: "tftSetImport:" + root.card.id
                        enabled: root.card.importEnabled === true
                        text: L.t("tft.library.import.action")
                        onClicked: root.viewModel.importInto(root.card.id)
                    }
                ]
            }
            LocalizedText {
                width: parent.width
                key: "tft.library.import.hint"
                font.pixelSize: LumarokTextStyle.caption - 1
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
            }
            LocalizedText {
                visible: root.card.isImportBlocked === true
                width: parent.width
                key: "tft.library.import.blocked_in_game"
                font.pixelSize: LumarokTextStyle.caption - 1
                color: LumarokPalette.red
                wrapMode: Text.WordWrap
            }
        }

        LocalizedText {
            visible: (root.card.compCount || 0) === 0
            key: "tft.sets.empty_comps"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
        }

        Repeater {
            model: root.card.rows || []
            delegate: LumarokResponsiveActionRow {
                id: compRow
                required property var modelData
                width: root.width
                spacing: 8
                // The name and the trait line keep their natural width as the block's
                // (the row decides on it), and are elided to the width the row gives.
                info: Item {
                    objectName: "tftCompInfo:" + compRow.modelData.id
                    implicitWidth: Math.max(compTitle.implicitWidth, compTraits.visible ? compTraits.implicitWidth : 0)
                    implicitHeight: compTraits.visible ? compTraits.y + compTraits.implicitHeight : compTitle.implicitHeight
                    Text {
                        id: compTitle
                        objectName: "tftCompTitle:" + compRow.modelData.id
                        width: parent.width
                        text: compRow.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: compRow.modelData.isActive ? Font.DemiBold : Font.Normal
                        color: compRow.modelData.isActive ? LumarokPalette.gold : LumarokPalette.textPrimary
                    }
                    Text {
                        id: compTraits
                        y: compTitle.implicitHeight + 2
                        width: parent.width
                        visible: compRow.modelData.traitLine !== ""
                        text: compRow.modelData.traitLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: LumarokTextStyle.caption - 1
                        color: LumarokPalette.textSecondary
                    }
                }
                actions: [
                    LumarokGhostButton {
                        objectName: "tftCompActivate:" + compRow.modelData.id
                        visible: compRow.modelData.showsActivate
                        enabled: compRow.modelData.activateEnabled
                        LumarokFocusRule.actsAtOnce: true
                        text: L.t(compRow.modelData.activateLabelKey)
                        onClicked: root.viewModel.activateComp(root.card.id, compRow.modelData.id)
                    },
                    LumarokGhostButton {
                        objectName: "tftCompEdit:" + compRow.modelData.id
                        text: L.t("tft.library.action.edit")
                        onClicked: root.viewModel.editComp(root.card.id, compRow.modelData.id)
                    },
                    LumarokGhostButton {
                        objectName: "tftCompRemove:" + compRow.modelData.id
                        LumarokFocusRule.actsAtOnce: true
                        text: L.t("tft.sets.action.remove")
                        onClicked: root.viewModel.removeComp(compRow.modelData.id)
                    }
                ]
            }
        }

        LumarokGhostButton {
            objectName: "tftSetNewComp:" + root.card.id
            text: L.t("tft.sets.action.new_comp")
            leftPadding: 30
            onClicked: root.viewModel.newComp(root.card.id)
            OverlaySymbol {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "plus"
                size: 11
                color: LumarokPalette.gold
            }
        }

        Column {
            visible: root.card.showsSharing === true
            width: parent.width
            spacing: 10
            Rectangle { width: parent.width; height: 1; color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.4) }
            SettingsToggleRow {
                width: parent.width
                titleKey: "tft.sets.share_public"
                isOn: root.card.sharePublic === true
                onToggled: function(on) { root.viewModel.setSharePublic(root.card.id, on) }
            }
            LumarokHorizontalActionScroll {
                objectName: "tftSetShareStrip"
                x: -ringRoom
                width: parent.width + 2 * ringRoom
                LumarokGhostButton {
                    id: shareButton
                    objectName: "tftSetShare:" + root.card.id
                    enabled: root.card.shareEnabled === true
                    // While this set uploads a spinner stands in for the label.
                    text: L.t("tft.sets.action.share")
                    contentItem: Item {
                        implicitWidth: shareLabel.implicitWidth
                        implicitHeight: shareLabel.implicitHeight
                        Text {
                            id: shareLabel
                            anchors.centerIn: parent
                            visible: root.card.shareBusy !== true
                            text: L.t("tft.sets.action.share")
                            font.pixelSize: LumarokTextStyle.body
                            color: shareButton.textColor
                        }
                        LumarokBusyIndicator {
                            objectName: "tftSetShareBusy"
                            anchors.centerIn: parent
                            visible: root.card.shareBusy === true
                            running: visible
                            width: 16
                            height: 16
                        }
                    }
                    onClicked: root.viewModel.shareSet(root.card.id)
                }
                LumarokGhostButton {
                    visible: root.card.showsCopyLink === true
                    text: L.t("tft.sets.action.copy_link")
                    onClicked: root.viewModel.copyLink(root.card.id)
                }
            }
        }
    }
}

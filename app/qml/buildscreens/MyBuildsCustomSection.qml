import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// The head of the user's own builds on the League tab: the hint, the share-code field
// with its import button, the status of the last action (sync, import, apply: below the
// button, so that its line pushes neither the button nor anything above it down), and the
// line that says there are none yet. The champions' cards
// follow as the rows of the page's list (MyBuildsCustomRow), the button that creates a
// build after them. `screen` is the page's MyBuildsScreenModel.
ColumnLayout {
    id: section
    objectName: "buildsCustomSection"
    property var screen: null
    readonly property alias statusCard: statusCard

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
                id: importButton
                objectName: "buildsImportButton"
                text: L.t("builds.import_code.action")
                enabled: section.screen ? section.screen.canImport : false
                // By keys, the import's rows take the focus once they come.
                onClicked: section.screen.importFromField(LumarokFocus.takeKeyAction(importButton))
            }
        ]
    }

    LumarokAsyncStatusCard {
        id: statusCard
        objectName: "buildsSyncStatusCard"
        Layout.fillWidth: true
        uiState: section.screen ? section.screen.syncState : null
        loadingTitleKey: section.screen ? section.screen.statusLoadingKey : ""
        retryTitleKey: section.screen && section.screen.offersRetry ? "builds.sync.retry" : ""
        retryAction: section.screen && section.screen.offersRetry ? function() { section.screen.retrySync() } : null
    }

    LocalizedText {
        objectName: "buildsCustomEmpty"
        visible: !section.screen || !section.screen.hasCustomBuilds
        Layout.fillWidth: true
        key: "builds.empty.custom"
        wrapMode: Text.Wrap
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textSecondary
    }
}

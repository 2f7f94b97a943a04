import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The account page: the backend sign-in with its state and outcome message, the League
// profile from the game data hub with the sync switch, the language section and the
// diagnostics export. Its models are the shell's, which also brings the sign-in state in
// line whenever the page is opened; a page built anew for a new language keeps them.
LumarokFeaturePage {
    id: page
    objectName: "accountSettingsPage"
    // The shell's AccountSettingsViewModel and MainShellModel.
    required property var viewModel
    required property var shell

    readonly property bool signedIn: viewModel.hasStoredToken
    readonly property string statusText: viewModel.statusMessageKey !== "" ? L.t(viewModel.statusMessageKey)
                                                                           : viewModel.statusMessageFallback

    titleKey: "settings.account.title"
    subtitleKey: "settings.account.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    Connections {
        target: page.viewModel
        function onAuthStateChanged() {
            if (page.viewModel.authState === "signedIn")
                page.shell.refreshRiotData()
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 20

        SettingsGroup {
            titleKey: "settings.account.lumarok.title"

            LocalizedText {
                Layout.fillWidth: true
                key: "settings.account.lumarok.hint"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.Wrap
            }
            SettingsStatusRow {
                objectName: "accountStatusRow"
                label: L.t("settings.account.lumarok.status.label")
                value: L.t(page.signedIn ? "settings.account.lumarok.status.signed_in"
                                         : "settings.account.lumarok.status.signed_out")
                valueColor: page.signedIn ? LumarokPalette.systemGreen : LumarokPalette.textSecondary
            }

            // The action row follows the sign-in state.
            Loader {
                objectName: "accountActionRow"
                Layout.fillWidth: true
                sourceComponent: {
                    switch (page.viewModel.authState) {
                    case "signingIn": return signingInRow
                    case "waitingForBrowser": return waitingRow
                    case "signedIn": return signOutRow
                    default: return signInRow
                    }
                }
            }

            Text {
                objectName: "accountStatusMessage"
                Layout.fillWidth: true
                visible: page.statusText !== ""
                text: page.statusText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.Wrap
            }
        }

        SettingsGroup {
            titleKey: "settings.account.logged_in.title"

            LocalizedText {
                visible: !page.shell.hasProfile
                key: "riot.profile.not_logged_in"
                font.pixelSize: LumarokTextStyle.subheadline
                color: LumarokPalette.textSecondary
            }
            SettingsStatusRow {
                visible: page.shell.hasProfile
                label: L.t("riot.profile.riot_id")
                value: page.shell.profileRiotId
            }
            SettingsStatusRow {
                visible: page.shell.hasProfile
                label: L.t("riot.profile.level")
                value: page.shell.profileLevel
            }
            SettingsStatusRow {
                visible: page.shell.hasProfile && page.shell.profileSoloRank !== ""
                label: L.t("riot.profile.solo_rank")
                value: page.shell.profileSoloRank
                valueColor: LumarokPalette.gold
            }
            SettingsStatusRow {
                visible: page.shell.hasProfile && page.shell.profileSoloRecord !== ""
                label: L.t("riot.profile.solo_record")
                value: page.shell.profileSoloRecord
            }
            LocalizedText {
                Layout.fillWidth: true
                visible: !page.signedIn
                key: "settings.account.lumarok.rest_locked_hint"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                implicitHeight: 1
                color: LumarokPalette.goldHairline
            }
            SettingsToggleRow {
                objectName: "syncToggle"
                titleKey: "settings.account.sync.title"
                subtitleKey: "settings.account.sync.hint"
                // Off while it cannot act: signed out, nothing syncs whatever is stored.
                isOn: page.signedIn && page.viewModel.isSyncEnabled
                enabled: page.signedIn
                opacity: enabled ? 1 : 0.5
                onToggled: isOn => page.viewModel.isSyncEnabled = isOn
            }
            SettingsErrorLine {
                objectName: "syncSaveErrorLine"
                text: page.viewModel.syncSaveErrorKey !== "" ? L.t(page.viewModel.syncSaveErrorKey) : ""
            }
            // Why the switch cannot act: no server to sync with, or no sign-in.
            LocalizedText {
                objectName: "syncUnavailableLine"
                Layout.fillWidth: true
                visible: !page.viewModel.hasBackend || !page.signedIn
                key: page.viewModel.hasBackend ? "settings.account.sync.requires_sign_in"
                                               : "app.error.backend_not_configured"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.Wrap
            }
            LumarokGhostButton {
                objectName: "riotRefreshButton"
                text: L.t("riot.action.refresh")
                onClicked: page.shell.refreshRiotData()
            }
        }

        AppLanguageSettingsSection {}

        DiagnosticsSettingsSection {
            diagnostics: page.shell.diagnosticsExport
        }
    }
    Component {
        id: signInRow
        Item {
            implicitHeight: signInButton.implicitHeight
            LumarokGoldButton {
                id: signInButton
                objectName: "signInButton"
                text: L.t("settings.account.lumarok.action.sign_in")
                onClicked: page.viewModel.startSignIn()
            }
        }
    }
    Component {
        id: signingInRow
        RowLayout {
            spacing: 8
            LumarokBusyIndicator {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                running: true
            }
            LocalizedText {
                key: "settings.account.lumarok.signing_in"
                font.pixelSize: LumarokTextStyle.subheadline
                color: LumarokPalette.textSecondary
            }
        }
    }
    // The code and the address where it is confirmed: the browser opened there, or, when
    // the desktop opened none, the address to open by hand (selectable, with a copy button).
    Component {
        id: waitingRow
        ColumnLayout {
            spacing: 8
            // The code is read and typed elsewhere, so it breaks anywhere rather than being
            // cut; past two lines it is no code anyone would type.
            Text {
                objectName: "userCodeLine"
                Layout.fillWidth: true
                text: L.format("settings.account.lumarok.user_code", [page.viewModel.userCode])
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: 17
                font.bold: true
                color: LumarokPalette.gold
            }
            LocalizedText {
                objectName: "waitingBrowserLine"
                Layout.fillWidth: true
                key: page.viewModel.browserOpenFailed ? "settings.account.lumarok.browser_not_opened"
                                                      : "settings.account.lumarok.waiting_browser"
                font.pixelSize: LumarokTextStyle.caption
                color: page.viewModel.browserOpenFailed ? LumarokPalette.systemOrange : LumarokPalette.textSecondary
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                TextEdit {
                    objectName: "verificationAddress"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: page.viewModel.verificationAddress
                    // Read out like the code above it.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "monospace"
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.textPrimary
                    selectionColor: LumarokPalette.goldBorder
                    selectedTextColor: LumarokPalette.textPrimary
                }
                LumarokGhostButton {
                    objectName: "copyAddressButton"
                    Layout.alignment: Qt.AlignVCenter
                    text: L.t("settings.account.lumarok.action.copy_address")
                    onClicked: page.viewModel.copyVerificationAddress()
                }
            }
            LumarokGhostButton {
                objectName: "cancelSignInButton"
                text: L.t("settings.account.lumarok.action.cancel")
                onClicked: page.viewModel.cancelSignIn()
            }
        }
    }
    Component {
        id: signOutRow
        Item {
            implicitHeight: signOutButton.implicitHeight
            LumarokGhostButton {
                id: signOutButton
                objectName: "signOutButton"
                LumarokFocusRule.actsAtOnce: true
                text: L.t("settings.account.lumarok.action.sign_out")
                onClicked: {
                    page.viewModel.signOut()
                    page.shell.refreshRiotData()
                }
            }
        }
    }
}

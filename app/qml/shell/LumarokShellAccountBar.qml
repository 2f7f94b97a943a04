import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The account button at the end of every page header but the account page's: who is
// signed in to the backend (the e-mail, else the signed-in text, over the Riot id) or
// the invitation to sign in; a click opens the account page.
LumarokHeaderAccountButton {
    id: bar
    objectName: "shellAccountBar"
    // The shell's MainShellModel.
    required property var shell

    Accessible.name: L.t("shell.account.accessibility")
    onClicked: bar.shell.openAccount.run()

    contentItem: RowLayout {
        spacing: 8

        ShellSymbol {
            Layout.alignment: Qt.AlignVCenter
            name: "person.crop.circle.fill"
            size: 15
            color: LumarokPalette.gold
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 1
            Text {
                objectName: "accountBarTitle"
                Layout.maximumWidth: 220
                text: bar.shell.accountBarTitle
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption + 1
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "accountBarSubtitle"
                Layout.maximumWidth: 220
                visible: text !== ""
                text: bar.shell.accountBarSubtitle
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        ShellSymbol {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron.right"
            size: 10
            color: LumarokPalette.withOpacity(LumarokPalette.textSecondary, 0.75)
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The library's status lines, as `viewModel` (TftCompLibraryViewModel) reports them: the
// set's line (how the last write of a set into the team planner went, while the import's
// line has moved on), the import's line (its loading text, or what the status names: a
// set being written into the team planner) and the set uploads' line. Each line's
// objectName begins with `names` ("tft": "tftSetWriteStatus", "tftImportStatus" ...).
ColumnLayout {
    id: lines
    property var viewModel: null
    property string names: "tft"
    // Whether there is a line to show (not `visible`, which follows the holder's).
    readonly property bool hasLines: !!viewModel && (viewModel.setWriteStatusText !== ""
        || viewModel.importStatusKind === "loading" || viewModel.importStatusText !== ""
        || viewModel.syncStatusText !== "")

    objectName: names + "StatusLines"
    spacing: 14

    Text {
        objectName: lines.names + "SetWriteStatus"
        visible: !!lines.viewModel && lines.viewModel.setWriteStatusText !== ""
        Layout.fillWidth: true
        text: lines.viewModel ? lines.viewModel.setWriteStatusText : ""
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: !lines.viewModel ? LumarokPalette.systemGreen
            : lines.viewModel.setWriteStatusKind === "failed" ? LumarokPalette.red
            : lines.viewModel.setWriteStatusKind === "notice" ? LumarokPalette.textSecondary
            : LumarokPalette.systemGreen
        // A composition's name may be one long word.
        wrapMode: Text.Wrap
    }
    RowLayout {
        objectName: lines.names + "ImportLoading"
        visible: !!lines.viewModel && lines.viewModel.importStatusKind === "loading"
        Layout.fillWidth: true
        spacing: 8
        LumarokBusyIndicator { Layout.preferredWidth: 14; Layout.preferredHeight: 14; Layout.alignment: Qt.AlignVCenter }
        Text {
            objectName: lines.names + "ImportLoadingText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: lines.viewModel && lines.viewModel.importStatusText !== "" ? lines.viewModel.importStatusText
                                                                            : L.t("tft.library.import.loading")
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.WordWrap
        }
    }
    Text {
        objectName: lines.names + "ImportStatus"
        visible: !!lines.viewModel && lines.viewModel.importStatusText !== "" && lines.viewModel.importStatusKind !== "loading"
        Layout.fillWidth: true
        text: lines.viewModel ? lines.viewModel.importStatusText : ""
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: lines.viewModel && lines.viewModel.importStatusKind === "failed" ? LumarokPalette.red : LumarokPalette.systemGreen
        // A composition's name may be one long word.
        wrapMode: Text.Wrap
    }
    Text {
        objectName: lines.names + "SyncStatus"
        visible: !!lines.viewModel && lines.viewModel.syncStatusText !== ""
        Layout.fillWidth: true
        text: lines.viewModel ? lines.viewModel.syncStatusText : ""
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: lines.viewModel && lines.viewModel.syncStatusKind === "failed" ? LumarokPalette.red : LumarokPalette.systemGreen
        wrapMode: Text.WordWrap
    }
}

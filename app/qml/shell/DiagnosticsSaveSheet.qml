import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Lumarok.Kit

// The diagnostics export's save sheet, a modal sheet inside the window while `sheet` (the
// export's DiagnosticsSaveSheet) is open: the folder shown with its folders and ZIP
// archives (a folder opens with a click, an archive's name goes into the name field),
// the name field with the proposed name (Return saves), the name the archive will get
// when ".zip" is added, and Cancel and Save. A file of that name is replaced only after
// a yes in the sheet; a folder of that name, no name or a hidden one is told in a red
// line and the sheet stays. Escape cancels.
//
// Every part is reached with Tab (the way up, the list, the name, the question's
// buttons, Cancel, Save), and the focused one shows the kit's focus ring. In the list the
// arrows move and Return opens the folder or takes the archive's name; Return on a
// focused button presses it, as Space does.
LumarokPopup {
    id: popup
    objectName: "diagnosticsSaveSheet"
    required property var sheet

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    visible: sheet.isOpen
    closePolicy: Controls.Popup.NoAutoClose
    initialFocusItem: nameField

    // The proposed name, its stem selected, each time the sheet opens.
    onAboutToShow: {
        nameField.text = sheet.proposedName
        const dot = nameField.text.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : nameField.length)
    }

    readonly property bool busy: sheet.isChecking || sheet.isListing
    readonly property string finalName: sheet.archiveName(nameField.text)

    // Saves, by the press on `by` (the name field's Return, "Speichern"): that press acted,
    // so the same press again within a double click's time does nothing (the kit's
    // LumarokPressRule), also where the sheet closed from the check's answer meanwhile and
    // the focus went back to "Protokolle exportieren".
    function save(by) {
        if (popup.busy)
            return
        LumarokPressRule.acted(by)
        popup.saving(by === nameField || LumarokKeyPress.byKeys(by))
        popup.sheet.save(nameField.text)
    }

    // A save is asked for, by keys (the name field's Return, a button's key) or by the
    // pointer: the outcome line that follows comes into view only after keys.
    signal saving(bool byKeys)

    // The list's entry at the index, taken by the press on `by` (a row's click, the
    // list's Return), which acted: a folder opens; an archive's name goes into the name
    // field.
    function takeEntry(index, by) {
        if (popup.busy || index < 0 || index >= popup.sheet.entries.length)
            return
        LumarokPressRule.acted(by)
        const entry = popup.sheet.entries[index]
        if (entry.isFolder) {
            popup.sheet.enterFolder(entry.name)
        } else {
            nameField.text = entry.name
            nameField.forceActiveFocus()
        }
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    background: Item {}

    contentItem: Item {
        LumarokResponsiveSheetFrame {
            minimumWidth: 420
            idealWidth: 600
            minimumHeight: 380
            idealHeight: 500
            margin: 28

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: LumarokPalette.background
                border.width: 1
                border.color: LumarokPalette.goldBorder
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 22
                    spacing: 12

                    Text {
                        objectName: "saveSheetTitle"
                        Layout.fillWidth: true
                        text: L.t("settings.diagnostics.save_dialog.title")
                        textFormat: Text.PlainText
                        font.family: LumarokTextStyle.serifFamily
                        font.pixelSize: LumarokTextStyle.title - 2
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textPrimary
                        elide: Text.ElideRight
                    }

                    // The folder shown, and the way up.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        LumarokGhostButton {
                            id: upButton
                            objectName: "saveSheetUp"
                            enabled: !popup.busy && popup.sheet.folder !== "/"
                            leftPadding: 8
                            rightPadding: 8
                            Accessible.name: L.t("settings.diagnostics.save_dialog.up")
                            onClicked: popup.sheet.goUp()
                            LumarokToolTip {
                                text: L.t("settings.diagnostics.save_dialog.up")
                                visible: upButton.hovered
                            }
                            contentItem: Item {
                                implicitWidth: 16
                                implicitHeight: 16
                                ShellSymbol {
                                    anchors.centerIn: parent
                                    name: "chevron.right"
                                    size: 14
                                    rotation: -90
                                    color: upButton.enabled ? LumarokPalette.gold : LumarokPalette.textMuted
                                }
                            }
                        }
                        Text {
                            objectName: "saveSheetFolder"
                            Layout.fillWidth: true
                            text: popup.sheet.folder
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.body
                            color: LumarokPalette.textSecondary
                            elide: Text.ElideMiddle
                        }
                    }

                    // The folder's folders and archives.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 80
                        radius: 6
                        color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
                        border.width: 1
                        border.color: list.activeFocus ? LumarokPalette.gold : LumarokPalette.goldHairline

                        ListView {
                            id: list
                            objectName: "saveSheetEntries"
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: popup.sheet.entries
                            activeFocusOnTab: true
                            keyNavigationEnabled: true
                            Controls.ScrollBar.vertical: Controls.ScrollBar {}
                            onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                            Keys.onReturnPressed: popup.takeEntry(currentIndex, list)
                            Keys.onEnterPressed: popup.takeEntry(currentIndex, list)

                            delegate: Rectangle {
                                id: row
                                required property var modelData
                                required property int index
                                objectName: "saveSheetEntry_" + modelData.name
                                width: ListView.view.width
                                height: 30
                                // The row the arrows stand on, while the list has the keys.
                                readonly property bool marked: row.ListView.isCurrentItem && list.activeFocus
                                color: row.marked ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.2)
                                       : rowArea.containsMouse ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.08) : "transparent"
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    spacing: 8
                                    ShellSymbol {
                                        name: row.modelData.isFolder ? "folder" : "doc"
                                        size: 14
                                        color: row.modelData.isFolder ? LumarokPalette.gold : LumarokPalette.textSecondary
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: row.modelData.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: LumarokTextStyle.body
                                        color: row.modelData.isFolder ? LumarokPalette.textPrimary : LumarokPalette.textSecondary
                                        elide: Text.ElideMiddle
                                    }
                                }
                                MouseArea {
                                    id: rowArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    enabled: !popup.busy
                                    onClicked: popup.takeEntry(row.index, rowArea)
                                }
                            }
                        }

                        Text {
                            objectName: "saveSheetEmpty"
                            anchors.centerIn: parent
                            width: parent.width - 40
                            visible: !popup.sheet.isListing && list.count === 0
                            text: popup.sheet.folderUnreadable ? L.t("settings.diagnostics.save_dialog.unreadable")
                                                               : L.t("settings.diagnostics.save_dialog.empty")
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: LumarokTextStyle.caption
                            color: LumarokPalette.textMuted
                            wrapMode: Text.Wrap
                        }
                    }

                    // The name.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            text: L.t("settings.diagnostics.save_dialog.file_name")
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.body
                            color: LumarokPalette.textSecondary
                        }
                        T.TextField {
                            id: nameField
                            objectName: "saveSheetName"
                            Layout.fillWidth: true
                            implicitHeight: Math.max(30, contentHeight + topPadding + bottomPadding)
                            leftPadding: 9
                            rightPadding: 9
                            topPadding: 6
                            bottomPadding: 6
                            font.pixelSize: LumarokTextStyle.body
                            color: LumarokPalette.textPrimary
                            selectionColor: LumarokPalette.withOpacity(LumarokPalette.gold, 0.45)
                            selectedTextColor: LumarokPalette.textPrimary
                            verticalAlignment: TextInput.AlignVCenter
                            selectByMouse: true
                            onAccepted: popup.save(nameField)
                            onTextEdited: {
                                // One line, as in every name field: a pasted line break
                                // (or tab) becomes a space, the cursor after what it took.
                                const line = popup.sheet.oneLine(text)
                                if (line !== text) {
                                    const cursor = popup.sheet.oneLine(text.slice(0, cursorPosition)).length
                                    text = line
                                    cursorPosition = Math.min(cursor, length)
                                }
                                // A new name asks anew.
                                popup.sheet.replaceDeclined()
                            }
                            background: Rectangle {
                                radius: 6
                                color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
                                border.width: 1
                                border.color: nameField.activeFocus ? LumarokPalette.gold : LumarokPalette.goldBorder
                            }
                            LumarokFocusRing {}
                        }
                    }

                    Text {
                        objectName: "saveSheetFinalName"
                        Layout.fillWidth: true
                        visible: popup.finalName !== "" && popup.finalName !== nameField.text.trim()
                        text: L.format("settings.diagnostics.save_dialog.saved_as", [popup.finalName])
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                        elide: Text.ElideMiddle
                    }

                    Text {
                        objectName: "saveSheetProblem"
                        Layout.fillWidth: true
                        visible: popup.sheet.problemKey !== ""
                        text: popup.sheet.problemKey === "" ? ""
                              : L.format(popup.sheet.problemKey, [popup.sheet.problemArgument])
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.red
                        wrapMode: Text.Wrap
                    }

                    // The question before a file is replaced.
                    RowLayout {
                        objectName: "saveSheetReplaceQuestion"
                        Layout.fillWidth: true
                        visible: popup.sheet.pendingReplacement !== ""
                        spacing: 10
                        Text {
                            Layout.fillWidth: true
                            text: L.format("settings.diagnostics.save_dialog.replace_question",
                                           [popup.sheet.pendingReplacement])
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.body
                            color: LumarokPalette.systemOrange
                            wrapMode: Text.Wrap
                        }
                        LumarokGhostButton {
                            id: keepButton
                            objectName: "saveSheetKeep"
                            text: L.t("settings.diagnostics.save_dialog.keep")
                            onClicked: {
                                popup.sheet.replaceDeclined()
                                nameField.forceActiveFocus()
                            }
                        }
                        LumarokGoldButton {
                            id: replaceButton
                            objectName: "saveSheetReplace"
                            text: L.t("settings.diagnostics.save_dialog.replace")
                            enabled: !popup.busy
                            onClicked: {
                                popup.saving(LumarokKeyPress.byKeys(replaceButton))
                                popup.sheet.replaceConfirmed()
                            }
                        }
                    }

                    RowLayout {
                        Layout.alignment: Qt.AlignRight
                        spacing: 10
                        LumarokGhostButton {
                            id: cancelButton
                            objectName: "saveSheetCancel"
                            text: L.t("settings.diagnostics.save_dialog.cancel")
                            onClicked: popup.sheet.cancel()
                        }
                        LumarokGoldButton {
                            id: saveButton
                            objectName: "saveSheetSave"
                            text: L.t("settings.diagnostics.save_dialog.accept")
                            enabled: !popup.busy && popup.sheet.pendingReplacement === ""
                            onClicked: popup.save(saveButton)
                        }
                    }
                }
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: popup.opened
        onActivated: popup.sheet.cancel()
    }
}

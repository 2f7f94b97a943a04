import QtQuick
import QtQuick.Window

// The one main window. Its content (the permission setup or the main shell) is set by
// the application object.
Window {
    id: mainWindow
    objectName: "mainWindow"
    title: "Lumarok"
    width: 1024
    height: 622
    minimumWidth: 1024
    minimumHeight: 622
    visible: true
    color: "#0d1017"

    Item {
        id: windowContent
        objectName: "windowContent"
        anchors.fill: parent
    }
}

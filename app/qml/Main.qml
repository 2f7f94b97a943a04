import QtQuick
import QtQuick.Window
import Lumarok.Kit
import "shell"

// The one main window. Its content is the permission setup while the application's setup
// coordinator presents it, else the main shell.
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

    // The window's frame is kept under "LumarokMainWindow" and never smaller than the minimum.
    LumarokWindowFramePersistence {
        objectName: "windowFramePersistence"
        anchors.centerIn: parent
        autosaveName: "LumarokMainWindow"
        minWidth: 1024
        minHeight: 622
    }

    // A new language keeps the content: its texts follow the resolved locale, and the main
    // shell builds only its page anew, so the user stays where they were.
    Loader {
        id: windowContent
        objectName: "windowContent"
        anchors.fill: parent
        sourceComponent: permissionSetupCoordinator.isPresented ? permissionSetup : mainShell
    }

    Component {
        id: mainShell
        MainShellView {}
    }
    Component {
        id: permissionSetup
        LumarokPermissionSetupView {
            coordinator: permissionSetupCoordinator
            monitor: lumarokApp.permissionMonitor
        }
    }
}

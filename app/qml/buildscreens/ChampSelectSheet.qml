import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// Champion select's sheet (`ChampSelectImportView`) as a modal popup over the window while
// the coordinator presents it (`isPresented`). It comes up by itself (`opensByItself`):
// it waits while the user types, and its first focus is the sheet itself, where no key
// acts. Closing it (its close button, Escape) clears that flag; champion select that ends
// withdraws it. Its content is built only while it is up.
LumarokPopup {
    id: champSelectSheet
    objectName: "champSelectSheet"
    // The ChampSelectImportCoordinator (may be null: the sheet never comes) and the item
    // catalog.
    property var coordinator: null
    property var catalog: null

    parent: T.Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 2)
    width: Math.min(520, parent.width - 40)
    height: Math.min(implicitHeight, parent.height - 40)
    dim: true
    padding: 0
    background: Item {}
    opensByItself: true
    onClosed: if (coordinator) coordinator.isPresented = false

    // Built while the sheet is up.
    Loader {
        anchors.fill: parent
        active: champSelectSheet.visible
        sourceComponent: ChampSelectImportView {
            coordinator: champSelectSheet.coordinator
            catalog: champSelectSheet.catalog
        }
    }

    Connections {
        target: champSelectSheet.coordinator
        ignoreUnknownSignals: true
        function onIsPresentedChanged() { champSelectSheet.follow() }
    }
    function follow() {
        if (coordinator && coordinator.isPresented)
            champSelectSheet.present()
        else
            champSelectSheet.withdraw()
    }
    Component.onCompleted: follow()
}

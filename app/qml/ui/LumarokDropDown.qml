import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// A drop-down list of the app (Qt's ComboBox, dressed by its user). It tells the kit's
// one-press rule (LumarokPressRule) what its presses do: a press that opens its list (a
// click, Space, Return) and one that chooses an entry there or closes the list act, so the
// same press again within a double click's time does nothing: a double click on an entry
// never reaches what lay under the open list, and a double tap on the closed box leaves
// its list open. Whatever list it is given (`popup`) tells it.
Controls.ComboBox {
    id: box

    Connections {
        target: box.popup
        function onAboutToShow() { LumarokPressRule.acted(box) }
        function onAboutToHide() { LumarokPressRule.acted(box) }
    }
}

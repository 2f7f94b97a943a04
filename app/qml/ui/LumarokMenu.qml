import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// A menu of the app (Qt's Menu, dressed by its user). It tells the kit's one-press rule
// (LumarokPressRule) what its presses do: the press that opens it and the one that
// chooses an entry (which closes it) act, so the same press again within a double click's
// time does nothing: a double click on an entry chooses it once and never reaches what
// stands under the closed menu (the button that opened it, moved there by the entry's
// work), and Return twice on an entry does not open the menu again.
Controls.Menu {
    id: menu
    onAboutToShow: LumarokPressRule.acted(menu)
    onAboutToHide: LumarokPressRule.acted(menu)
}

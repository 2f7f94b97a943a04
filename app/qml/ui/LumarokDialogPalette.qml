import QtQuick

// The kit's colours in a window's palette while `active`. Qt Quick Dialogs draw their
// own dialogs with the palette of the window they open in, and offer no other way to
// colour them; so while a dialog is open its window takes these colours, and the
// dialog is dark and gold like the kit. The window's own palette comes back afterwards.
// Labels and flat buttons share one text role, and the folder bar keeps its fixed white
// ground, so that role is the kit's secondary grey, which reads on both.
QtObject {
    id: colours
    // The window the dialog opens in, and whether the dialog is open.
    property var window: null
    property bool active: false

    // Taken when needed, not bound: the roles set below change the window's palette.
    property var palette: null
    onActiveChanged: follow()
    onWindowChanged: follow()
    function follow() { palette = active && window ? window.palette : null }

    property list<QtObject> roles: [
        Binding { target: colours.palette; when: colours.palette !== null; property: "window"; value: LumarokPalette.panel },
        Binding { target: colours.palette; when: colours.palette !== null; property: "windowText"; value: LumarokPalette.textSecondary },
        Binding { target: colours.palette; when: colours.palette !== null; property: "base"; value: LumarokPalette.panelDark },
        Binding { target: colours.palette; when: colours.palette !== null; property: "alternateBase"; value: LumarokPalette.panel },
        Binding { target: colours.palette; when: colours.palette !== null; property: "text"; value: LumarokPalette.textPrimary },
        Binding { target: colours.palette; when: colours.palette !== null; property: "placeholderText"; value: LumarokPalette.textSecondary },
        Binding { target: colours.palette; when: colours.palette !== null; property: "button"; value: LumarokPalette.panelRaised },
        Binding { target: colours.palette; when: colours.palette !== null; property: "buttonText"; value: LumarokPalette.textPrimary },
        Binding { target: colours.palette; when: colours.palette !== null; property: "light"; value: LumarokPalette.panelDark },
        Binding { target: colours.palette; when: colours.palette !== null; property: "midlight"; value: LumarokPalette.panelRaised },
        Binding { target: colours.palette; when: colours.palette !== null; property: "mid"; value: LumarokPalette.goldBorder },
        Binding { target: colours.palette; when: colours.palette !== null; property: "dark"; value: LumarokPalette.goldBorder },
        Binding { target: colours.palette; when: colours.palette !== null; property: "shadow"; value: LumarokPalette.background },
        Binding { target: colours.palette; when: colours.palette !== null; property: "highlight"; value: LumarokPalette.gold },
        Binding { target: colours.palette; when: colours.palette !== null; property: "highlightedText"; value: LumarokPalette.textPrimary },
        Binding { target: colours.palette; when: colours.palette !== null; property: "brightText"; value: LumarokPalette.textPrimary }
    ]
}

import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The line of a setting that could not be stored: red caption text beside the control
// whose change failed, shown while `text` is not empty (its owner empties it once a save
// of the same store worked). When it appears, or says something new, by keys it comes into
// view in every scrolling area around it, so that the failure shows where the user acted;
// so does a line made with its text when the page was built anew before the failure was in
// view (SettingsErrorLines, by the line's objectName, which each line sets), not one that
// a later visit of the page finds.
// After a pointer press on a page (LumarokFeaturePage) nothing moves: a line that appears
// takes no room where it stands (it would push the switches below it from under the
// pointer) and shows in the page's band at the foot of its visible area; one already shown
// stays where it is, and shows in the band too while it lies out of view. The page gives
// the line its place again (`inBand` false) when a key moves the focus on the page or the
// page is hidden; by keys it then comes into view.
Text {
    id: line
    Layout.fillWidth: true
    // Shown in the page's band; `keptOut`: meanwhile it takes no room where it stands.
    property bool inBand: false
    property bool keptOut: false
    // A line whose owner keeps it beside what failed and brings it into view itself (a
    // row of a list, which makes its own room for it) never goes to the band.
    property bool showsInBand: true
    visible: text !== "" && !keptOut
    textFormat: Text.PlainText
    font.pixelSize: LumarokTextStyle.caption
    font.weight: Font.DemiBold
    color: LumarokPalette.red
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // A text the line is made with is no change: the memory decides.
    property bool made: false
    // Whether the line stood shown before this text (it then pushes nothing new).
    property bool wasShown: false
    onTextChanged: {
        if (!line.made)
            return
        const shownBefore = line.wasShown
        line.wasShown = line.text !== ""
        if (line.text === "") {
            line.leaveBand()
            SettingsErrorLines.seen(line.objectName)
            return
        }
        SettingsErrorLines.appeared(line.objectName)
        const page = line.bandPage()
        if (page && !LumarokFocus.worksByKeys(line)) {
            // A line already in its place and in view says its new text there.
            if (!line.keptOut && shownBefore && page.showsWhole(line))
                return
            if (!shownBefore)
                line.keptOut = true
            line.inBand = true
            page.holdLine(line)
            SettingsErrorLines.seen(line.objectName)
            return
        }
        line.leaveBand()
        inView.reveal(line)
    }
    Component.onCompleted: {
        line.made = true
        line.wasShown = line.text !== ""
        if (line.text !== "" && SettingsErrorLines.isUnseen(line.objectName))
            inView.reveal(line)
    }
    Component.onDestruction: line.leaveBand()

    // The page whose band shows the line after a pointer press.
    function bandPage() {
        if (!line.showsInBand)
            return null
        for (let step = line.parent; step; step = step.parent)
            if (step.showsSettingsLines === true)
                return step
        return null
    }
    function leaveBand() {
        line.keptOut = false
        if (!line.inBand)
            return
        line.inBand = false
        const page = line.bandPage()
        if (page)
            page.releaseLine(line)
    }

    // The page gives the line its place again; by keys it comes into view.
    function returnToPlace(byKeys) {
        line.inBand = false
        line.keptOut = false
        if (byKeys && line.text !== "")
            inView.reveal(line)
    }

    LumarokScrollIntoView {
        id: inView
        onShown: item => SettingsErrorLines.seen(line.objectName)
    }
}

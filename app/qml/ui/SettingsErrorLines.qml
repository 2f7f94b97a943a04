pragma Singleton
import QtQuick

// The settings failure lines that appeared and have not been brought into view yet, by
// the line's objectName: a page made again right after the failure (a new language builds
// the page anew before its next frame) brings its line into view, while a later visit of
// the page leaves an old line where it stands.
QtObject {
    property var unseen: ({})

    function appeared(name) {
        if (name !== "")
            unseen[name] = true
    }
    function seen(name) {
        delete unseen[name]
    }
    function isUnseen(name) {
        return unseen[name] === true
    }
}

pragma Singleton
import QtQuick

// The kit's text styles as pixel sizes: body, subheadline, caption, the second title
// size and the page title.
QtObject {
    readonly property int body: 13
    readonly property int subheadline: 11
    readonly property int caption: 10
    readonly property int title2: 17
    readonly property int title: 20
    readonly property string serifFamily: "serif"
}

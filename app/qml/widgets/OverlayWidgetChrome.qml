import QtQuick
import Lumarok.Kit

// The glass card of every overlay widget: it fills the frame its container gives it, and
// its content sits 16 px in from every edge, top left. The glass opacity only changes the
// fill's lower stop; it is 0.88 where nothing sets it. A widget whose content has a
// height of its own sets `naturalContentHeight`: the card's implicit height is then that
// content with its padding, which the container gives it where the layout is lower.
// `headerEndInset` is the room at the right end of the widget's first line that its
// content keeps free (the container sets it while its move badge lies there);
// `footerEndInset` is the room at the bottom right of its content that it keeps free of
// text, each widget in its own way (the container sets it while its resize handle lies
// there).
Item {
    id: root
    default property alias content: body.data
    property real glassOpacity: 0.88
    property real naturalContentHeight: 0
    property real headerEndInset: 0
    property real footerEndInset: 0

    implicitHeight: naturalContentHeight > 0 ? naturalContentHeight + 2 * 16 : 0

    CrystalGlassBackground {
        anchors.fill: parent
        cornerRadius: 6
        fillOpacity: root.glassOpacity
        shadowEnabled: true
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 16
        clip: true
    }
}

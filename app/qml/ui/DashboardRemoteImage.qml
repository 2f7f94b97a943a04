import QtQuick
import QtQuick.Controls.Basic.impl as BasicImpl
import Lumarok.Kit

// An image from a URL (champion portraits, item and profile icons), filling the frame
// the caller gives it, aspect-filled and centred, with every state drawn inside the
// frame's rounded rectangle (`cornerRadius`) or, with `hexagonal`, the TFT hexagon. No
// URL: the plain placeholder and no request. Loading: the placeholder, with a small
// spinner once the load has lasted 0.2 s. Failed: the placeholder with a picture symbol.
// Each change of state fades over 0.2 s.
// The view's identity is "<contentRevision>-<url or nil>": a new key discards the image
// and any load in flight and loads again; an unchanged key keeps what was loaded.
// Images come through the kit's remote-image provider (one network access with a disk
// cache for the whole application); the view keeps no cache of its own. The provider
// gives the picture already cut: filled into the frame's size in device pixels and
// rounded (or cut to the hexagon) there, so no state needs a clip or a layer. A frame of
// another size or radius, or a screen of another pixel ratio, asks for it again (not after
// a failed load); the picture shown stays until the new one has come. A frame without a
// size asks nothing.
// A screen may show a few hundred of these at once, so each makes only what its state
// draws: the spinner while a load lasts, the symbol once failed, the hexagon's placeholder
// for a hexagon, and a second picture only for a reframe of a picture shown.
Item {
    id: view
    property url url
    property real cornerRadius: 0
    property bool hexagonal: false
    property int contentRevision: 0

    readonly property bool hasUrl: url.toString() !== ""
    readonly property string identityKey: contentRevision + "-" + (hasUrl ? url.toString() : "nil")
    // "empty", "loading", "loaded" or "failed".
    readonly property string phase: loadedUrl.toString() === "" ? "empty"
                                  : shownHasPicture ? "loaded"
                                  : shown.status === Image.Ready || shown.status === Image.Error ? "failed"
                                  : "loading"

    readonly property color placeholderColor: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.65)
    readonly property real shownRadius: Math.max(0, Math.min(cornerRadius, width / 2, height / 2))
    // A picture that has faded in covers the placeholder whole: it is not drawn then.
    readonly property bool covered: phase === "loaded" && shown.opacity === 1

    // The URL of the present load, taken when the identity is set.
    property url loadedUrl
    // The picture cut to the frame as it is now; none while the frame has no size.
    readonly property url wanted: LumarokRemoteImages.framedUrl(loadedUrl, width, height, cornerRadius, hexagonal,
                                                                Screen.devicePixelRatio)
    // The image shown keeps its picture while the other loads the picture for a changed
    // frame, and takes its place once that has come.
    property Image shown: first
    property Image second: null
    readonly property Image other: shown === first ? second : first
    readonly property bool shownHasPicture: shown.status === Image.Ready && shown.sourceSize.width > 0

    Component.onCompleted: loadedUrl = url
    onIdentityKeyChanged: {
        // What was shown or asked for goes; the new load starts as the first did.
        if (second !== null) {
            second.destroy()
            second = null
        }
        shown = first
        first.source = ""
        loadedUrl = url
        first.source = wanted
    }

    onWantedChanged: {
        // A failed load is final for the identity.
        if (phase === "failed")
            return
        if (shownHasPicture && wanted.toString() !== "") {
            if (other === null)
                second = pictureComponent.createObject(view)
            other.source = wanted
        } else {
            if (other !== null)
                other.source = ""
            shown.source = wanted
        }
    }

    // The other image has ended its load: a picture takes the shown one's place, a
    // failure leaves the picture shown as it is.
    function ended(image) {
        if (image !== other || image.source.toString() === "")
            return
        if (image.status === Image.Ready && image.sourceSize.width > 0) {
            const previous = shown
            shown = image
            previous.source = ""
        } else if (image.status === Image.Ready || image.status === Image.Error) {
            image.source = ""
        }
    }

    Rectangle {
        objectName: "remoteImagePlaceholder"
        anchors.fill: parent
        visible: !view.hexagonal && !view.covered
        radius: view.shownRadius
        antialiasing: radius > 0
        color: view.placeholderColor
    }
    Loader {
        anchors.fill: parent
        active: view.hexagonal
        visible: !view.covered
        sourceComponent: Image {
            source: LumarokShapes.hexagonUrl(width, height, Screen.devicePixelRatio, [view.placeholderColor],
                                             "transparent", 0)
            smooth: true
        }
    }

    component Picture: Image {
        id: picture
        objectName: "remoteImage"
        anchors.fill: parent
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
        visible: view.shown === picture
        opacity: view.phase === "loaded" ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        onStatusChanged: view.ended(picture)
    }
    Picture {
        id: first
    }
    Component {
        id: pictureComponent
        Picture {}
    }

    // A load that lasts shows the spinner (the style's own drawing, in the kit's spinner
    // colour, as `LumarokBusyIndicator` draws it): it is asked for once the load has gone on
    // for 0.2 s (a picture from the disk cache makes none), made in the time between frames,
    // fades in, and goes once it has faded out.
    Timer {
        interval: 200
        running: view.phase === "loading"
        onTriggered: spinner.active = true
    }
    onPhaseChanged: {
        // A spinner still to be made is not made for a load that has ended, and one that
        // had not yet begun to fade in goes at once (its opacity would never change again).
        if (phase !== "loading" && (spinner.status !== Loader.Ready || spinner.item.opacity === 0))
            spinner.active = false
    }
    // Nor for a view that goes: its making would outlive the view's context.
    Component.onDestruction: spinner.active = false
    Loader {
        id: spinner
        anchors.centerIn: parent
        asynchronous: true
        active: false
        sourceComponent: BasicImpl.BusyIndicatorImpl {
            property bool shown: false
            objectName: "remoteImageSpinner"
            width: Math.min(16, Math.min(view.width, view.height) * 0.6)
            height: width
            pen: LumarokPalette.spinner
            fill: LumarokPalette.spinner
            running: view.phase === "loading"
            visible: opacity > 0
            opacity: shown && view.phase === "loading" ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            Component.onCompleted: shown = true
            onOpacityChanged: if (shown && opacity === 0) spinner.active = false
        }
    }

    // A failure is final for the identity: the symbol is made then, and fades in.
    Loader {
        anchors.centerIn: parent
        active: view.phase === "failed"
        sourceComponent: LumarokPhotoSymbol {
            objectName: "remoteImageFailed"
            NumberAnimation on opacity { from: 0; to: 1; duration: 200; easing.type: Easing.InOutQuad }
        }
    }
}

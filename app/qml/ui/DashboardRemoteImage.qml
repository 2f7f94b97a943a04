import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// An image from a URL (champion portraits, item and profile icons), filling the frame
// the caller gives it, aspect-filled and centred, with every state drawn inside the
// frame's rounded rectangle (`cornerRadius`) or, with `hexagonal`, the TFT hexagon. No
// URL: the plain placeholder and no request. Loading: the placeholder with a small
// spinner. Failed: the placeholder with a picture symbol. Each change of state fades over
// 0.2 s.
// The view's identity is "<contentRevision>-<url or nil>": a new key discards the image
// and any load in flight and loads again; an unchanged key keeps what was loaded.
// Images come through the kit's remote-image provider (one network access with a disk
// cache for the whole application); the view keeps no cache of its own. The provider
// gives the picture already cut: filled into the frame's size in device pixels and
// rounded (or cut to the hexagon) there, so no state needs a clip or a layer. A frame of
// another size or radius, or a screen of another pixel ratio, asks for it again (not after
// a failed load); the picture shown stays until the new one has come. A frame without a
// size asks nothing.
Item {
    id: view
    property url url
    property real cornerRadius: 0
    property bool hexagonal: false
    property int contentRevision: 0

    readonly property bool hasUrl: url.toString() !== ""
    readonly property string identityKey: contentRevision + "-" + (hasUrl ? url.toString() : "nil")
    // "empty", "loading", "loaded" or "failed".
    readonly property string phase: instance.item ? instance.item.phase : "empty"

    readonly property color placeholderColor: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.65)
    readonly property real shownRadius: Math.max(0, Math.min(cornerRadius, width / 2, height / 2))
    // A picture that has faded in covers the placeholder whole: it is not drawn then.
    readonly property bool covered: phase === "loaded" && instance.item !== null && instance.item.shown.opacity === 1

    onIdentityKeyChanged: {
        instance.active = false
        instance.active = true
    }

    Rectangle {
        objectName: "remoteImagePlaceholder"
        anchors.fill: parent
        visible: !view.hexagonal && !view.covered
        radius: view.shownRadius
        antialiasing: radius > 0
        color: view.placeholderColor
    }
    Image {
        anchors.fill: parent
        visible: view.hexagonal && !view.covered
        source: view.hexagonal ? LumarokShapes.hexagonUrl(width, height, Screen.devicePixelRatio,
                                                          [view.placeholderColor], "transparent", 0)
                               : ""
        smooth: true
    }

    Loader {
        id: instance
        anchors.fill: parent
        sourceComponent: loadInstance
    }

    // One load: the URL is taken once, when the instance is made.
    Component {
        id: loadInstance

        Item {
            id: load
            property url loadedUrl
            // The picture cut to the frame as it is now; none while the frame has no size.
            readonly property url wanted: LumarokRemoteImages.framedUrl(loadedUrl, width, height, view.cornerRadius,
                                                                        view.hexagonal, Screen.devicePixelRatio)
            // Two image items: the one shown keeps its picture while the other loads the
            // picture for a changed frame, and takes its place once that has come.
            property Image shown: first
            readonly property Image other: shown === first ? second : first
            readonly property bool shownHasPicture: shown.status === Image.Ready && shown.sourceSize.width > 0
            // A failed load ends ready but without an image.
            readonly property string phase: loadedUrl.toString() === "" ? "empty"
                                          : shownHasPicture ? "loaded"
                                          : shown.status === Image.Ready || shown.status === Image.Error ? "failed"
                                          : "loading"

            Component.onCompleted: loadedUrl = view.url

            onWantedChanged: {
                // A failed load is final for the instance.
                if (phase === "failed")
                    return
                if (shownHasPicture && wanted.toString() !== "") {
                    other.source = wanted
                } else {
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

            component Picture: Image {
                required property Item loadItem
                objectName: "remoteImage"
                anchors.fill: parent
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectCrop
                horizontalAlignment: Image.AlignHCenter
                verticalAlignment: Image.AlignVCenter
                smooth: true
                opacity: loadItem.phase === "loaded" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
            Picture {
                id: first
                loadItem: load
                visible: load.shown === first
                onStatusChanged: load.ended(first)
            }
            Picture {
                id: second
                loadItem: load
                visible: load.shown === second
                onStatusChanged: load.ended(second)
            }

            Controls.BusyIndicator {
                objectName: "remoteImageSpinner"
                anchors.centerIn: parent
                width: Math.min(16, Math.min(load.width, load.height) * 0.6)
                height: width
                padding: 0
                running: load.phase === "loading"
                visible: opacity > 0
                opacity: running ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }

            LumarokPhotoSymbol {
                objectName: "remoteImageFailed"
                anchors.centerIn: parent
                visible: opacity > 0
                opacity: load.phase === "failed" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic as Controls
import Qt5Compat.GraphicalEffects
import Lumarok.Kit

// An image from a URL (champion portraits, item and profile icons), filling the frame
// the caller gives it, aspect-filled and centred, with every state clipped to
// `cornerRadius`. No URL: the plain placeholder and no request. Loading: the placeholder
// with a small spinner. Failed: the placeholder with a picture symbol. Each change of
// state fades over 0.2 s.
// The view's identity is "<contentRevision>-<url or nil>": a new key discards the image
// and any load in flight and loads again; an unchanged key keeps what was loaded.
// Images come through the kit's remote-image provider (one network access with a disk
// cache for the whole application); the view keeps no cache of its own.
Item {
    id: view
    property url url
    property real cornerRadius: 0
    property int contentRevision: 0

    readonly property bool hasUrl: url.toString() !== ""
    readonly property string identityKey: contentRevision + "-" + (hasUrl ? url.toString() : "nil")
    // "empty", "loading", "loaded" or "failed".
    readonly property string phase: instance.item ? instance.item.phase : "empty"

    onIdentityKeyChanged: {
        instance.active = false
        instance.active = true
    }

    Item {
        id: clipped
        anchors.fill: parent
        layer.enabled: view.cornerRadius > 0
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: clipped.width
                height: clipped.height
                radius: view.cornerRadius
                antialiasing: true
            }
        }

        Rectangle {
            objectName: "remoteImagePlaceholder"
            anchors.fill: parent
            color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.65)
        }

        Loader {
            id: instance
            anchors.fill: parent
            sourceComponent: loadInstance
        }
    }

    // One load: the URL is taken once, when the instance is made.
    Component {
        id: loadInstance

        Item {
            id: load
            property url loadedUrl
            // A failed load ends ready but without an image.
            readonly property string phase: loadedUrl.toString() === "" ? "empty"
                                          : image.status === Image.Ready && image.sourceSize.width > 0 ? "loaded"
                                          : image.status === Image.Ready || image.status === Image.Error ? "failed"
                                          : "loading"

            Component.onCompleted: loadedUrl = view.url

            Image {
                id: image
                objectName: "remoteImage"
                anchors.fill: parent
                source: LumarokRemoteImages.providerUrl(load.loadedUrl)
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectCrop
                horizontalAlignment: Image.AlignHCenter
                verticalAlignment: Image.AlignVCenter
                smooth: true
                mipmap: true
                opacity: load.phase === "loaded" ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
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

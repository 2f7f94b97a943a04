#pragma once

// The overlay's window as the overlay window manager drives it: one panel at a time,
// frameless, above every other window, never taking the keyboard. It lets the mouse
// through to the window below unless told to take it. Frames are in logical pixels with
// the origin top left and y growing downwards, as X11 and Qt count.

#include <memory>
#include <utility>
#include <vector>

#include <QRect>
#include <QString>
#include <QUrl>

class QObject;
class QQmlEngine;

namespace lumarok {

// What the panel shows: a QML item that fills it, and the objects its context names.
struct OverlayPanelContent {
    QUrl source;
    std::vector<std::pair<QString, QObject*>> contextProperties;
};

class OverlayPanelHost {
public:
    virtual ~OverlayPanelHost() = default;

    // Builds a new panel with the content at the frame, dropping any earlier one. The new
    // panel is not shown yet; it lets the mouse through.
    virtual void create(const OverlayPanelContent& content, const QRect& frame) = 0;
    // Removes the panel.
    virtual void destroy() = 0;
    virtual bool exists() const = 0;
    // The panel is on screen.
    virtual bool isVisible() const = 0;
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect& frame) = 0;
    // 0 hides the panel's content, 1 shows it.
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // `takesMouse`: clicks on the panel reach it instead of the window below; `editing`:
    // the panel is in edit mode and shows its whole area.
    virtual void setMouseState(bool takesMouse, bool editing) = 0;
    // Shows the panel and raises it above every other window.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;

    // The Qt Quick window of this display, with its QML built in `engine`.
    static std::unique_ptr<OverlayPanelHost> makeSystem(QQmlEngine& engine);
};

} // namespace lumarok

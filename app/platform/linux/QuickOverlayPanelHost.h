#pragma once

// The overlay panel on X11: a frameless Qt Quick window of type Tool that bypasses the
// window manager (so it stays above a fullscreen game when raised), never takes the
// keyboard focus and, in play mode, lets every click through (Qt::WindowTransparentForInput).
//
// A see-through window needs a compositing manager (an owner of the selection
// _NET_WM_CM_S<screen>). With one, the panel is transparent where the root view draws
// nothing, and its alpha is the root item's opacity. Without one, the window is cut to the
// widget cards (the children of the root view's item "overlayCards"), which are drawn
// opaque with the game visible around them; edit mode shows the whole panel, dark and
// opaque; alpha 0 takes the panel off the screen. The root view finds out which through
// the context property "overlayPanelComposited".

#include <memory>

#include <QPointer>
#include <QRegion>

#include "app/platform/OverlayPanelHost.h"

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace lumarok {

class QuickOverlayPanelHost final : public OverlayPanelHost {
public:
    static constexpr const char* cardsObjectName = "overlayCards";

    explicit QuickOverlayPanelHost(QQmlEngine& engine);
    ~QuickOverlayPanelHost() override;

    void create(const OverlayPanelContent& content, const QRect& frame) override;
    void destroy() override;
    bool exists() const override { return window_ != nullptr; }
    bool isVisible() const override;
    QRect frame() const override;
    void setFrame(const QRect& frame) override;
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override;
    void setMouseState(bool takesMouse, bool editing) override;
    void orderFront() override;
    void orderOut() override;

    // Whether the current panel was built for a compositing manager.
    bool isComposited() const { return composited_; }
    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* rootItem() const { return root_; }
    // The area the window is cut to without a compositing manager, in window coordinates.
    QRegion cardRegion() const;

    // Whether the display's default screen has a compositing manager.
    static bool compositingManagerRunning();

private:
    void update();

    QQmlEngine& engine_;
    std::unique_ptr<QQuickWindow> window_;
    QPointer<QQuickItem> root_;
    bool composited_ = false;
    bool ordered_ = false;
    bool editing_ = false;
    double alpha_ = 1;
};

} // namespace lumarok

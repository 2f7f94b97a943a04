/*
 * Shows a QML view in a frameless X11 window above other windows, and decides in one place,
 * update(), whether that window is on screen. The setters record alpha, edit mode and the wish to
 * be shown, then call update(), which applies them only while a window exists and orderFront() has
 * been called. create() starts from a clean state each time, so the caller has to set alpha and
 * mouse state and order the panel to the front again afterwards. The engine is held by reference
 * and must outlive the host.
 */
#include "app/platform/linux/QuickOverlayPanelHost.h"

#include <cstdlib>
#include <string>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <xcb/xcb.h>

#include "VedaZiv/Support/Log.h"
#include "app/platform/OverlayPanelTypes.h"

namespace lumarok {

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Module_Overlay");
}

// Panel navy, the backdrop of an opaque panel.
const QColor opaqueBackdrop(10, 16, 32);

constexpr Qt::WindowFlags panelFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
    | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;

} // namespace

std::unique_ptr<OverlayPanelHost> OverlayPanelHost::makeSystem(QQmlEngine& engine)
{
    return std::make_unique<QuickOverlayPanelHost>(engine);
}

bool QuickOverlayPanelHost::compositingManagerRunning()
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even on failure, so it has to be disconnected here too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // For the default screen 0 this gives "_NET_WM_CM_S0".
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The 1 asks for the atom only if it already exists: a name nobody has interned yields
    // XCB_ATOM_NONE, hence no owner.
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    bool owned = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        auto* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return owned;
}

QuickOverlayPanelHost::QuickOverlayPanelHost(QQmlEngine& engine)
    : engine_(engine)
    , composited_(compositingManagerRunning())
{
    if (!composited_)
        logger()->warn("Kein Compositing-Manager: das Overlay zeigt nur die Widget-Karten, deckend und ohne "
                       "Minimap-Timer; der Bearbeitungsmodus deckt das ganze Panel ab");
}

QuickOverlayPanelHost::~QuickOverlayPanelHost()
{
    destroy();
}

void QuickOverlayPanelHost::create(const OverlayPanelContent& content, const QRect& frame)
{
    destroy();
    // Asked again for each panel, since a compositing manager may have started or ended since the
    // last one.
    composited_ = compositingManagerRunning();
    alpha_ = 1;
    editing_ = false;
    ordered_ = false;

    window_ = std::make_unique<QQuickWindow>();
    window_->setFlags(panelFlags);
    if (composited_) {
        QSurfaceFormat format = window_->format();
        // The alpha channel has to be requested before the window is first shown, because the
        // native window takes its format when it is created.
        format.setAlphaBufferSize(8);
        window_->setFormat(format);
        window_->setColor(Qt::transparent);
    } else {
        window_->setColor(opaqueBackdrop);
    }
    window_->setTitle(QStringLiteral("Lumarok Overlay"));
    window_->setGeometry(frame);

    // The context belongs to the window, so it lives as long as the panel and goes with it.
    auto* context = new QQmlContext(engine_.rootContext(), window_.get());
    for (const auto& [name, object] : content.contextProperties)
        context->setContextProperty(name, object);
    // Set before the component is created, so that the view's first bindings already see it.
    context->setContextProperty(QStringLiteral("overlayPanelComposited"), composited_);
    registerOverlayPanelTypes();
    QQmlComponent component(&engine_, content.source);
    QObject* created = component.create(context);
    root_ = qobject_cast<QQuickItem*>(created);
    if (!root_) {
        logger()->error("Overlay-Ansicht konnte nicht geladen werden: {}", component.errorString().toStdString());
        delete created;
        return;
    }
    // Two parents: the QObject parent settles ownership, the parent item puts the view into the
    // window's scene. Without the latter nothing is drawn.
    root_->setParent(window_->contentItem());
    root_->setParentItem(window_->contentItem());
    root_->setSize(window_->size());
    // With root_ as the connection's context, the handlers end when the view is deleted.
    QObject::connect(window_.get(), &QWindow::widthChanged, root_, [this](int width) { root_->setWidth(width); });
    QObject::connect(window_.get(), &QWindow::heightChanged, root_, [this](int height) { root_->setHeight(height); });
}

void QuickOverlayPanelHost::destroy()
{
    ordered_ = false;
    if (!window_)
        return;
    window_->hide();
    // The view goes before the window, whose destruction also takes the context that the view's
    // bindings use. The QPointer then reads null.
    delete root_.data();
    window_.reset();
}

bool QuickOverlayPanelHost::isVisible() const
{
    return window_ && window_->isVisible();
}

QRect QuickOverlayPanelHost::frame() const
{
    return window_ ? window_->geometry() : QRect();
}

void QuickOverlayPanelHost::setFrame(const QRect& frame)
{
    if (!window_)
        return;
    window_->setGeometry(frame);
    // Qt sets the input area of a window that takes the mouse to its size at that moment:
    // a grown panel would let clicks through at its new edges.
    if (!(window_->flags() & Qt::WindowTransparentForInput)) {
        window_->setFlag(Qt::WindowTransparentForInput, true);
        window_->setFlag(Qt::WindowTransparentForInput, false);
    }
}

void QuickOverlayPanelHost::setAlpha(double alpha)
{
    alpha_ = alpha;
    // Opacity is applied only with a compositing manager; otherwise update() hides the panel for
    // an alpha below 1, so 0.5 hides it just as 0 does.
    if (root_ && composited_)
        root_->setOpacity(alpha);
    update();
}

void QuickOverlayPanelHost::setMouseState(bool takesMouse, bool editing)
{
    editing_ = editing;
    if (!window_)
        return;
    // Equal means the flag contradicts the request: with takesMouse true and the window still
    // transparent for input, the flag is cleared. When they already agree, the flag is left alone.
    if (bool(window_->flags() & Qt::WindowTransparentForInput) == takesMouse)
        window_->setFlag(Qt::WindowTransparentForInput, !takesMouse);
    update();
}

void QuickOverlayPanelHost::orderFront()
{
    ordered_ = true;
    update();
}

void QuickOverlayPanelHost::orderOut()
{
    ordered_ = false;
    if (window_)
        window_->hide();
}

// Unites the bounding rectangles of the visible, non-empty cards. Empty when the view, its cards
// item or such a card is missing.
QRegion QuickOverlayPanelHost::cardRegion() const
{
    QRegion region;
    if (!root_)
        return region;
    auto* cards = root_->findChild<QQuickItem*>(QString::fromLatin1(cardsObjectName));
    if (!cards)
        return region;
    for (QQuickItem* card : cards->childItems())
        if (card->isVisible() && card->width() > 0 && card->height() > 0)
            region += card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).toAlignedRect();
    return region;
}

void QuickOverlayPanelHost::update()
{
    if (!window_ || !ordered_)
        return;
    bool shows = true;
    if (!composited_) {
        // Opaque: the game shows around the cards; edit mode shows the whole panel; a fade
        // takes the panel away.
        const QRegion cards = editing_ ? QRegion() : cardRegion();
        // With no card to show, the window is hidden rather than masked, because an empty mask
        // means no cut at all and would uncover the whole opaque panel. Edit mode relies on just
        // that: it passes an empty region to lift the cut.
        shows = alpha_ >= 1 && (editing_ || !cards.isEmpty());
        if (shows)
            window_->setMask(cards);
    }
    if (!shows) {
        window_->hide();
        return;
    }
    if (!window_->isVisible())
        window_->show();
    // Raised on each update, also when already visible, since no window manager keeps this window
    // on top.
    window_->raise();
}

} // namespace lumarok

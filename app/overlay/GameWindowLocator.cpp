/*
 * Picks the game window of a process and the screen that shows it, and converts the window to
 * logical pixels. locate() first settles on a window, then looks for a screen it overlaps and
 * falls back to the primary one; without any screen it returns none even though a window was
 * found. The only member it changes is lastReportedFound_, which steers logging and not the
 * result.
 */
#include "app/overlay/GameWindowLocator.h"

#include <fmt/format.h>

#include <QGuiApplication>
#include <QScreen>

#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

constexpr int minimumSide = 200;

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "GameWindowLocator");
}

std::int64_t area(const QRect& rect)
{
    // Widened before multiplying, so large bounds cannot overflow an int.
    return static_cast<std::int64_t>(rect.width()) * rect.height();
}

} // namespace

QRectF GameWindowFrame::logicalRect() const
{
    const QPointF origin = screenGeometry.topLeft();
    // A ratio of 0 or less counts as 1, which avoids dividing by zero. With a screen origin of
    // (1920, 0) and ratio 2, a 1600 x 900 window at (2120, 100) becomes 800 x 450 at (2020, 50).
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return {origin + (QPointF(rect.topLeft()) - origin) / ratio, QSizeF(rect.size()) / ratio};
}

GameWindowLocator::GameWindowLocator(std::shared_ptr<const WindowList> windows, ScreenSource screens)
    : windows_(std::move(windows))
    , screens_(screens ? std::move(screens) : ScreenSource(&GameWindowLocator::applicationScreens))
{
}

GameWindowLocator::Screens GameWindowLocator::applicationScreens()
{
    // Qt keeps a screen's native top-left and scales only its size.
    const auto native = [](QScreen* screen) {
        const QRect logical = screen->geometry();
        // At ratio 1.5 a logical 1280 x 720 becomes 1920 x 1080 device pixels, the unit the window
        // bounds use.
        const qreal ratio = screen->devicePixelRatio();
        return Screen{screen,
                      QRect(logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))),
                      ratio};
    };
    Screens screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.all.push_back(native(screen));
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.primary = native(primary);
    return screens;
}

std::optional<GameWindowFrame> GameWindowLocator::locate(std::int32_t pid)
{
    std::optional<QRect> candidate;
    for (const auto& window : windows_->windows()) {
        if (!window.isViewable || window.ownerPid != pid)
            continue;
        // Both sides must exceed the minimum: 200 x 1000 is dropped, 201 x 201 stays.
        if (window.bounds.width() <= minimumSide || window.bounds.height() <= minimumSide)
            continue;
        // Front to back: a later window wins only when it is strictly larger.
        if (!candidate || area(window.bounds) > area(*candidate))
            candidate = window.bounds;
    }

    std::optional<GameWindowFrame> result;
    if (candidate) {
        const Screens screens = screens_();
        std::optional<Screen> shown;
        for (const auto& screen : screens.all) {
            // The first listed screen with any overlap is taken, so a window across two screens
            // goes to the earlier one, however small its part there.
            if (screen.geometry.intersects(*candidate)) {
                shown = screen;
                break;
            }
        }
        if (!shown)
            shown = screens.primary;
        if (shown)
            result = GameWindowFrame{*candidate, shown->screen, 0, shown->geometry,
                                     shown->devicePixelRatio > 0 ? shown->devicePixelRatio : 1.0};
    }

    if (result) {
        // The optional starts empty and then differs from both true and false, so the first lookup
        // logs either outcome. A window that only moves or resizes logs nothing.
        if (lastReportedFound_ != true) {
            lastReportedFound_ = true;
            logger()->debug(fmt::format("Ingame-Fenster: ({}, {}, {}, {}), layer={}", result->rect.x(), result->rect.y(),
                                        result->rect.width(), result->rect.height(), result->windowLayer));
        }
    } else if (lastReportedFound_ != false) {
        lastReportedFound_ = false;
        logger()->debug(fmt::format("Kein Ingame-Fenster für PID {} gefunden", pid));
    }
    return result;
}

} // namespace lumarok

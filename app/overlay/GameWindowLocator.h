#pragma once

// Where the game's main window is: the largest viewable window of the game process that
// is more than 200 x 200, in root coordinates (device pixels, y growing downwards, as X11
// and Qt count), with the screen that shows it. X11 has no window layers: the layer is 0.
//
// Lives on the main thread; one lookup is one listing of the window list. A log line is
// written only when the outcome changes (found / not found).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QRect>
#include <QRectF>

#include "app/platform/WindowList.h"

class QScreen;

namespace lumarok {

struct GameWindowFrame {
    QRect rect;
    QScreen* screen = nullptr;
    int windowLayer = 0;
    // The screen's area in root coordinates (device pixels) and its device pixel ratio.
    QRect screenGeometry;
    qreal devicePixelRatio = 1;

    // The window in logical pixels, as Qt places windows: a screen keeps its native
    // top-left and scales what lies on it from there, so a screen of another ratio beside
    // the primary one converts around its own origin, not the root's.
    QRectF logicalRect() const;

    bool operator==(const GameWindowFrame&) const = default;
};

class GameWindowLocator {
public:
    struct Screen {
        QScreen* screen = nullptr;
        // The screen's area in root coordinates (device pixels).
        QRect geometry;
        qreal devicePixelRatio = 1;
    };
    // The screens to choose from, and the primary one (none when there is none).
    struct Screens {
        std::vector<Screen> all;
        std::optional<Screen> primary;
    };
    using ScreenSource = std::function<Screens()>;

    // The application's screens by default.
    explicit GameWindowLocator(std::shared_ptr<const WindowList> windows, ScreenSource screens = {});

    // The game window of the process, or none.
    std::optional<GameWindowFrame> locate(std::int32_t pid);

    std::optional<bool> lastReportedFound() const { return lastReportedFound_; }

    // The application's screens, their areas in device pixels.
    static Screens applicationScreens();

private:
    std::shared_ptr<const WindowList> windows_;
    ScreenSource screens_;
    std::optional<bool> lastReportedFound_;
};

} // namespace lumarok

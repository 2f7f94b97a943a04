#pragma once

// What the in-game overlay remembers: its display and interaction modes, the ten widget
// kinds, the placement of one widget, and the configuration kept once per display mode,
// with the default layouts and the normalisation that brings a stored configuration up
// to the current layout revision.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

namespace lumarok {

// Raw values "fullscreen", "borderless".
enum class OverlayDisplayMode { fullscreen, borderless };
inline constexpr std::array<OverlayDisplayMode, 2> allOverlayDisplayModes{OverlayDisplayMode::fullscreen,
                                                                          OverlayDisplayMode::borderless};
std::string_view toString(OverlayDisplayMode mode);
std::optional<OverlayDisplayMode> overlayDisplayModeFromString(std::string_view rawValue);

// Raw values "play" (the mouse goes through to the game unless the hold key is held) and
// "edit" (widgets take the mouse and can be moved and resized).
enum class OverlayInteractionMode { play, edit };
std::string_view toString(OverlayInteractionMode mode);
std::optional<OverlayInteractionMode> overlayInteractionModeFromString(std::string_view rawValue);

// Raw values are the case names.
enum class OverlayWidgetKind {
    statusText,
    statsPanel,
    miniGraph,
    teamGold,
    objectiveTimers,
    spellTracker,
    allyTracker,
    tftCompPanel,
    loadingScout,
    minimapTimers,
};
inline constexpr std::array<OverlayWidgetKind, 10> allOverlayWidgetKinds{
    OverlayWidgetKind::statusText,      OverlayWidgetKind::statsPanel,   OverlayWidgetKind::miniGraph,
    OverlayWidgetKind::teamGold,        OverlayWidgetKind::objectiveTimers, OverlayWidgetKind::spellTracker,
    OverlayWidgetKind::allyTracker,     OverlayWidgetKind::tftCompPanel, OverlayWidgetKind::loadingScout,
    OverlayWidgetKind::minimapTimers};
std::string_view toString(OverlayWidgetKind kind);
std::optional<OverlayWidgetKind> overlayWidgetKindFromString(std::string_view rawValue);
// The catalog key of the kind's display name, such as "overlay.widget.kind.status_text".
std::string_view titleKey(OverlayWidgetKind kind);
// Every kind but the spell and ally trackers.
bool isAvailable(OverlayWidgetKind kind);
// The offered kinds in declaration order (eight).
std::vector<OverlayWidgetKind> availableOverlayWidgetKinds();

// The placement of one widget on the overlay canvas, in points, y growing downwards.
struct OverlayWidgetLayout {
    QUuid id;
    OverlayWidgetKind kind = OverlayWidgetKind::statusText;
    double originX = 0;
    double originY = 0;
    double width = 0;
    double height = 0;
    bool isEnabled = true;

    QPointF origin() const { return {originX, originY}; }
    void setOrigin(QPointF point)
    {
        originX = point.x();
        originY = point.y();
    }
    QSizeF size() const { return {width, height}; }
    void setSize(QSizeF value)
    {
        width = value.width();
        height = value.height();
    }

    bool operator==(const OverlayWidgetLayout&) const = default;
};

// Modifier masks use the stored key bits: Shift 0x20000, Control 0x40000,
// Option 0x80000, Command 0x100000.
struct OverlayConfiguration {
    static constexpr std::int64_t currentLayoutRevision = 12;
    static constexpr std::uint16_t defaultHotkeyKeyCode = 14;              // E
    static constexpr std::uint64_t defaultHotkeyModifiers = 0x120000;      // Command + Shift
    static constexpr std::uint16_t defaultVisibilityHotkeyKeyCode = 48;    // Tab
    static constexpr std::uint64_t defaultVisibilityHotkeyModifiers = 0;
    static constexpr double defaultGlassOpacity = 0.88;

    OverlayDisplayMode displayMode = OverlayDisplayMode::fullscreen;
    // The fullscreen default layout, whatever display mode is set later.
    std::vector<OverlayWidgetLayout> widgets = defaultWidgets(OverlayDisplayMode::fullscreen);
    std::uint16_t hotkeyKeyCode = defaultHotkeyKeyCode;
    std::uint64_t hotkeyModifiers = defaultHotkeyModifiers;
    std::uint16_t visibilityHotkeyKeyCode = defaultVisibilityHotkeyKeyCode;
    std::uint64_t visibilityHotkeyModifiers = defaultVisibilityHotkeyModifiers;
    double glassOpacity = defaultGlassOpacity;
    std::int64_t layoutRevision = currentLayoutRevision;

    bool operator==(const OverlayConfiguration&) const = default;

    // The default layout of a mode, each layout with a fresh random id.
    static std::vector<OverlayWidgetLayout> defaultWidgets(OverlayDisplayMode mode);
    // The configuration of a mode that has none stored: that mode's default layout, the
    // default keys and opacity.
    static OverlayConfiguration defaultFor(OverlayDisplayMode mode);

    // Brought up to the current layout revision; `storedUnder` is the mode whose key held it.
    OverlayConfiguration normalized(OverlayDisplayMode storedUnder) const;

    // The stored form: compact JSON with every key, ids upper-case. A number that is not
    // finite cannot be stored: throws OverlayConfigurationEncodingError.
    QByteArray toJson() const;
};

class OverlayConfigurationEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading a stored configuration found. A record that cannot be read is left out and
// a top-level field that cannot be read takes its default, so one bad entry never costs
// the readable ones; only data that is no JSON object or has no widget array gives the
// default configuration.
struct OverlayConfigurationReading {
    OverlayConfiguration configuration;
    // Widget records left out because they could not be read.
    int droppedWidgets = 0;
    // Top-level keys whose values could not be read and took their defaults.
    std::vector<std::string> defaultedFields;
    // Nothing usable was stored: the configuration is the default one.
    bool unreadable = false;

    bool isDamaged() const { return unreadable || droppedWidgets > 0 || !defaultedFields.empty(); }

    // Reads the stored form of a configuration kept under `storedUnder` (the display mode
    // that a missing or unknown "displayMode" takes; an unreadable "layoutRevision" counts
    // as the current revision, so the readable widgets are kept as they are).
    static OverlayConfigurationReading read(const QByteArray& data, OverlayDisplayMode storedUnder);
};

} // namespace lumarok

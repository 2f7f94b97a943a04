#include "app/overlay/OverlayConfiguration.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>

#include <nlohmann/json.hpp>

#include "VedaZiv/Support/Json.h"

namespace lumarok {

namespace {

struct KindInfo {
    OverlayWidgetKind kind;
    std::string_view rawValue;
    std::string_view titleKey;
};

constexpr std::array<KindInfo, 10> kindTable{{
    {OverlayWidgetKind::statusText, "statusText", "overlay.widget.kind.status_text"},
    {OverlayWidgetKind::statsPanel, "statsPanel", "overlay.widget.kind.stats_panel"},
    {OverlayWidgetKind::miniGraph, "miniGraph", "overlay.widget.kind.mini_graph"},
    {OverlayWidgetKind::teamGold, "teamGold", "overlay.widget.kind.team_gold"},
    {OverlayWidgetKind::objectiveTimers, "objectiveTimers", "overlay.widget.kind.objective_timers"},
    {OverlayWidgetKind::spellTracker, "spellTracker", "overlay.widget.kind.spell_tracker"},
    {OverlayWidgetKind::allyTracker, "allyTracker", "overlay.widget.kind.ally_tracker"},
    {OverlayWidgetKind::tftCompPanel, "tftCompPanel", "overlay.widget.kind.tft_comp"},
    {OverlayWidgetKind::loadingScout, "loadingScout", "overlay.widget.kind.loading_scout"},
    {OverlayWidgetKind::minimapTimers, "minimapTimers", "overlay.widget.kind.minimap_timers"},
}};

const KindInfo& infoOf(OverlayWidgetKind kind)
{
    return kindTable[static_cast<std::size_t>(kind)];
}

struct DefaultLayout {
    OverlayWidgetKind kind;
    double x, y, width, height;
    bool enabled;
};

// Cards that are shown together never cover each other, at their default sizes and at the
// sizes their content grows them to, with every kind switched on, while the game loads and
// in the game, from a 1280 x 720 game window up. The objective timers show in both phases
// and need their room: in a game two camp columns take 420 px of height, four take 522 px
// of width, and edit mode, which keeps the cell under the resize handle free, takes three
// where play mode takes two. So the loading scout, which shows only while the game loads,
// gives way: it takes the width left beside or below the timers (its two columns still
// hold long names) and the height ten players need. In a game it draws only its handles
// (in edit mode), which stay clear of the timers.
// Fullscreen keeps a column on the left (status, statistics, team gold), the graph beside
// it, the objective timers right of the graph with room for three camp columns, and the
// loading scout under the graph, below the timers' loading height and their edit-mode
// height in a game; all of them clear of the minimap in the bottom-right corner and of the
// edit-mode banner at the top. The TFT panel is shown alone, in TFT games.
constexpr std::array<DefaultLayout, 9> fullscreenDefaults{{
    {OverlayWidgetKind::statusText, 48, 64, 320, 120, true},
    {OverlayWidgetKind::statsPanel, 48, 200, 320, 300, true},
    {OverlayWidgetKind::miniGraph, 384, 64, 360, 280, true},
    {OverlayWidgetKind::teamGold, 48, 516, 320, 140, true},
    {OverlayWidgetKind::objectiveTimers, 860, 64, 280, 200, false},
    {OverlayWidgetKind::allyTracker, 760, 280, 280, 280, false},
    {OverlayWidgetKind::tftCompPanel, 48, 64, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 384, 440, 584, 240, true},
    {OverlayWidgetKind::minimapTimers, 0, 0, 10, 10, true},
}};

// Borderless: the band over the game window, 860 wide at most and 688 high at 720 px;
// status, graph and statistics side by side, team gold under the status, the objective
// timers under team gold as a game grows it. At 720 px the room left below them holds two
// camp columns while the game loads, and in a game, with every camp running, makes them
// take four. The loading scout lies right of those two columns and below the statistics
// as a game grows them, where edit mode shows its handles during a game.
constexpr std::array<DefaultLayout, 8> borderlessDefaults{{
    {OverlayWidgetKind::statusText, 16, 16, 240, 88, true},
    {OverlayWidgetKind::miniGraph, 272, 16, 320, 88, true},
    {OverlayWidgetKind::statsPanel, 608, 16, 240, 120, true},
    {OverlayWidgetKind::teamGold, 16, 112, 200, 88, true},
    {OverlayWidgetKind::objectiveTimers, 16, 324, 220, 88, false},
    {OverlayWidgetKind::allyTracker, 452, 304, 260, 88, false},
    {OverlayWidgetKind::tftCompPanel, 16, 16, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 306, 365, 538, 240, true},
}};

// The default layouts of earlier revisions. Up to revision 8 cards covered each other;
// revision 9's borderless objective timers covered team gold; revision 10's loading scout
// covered the objective timers in both modes (its fullscreen defaults were revision 9's);
// revision 11 put the timers of a band that held the fullscreen defaults off the band, and
// kept revision 10's places in a band that held the minimap layer's layout.
constexpr std::array<DefaultLayout, 9> revision8FullscreenDefaults{{
    {OverlayWidgetKind::statusText, 48, 48, 320, 120, true},
    {OverlayWidgetKind::statsPanel, 48, 200, 320, 300, true},
    {OverlayWidgetKind::miniGraph, 360, 48, 360, 280, true},
    {OverlayWidgetKind::teamGold, 48, 440, 320, 140, true},
    {OverlayWidgetKind::objectiveTimers, 740, 48, 280, 200, false},
    {OverlayWidgetKind::allyTracker, 740, 264, 280, 280, false},
    {OverlayWidgetKind::tftCompPanel, 48, 600, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 360, 360, 680, 320, true},
    {OverlayWidgetKind::minimapTimers, 0, 0, 10, 10, true},
}};

constexpr std::array<DefaultLayout, 8> revision8BorderlessDefaults{{
    {OverlayWidgetKind::statusText, 16, 16, 240, 88, true},
    {OverlayWidgetKind::miniGraph, 272, 16, 320, 88, true},
    {OverlayWidgetKind::statsPanel, 608, 16, 240, 120, true},
    {OverlayWidgetKind::teamGold, 16, 16, 200, 88, true},
    {OverlayWidgetKind::objectiveTimers, 224, 16, 220, 88, false},
    {OverlayWidgetKind::allyTracker, 452, 16, 260, 88, false},
    {OverlayWidgetKind::tftCompPanel, 608, 120, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 16, 120, 680, 320, true},
}};

constexpr std::array<DefaultLayout, 8> revision9BorderlessDefaults{{
    {OverlayWidgetKind::statusText, 16, 16, 240, 88, true},
    {OverlayWidgetKind::miniGraph, 272, 16, 320, 88, true},
    {OverlayWidgetKind::statsPanel, 608, 16, 240, 120, true},
    {OverlayWidgetKind::teamGold, 16, 120, 200, 88, true},
    {OverlayWidgetKind::objectiveTimers, 16, 304, 220, 88, false},
    {OverlayWidgetKind::allyTracker, 452, 304, 260, 88, false},
    {OverlayWidgetKind::tftCompPanel, 16, 16, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 16, 352, 680, 320, true},
}};

constexpr std::array<DefaultLayout, 9> revision10FullscreenDefaults{{
    {OverlayWidgetKind::statusText, 48, 64, 320, 120, true},
    {OverlayWidgetKind::statsPanel, 48, 200, 320, 300, true},
    {OverlayWidgetKind::miniGraph, 384, 64, 360, 280, true},
    {OverlayWidgetKind::teamGold, 48, 516, 320, 140, true},
    {OverlayWidgetKind::objectiveTimers, 760, 64, 280, 200, false},
    {OverlayWidgetKind::allyTracker, 760, 280, 280, 280, false},
    {OverlayWidgetKind::tftCompPanel, 48, 64, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 384, 360, 680, 320, true},
    {OverlayWidgetKind::minimapTimers, 0, 0, 10, 10, true},
}};

constexpr std::array<DefaultLayout, 8> revision10BorderlessDefaults{{
    {OverlayWidgetKind::statusText, 16, 16, 240, 88, true},
    {OverlayWidgetKind::miniGraph, 272, 16, 320, 88, true},
    {OverlayWidgetKind::statsPanel, 608, 16, 240, 120, true},
    {OverlayWidgetKind::teamGold, 16, 120, 200, 88, true},
    {OverlayWidgetKind::objectiveTimers, 16, 336, 220, 88, false},
    {OverlayWidgetKind::allyTracker, 452, 304, 260, 88, false},
    {OverlayWidgetKind::tftCompPanel, 16, 16, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 16, 352, 680, 320, true},
}};

constexpr std::array<DefaultLayout, 9> revision11FullscreenDefaults{{
    {OverlayWidgetKind::statusText, 48, 64, 320, 120, true},
    {OverlayWidgetKind::statsPanel, 48, 200, 320, 300, true},
    {OverlayWidgetKind::miniGraph, 384, 64, 360, 280, true},
    {OverlayWidgetKind::teamGold, 48, 516, 320, 140, true},
    {OverlayWidgetKind::objectiveTimers, 860, 64, 280, 200, false},
    {OverlayWidgetKind::allyTracker, 760, 280, 280, 280, false},
    {OverlayWidgetKind::tftCompPanel, 48, 64, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 384, 440, 584, 240, true},
    {OverlayWidgetKind::minimapTimers, 0, 0, 10, 10, true},
}};

constexpr std::array<DefaultLayout, 8> revision11BorderlessDefaults{{
    {OverlayWidgetKind::statusText, 16, 16, 240, 88, true},
    {OverlayWidgetKind::miniGraph, 272, 16, 320, 88, true},
    {OverlayWidgetKind::statsPanel, 608, 16, 240, 120, true},
    {OverlayWidgetKind::teamGold, 16, 112, 200, 88, true},
    {OverlayWidgetKind::objectiveTimers, 16, 324, 220, 88, false},
    {OverlayWidgetKind::allyTracker, 452, 304, 260, 88, false},
    {OverlayWidgetKind::tftCompPanel, 16, 16, 420, 300, false},
    {OverlayWidgetKind::loadingScout, 306, 365, 538, 240, true},
}};

std::span<const DefaultLayout> defaultsOf(OverlayDisplayMode mode)
{
    if (mode == OverlayDisplayMode::fullscreen)
        return fullscreenDefaults;
    return borderlessDefaults;
}

// Whether `layouts` are still the default layout `table`: each kind once, and every layout
// of a kind the table places at the place and size it gives that kind (enabled flags are
// settings of the whole overlay and do not count). A layout of a kind the table does not
// place (the minimap layer's, in a band's table) leaves the question to the others; a list
// of nothing but such layouts is not the table's.
bool equalsDefaults(const std::vector<OverlayWidgetLayout>& layouts, std::span<const DefaultLayout> table)
{
    std::set<OverlayWidgetKind> seen;
    bool placed = false;
    for (const auto& layout : layouts) {
        if (!seen.insert(layout.kind).second)
            return false;
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const DefaultLayout& d) { return d.kind == layout.kind; });
        if (entry == table.end())
            continue;
        if (layout.originX != entry->x || layout.originY != entry->y || layout.width != entry->width ||
            layout.height != entry->height)
            return false;
        placed = true;
    }
    return placed;
}

// Whether `layouts` stored at `revision` are still the default layout of an earlier revision
// of either mode (whatever mode's key holds them: a mode never stored was once given the
// fullscreen defaults, and the first change wrote them under its key), rather than a list
// the user has changed.
bool atEarlierDefaults(const std::vector<OverlayWidgetLayout>& layouts, std::int64_t revision)
{
    const struct {
        std::int64_t before; // stored below this revision
        std::span<const DefaultLayout> table;
    } earlier[] = {
        {9, revision8FullscreenDefaults},
        {9, revision8BorderlessDefaults},
        {10, revision9BorderlessDefaults},
        {11, revision10FullscreenDefaults},
        // Revision 11 kept these places in a band that also held the minimap layer's layout.
        {12, revision10BorderlessDefaults},
        {12, revision11FullscreenDefaults},
        {12, revision11BorderlessDefaults},
    };
    return std::any_of(std::begin(earlier), std::end(earlier), [&](const auto& entry) {
        return revision < entry.before && equalsDefaults(layouts, entry.table);
    });
}

// Gives every layout the place and size that `table` gives its kind (a kind the table
// lacks stays as it is).
void takeDefaults(std::vector<OverlayWidgetLayout>& layouts, std::span<const DefaultLayout> table)
{
    for (auto& layout : layouts)
        for (const auto& entry : table)
            if (entry.kind == layout.kind) {
                layout.originX = entry.x;
                layout.originY = entry.y;
                layout.width = entry.width;
                layout.height = entry.height;
            }
}

using Json = nlohmann::json;
namespace json = vedaziv::json;

OverlayWidgetLayout readWidget(const Json& object)
{
    json::requireObject(object);
    OverlayWidgetLayout layout;
    const auto id = json::required<std::string>(object, "id");
    layout.id = QUuid::fromString(QString::fromStdString(id));
    // Only the standard hyphenated form, without braces.
    if (layout.id.isNull() || id.size() != 36)
        throw json::DecodingError("id: keine UUID: " + id);
    const auto kind = overlayWidgetKindFromString(json::required<std::string>(object, "kind"));
    if (!kind)
        throw json::DecodingError("kind: unbekannte Widget-Art");
    layout.kind = *kind;
    layout.originX = json::required<double>(object, "originX");
    layout.originY = json::required<double>(object, "originY");
    layout.width = json::required<double>(object, "width");
    layout.height = json::required<double>(object, "height");
    layout.isEnabled = json::valueOr<bool>(object, "isEnabled", true);
    return layout;
}

// Reads one optional top-level field; a value that cannot be read takes the fallback and
// is recorded.
template <class T>
T readField(const Json& object, std::string_view key, T whenMissing, T whenUnreadable,
            std::vector<std::string>& defaulted)
{
    try {
        return json::valueOr<T>(object, key, whenMissing);
    } catch (const json::DecodingError&) {
        defaulted.emplace_back(key);
        return whenUnreadable;
    }
}

Json finite(double value)
{
    if (!std::isfinite(value))
        throw OverlayConfigurationEncodingError("Zahl nicht darstellbar");
    return value;
}

} // namespace

std::string_view toString(OverlayDisplayMode mode)
{
    return mode == OverlayDisplayMode::fullscreen ? "fullscreen" : "borderless";
}

std::optional<OverlayDisplayMode> overlayDisplayModeFromString(std::string_view rawValue)
{
    for (const auto mode : allOverlayDisplayModes)
        if (toString(mode) == rawValue)
            return mode;
    return std::nullopt;
}

std::string_view toString(OverlayInteractionMode mode)
{
    return mode == OverlayInteractionMode::play ? "play" : "edit";
}

std::optional<OverlayInteractionMode> overlayInteractionModeFromString(std::string_view rawValue)
{
    if (rawValue == "play")
        return OverlayInteractionMode::play;
    if (rawValue == "edit")
        return OverlayInteractionMode::edit;
    return std::nullopt;
}

std::string_view toString(OverlayWidgetKind kind)
{
    return infoOf(kind).rawValue;
}

std::optional<OverlayWidgetKind> overlayWidgetKindFromString(std::string_view rawValue)
{
    for (const auto& info : kindTable)
        if (info.rawValue == rawValue)
            return info.kind;
    return std::nullopt;
}

std::string_view titleKey(OverlayWidgetKind kind)
{
    return infoOf(kind).titleKey;
}

bool isAvailable(OverlayWidgetKind kind)
{
    return kind != OverlayWidgetKind::spellTracker && kind != OverlayWidgetKind::allyTracker;
}

std::vector<OverlayWidgetKind> availableOverlayWidgetKinds()
{
    std::vector<OverlayWidgetKind> kinds;
    std::copy_if(allOverlayWidgetKinds.begin(), allOverlayWidgetKinds.end(), std::back_inserter(kinds), isAvailable);
    return kinds;
}

std::vector<OverlayWidgetLayout> OverlayConfiguration::defaultWidgets(OverlayDisplayMode mode)
{
    std::vector<OverlayWidgetLayout> layouts;
    for (const auto& entry : defaultsOf(mode))
        layouts.push_back(
            {QUuid::createUuid(), entry.kind, entry.x, entry.y, entry.width, entry.height, entry.enabled});
    return layouts;
}

OverlayConfiguration OverlayConfiguration::defaultFor(OverlayDisplayMode mode)
{
    OverlayConfiguration configuration;
    configuration.displayMode = mode;
    configuration.widgets = defaultWidgets(mode);
    return configuration;
}

OverlayConfiguration OverlayConfiguration::normalized(OverlayDisplayMode storedUnder) const
{
    OverlayConfiguration result = *this;
    result.layoutRevision = currentLayoutRevision;
    if (layoutRevision <= 3) {
        result.widgets = defaultWidgets(storedUnder);
        return result;
    }

    // A list still at the defaults of an earlier revision takes the current ones of the mode it
    // is stored for; a list the user has changed stays.
    if (atEarlierDefaults(result.widgets, layoutRevision))
        takeDefaults(result.widgets, defaultsOf(storedUnder));

    std::set<OverlayWidgetKind> stored;
    for (const auto& layout : widgets)
        stored.insert(layout.kind);
    for (auto& layout : defaultWidgets(storedUnder))
        if (!stored.contains(layout.kind))
            result.widgets.push_back(std::move(layout));

    std::erase_if(result.widgets, [](const OverlayWidgetLayout& layout) {
        return layout.kind == OverlayWidgetKind::spellTracker || layout.kind == OverlayWidgetKind::allyTracker;
    });

    if (layoutRevision < 8) {
        for (auto& layout : result.widgets) {
            if (layout.kind == OverlayWidgetKind::tftCompPanel && layout.height < 200) {
                layout.width = std::max(layout.width, 420.0);
                layout.height = 300;
            } else if (layout.kind == OverlayWidgetKind::miniGraph && layout.height < 160) {
                layout.height = 240;
            }
        }
    }

    // Tab with Option alone was once the stored hold key; Tab alone replaces it.
    if (result.visibilityHotkeyKeyCode == 48 && result.visibilityHotkeyModifiers == 0x80000)
        result.visibilityHotkeyModifiers = 0;
    return result;
}

QByteArray OverlayConfiguration::toJson() const
{
    nlohmann::ordered_json widgetArray = nlohmann::ordered_json::array();
    for (const auto& layout : widgets) {
        widgetArray.push_back(nlohmann::ordered_json{
            {"id", layout.id.toString(QUuid::WithoutBraces).toUpper().toStdString()},
            {"kind", std::string(toString(layout.kind))},
            {"originX", finite(layout.originX)},
            {"originY", finite(layout.originY)},
            {"width", finite(layout.width)},
            {"height", finite(layout.height)},
            {"isEnabled", layout.isEnabled},
        });
    }
    const nlohmann::ordered_json document{
        {"displayMode", std::string(toString(displayMode))},
        {"widgets", std::move(widgetArray)},
        {"hotkeyKeyCode", hotkeyKeyCode},
        {"hotkeyModifiers", hotkeyModifiers},
        {"visibilityHotkeyKeyCode", visibilityHotkeyKeyCode},
        {"visibilityHotkeyModifiers", visibilityHotkeyModifiers},
        {"glassOpacity", finite(glassOpacity)},
        {"layoutRevision", layoutRevision},
    };
    return QByteArray::fromStdString(document.dump());
}

OverlayConfigurationReading OverlayConfigurationReading::read(const QByteArray& data, OverlayDisplayMode storedUnder)
{
    OverlayConfigurationReading reading;
    reading.configuration = OverlayConfiguration::defaultFor(storedUnder);

    Json document;
    try {
        document = json::parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    } catch (const json::DecodingError&) {
        reading.unreadable = true;
        return reading;
    }
    const auto widgets = document.is_object() ? document.find("widgets") : document.end();
    if (!document.is_object() || widgets == document.end() || !widgets->is_array()) {
        reading.unreadable = true;
        return reading;
    }

    auto& configuration = reading.configuration;
    auto& defaulted = reading.defaultedFields;
    configuration.widgets.clear();
    for (const auto& element : *widgets) {
        try {
            configuration.widgets.push_back(readWidget(element));
        } catch (const json::DecodingError&) {
            ++reading.droppedWidgets;
        }
    }

    const auto modeField = document.find("displayMode");
    const auto mode = modeField != document.end() && modeField->is_string()
                          ? overlayDisplayModeFromString(modeField->get_ref<const std::string&>())
                          : std::nullopt;
    if (mode)
        configuration.displayMode = *mode;
    else
        defaulted.emplace_back("displayMode");

    configuration.hotkeyKeyCode = readField<std::uint16_t>(document, "hotkeyKeyCode",
                                                           OverlayConfiguration::defaultHotkeyKeyCode,
                                                           OverlayConfiguration::defaultHotkeyKeyCode, defaulted);
    configuration.hotkeyModifiers = readField<std::uint64_t>(document, "hotkeyModifiers",
                                                             OverlayConfiguration::defaultHotkeyModifiers,
                                                             OverlayConfiguration::defaultHotkeyModifiers, defaulted);
    configuration.visibilityHotkeyKeyCode = readField<std::uint16_t>(
        document, "visibilityHotkeyKeyCode", OverlayConfiguration::defaultVisibilityHotkeyKeyCode,
        OverlayConfiguration::defaultVisibilityHotkeyKeyCode, defaulted);
    configuration.visibilityHotkeyModifiers = readField<std::uint64_t>(
        document, "visibilityHotkeyModifiers", OverlayConfiguration::defaultVisibilityHotkeyModifiers,
        OverlayConfiguration::defaultVisibilityHotkeyModifiers, defaulted);
    configuration.glassOpacity = readField<double>(document, "glassOpacity", OverlayConfiguration::defaultGlassOpacity,
                                                   OverlayConfiguration::defaultGlassOpacity, defaulted);
    configuration.layoutRevision = readField<std::int64_t>(document, "layoutRevision", 0,
                                                           OverlayConfiguration::currentLayoutRevision, defaulted);
    return reading;
}

} // namespace lumarok

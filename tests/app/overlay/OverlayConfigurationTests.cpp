/*
 * Checks the overlay's default card layouts, how normalized() brings a stored configuration to
 * layout revision 12, and how the configuration is written to JSON and read back. Cards get random
 * ids, so the tests compare them as Shape values, which leave the id out; shapes() and layouts()
 * convert between the two forms. The tables of former defaults are input for the normalisation
 * cases, which tell a layout the user never touched from one that was changed. Reading is tested
 * apart from normalising: it repairs or drops single fields and cards and reports what it did, but
 * leaves the layout revision to the later step.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/AppStringCatalog.h"
#include "app/overlay/OverlayConfiguration.h"
#include "app/overlay/OverlayWindowManager.h"

using namespace lumarok;
using Kind = OverlayWidgetKind;

namespace {

// A card's layout without its id, which differs on every run. The defaulted comparison is exact,
// also for the doubles, so a card shifted by half a pixel is a different shape.
struct Shape {
    Kind kind;
    double x, y, width, height;
    bool enabled;
    bool operator==(const Shape&) const = default;
};

// Google Test prints shapes through this when a comparison fails, for example "teamGold 48,516
// 320x140", with " off" behind a disabled card.
std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << toString(s.kind) << ' ' << s.x << ',' << s.y << ' ' << s.width << 'x' << s.height
               << (s.enabled ? "" : " off");
}

// The order is kept, so comparing two results also checks the order of the cards.
std::vector<Shape> shapes(const std::vector<OverlayWidgetLayout>& layouts)
{
    std::vector<Shape> out;
    for (const auto& l : layouts)
        out.push_back({l.kind, l.originX, l.originY, l.width, l.height, l.isEnabled});
    return out;
}

// The way back from shapes(). Each card gets a new id, so duplicates of a kind stay
// distinguishable when the ids are checked after normalisation.
std::vector<OverlayWidgetLayout> layouts(const std::vector<Shape>& shapes)
{
    std::vector<OverlayWidgetLayout> out;
    for (const auto& s : shapes)
        out.push_back({QUuid::createUuid(), s.kind, s.x, s.y, s.width, s.height, s.enabled});
    return out;
}

// Every kind a mode keeps after normalisation, as its default layout places it.
std::vector<Shape> complete(OverlayDisplayMode mode)
{
    // The defaults still hold the ally tracker, which normalisation drops from a stored list.
    // Without it 8 cards remain in fullscreen and 7 in borderless mode.
    auto all = shapes(OverlayConfiguration::defaultWidgets(mode));
    std::erase_if(all, [](const Shape& s) { return s.kind == Kind::allyTracker; });
    return all;
}

// The first card of the kind, as a reference into the list so that the edits below can change it
// in place. It is valid until the list grows or shrinks. A missing kind throws, so that a wrongly
// built case cannot pass unnoticed.
Shape& find(std::vector<Shape>& list, Kind kind)
{
    for (auto& s : list)
        if (s.kind == kind)
            return s;
    throw std::logic_error("kind missing");
}

// The sizes and order of the defaults are the ones the overlay always had; the places keep
// cards that are shown together apart.
const std::vector<Shape> fullscreenDefault{
    {Kind::statusText, 48, 64, 320, 120, true},       {Kind::statsPanel, 48, 200, 320, 300, true},
    {Kind::miniGraph, 384, 64, 360, 280, true},       {Kind::teamGold, 48, 516, 320, 140, true},
    {Kind::objectiveTimers, 860, 64, 280, 200, false}, {Kind::allyTracker, 760, 280, 280, 280, false},
    {Kind::tftCompPanel, 48, 64, 420, 300, false},    {Kind::loadingScout, 384, 440, 584, 240, true},
    {Kind::minimapTimers, 0, 0, 10, 10, true},
};

// The defaults up to layout revision 8, as a configuration of that revision stores them
// (its ally tracker already gone).
const std::vector<Shape> revision8Fullscreen{
    {Kind::statusText, 48, 48, 320, 120, true},       {Kind::statsPanel, 48, 200, 320, 300, true},
    {Kind::miniGraph, 360, 48, 360, 280, true},       {Kind::teamGold, 48, 440, 320, 140, true},
    {Kind::objectiveTimers, 740, 48, 280, 200, false}, {Kind::tftCompPanel, 48, 600, 420, 300, false},
    {Kind::loadingScout, 360, 360, 680, 320, true},   {Kind::minimapTimers, 0, 0, 10, 10, true},
};
// Seven cards to the fullscreen list's eight, because the borderless band has no minimap layer of
// its own.
const std::vector<Shape> revision8Borderless{
    {Kind::statusText, 16, 16, 240, 88, true},        {Kind::miniGraph, 272, 16, 320, 88, true},
    {Kind::statsPanel, 608, 16, 240, 120, true},      {Kind::teamGold, 16, 16, 200, 88, true},
    {Kind::objectiveTimers, 224, 16, 220, 88, false}, {Kind::tftCompPanel, 608, 120, 420, 300, false},
    {Kind::loadingScout, 16, 120, 680, 320, true},
};

// The borderless defaults of revision 9, whose objective timers covered team gold.
const std::vector<Shape> revision9Borderless{
    {Kind::statusText, 16, 16, 240, 88, true},        {Kind::miniGraph, 272, 16, 320, 88, true},
    {Kind::statsPanel, 608, 16, 240, 120, true},      {Kind::teamGold, 16, 120, 200, 88, true},
    {Kind::objectiveTimers, 16, 304, 220, 88, false}, {Kind::tftCompPanel, 16, 16, 420, 300, false},
    {Kind::loadingScout, 16, 352, 680, 320, true},
};

// The defaults of revision 10, whose loading scout covered the objective timers (its
// fullscreen defaults were revision 9's).
const std::vector<Shape> revision10Fullscreen{
    {Kind::statusText, 48, 64, 320, 120, true},       {Kind::statsPanel, 48, 200, 320, 300, true},
    {Kind::miniGraph, 384, 64, 360, 280, true},       {Kind::teamGold, 48, 516, 320, 140, true},
    {Kind::objectiveTimers, 760, 64, 280, 200, false}, {Kind::tftCompPanel, 48, 64, 420, 300, false},
    {Kind::loadingScout, 384, 360, 680, 320, true},   {Kind::minimapTimers, 0, 0, 10, 10, true},
};
// Only the y of the objective timers differs from revision 9, 336 for 304. They reach down to 336
// + 88 = 424, while the loading scout starts at 352.
const std::vector<Shape> revision10Borderless{
    {Kind::statusText, 16, 16, 240, 88, true},        {Kind::miniGraph, 272, 16, 320, 88, true},
    {Kind::statsPanel, 608, 16, 240, 120, true},      {Kind::teamGold, 16, 120, 200, 88, true},
    {Kind::objectiveTimers, 16, 336, 220, 88, false}, {Kind::tftCompPanel, 16, 16, 420, 300, false},
    {Kind::loadingScout, 16, 352, 680, 320, true},
};

// The fullscreen defaults of revision 11, which it gave a band entry holding revision 10's
// (its timers run off the band).
const std::vector<Shape> revision11Fullscreen{
    {Kind::statusText, 48, 64, 320, 120, true},       {Kind::statsPanel, 48, 200, 320, 300, true},
    {Kind::miniGraph, 384, 64, 360, 280, true},       {Kind::teamGold, 48, 516, 320, 140, true},
    {Kind::objectiveTimers, 860, 64, 280, 200, false}, {Kind::tftCompPanel, 48, 64, 420, 300, false},
    {Kind::loadingScout, 384, 440, 584, 240, true},   {Kind::minimapTimers, 0, 0, 10, 10, true},
};

// The hot keys and glass opacity of a configuration that stored none.
void expectDefaultKeysAndOpacity(const OverlayConfiguration& c)
{
    // The same values serve a default-constructed configuration, a stored one without these fields
    // and one whose key fields cannot be read, so a changed default shows up in several tests.
    EXPECT_EQ(c.hotkeyKeyCode, 14);
    EXPECT_EQ(c.hotkeyModifiers, 0x120000u);
    // Key code 48 is the one the normalisation cases call Tab; it is also their usual hold key.
    EXPECT_EQ(c.visibilityHotkeyKeyCode, 48);
    EXPECT_EQ(c.visibilityHotkeyModifiers, 0u);
    EXPECT_EQ(c.glassOpacity, 0.88);
}

} // namespace

TEST(OverlayConfiguration, KindsTitlesAndDefaults)
{
    // The two trackers are missing from this list although allOverlayWidgetKinds may still name
    // them: normalisation removes their cards.
    EXPECT_EQ(availableOverlayWidgetKinds(),
              (std::vector<Kind>{Kind::statusText, Kind::statsPanel, Kind::miniGraph, Kind::teamGold,
                                 Kind::objectiveTimers, Kind::tftCompPanel, Kind::loadingScout, Kind::minimapTimers}));
    // Every kind has a German and an English title in the catalog, and its raw value
    // reads back.
    for (const auto kind : allOverlayWidgetKinds) {
        // The key is built from pointer and length, which does not rely on a terminating null
        // character.
        const QString key = QString::fromLatin1(titleKey(kind).data(), titleKey(kind).size());
        // A title that equals its own key counts as untranslated, and each kind has to pass in
        // both languages.
        for (const char* locale : {"de", "en"})
            EXPECT_NE(AppStringCatalog::localized(key, QString::fromLatin1(locale)), key) << key.toStdString();
        // toString gives the form that is stored, so it has to read back to the same kind; the
        // match is case-sensitive, as the capital S below shows.
        EXPECT_EQ(overlayWidgetKindFromString(toString(kind)), kind);
    }
    EXPECT_EQ(overlayWidgetKindFromString("StatusText"), std::nullopt);

    // A configuration made without arguments carries the fullscreen cards, ally tracker included.
    const OverlayConfiguration configuration;
    EXPECT_EQ(shapes(configuration.widgets), fullscreenDefault);
    // The comparison covers order and enabled state too. Cards may share a place when one of them
    // is off: the TFT panel starts at 16, 16 like the status text.
    EXPECT_EQ(shapes(OverlayConfiguration::defaultWidgets(OverlayDisplayMode::borderless)),
              (std::vector<Shape>{{Kind::statusText, 16, 16, 240, 88, true},
                                  {Kind::miniGraph, 272, 16, 320, 88, true},
                                  {Kind::statsPanel, 608, 16, 240, 120, true},
                                  {Kind::teamGold, 16, 112, 200, 88, true},
                                  {Kind::objectiveTimers, 16, 324, 220, 88, false},
                                  {Kind::allyTracker, 452, 304, 260, 88, false},
                                  {Kind::tftCompPanel, 16, 16, 420, 300, false},
                                  {Kind::loadingScout, 306, 365, 538, 240, true}}));
    expectDefaultKeysAndOpacity(configuration);
    // Normalisation stamps this number on its result. The case table below spells out 12 as well,
    // so both have to move together when the revision is raised.
    EXPECT_EQ(configuration.layoutRevision, 12);
    // Fresh ids on every call.
    std::set<QUuid> ids;
    // Two calls with 9 cards each have to give 18 different ids; fixed ids would leave 9.
    for (int i = 0; i < 2; ++i)
        for (const auto& layout : OverlayConfiguration::defaultWidgets(OverlayDisplayMode::fullscreen))
            ids.insert(layout.id);
    EXPECT_EQ(ids.size(), 18u);
}

// Each case starts from the complete default list of its mode. One copy is edited into what was
// stored, a second into what should come out, and normalized() has to turn the first into the
// second without losing the settings beside the cards.
TEST(OverlayConfiguration, NormalisationBringsAStoredConfigurationToTheCurrentRevision)
{
    using Edit = std::function<void(std::vector<Shape>&)>;
    // An edit returns a function that changes a list in place. This one keeps the card's position
    // and enabled state and relies on find(), so the kind has to be in the list when it runs.
    const auto resize = [](Kind kind, double width, double height) -> Edit {
        return [=](std::vector<Shape>& list) {
            find(list, kind).width = width;
            find(list, kind).height = height;
        };
    };
    const auto without = [](Kind kind) -> Edit {
        return [=](std::vector<Shape>& list) { std::erase_if(list, [&](const Shape& s) { return s.kind == kind; }); };
    };
    // A card goes to the end of the list, which is also where normalisation puts a missing one, so
    // the expected order matches.
    const auto append = [](Shape shape) -> Edit { return [=](std::vector<Shape>& list) { list.push_back(shape); }; };
    const Edit same = [](std::vector<Shape>&) {};
    // The edits run in the order given. One made by is() replaces the whole list and therefore has
    // to come first; anything before it would be lost.
    const auto both = [](Edit a, Edit b) -> Edit {
        return [=](std::vector<Shape>& list) {
            a(list);
            b(list);
        };
    };
    const auto fullscreen = OverlayDisplayMode::fullscreen;
    const auto borderless = OverlayDisplayMode::borderless;
    const Shape objectiveDefault{Kind::objectiveTimers, 860, 64, 280, 200, false};
    // The shapes are captured by value, since the edit runs long after the argument of this call
    // has gone.
    const auto is = [](std::vector<Shape> shapes) -> Edit {
        return [=](std::vector<Shape>& list) { list = shapes; };
    };
    // Moving the first card alone, here the status text to 10, 12, is enough to mark a list as the
    // user's own. The parameter is a copy, so the shared tables above stay as they are.
    const auto userMoved = [](std::vector<Shape> shapes) {
        shapes.front().x = 10;
        shapes.front().y = 12;
        return shapes;
    };
    const Shape minimapDefault{Kind::minimapTimers, 0, 0, 10, 10, true};
    // The list in its own order, each kind at its place and size of the mode's defaults (a
    // kind those lack, the minimap layer in the band, as it was).
    const auto placesOf = [](OverlayDisplayMode mode) -> Edit {
        // The enabled state and the order come from the list, position and size from the defaults.
        // For revision 10's fullscreen list in the band, the loading scout goes from 384, 360 and
        // 680 x 320 to 306, 365 and 538 x 240, while the minimap layer finds no entry and keeps 0,
        // 0 and 10 x 10.
        return [=](std::vector<Shape>& list) {
            const auto table = shapes(OverlayConfiguration::defaultWidgets(mode));
            for (auto& s : list)
                for (const auto& d : table)
                    if (d.kind == s.kind)
                        s = {s.kind, d.x, d.y, d.width, d.height, s.enabled};
        };
    };
    const Edit borderlessPlaces = placesOf(OverlayDisplayMode::borderless);
    const Edit fullscreenPlaces = placesOf(OverlayDisplayMode::fullscreen);

    // The modifiers and key below belong to the visibility hot key. Their defaults let most cases
    // speak of the cards alone; cases that need just the last member name their fields instead of
    // filling in those between.
    struct Case {
        const char* what;
        OverlayDisplayMode storedUnder;
        std::int64_t revision;
        Edit stored;   // applied to the mode's complete list
        Edit expected; // applied to the same complete list
        std::uint64_t holdModifiers = 0;
        std::uint64_t expectedHoldModifiers = 0;
        std::uint16_t holdKey = 48;
        // Set when normalized() has to return an equal configuration. Equality includes the layout
        // revision, so a case stored under another revision cannot set it even if its cards stay
        // put.
        bool unchanged = false;
        // Every card of the result lies on the panel of its mode over a 1280 x 720 game.
        bool onPanel = false;
    };
    // The first list is taken by value and returned longer; the table it came from is not changed.
    const auto plus = [](std::vector<Shape> list, const std::vector<Shape>& more) {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    // What revision 10 made of a band entry holding the fullscreen defaults, and revision 11
    // kept: the band's places of revision 10, the minimap layer's layout as it was.
    const auto revision10BandWithMinimap = plus(revision10Borderless, {minimapDefault});
    // Up to revision 3 the mode's defaults replace the stored cards. At 5 and 7 a TFT panel under
    // 200 high becomes 300 high and at least 420 wide, and a graph under 160 becomes 240 high: 380
    // x 150 turns into 420 x 300, but 500 x 150 into 500 x 300. From 8 to 11 a list equal to
    // former defaults, even those of the other mode, takes the current places; one card moved or
    // one pixel of height more keeps the whole list. Missing objective timers and, in fullscreen,
    // a missing minimap layer are appended.
    const Case cases[] = {
        {"revision 12 complete", fullscreen, 12, same, same, 0, 0, 48, true},
        {"revision 11 complete", fullscreen, 11, same, same},
        {"revision 11 band complete", borderless, 11, same, same},
        {"revision 10 complete", fullscreen, 10, same, same},
        {"revision 9 complete", fullscreen, 9, same, same},
        {"revision 10 at the old fullscreen defaults takes the new places and sizes", fullscreen, 10,
         is(revision10Fullscreen), same},
        {"revision 10 at the old borderless defaults takes the new places and sizes", borderless, 10,
         is(revision10Borderless), same},
        {"revision 10 with a card the user moved stays", fullscreen, 10, is(userMoved(revision10Fullscreen)),
         is(userMoved(revision10Fullscreen))},
        {"revision 10 borderless with a card the user moved stays", borderless, 10,
         is(userMoved(revision10Borderless)), is(userMoved(revision10Borderless))},
        {"revision 10 with the scout the user resized stays", fullscreen, 10,
         both(is(revision10Fullscreen), resize(Kind::loadingScout, 680, 321)),
         both(is(revision10Fullscreen), resize(Kind::loadingScout, 680, 321))},
        {"revision 8 at the old fullscreen defaults takes the new places", fullscreen, 8, is(revision8Fullscreen), same},
        {"revision 8 at the old borderless defaults takes the new places", borderless, 8, is(revision8Borderless), same},
        {"revision 8 borderless holding the old fullscreen defaults takes the borderless defaults", borderless, 8,
         is(revision8Fullscreen), both(is(complete(fullscreen)), borderlessPlaces)},
        {"revision 9 borderless holding the fullscreen defaults takes the borderless defaults", borderless, 9,
         is(revision10Fullscreen), both(is(complete(fullscreen)), borderlessPlaces)},
        {"revision 9 borderless with a card the user moved in the fullscreen defaults stays", borderless, 9,
         is(userMoved(revision10Fullscreen)), is(userMoved(revision10Fullscreen))},
        {.what = "revision 10 band holding revision 10's fullscreen defaults takes the band's",
         .storedUnder = borderless, .revision = 10, .stored = is(revision10Fullscreen),
         .expected = both(is(revision10Fullscreen), borderlessPlaces), .onPanel = true},
        {.what = "revision 11 band holding revision 11's fullscreen defaults takes the band's",
         .storedUnder = borderless, .revision = 11, .stored = is(revision11Fullscreen),
         .expected = both(is(revision11Fullscreen), borderlessPlaces), .onPanel = true},
        {.what = "revision 11 band holding the fullscreen defaults with a card the user moved stays",
         .storedUnder = borderless, .revision = 11, .stored = is(userMoved(revision11Fullscreen)),
         .expected = is(userMoved(revision11Fullscreen))},
        {.what = "revision 10 band at its defaults with the minimap layer takes the current ones",
         .storedUnder = borderless, .revision = 10, .stored = is(revision10BandWithMinimap),
         .expected = both(is(revision10BandWithMinimap), borderlessPlaces), .onPanel = true},
        {.what = "revision 11 band at revision 10's defaults with the minimap layer takes the current ones",
         .storedUnder = borderless, .revision = 11, .stored = is(revision10BandWithMinimap),
         .expected = both(is(revision10BandWithMinimap), borderlessPlaces), .onPanel = true},
        {.what = "revision 11 band at revision 10's defaults with the minimap layer twice stays",
         .storedUnder = borderless, .revision = 11, .stored = is(plus(revision10BandWithMinimap, {minimapDefault})),
         .expected = is(plus(revision10BandWithMinimap, {minimapDefault}))},
        {.what = "revision 11 band at revision 10's defaults with the minimap layer, a card moved, stays",
         .storedUnder = borderless, .revision = 11, .stored = is(userMoved(revision10BandWithMinimap)),
         .expected = is(userMoved(revision10BandWithMinimap))},
        {.what = "revision 8 fullscreen holding the band's defaults takes the fullscreen ones",
         .storedUnder = fullscreen, .revision = 8, .stored = is(revision8Borderless),
         .expected = both(both(is(revision8Borderless), fullscreenPlaces), append(minimapDefault)), .onPanel = true},
        {.what = "revision 11 fullscreen holding the band's defaults takes the fullscreen ones",
         .storedUnder = fullscreen, .revision = 11, .stored = is(complete(borderless)),
         .expected = both(both(is(complete(borderless)), fullscreenPlaces), append(minimapDefault)), .onPanel = true},
        {"revision 9 at the old borderless defaults takes the new places and sizes", borderless, 9,
         is(revision9Borderless), same},
        {"revision 9 borderless with a card the user moved stays", borderless, 9, is(userMoved(revision9Borderless)),
         is(userMoved(revision9Borderless))},
        {"revision 8 with a card the user moved stays", fullscreen, 8, is(userMoved(revision8Fullscreen)),
         is(userMoved(revision8Fullscreen))},
        {"revision 8 borderless with a card the user moved stays", borderless, 8, is(userMoved(revision8Borderless)),
         is(userMoved(revision8Borderless))},
        {"revision 0 takes the fullscreen default", fullscreen, 0, resize(Kind::statusText, 1, 1),
         [&](std::vector<Shape>& list) { list = fullscreenDefault; }},
        {"revision 2 borderless takes the borderless default, Tab with Option stays", borderless, 2, same,
         [&](std::vector<Shape>& list) {
             // This is the full default list with the ally tracker still in it: a replaced layout
             // loses that card only on the next pass, as the test after this one shows.
             list = shapes(OverlayConfiguration::defaultWidgets(OverlayDisplayMode::borderless));
         },
         0x80000, 0x80000},
        {"revision 3 still the default", fullscreen, 3, same,
         [&](std::vector<Shape>& list) { list = fullscreenDefault; }},
        {"revision 5 short TFT panel narrow", fullscreen, 5, resize(Kind::tftCompPanel, 380, 150),
         resize(Kind::tftCompPanel, 420, 300)},
        {"revision 5 short TFT panel wide", fullscreen, 5, resize(Kind::tftCompPanel, 500, 150),
         resize(Kind::tftCompPanel, 500, 300)},
        {"revision 5 TFT panel of 200", fullscreen, 5, resize(Kind::tftCompPanel, 380, 200),
         resize(Kind::tftCompPanel, 380, 200)},
        {"revision 5 graph of 159.5", fullscreen, 5, resize(Kind::miniGraph, 333, 159.5),
         resize(Kind::miniGraph, 333, 240)},
        {"revision 5 graph of 160", fullscreen, 5, resize(Kind::miniGraph, 333, 160), resize(Kind::miniGraph, 333, 160)},
        {"revision 7 borderless: short TFT panel and the 88 high graph", borderless, 7,
         resize(Kind::tftCompPanel, 420, 150),
         both(resize(Kind::tftCompPanel, 420, 300), resize(Kind::miniGraph, 320, 240))},
        {"revision 8 resizes nothing", fullscreen, 12,
         both(resize(Kind::tftCompPanel, 380, 150), resize(Kind::miniGraph, 300, 100)),
         both(resize(Kind::tftCompPanel, 380, 150), resize(Kind::miniGraph, 300, 100)), 0, 0, 48, true},
        {"revision 13 comes back as 12", fullscreen, 13, same, same},
        {"trackers removed", fullscreen, 5,
         both(append({Kind::spellTracker, 1, 2, 300, 300, true}), append({Kind::allyTracker, 3, 4, 300, 300, false})),
         same},
        {"missing objective timers appended", fullscreen, 8, without(Kind::objectiveTimers),
         both(without(Kind::objectiveTimers), append(objectiveDefault))},
        {"fullscreen gains the minimap layer", fullscreen, 8, without(Kind::minimapTimers),
         both(without(Kind::minimapTimers), append(minimapDefault))},
        {"borderless gains no minimap layer", borderless, 12, same, same, 0, 0, 48, true},
        {"duplicates kept", fullscreen, 12, append({Kind::teamGold, 5, 6, 250, 250, true}),
         append({Kind::teamGold, 5, 6, 250, 250, true}), 0, 0, 48, true},
        {"Tab with Option becomes Tab", fullscreen, 8, same, same, 0x80000, 0},
        {"Tab with Option and Shift stays", fullscreen, 12, same, same, 0xA0000, 0xA0000, 48, true},
        {"Space with Option stays", fullscreen, 12, same, same, 0x80000, 0x80000, 49, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored and expected lists are built apart from the same start, so an edit to one cannot
        // leak into the other.
        auto storedShapes = complete(c.storedUnder);
        c.stored(storedShapes);
        auto expectedShapes = complete(c.storedUnder);
        c.expected(expectedShapes);

        OverlayConfiguration stored;
        stored.displayMode = c.storedUnder;
        stored.widgets = layouts(storedShapes);
        // These values differ from the defaults 14, 0x120000 and 0.88, so a setting that was reset
        // and not carried over shows up.
        stored.hotkeyKeyCode = 3;
        stored.hotkeyModifiers = 0x40000;
        // The one hot key normalisation may change: Tab with Option alone loses its modifier at
        // revision 8, while Option with Shift, or Space with Option, stays at revision 12.
        stored.visibilityHotkeyKeyCode = c.holdKey;
        stored.visibilityHotkeyModifiers = c.holdModifiers;
        stored.glassOpacity = 0.5;
        stored.layoutRevision = c.revision;

        // The mode passed in is the one the configuration was stored under and has to come out
        // again as its display mode.
        const auto result = stored.normalized(c.storedUnder);
        EXPECT_EQ(shapes(result.widgets), expectedShapes);
        EXPECT_EQ(result.visibilityHotkeyModifiers, c.expectedHoldModifiers);
        // The revision is always the current one afterwards, also for a configuration from a later
        // revision: 13 comes back as 12.
        EXPECT_EQ(result.layoutRevision, 12);
        EXPECT_EQ(result.displayMode, c.storedUnder);
        EXPECT_EQ(result.hotkeyKeyCode, 3);
        EXPECT_EQ(result.hotkeyModifiers, 0x40000u);
        EXPECT_EQ(result.visibilityHotkeyKeyCode, c.holdKey);
        EXPECT_EQ(result.glassOpacity, 0.5);
        // Compares the whole configuration with its ids, not only the shapes, so a needless
        // rewrite of cards that already fit is noticed.
        EXPECT_EQ(result == stored, c.unchanged);
        if (c.onPanel) {
            // Cards are placed relative to the panel's own top-left corner, so only the panel's
            // size counts here and its position on the screen is left out. A card may touch the
            // edge but not cross it.
            const QRect panel = overlayPanelFrame(c.storedUnder, QRectF(0, 0, 1280, 720), std::nullopt);
            for (const auto& s : shapes(result.widgets))
                EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(panel.size())).contains(QRectF(s.x, s.y, s.width, s.height)))
                    << s << " off the " << toString(c.storedUnder) << " panel " << panel.width() << 'x'
                    << panel.height();
        }
        // Stored layouts keep their ids (above revision 3).
        if (c.revision > 3) {
            // The trackers are left out because normalisation drops their cards, and with them
            // their ids.
            std::set<QUuid> storedIds;
            for (const auto& layout : stored.widgets)
                if (layout.kind != Kind::spellTracker && layout.kind != Kind::allyTracker)
                    storedIds.insert(layout.id);
            // Cards that normalisation appended have ids the stored list does not know and add 0,
            // so the sum reaches the set's size when the stored cards have kept theirs.
            std::size_t kept = 0;
            for (const auto& layout : result.widgets)
                kept += storedIds.count(layout.id);
            EXPECT_EQ(kept, storedIds.size());
        }
    }
}

// Replacing an old layout leaves the ally tracker in the list, so it takes two passes to reach the
// final form. Code that compares before and after to decide whether something changed sees a
// difference twice, then none.
TEST(OverlayConfiguration, ASecondAndThirdPassAfterTheDefaultLayout)
{
    OverlayConfiguration stored;
    stored.layoutRevision = 0;
    // Even an empty list is filled, since revision 0 takes the defaults whatever was stored.
    stored.widgets.clear();
    const auto first = stored.normalized(OverlayDisplayMode::fullscreen);
    EXPECT_EQ(shapes(first.widgets), fullscreenDefault);
    const auto second = first.normalized(OverlayDisplayMode::fullscreen);
    EXPECT_NE(second, first); // the ally tracker goes
    EXPECT_EQ(shapes(second.widgets), complete(OverlayDisplayMode::fullscreen));
    // From here on normalising changes nothing, neither cards nor ids nor settings.
    EXPECT_EQ(second.normalized(OverlayDisplayMode::fullscreen), second);
}

// Writing and reading have to be exact inverses, ids included. The values set here differ from the
// defaults, so a field that was not written or not read would break the equality further down.
TEST(OverlayConfiguration, StoredFormReadsBackAndWritesIdsUpperCase)
{
    OverlayConfiguration configuration;
    configuration.displayMode = OverlayDisplayMode::borderless;
    configuration.hotkeyModifiers = 0x1A0000;
    configuration.glassOpacity = 0.42;
    configuration.widgets[1].isEnabled = false;
    configuration.widgets[2].originX = 12.5;
    const QByteArray data = configuration.toJson();
    // The stored form is compact, without blanks or line breaks between its parts.
    EXPECT_FALSE(data.contains(' '));
    EXPECT_FALSE(data.contains('\n'));
    const auto document = nlohmann::json::parse(data.toStdString());
    for (const char* key : {"displayMode", "widgets", "hotkeyKeyCode", "hotkeyModifiers", "visibilityHotkeyKeyCode",
                            "visibilityHotkeyModifiers", "glassOpacity", "layoutRevision"})
        EXPECT_TRUE(document.contains(key)) << key;
    const std::string id = document["widgets"][0]["id"];
    // Ids are written in upper case and without the braces that QUuid adds by itself; the reader
    // turns down ids in braces.
    EXPECT_EQ(id, configuration.widgets[0].id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    // The six fields a card has to have, as in the reading test below, and its enabled flag.
    EXPECT_EQ(document["widgets"][0].size(), 7u);

    // The mode passed in is only the fallback: the stored borderless wins over fullscreen here, or
    // the configurations would differ.
    const auto reading = OverlayConfigurationReading::read(data, OverlayDisplayMode::fullscreen);
    EXPECT_FALSE(reading.isDamaged());
    EXPECT_EQ(reading.configuration, configuration);
    // Lower-case ids read as well.
    QByteArray lowerIds = data;
    lowerIds.replace(QByteArray::fromStdString(id), QByteArray::fromStdString(id).toLower());
    // Makes sure the replacement found the id and changed a letter; otherwise the next check would
    // only repeat the one above.
    ASSERT_NE(lowerIds, data);
    const auto lower = OverlayConfigurationReading::read(lowerIds, OverlayDisplayMode::fullscreen);
    EXPECT_EQ(lower.configuration, configuration);

    // JSON has no infinity or NaN, and nlohmann::json writes them as null. Read back, a null
    // opacity would pass for a missing one and quietly become 0.88, so writing has to throw
    // instead.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto broken = configuration;
        broken.widgets[3].width = bad;
        EXPECT_THROW(broken.toJson(), OverlayConfigurationEncodingError);
        // Starts again from the sound configuration, so that the second throw comes from the
        // opacity and not from the card's width.
        broken = configuration;
        broken.glassOpacity = bad;
        EXPECT_THROW(broken.toJson(), OverlayConfigurationEncodingError);
    }
}

// Reading has three outcomes: a document without a usable card list gives the defaults and counts
// as unreadable, a bad card is dropped and counted, and a bad single field takes its default and
// is named. All three make the reading damaged.
TEST(OverlayConfiguration, ReadingKeepsWhatCanBeRead)
{
    // A card with nothing but its required fields. The enabled flag is absent on purpose, as the
    // first check below expects such a card to be on.
    const std::string good = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"teamGold","originX":1,"originY":2,"width":300,"height":250})";
    // Joins the top-level fields and the card list into one object. The comma depends on fields
    // being there, since "{," would not be JSON and the case would test the wrong thing.
    const auto document = [&](const std::string& fields, const std::string& widgets) {
        return QByteArray::fromStdString("{" + fields + (fields.empty() ? "" : ",") + "\"widgets\":[" + widgets + "]}");
    };
    const std::string mode = R"("displayMode":"borderless")";
    // widgets is the number of cards after reading, dropped the number left out. defaulted has to
    // be in alphabetical order, because the names are sorted before they are compared.
    struct Case {
        const char* what;
        QByteArray data;
        bool unreadable;
        std::size_t widgets;
        int dropped;
        std::vector<std::string> defaulted;
        std::function<void(const OverlayConfiguration&)> check = {};
    };
    // The 9 cards of the unreadable cases are the fullscreen defaults. Missing or null fields take
    // a default without being reported, except the display mode, which is. A key code of 70000 is
    // beyond the 65535 that 16 bits can hold. In the case with four dropped cards the faults are a
    // missing id, an origin given as text, an id in braces and a plain number.
    const Case cases[] = {
        {"not JSON", "{nope", true, 9, 0, {}},
        {"an array", "[]", true, 9, 0, {}},
        {"no widgets", R"({"displayMode":"borderless"})", true, 9, 0, {}},
        {"widgets not an array", R"({"displayMode":"borderless","widgets":{}})", true, 9, 0, {}},
        {"only the required keys", document(mode, good), false, 1, 0, {},
         [](const OverlayConfiguration& c) {
             // The document's own mode counts, not the fullscreen passed to read().
             EXPECT_EQ(c.displayMode, OverlayDisplayMode::borderless);
             expectDefaultKeysAndOpacity(c);
             // A missing revision reads as 0, which makes normalisation replace the cards with
             // defaults. A revision that is there but unreadable is treated differently below.
             EXPECT_EQ(c.layoutRevision, 0);
             EXPECT_TRUE(c.widgets[0].isEnabled);
         }},
        {"nulls read as missing, unknown keys ignored",
         document(mode + R"(,"glassOpacity":null,"hotkeyKeyCode":null,"extra":[1])", good), false, 1, 0, {},
         [](const OverlayConfiguration& c) { EXPECT_EQ(c.glassOpacity, 0.88); }},
        {"a widget of an unknown kind is left out",
         document(mode, good + R"(,{"id":"6F9619FF-8B86-D011-B42D-00C04FC964F0","kind":"clock","originX":1,"originY":2,"width":3,"height":4})"),
         false, 1, 1, {}},
        {"widgets without id, with a wrong type, braces or no object are left out",
         document(mode, good + R"(,{"kind":"teamGold","originX":1,"originY":2,"width":3,"height":4})"
                               R"(,{"id":"6F9619FF-8B86-D011-B42D-00C04FC964F1","kind":"teamGold","originX":"1","originY":2,"width":3,"height":4})"
                               R"(,{"id":"{6F9619FF-8B86-D011-B42D-00C04FC964F2}","kind":"teamGold","originX":1,"originY":2,"width":3,"height":4})"
                               R"(,17)"),
         false, 1, 4, {}},
        {"a key code out of range and bad modifiers take their defaults",
         document(mode + R"(,"hotkeyKeyCode":70000,"hotkeyModifiers":-1,"visibilityHotkeyKeyCode":"Tab","layoutRevision":6)", good),
         false, 1, 0, {"hotkeyKeyCode", "hotkeyModifiers", "visibilityHotkeyKeyCode"},
         [](const OverlayConfiguration& c) {
             // The bad values fall back one by one; the revision 6 stored beside them is kept.
             EXPECT_EQ(c.hotkeyKeyCode, 14);
             EXPECT_EQ(c.hotkeyModifiers, 0x120000u);
             EXPECT_EQ(c.visibilityHotkeyKeyCode, 48);
             EXPECT_EQ(c.layoutRevision, 6);
         }},
        {"an unreadable revision counts as the current one",
         document(mode + R"(,"layoutRevision":"seven","glassOpacity":"clear")", good), false, 1, 0,
         {"glassOpacity", "layoutRevision"},
         [](const OverlayConfiguration& c) {
             // Taken as the current revision, the cards survive the next normalisation; read as 0
             // they would be replaced with the defaults.
             EXPECT_EQ(c.layoutRevision, OverlayConfiguration::currentLayoutRevision);
             EXPECT_EQ(c.glassOpacity, 0.88);
         }},
        {"an unknown or missing display mode is the one stored under", document(R"("displayMode":"sideways")", good),
         false, 1, 0, {"displayMode"},
         [](const OverlayConfiguration& c) { EXPECT_EQ(c.displayMode, OverlayDisplayMode::fullscreen); }},
        {"no display mode", document("", good), false, 1, 0, {"displayMode"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fullscreen is the mode each document was stored under, and it stands in where the
        // document's display mode is missing or unknown.
        const auto reading = OverlayConfigurationReading::read(c.data, OverlayDisplayMode::fullscreen);
        EXPECT_EQ(reading.unreadable, c.unreadable);
        EXPECT_EQ(reading.configuration.widgets.size(), c.widgets);
        EXPECT_EQ(reading.droppedWidgets, c.dropped);
        auto defaulted = reading.defaultedFields;
        // The order in which the reader reports the fields is not part of what is tested.
        std::sort(defaulted.begin(), defaulted.end());
        EXPECT_EQ(defaulted, c.defaulted);
        // Damage follows from the three findings alone, so a document with unknown keys or null
        // fields does not count as damaged.
        EXPECT_EQ(reading.isDamaged(), c.unreadable || c.dropped > 0 || !c.defaulted.empty());
        if (c.unreadable) {
            // A default configuration has ids of its own. Taking over the cards that were read
            // lets the comparison cover the other fields, and the shapes of the cards are checked
            // separately.
            OverlayConfiguration expected;
            expected.widgets = reading.configuration.widgets; // fresh ids
            EXPECT_EQ(reading.configuration, expected);
            EXPECT_EQ(shapes(reading.configuration.widgets), fullscreenDefault);
        }
        // Calling an empty std::function throws, so cases without a check of their own are passed
        // over.
        if (c.check)
            c.check(reading.configuration);
    }
}

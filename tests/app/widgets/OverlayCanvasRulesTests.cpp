// The canvas's and the containers' rules as tables: which layouts are placed, when the
// minimap layer is drawn, the size limits, what takes the mouse and the status line's
// subtitle; and the canvas model following the coordinator and the hub.

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/widgets/OverlayCanvasModel.h"
#include "app/widgets/OverlayCountdown.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"

using namespace lumarok;
using Kind = OverlayWidgetKind;

namespace {

// Each call draws a fresh random id, so two layouts of the same kind remain different widgets. The
// size is stored as given, without clamping, which lets the size table pass in values outside the
// limits.
OverlayWidgetLayout layout(Kind kind, bool enabled = true, double width = 300, double height = 120)
{
    OverlayWidgetLayout value;
    value.id = QUuid::createUuid();
    value.kind = kind;
    value.width = width;
    value.height = height;
    value.isEnabled = enabled;
    return value;
}

// The ids are random, so the tables compare kinds instead. Order and duplicates are kept, and a
// wrong order or a dropped duplicate therefore fails the comparison.
std::vector<Kind> kinds(const std::vector<OverlayWidgetLayout>& layouts)
{
    std::vector<Kind> out;
    for (const auto& l : layouts)
        out.push_back(l.kind);
    return out;
}

} // namespace

TEST(OverlayCanvasRules, WhichLayoutsArePlaced)
{
    OverlayConfiguration every;
    // Drops whatever a default configuration brings along, so that the loop below leaves exactly
    // one enabled layout per entry of allOverlayWidgetKinds. A kind added to that list enters this
    // test by itself, and if the canvas places it, the expected rows have to grow with it.
    every.widgets.clear();
    for (const Kind kind : allOverlayWidgetKinds)
        every.widgets.push_back(layout(kind));
    // Disabled layouts stay out in every mode, edit mode too: the canvas does not look at it.
    OverlayConfiguration mixed;
    // Of these five, a league game keeps the entries at index 0, 2 and 3. The only tft panel is
    // disabled, so a tft game is left with nothing.
    mixed.widgets = {layout(Kind::objectiveTimers), layout(Kind::statusText, false), layout(Kind::statusText),
                     layout(Kind::objectiveTimers), layout(Kind::tftCompPanel, false)};

    // The configurations are held by reference, so a change to them after the table is built would
    // also change its cases.
    const struct {
        const char* name;
        const OverlayConfiguration& configuration;
        ActiveGameMode mode;
        std::vector<Kind> placed;
    } cases[] = {
        {"league: every placed kind, never the trackers or the minimap",
         every,
         ActiveGameMode::league,
         {Kind::statusText, Kind::statsPanel, Kind::miniGraph, Kind::teamGold, Kind::objectiveTimers,
          Kind::loadingScout}},
        {"tft: only the composition panel", every, ActiveGameMode::tft, {Kind::tftCompPanel}},
        {"unknown game: nothing", every, ActiveGameMode::unknown, {}},
        {"duplicates each placed in stored order, disabled left out",
         mixed,
         ActiveGameMode::league,
         {Kind::objectiveTimers, Kind::statusText, Kind::objectiveTimers}},
        {"a disabled tft panel in a tft game", mixed, ActiveGameMode::tft, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kinds(OverlayCanvasModel::visibleLayouts(c.configuration, c.mode)), c.placed);
    }
}

// The layer needs three things at once: fullscreen display, a league game and an enabled first
// minimap layout. The first row meets them all, and every later row breaks just one.
TEST(OverlayCanvasRules, WhenTheMinimapLayerIsDrawn)
{
    OverlayConfiguration firstOn;
    firstOn.widgets = {layout(Kind::statusText), layout(Kind::minimapTimers, true), layout(Kind::minimapTimers, false)};
    OverlayConfiguration firstOff;
    // The reverse of firstOn: the enabled layout comes second. A check for any enabled minimap
    // layout would wrongly return true here.
    firstOff.widgets = {layout(Kind::minimapTimers, false), layout(Kind::minimapTimers, true)};
    OverlayConfiguration none;
    none.widgets = {layout(Kind::statusText)};
    using D = OverlayDisplayMode;
    const struct {
        const char* name;
        const OverlayConfiguration& configuration;
        D display;
        ActiveGameMode mode;
        bool drawn;
    } cases[] = {
        {"fullscreen league, first minimap layout on", firstOn, D::fullscreen, ActiveGameMode::league, true},
        {"the first of two minimap layouts decides", firstOff, D::fullscreen, ActiveGameMode::league, false},
        {"borderless", firstOn, D::borderless, ActiveGameMode::league, false},
        {"tft", firstOn, D::fullscreen, ActiveGameMode::tft, false},
        {"unknown game", firstOn, D::fullscreen, ActiveGameMode::unknown, false},
        {"no minimap layout", none, D::fullscreen, ActiveGameMode::league, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlayCanvasModel::showsMinimapTimers(c.configuration, c.display, c.mode), c.drawn);
    }
}

// The resize delta is added to the stored size first and the sum is then clamped, width and height
// each on their own. Status text of 320 x 88 with a delta of 20 x 30 gives 340 x 118, while a
// loading scout of 900 x 900 keeps its width and only its height drops to 560.
TEST(OverlayCanvasRules, ClampedAndEffectiveSizes)
{
    const struct {
        Kind kind;
        QSizeF stored;
        QSizeF resizeDelta;
        QSizeF drawn;
    } cases[] = {
        {Kind::miniGraph, {100, 40}, {0, 0}, {200, 80}},
        {Kind::miniGraph, {700, 500}, {0, 0}, {640, 420}},
        {Kind::loadingScout, {680, 320}, {0, 0}, {680, 320}},
        {Kind::loadingScout, {300, 150}, {0, 0}, {420, 200}},
        {Kind::loadingScout, {900, 900}, {0, 0}, {900, 560}},
        {Kind::tftCompPanel, {800, 900}, {0, 0}, {760, 620}},
        {Kind::statusText, {320, 88}, {0, 0}, {320, 88}},
        {Kind::statusText, {160, 72}, {0, 0}, {160, 72}},  // at the minimum
        {Kind::statsPanel, {160, 300}, {0, 0}, {160, 300}},
        {Kind::statsPanel, {120, 300}, {0, 0}, {160, 300}},
        {Kind::objectiveTimers, {560, 420}, {1, 1}, {560, 420}},
        // A resize pulled far left stays at the minimum, far right at the maximum.
        {Kind::statusText, {320, 88}, {-500, 0}, {160, 88}},
        {Kind::statusText, {320, 88}, {1000, 0}, {560, 88}},
        {Kind::statusText, {320, 88}, {20, 30}, {340, 118}},
    };
    for (const auto& c : cases) {
        // Several rows share a kind, so the stored width is added to tell them apart in a failure
        // message.
        SCOPED_TRACE(std::string(toString(c.kind)) + " " + std::to_string(c.stored.width()));
        OverlayWidgetLayout l = layout(c.kind, true, c.stored.width(), c.stored.height());
        EXPECT_EQ(OverlayCanvasModel::effectiveSize(l, c.resizeDelta), c.drawn);
        // The stored layout is not rewritten by drawing.
        EXPECT_EQ(l.size(), c.stored);
        // One table with the coordinator's.
        EXPECT_EQ(OverlayCanvasModel::clampedSize(c.kind, c.stored.width() + c.resizeDelta.width(),
                                                  c.stored.height() + c.resizeDelta.height()),
                  OverlayCoordinator::clampedWidgetSize(c.kind, c.stored.width() + c.resizeDelta.width(),
                                                        c.stored.height() + c.resizeDelta.height()));
    }
}

// In edit mode every kind takes the mouse, whatever the second argument is. In play mode that
// argument must be true, and even then only the two clickable kinds respond.
TEST(OverlayCanvasRules, WhatTakesTheMouse)
{
    using M = OverlayInteractionMode;
    for (const Kind kind : allOverlayWidgetKinds) {
        SCOPED_TRACE(std::string(toString(kind)));
        const bool clickable = kind == Kind::objectiveTimers || kind == Kind::tftCompPanel;
        EXPECT_TRUE(OverlayCanvasModel::acceptsHits(M::edit, false, kind));
        EXPECT_TRUE(OverlayCanvasModel::acceptsHits(M::edit, true, kind));
        EXPECT_FALSE(OverlayCanvasModel::acceptsHits(M::play, false, kind));
        EXPECT_EQ(OverlayCanvasModel::acceptsHits(M::play, true, kind), clickable);
    }
}

// The cases are tried in a fixed order: an active game with a champion, an active game without
// one, a connected Live Client, a connected League client, and last the waiting text. The second
// row shows that an active game wins even with both connections down.
TEST(OverlayCanvasRules, TheFiveStatusSubtitles)
{
    InGameStatsSnapshot inactive = InGameStatsSnapshot::empty();
    InGameStatsSnapshot live = inactive;
    live.isActive = true;
    InGameStatsSnapshot withChampion = live;
    withChampion.championName = QStringLiteral("Ahri");
    InGameStatsSnapshot emptyName = live;
    // Assigning an empty string is not the same as leaving the name unset, as in `live`: this one
    // selects the text with the separator and nothing after it.
    emptyName.championName = QString();
    // The champion name counts only while the game is active, so this snapshot has to fall through
    // to the connection states.
    InGameStatsSnapshot inactiveWithChampion = inactive;
    inactiveWithChampion.championName = QStringLiteral("Ahri");
    using S = RiotConnectionState;
    const struct {
        const InGameStatsSnapshot& stats;
        S liveClient;
        S lcu;
        const char* locale;
        QString expected;
    } cases[] = {
        {withChampion, S::connected, S::connected, "en", "Live game · Ahri"},
        {withChampion, S::disconnected, S::disconnected, "de", "Live-Spiel · Ahri"},
        {emptyName, S::connected, S::connected, "en", "Live game · "}, // an empty name counts as present
        {live, S::connected, S::connected, "en", "Live game detected"},
        {inactiveWithChampion, S::connected, S::connected, "en", "Live Client connected, waiting for game data"},
        {inactive, S::unavailable, S::connected, "en", "League client connected, no game yet"},
        {inactive, S::unavailable, S::disconnected, "en", "Waiting for League of Legends"},
        {inactive, S::disconnected, S::unavailable, "de", "Warte auf League of Legends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(OverlayCanvasModel::statusSubtitle(c.stats, c.liveClient, c.lcu, QString::fromLatin1(c.locale)),
                  c.expected);
    }
}

// Rounding to whole seconds comes before the split into minutes, so 59.5 becomes 60 and reads
// 1:00, never 0:60. Minutes do not roll over into hours: 3600 reads 60:00.
TEST(OverlayCountdown, RoundsHalvesAwayFromZero)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {0.4, "0:00"}, {0.5, "0:01"}, {59.5, "1:00"}, {75.4, "1:15"},
                 {299.6, "5:00"}, {30.4, "0:30"}, {200, "3:20"}, {3600, "60:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(countdownText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// --- The model over the coordinator and the hub ---

class CanvasModelTest : public hubtest::HubTest {
protected:
    CanvasModelTest()
    {
        OverlayConfiguration stored;
        // first and second are members with initialisers, so they already exist when this body
        // runs. Their positions 0 and 1 are the indexes the tests use to look into the store.
        stored.widgets = {first, second, layout(Kind::minimapTimers)};
        store->stored[OverlayDisplayMode::fullscreen] = stored;
        OverlayCoordinator::Collaborators c;
        c.windowManager = std::make_unique<testsupport::FakeWindowManager>();
        // The fixture keeps its own share of the store, so a test can read back what the
        // coordinator saved.
        c.layoutStore = store;
        c.hotkeyService = std::make_shared<testsupport::FakeOverlayHotkeyService>();
        c.gameMonitor = std::make_shared<testsupport::FakeGameMonitor>();
        c.preferencesStore = std::make_shared<testsupport::MemoryPreferences>();
        // A plain pointer to the base fixture's scheduler. The coordinator is a member of the
        // derived class and is destroyed before it.
        c.scheduler = &scheduler;
        coordinator = std::make_unique<OverlayCoordinator>(std::move(c), nullptr);
        // Launches the same display mode the layouts were stored under above; the minimap layer
        // also needs fullscreen.
        coordinator->launchOverlay(QStringLiteral("fullscreen"));
    }

    // Puts the hub into a running game of the given queue. settle() must come last, so that the
    // new mode has arrived when the caller checks it. Note that scriptLeague takes the id before
    // the type.
    void playGame(const char* queueType, std::int64_t queueId)
    {
        scriptLeague("InProgress", queueId, queueType);
        hub->refreshActiveGameMode();
        settle();
    }

    // Reads the ids from the model's rows, not from the store, so it shows what the canvas would
    // place and in which order.
    QStringList placedIds(OverlayCanvasModel& model)
    {
        QStringList ids;
        for (const auto& row : model.layouts().rows())
            ids.append(row.value("layoutId").toString());
        return ids;
    }

    OverlayWidgetLayout first = layout(Kind::statusText);
    OverlayWidgetLayout second = layout(Kind::objectiveTimers);
    std::shared_ptr<testsupport::MemoryLayoutStore> store = std::make_shared<testsupport::MemoryLayoutStore>();
    std::unique_ptr<OverlayCoordinator> coordinator;
};

TEST_F(CanvasModelTest, FollowsTheGameModeAndKeepsRowsByLayoutId)
{
    // Creates the hub, so it has to run before hub.get() is handed to the model.
    build();
    OverlayCanvasModel model;
    model.setCoordinator(coordinator.get());
    model.setHub(hub.get());
    // The coordinator already has three layouts, but with no known game none of them is placed.
    EXPECT_EQ(model.layouts().count(), 0);
    EXPECT_FALSE(model.showsMinimapTimers());
    EXPECT_DOUBLE_EQ(model.glassOpacity(), 0.88);

    playGame("RANKED_SOLO_5x5", 420);
    // Stops here if the hub did not reach league, since the row checks below would then fail for
    // an unrelated reason.
    ASSERT_EQ(hub->activeGameMode(), ActiveGameMode::league);
    const QString firstId = first.id.toString(QUuid::WithoutBraces);
    const QString secondId = second.id.toString(QUuid::WithoutBraces);
    // The third stored layout, the minimap one, gets no row of its own; it shows up only through
    // showsMinimapTimers().
    EXPECT_EQ(placedIds(model), QStringList({firstId, secondId}));
    EXPECT_TRUE(model.showsMinimapTimers());

    // Moving the second layout changes its row in place: the first row is neither
    // removed nor inserted, so its container (and a drag in it) lives on.
    int removed = 0;
    int inserted = 0;
    QObject::connect(&model.layouts(), &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(&model.layouts(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    model.moveWidget(secondId, -40, 12);
    EXPECT_EQ(removed + inserted, 0);
    EXPECT_EQ(model.layouts().rows()[1].value("originX").toDouble(), -40);
    // The move also reaches the store through the coordinator, not just the model's row.
    EXPECT_EQ(store->stored[OverlayDisplayMode::fullscreen].widgets[1].originX, -40);
    // The arguments are the new size, not a delta: 1000 x 10 is clamped to 560 x 72 before it is
    // stored, whereas a delta would have left a height of 130.
    model.resizeWidget(firstId, 1000, 10);
    EXPECT_EQ(store->stored[OverlayDisplayMode::fullscreen].widgets[0].size(), QSizeF(560, 72));

    coordinator->setGlassOpacity(0.5);
    EXPECT_DOUBLE_EQ(model.glassOpacity(), 0.5);

    int interaction = 0;
    QObject::connect(&model, &OverlayCanvasModel::interactionChanged, [&] { ++interaction; });
    coordinator->toggleEditMode();
    EXPECT_TRUE(model.editing());
    // Status text is not clickable in play mode, so a hit accepted here comes from edit mode.
    EXPECT_TRUE(model.acceptsHits(QStringLiteral("statusText")));
    // At least one signal is required; the exact number is left open.
    EXPECT_GE(interaction, 1);

    playGame("RANKED_TFT", 1100);
    ASSERT_EQ(hub->activeGameMode(), ActiveGameMode::tft);
    // None of the stored layouts is a tft panel, so changing to a tft game empties the list.
    EXPECT_EQ(model.layouts().count(), 0);
    EXPECT_FALSE(model.showsMinimapTimers());
}

TEST_F(CanvasModelTest, TheStatusSubtitleFollowsTheHubAndTheLanguage)
{
    build();
    OverlayCanvasModel model;
    // The subtitle needs only the hub, so no coordinator is set.
    model.setHub(hub.get());
    EXPECT_EQ(model.statusSubtitle(), "Waiting for League of Legends");
    // A new locale changes the text at once, with no new event from the hub.
    model.setLocale(QStringLiteral("de"));
    EXPECT_EQ(model.statusSubtitle(), "Warte auf League of Legends");
    scriptLiveClient(true);
    hub->probeLiveClient();
    settle();
    ASSERT_TRUE(hub->inGameStats().isActive);
    // The game is active but no champion name is known, so the text is the plain "detected" one,
    // in the language set earlier.
    EXPECT_EQ(model.statusSubtitle(), "Live-Spiel erkannt");
}

// The overlay's TFT composition widget without a window: its scaled sizes, which view it
// shows, and what it shows of the coordinator's active composition (title, navigation,
// traits, unit cards, items, augments, notes), stepping through the library.


#include <gtest/gtest.h>

#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tftscreens/OverlayTftCompWidgetModel.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/WideTexts.h"

using namespace lumarok;

TEST(OverlayTftCompWidget, LayoutScaleAndScaledSizes)
{
    // The scale is the smaller of width / 420 and height / 300, held between 0.75 and 2.4: 504 x
    // 600 gives 1.2 from the width, and 1260 x 900 would give 3 but stops at 2.4. Sizes multiply
    // by it but have floors of their own: at 0.75 the title would be 10.5 and is held at 13, the
    // portrait would be 24 and is held at 28.
    const struct {
        QSizeF size;
        double scale, mainSpacing, title, portrait, championName, itemIcon, tabPicker;
    } cases[] = {
        {{420, 300}, 1, 8, 14, 32, 12, 28, 1},
        {{840, 300}, 1, 8, 14, 32, 12, 28, 1},                 // the height limits it
        {{1260, 900}, 2.4, 19.2, 33.6, 76.8, 28.8, 67.2, 1.15}, // the tab picker stops at 1.15
        {{2000, 2000}, 2.4, 19.2, 33.6, 76.8, 28.8, 67.2, 1.15},
        {{200, 150}, 0.75, 6, 13, 28, 11, 24, 0.75},            // floors
        {{0, 0}, 0.75, 6, 13, 28, 11, 24, 0.75},
        {{504, 600}, 1.2, 9.6, 16.8, 38.4, 14.4, 33.6, 1.15},
    };
    for (const auto& c : cases) {
        const auto m = overlayTftCompMetrics(c.size);
        const std::string name = std::to_string(c.size.width()) + " x " + std::to_string(c.size.height());
        EXPECT_NEAR(m.layoutScale, c.scale, 1e-9) << name;
        EXPECT_NEAR(m.mainSpacing, c.mainSpacing, 1e-9) << name;
        EXPECT_NEAR(m.titleFontSize, c.title, 1e-9) << name;
        EXPECT_NEAR(m.portraitSide, c.portrait, 1e-9) << name;
        EXPECT_NEAR(m.championNameFontSize, c.championName, 1e-9) << name;
        EXPECT_NEAR(m.itemIconSide, c.itemIcon, 1e-9) << name;
        EXPECT_NEAR(m.tabPickerScale, c.tabPicker, 1e-9) << name;
    }
    const auto small = overlayTftCompMetrics({200, 150});
    EXPECT_NEAR(small.unitCardSpacing, 4.5, 1e-9);
    EXPECT_NEAR(small.portraitSpacing, 6, 1e-9);
    EXPECT_NEAR(small.itemCardSpacing, 6, 1e-9);
    EXPECT_NEAR(small.itemIconSpacing, 6, 1e-9);
}

TEST(OverlayTftCompWidget, ViewChoice)
{
    using Kind = OverlayTftCompViewKind;
    // Without a composition the view is empty whatever the pointer does. With one, hovering or
    // holding is each enough for the detail view.
    const struct {
        bool composition, hovered, held;
        Kind kind;
    } cases[] = {
        {false, false, false, Kind::empty}, {false, true, true, Kind::empty},    {true, false, false, Kind::compact},
        {true, true, false, Kind::detail},  {true, false, true, Kind::detail},   {true, true, true, Kind::detail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlayTftCompViewKind(c.composition, c.hovered, c.held), c.kind)
            << c.composition << c.hovered << c.held;
}

namespace {

// The catalogs below use the folder and the runner of the base class, which are built before them
// and destroyed after them.
class OverlayTftCompWidgetModelTest : public tfttest::SyncFixture {
protected:
    // Gives a started coordinator over the fixture's store and fake sync service. It is handed
    // pointers to the fixture's catalogs, so it must not outlive the test.
    std::unique_ptr<TftCompImportCoordinator> make()
    {
        auto coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &tftItems, &champions});
        coordinator->startUp();
        return coordinator;
    }

    // Star levels repeat 0, 1, 2, 3, so unit 0 has none and unit 3 has three. Units get no cell,
    // items or icon; a test adds what it needs.
    static TftCompSnapshot composition(const std::string& id, std::size_t units, std::size_t traits)
    {
        auto value = tfttest::comp(id, "Comp " + id);
        for (std::size_t i = 0; i < units; ++i) {
            TftCompUnitSnapshot unit;
            unit.championKey = "TFT17_Unit" + std::to_string(i);
            unit.starLevel = static_cast<std::int64_t>(i % 4);
            value.units.push_back(unit);
        }
        for (std::size_t i = 0; i < traits; ++i)
            value.traits.push_back({std::nullopt, "Trait" + std::to_string(i)});
        return value;
    }

    TftItemCatalog tftItems{QString::fromStdString((folder.path() / "items.json").string()), nullptr, &runner};
    TftChampionIconCatalog champions{QString::fromStdString((folder.path() / "champions.json").string()), nullptr,
                                     &runner};
};

} // namespace

// A name stored past its bound (by an earlier version) is shown as the library's card
// shows it, in the overlay's title and in the editor's, and stays stored whole.
TEST_F(OverlayTftCompWidgetModelTest, TitlesOfANameStoredPastItsBoundAreCutAsTheCardShowsThem)
{
    const std::string marks = testsupport::wideText(testsupport::WideTextKind::combiningMarks, 1);
    // A letter followed by combining accents is one visible character, however many code points it
    // has. This lets a name be short in characters and still very long in memory.
    const auto accented = [](std::size_t marks) {
        std::string text = "a";
        for (std::size_t i = 0; i < marks; ++i)
            text += "\u0301";
        return text;
    };
    // Two bounds are at work. A name longer than the limit keeps one character less than the
    // limit, so that the ellipsis still fits. A single character may carry 30 marks; with 31 it is
    // dropped whole and the ellipsis takes its place, as in "Vi …". When it is the first character
    // its bare letter stays, so the title is never just an ellipsis.
    const struct {
        const char* what;
        std::string name;
        QString title;
    } cases[] = {
        {"within its bound", std::string(tftCompNameLimit, 'W'), QString(static_cast<qsizetype>(tftCompNameLimit), u'W')},
        {"past its bound", std::string(20'000, 'W'),
         QString(static_cast<qsizetype>(tftCompNameLimit) - 1, u'W') + QStringLiteral("…")},
        {"one character of 500,000 marks", marks, QStringLiteral("W…")},
        {"a letter and 30 marks", "Vi " + accented(30), QString::fromStdString("Vi " + accented(30))},
        {"a letter and 31 marks", "Vi " + accented(31), QStringLiteral("Vi …")},
        {"a letter and 31 marks first", accented(31), QStringLiteral("a…")},
        {"a letter and 95,990 marks", accented(95'990), QStringLiteral("a…")},
    };
    for (const auto& c : cases) {
        auto stored = composition("A", 1, 0);
        stored.name = c.name;
        const auto coordinator = make();
        // Declared after the coordinator, so the model is destroyed first and does not outlast the
        // object it points to.
        OverlayTftCompWidgetModel model;
        // The model is connected while the library is still empty, so the title below also shows
        // that it picks up later changes of the coordinator.
        model.setCoordinatorObject(coordinator.get());
        coordinator->setLibrary({stored});
        coordinator->setActiveCompId("A");
        EXPECT_EQ(model.title(), c.title) << c.what;

        TftCompEditorModel editor(stored, QSizeF(520, 360), {});
        EXPECT_EQ(editor.title(), c.title) << c.what;
        // Only the displayed title is cut. The editor must keep the full name in its composition,
        // or opening and saving would shorten the stored one.
        EXPECT_EQ(editor.comp().name, c.name) << c.what;
    }
}

TEST_F(OverlayTftCompWidgetModelTest, ShowsTheActiveCompositionAndStepsThroughTheLibrary)
{
    // 15 units and 6 traits are more than the widget lists, so the limits of 12 cards and 4 traits
    // both show.
    auto first = composition("A", 15, 6);
    first.setVersion = "TFTSet17";
    first.units[0].itemKeys = {"TFT_Item_BFSword", "TFT_Item_BFSword"};
    first.units[0].boardPosition = TftBoardPosition{0, 0};
    first.augmentKeys = {"TFT_Augment_X"};
    first.notes = "   ";
    auto second = composition("B", 0, 0);
    const auto coordinator = make();
    OverlayTftCompWidgetModel model;
    // A model without a coordinator must already answer, with the empty view.
    EXPECT_EQ(model.viewKind(), "empty");

    model.setCoordinatorObject(coordinator.get());
    EXPECT_EQ(model.viewKind(), "empty");
    coordinator->setLibrary({first});
    coordinator->setActiveCompId("missing");
    EXPECT_EQ(model.viewKind(), "empty"); // an id the library lacks

    coordinator->setActiveCompId("A");
    EXPECT_EQ(model.viewKind(), "compact");
    EXPECT_EQ(model.title(), "Comp A");
    EXPECT_EQ(model.setVersion(), "TFTSet17");
    EXPECT_FALSE(model.showsNavigation()); // a library of one
    // The first four of the six traits, in their stored order.
    EXPECT_EQ(model.traitLine(), QString::fromUtf8("Trait0 · Trait1 · Trait2 · Trait3"));
    EXPECT_TRUE(model.hasBoard());
    // The board takes all 15 units, although unit 0 alone has a stored cell; the limit of 12
    // applies to the cards.
    EXPECT_EQ(model.boardUnits().size(), 15);
    const auto cards = model.compCards();
    // Stops the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(cards.size(), 12);
    EXPECT_EQ(cards[0].toMap()["itemLine"].toString(), QString::fromUtf8("B.F. Sword · B.F. Sword"));
    EXPECT_EQ(cards[1].toMap()["itemLine"].toString(), "");
    // The champion key is "TFT17_Unit1"; the name shown is what follows the set prefix.
    EXPECT_EQ(cards[1].toMap()["name"].toString(), "Unit1");
    // Unit 3 has star level 3 and unit 0 has level 0, which gives an empty text and not a single
    // star.
    EXPECT_EQ(cards[3].toMap()["starText"].toString(), QString::fromUtf8("★★★"));
    EXPECT_EQ(cards[0].toMap()["starText"].toString(), "");
    const auto items = model.itemCards();
    ASSERT_EQ(items.size(), 1); // only units with items
    EXPECT_EQ(items[0].toMap()["items"].toList().size(), 2); // repeated keys give repeated rows
    EXPECT_EQ(model.augmentNames(), QStringList{"X"});
    EXPECT_EQ(model.notes(), "   "); // whitespace is content

    model.setIsHovered(true);
    EXPECT_EQ(model.viewKind(), "detail");
    model.setSelectedTab("items");
    // Hovering ends before holding begins, so the second detail view can only come from holding.
    model.setIsHovered(false);
    model.setInteractHeld(true);
    EXPECT_EQ(model.viewKind(), "detail");
    model.setInteractHeld(false);
    EXPECT_EQ(model.viewKind(), "compact");
    EXPECT_EQ(model.selectedTab(), "items"); // kept while the widget lives
    // An unknown tab name is ignored and the current tab stays, rather than falling back to a
    // default.
    model.setSelectedTab("nonsense");
    EXPECT_EQ(model.selectedTab(), "items");

    // Two compositions: 1/2 and the arrows wrap around.
    coordinator->setLibrary({first, second});
    EXPECT_TRUE(model.showsNavigation());
    EXPECT_EQ(model.positionText(), "1/2");
    // Stepping changes the coordinator's active composition, and the model's title and position
    // follow from there. The model keeps no position of its own that could drift from it.
    model.cycle(1);
    EXPECT_EQ(coordinator->activeCompId(), "B");
    EXPECT_EQ(model.positionText(), "2/2");
    EXPECT_EQ(model.title(), "Comp B");
    // B has no traits, units or items, so nothing of A may remain visible after the step.
    EXPECT_EQ(model.traitLine(), "");
    EXPECT_FALSE(model.hasBoard());
    EXPECT_TRUE(model.itemCards().isEmpty());
    // Forward from 2/2 wraps to A, and back from A wraps to B, so both ends of the library are
    // covered.
    model.cycle(1);
    EXPECT_EQ(coordinator->activeCompId(), "A");
    model.cycle(-1);
    EXPECT_EQ(coordinator->activeCompId(), "B");
    // The chosen tab belongs to the widget and not to a composition, so stepping leaves it alone.
    EXPECT_EQ(model.selectedTab(), "items");
}

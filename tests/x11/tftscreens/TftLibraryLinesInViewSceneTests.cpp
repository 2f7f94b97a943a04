// The TFT library's status lines on My Builds' TFT tab at the window's least size, in
// German and in English: after "Laden" (by a click and by keys) of a set of six
// compositions, two of which the team planner cannot take, and after an import into a
// loaded set of four, the line under the cards comes into view in the page's scrolling
// area; the focus stays in view, also a field the user types in while a set's write ends;
// the set's line stays beside an import into another set, and counts the whole set after
// an import into the loaded set.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QQmlContext>
#include <QQuickItem>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/CallGate.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

// A composition of eight units, each a champion of set 13 the planner knows, or one it
// does not know at all.
TftCompSnapshot eightUnits(const std::string& id, const std::string& name, bool known)
{
    const std::vector<std::string> champions = {"TFT13_Vi",   "TFT13_Amumu", "TFT13_Jinx", "TFT13_Ekko",
                                                "TFT13_Twin", "TFT13_Vi",    "TFT13_Jinx", "TFT13_Amumu"};
    auto comp = tfttest::compWith(id, known ? champions : std::vector<std::string>(8, "TFT42_Nobody"));
    comp.name = name;
    return comp;
}

struct LinesLanguage {
    const char* locale;
    const char* tab;
    const char* fourOfSix;
    const char* imported;
    const char* allThree;
    // After an import into the loaded set of six.
    const char* fiveOfSeven;
    const char* importedIntoSix;
};

const LinesLanguage linesLanguages[] = {
    {"de", "TFT-Teams", "4 von 6 Comps stehen im Teamplaner",
     "Importiert: „Neon“ ins Set „Vier“; die Comp steht im Teamplaner des League-Clients.",
     "alle 3 Comps stehen im Teamplaner",
     "Set „Sechs“ ist fürs Overlay aktiv; 5 von 7 Comps stehen im Teamplaner des League-Clients. Nicht geschrieben "
     "(kein Champion, den der Teamplaner kennt): „Sechs Zwei“, „Sechs Fünf“",
     "Importiert: „Neon“ ins Set „Sechs“; die Comp steht im Teamplaner des League-Clients."},
    {"en", "TFT comps", "4 of 6 comps are written into the League client's team planner",
     "Imported: “Neon” into set “Vier”; the comp is written into the League client's team planner.",
     "all 3 comps are written into the League client's team planner",
     "Set “Sechs” is active for the overlay; 5 of 7 comps are written into the League client's team planner. Not "
     "written (no champion the team planner knows): “Sechs Zwei”, “Sechs Fünf”",
     "Imported: “Neon” into set “Sechs”; the comp is written into the League client's team planner."},
};

// The whole shell over the real team-planner bridge, the League client a loopback fake
// whose planner keeps its teams.
class TftLibraryLinesScene : public tfttest::SyncFixture,
                             protected tfttest::PlannerWorld,
                             public testing::WithParamInterface<LinesLanguage> {
protected:
    // A set of four and a set of six compositions (two the planner cannot take).
    static std::vector<TftLocalSet> fourAndSix()
    {
        return {{"Vier", "Vier",
                 {eightUnits("V1", "Vier Eins", true), eightUnits("V2", "Vier Zwei", true),
                  eightUnits("V3", "Vier Drei", true), eightUnits("V4", "Vier Vier", true)},
                 std::nullopt, false},
                {"Sechs", "Sechs",
                 {eightUnits("S1", "Sechs Eins", true), eightUnits("S2", "Sechs Zwei", false),
                  eightUnits("S3", "Sechs Drei", true), eightUnits("S4", "Sechs Vier", true),
                  eightUnits("S5", "Sechs Fünf", false), eightUnits("S6", "Sechs Sechs", true)},
                 std::nullopt, false}};
    }
    // `firstLoaded`: the first set is the loaded one, as the last session left it.
    explicit TftLibraryLinesScene(const std::vector<TftLocalSet>& sets = fourAndSix(), bool firstLoaded = false)
        : firstSet(QString::fromStdString(sets.front().id))
    {
        tftscreens::registerTypes();
        shell::registerTypes();
        for (const auto& set : sets)
            store->upsertSet(set);
        if (firstLoaded) {
            store->saveComps(sets.front().comps);
            store->saveActiveLocalSetId(sets.front().id);
        }
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &catalogs.tftItems,
                                                    &catalogs.champions, bridge});
        coordinator->startUp();
        QObject::connect(&coordinator->teamPlanner(), &TftTeamPlannerCoordinator::teamPlannerStateChanged,
                         [this] { ++plannerChanges; });
        services.tftCompCoordinator = coordinator.get();
        services.makeTftSetBuilder = [this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        };
        services.makeAccountCollaborators = [this] { return world.collaborators(); };
        services.localeManager = &scene.localeManager();
        services.runner = &world.time.runner;
        scene.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
    }
    ~TftLibraryLinesScene() override
    {
        planner.intercept = nullptr;
        settle();
    }

    // The shell at 1024 x 622 on My Builds' TFT tab.
    bool loadTheTftTab()
    {
        scene.setLocale(QString::fromLatin1(GetParam().locale));
        if (!scene.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\nMainShellView { width: 1024; height: 622 }",
                                 QSize(1024, 622)))
            return false;
        auto* shellModel = scene.root()->property("model").value<MainShellModel*>();
        if (!shellModel)
            return false;
        shellModel->select(AppSection::myBuilds);
        QQuickItem* tab = nullptr;
        if (!scene.waitUntil([&] { return (tab = scene.findByText(QString::fromUtf8(GetParam().tab))) != nullptr; }))
            return false;
        scene.settle();
        scene.click(tab);
        QQuickItem* expand = nullptr;
        if (!scene.waitUntil([&] {
                return (expand = scene.findByObjectName(QStringLiteral("tftSetExpand:") + firstSet)) && expand->isVisible();
            }))
            return false;
        scene.settle();
        return true;
    }
    QQuickItem* item(const QString& name)
    {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(scene.waitUntil([&] { return (found = scene.findByObjectName(name)) && found->isVisible(); }))
            << name.toStdString();
        return found;
    }
    void scrollToTheTop()
    {
        // After any scroll a line's report asked for (at the next frame).
        scene.settle();
        auto* page = scene.findByObjectName("featurePageContent");
        ASSERT_NE(page, nullptr);
        page->setProperty("contentY", 0);
        scene.settle();
    }
    // Waits for the team planner's next outcome after `before` changes of its state.
    bool awaitPlannerOutcome(int before)
    {
        return scene.waitUntil([&] {
            settle();
            return plannerChanges >= before + 2
                && coordinator->teamPlanner().teamPlannerState().kind() != LumarokAsyncUIState::Kind::Loading;
        });
    }
    // "Laden" of the set by a click and its confirmation, until the planner's outcome.
    void loadByClick(const char* id)
    {
        const int before = plannerChanges;
        scene.click(item(QStringLiteral("tftSetLoad:%1").arg(QString::fromLatin1(id))));
        scene.click(item("tftConfirmLoad"));
        ASSERT_TRUE(awaitPlannerOutcome(before));
    }
    void expandSet(const char* id)
    {
        scene.click(item(QStringLiteral("tftSetExpand:%1").arg(QString::fromLatin1(id))));
        ASSERT_NE(item(QStringLiteral("tftSetImportField:%1").arg(QString::fromLatin1(id))), nullptr);
        scene.settle();
    }
    void expectTheFieldTypedInToStayInView(bool byTab);
    QString shotName(const char* what) const
    {
        return QStringLiteral("tft-library-lines-%1-%2.png").arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().locale));
    }

    // The first set stored, whose card the tab shows first.
    QString firstSet;
    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    // Changes of the team planner's state so far.
    int plannerChanges = 0;
    shelltest::AccountWorld world;
    ShellServices services;
    QmlSceneFixture scene;
};

} // namespace

// "Laden" of the set of six by a click: the page stays where it is and the red line of
// "4 of 6" shows in the band at the page's foot. Then, scrolled to the top, "Neu laden" by
// keys: the line comes into view below the cards, and the band goes; "Neu laden", which
// took the place of "Laden", keeps the focus.
TEST_P(TftLibraryLinesScene, TheLineOfASetsLoadComesIntoView)
{
    ASSERT_TRUE(loadTheTftTab());
    expandSet("Sechs");

    auto* page = scene.findByObjectName("featurePageContent");
    ASSERT_NE(page, nullptr);
    const qreal top = page->property("contentY").toReal();
    loadByClick("Sechs");
    QQuickItem* status = item("tftImportStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->property("text").toString().contains(QString::fromUtf8(GetParam().fourOfSix)))
        << status->property("text").toString().toStdString();
    scene.settle();
    EXPECT_EQ(page->property("contentY").toReal(), top) << "the page moved under the pointer";
    EXPECT_FALSE(testsupport::liesInView(status));
    QQuickItem* bandLine = item("tftBandImportStatus");
    ASSERT_NE(bandLine, nullptr);
    EXPECT_EQ(bandLine->property("text").toString(), status->property("text").toString());
    EXPECT_TRUE(testsupport::liesInView(bandLine));
    scene.saveShot(shotName("load-by-click"));

    scrollToTheTop();
    ASSERT_FALSE(testsupport::liesInView(status)) << "the line lies below the cards";
    int before = plannerChanges;
    testsupport::openFrom(scene, item("tftSetReload:Sechs"), testsupport::OpenedBy::keys);
    ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftLoadConfirmation"), nullptr);
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmCancel")->hasActiveFocus(); }));
    scene.pressChord({XK_Tab});
    ASSERT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftConfirmLoad")->hasActiveFocus(); }));
    scene.pressChord({XK_space});
    ASSERT_TRUE(awaitPlannerOutcome(before));
    EXPECT_TRUE(testsupport::comesIntoView(scene, status));
    EXPECT_TRUE(scene.waitUntil([&] { return !scene.findByObjectName("tftStatusBand"); })) << "the band stays";
    // "Neu laden" keeps the focus; the card of six between it and the line is higher than
    // the page shows, so the line's coming carried it out of view, and Shift+Tab brings
    // the control before it into view.
    QQuickItem* reload = scene.findByObjectName("tftSetReload:Sechs");
    EXPECT_TRUE(reload->hasActiveFocus()) << "the focus is on "
                                          << testsupport::describeItem(scene.window()->activeFocusItem());
    scene.saveShot(shotName("reload-by-keys"));
    scene.pressChord({XK_Shift_L, XK_Tab});
    EXPECT_TRUE(scene.waitUntil([&] { return scene.findByObjectName("tftSetExpand:Sechs")->hasActiveFocus(); }));
    EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// A composition imported by keys into the loaded set of four (its sheet closed by
// Escape): the import's line comes into view, and the focus is back on the set's import
// field, in view.
TEST_P(TftLibraryLinesScene, TheLineOfAnImportIntoTheLoadedSetComesIntoView)
{
    ASSERT_TRUE(loadTheTftTab());
    loadByClick("Vier");
    expandSet("Vier");
    scrollToTheTop();

    QQuickItem* field = item("tftSetImportField:Vier");
    ASSERT_TRUE(testsupport::focusAsByTab(scene, field));
    coordinator->setImportURLText(
        QStringLiteral(R"({"name":"Neon","setVersion":"13","units":[{"championKey":"TFT13_Vi"}]})"));
    QQuickItem* import = item("tftSetImport:Vier");
    ASSERT_TRUE(scene.waitUntil([&] { return import->isEnabled(); }));
    const int before = plannerChanges;
    testsupport::openFrom(scene, import, testsupport::OpenedBy::keys);
    ASSERT_NE(testsupport::awaitOpenPopup(scene, "tftEditorSheet"), nullptr);
    ASSERT_TRUE(awaitPlannerOutcome(before));
    scene.pressChord({XK_Escape});
    ASSERT_TRUE(scene.waitUntil([&] { return !testsupport::openPopupItem(scene, "tftEditorSheet"); }));
    ASSERT_TRUE(scene.waitUntil([&] { return field->hasActiveFocus(); }))
        << "the focus is on " << testsupport::describeItem(scene.window()->activeFocusItem());
    QQuickItem* status = item("tftImportStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->property("text").toString(), QString::fromUtf8(GetParam().imported));
    EXPECT_TRUE(testsupport::comesIntoView(scene, status));
    EXPECT_TRUE(testsupport::liesInView(field));
    EXPECT_TRUE(testsupport::focusStaysOnAControl(scene));
    scene.saveShot(shotName("import-into-loaded-set"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// The user types into the import field of the set of six while its "Neu laden" (by a
// click) is still being written; the write ends. Into a field the user clicked, nothing
// moves: the field stays where it was, and the line shows in the band at the page's foot.
// Into a field entered by Tab, the line comes towards the view only as far as the field
// stays in it, with the keyboard, at the page's top; the band shows the line there too.
void TftLibraryLinesScene::expectTheFieldTypedInToStayInView(bool byTab)
{
    ASSERT_TRUE(loadTheTftTab());
    expandSet("Sechs");
    loadByClick("Sechs");
    scrollToTheTop();

    // The League client holds the next write until the test lets it go.
    const auto gate = std::make_shared<testsupport::CallGate>();
    const auto holding = std::make_shared<std::atomic<bool>>(true);
    gate->close(std::chrono::seconds(60));
    planner.intercept = [gate, holding](const testsupport::FakeLeagueClient::Request& request)
        -> std::optional<testsupport::FakeLeagueClient::Reply> {
        if (request.method != "GET" && holding->exchange(false))
            gate->pass();
        return std::nullopt;
    };
    scene.click(item("tftSetReload:Sechs"));
    scene.click(item("tftConfirmLoad"));
    ASSERT_TRUE(gate->waitUntilHolding(1));
    // The user goes back up to the set's field.
    scrollToTheTop();
    QQuickItem* field = item("tftSetImportField:Sechs");
    scene.click(field);
    ASSERT_TRUE(scene.waitUntil([&] { return field->hasActiveFocus(); }));
    if (byTab) {
        // On to the next control and back.
        scene.pressChord({XK_Tab});
        ASSERT_TRUE(scene.waitUntil([&] { return !field->hasActiveFocus(); }));
        scene.pressChord({XK_Shift_L, XK_Tab});
        ASSERT_TRUE(scene.waitUntil([&] { return field->hasActiveFocus(); }));
    }
    scene.typeText(QStringLiteral("Jinx"));
    scene.settle();
    ASSERT_TRUE(testsupport::liesInView(field));
    const QRectF fieldAt = QmlSceneFixture::sceneRect(field);
    const int before = plannerChanges;
    gate->open();
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return plannerChanges > before
            && coordinator->teamPlanner().teamPlannerState().kind() == LumarokAsyncUIState::Kind::Failed;
    }));
    QQuickItem* status = item("tftImportStatus");
    ASSERT_NE(status, nullptr);
    const QRectF page = QmlSceneFixture::sceneRect(scene.findByObjectName("featurePageContent"));
    scene.settle();
    if (byTab) {
        // The page moves towards the line as far as the field allows: it comes to the top.
        EXPECT_NEAR(QmlSceneFixture::sceneRect(field).top(), page.top(), 1.0);
    } else {
        EXPECT_EQ(QmlSceneFixture::sceneRect(field), fieldAt) << "the field moved under the pointer";
    }
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(testsupport::liesInView(field));
    EXPECT_EQ(coordinator->importURLText(), QStringLiteral("Jinx"));
    EXPECT_FALSE(testsupport::liesInView(status)) << "the card of six keeps the line below the field's view";
    QQuickItem* bandLine = item("tftBandImportStatus");
    ASSERT_NE(bandLine, nullptr);
    EXPECT_EQ(bandLine->property("text").toString(), status->property("text").toString());
    EXPECT_TRUE(testsupport::liesInView(bandLine));
    EXPECT_FALSE(QmlSceneFixture::sceneRect(item("tftStatusBand")).intersects(QmlSceneFixture::sceneRect(field)));
    scene.saveShot(shotName(byTab ? "field-stays-by-tab" : "field-stays"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

TEST_P(TftLibraryLinesScene, AFieldTheUserClickedIntoKeepsItsPlaceWhenALineComes)
{
    expectTheFieldTypedInToStayInView(false);
}

TEST_P(TftLibraryLinesScene, AFieldTheUserTypesInStaysInViewWhenALineComes)
{
    expectTheFieldTypedInToStayInView(true);
}

// "Laden" of the set of six, which leaves two compositions out, then a composition imported
// into the other set: the import's line says the import, and the set's line above it still
// says, in red, what the set's write left out; both come into view, inside the library.
TEST_P(TftLibraryLinesScene, TheSetsLineStaysBesideAnImportIntoAnotherSet)
{
    ASSERT_TRUE(loadTheTftTab());
    loadByClick("Sechs");
    bool done = false;
    coordinator->importFromText(
        QStringLiteral(R"({"name":"Neon","setVersion":"13","units":[{"championKey":"TFT13_Vi"}]})"), std::string("Vier"),
        false, [&] { done = true; });
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return done;
    }));
    coordinator->setIsEditorPresented(false);
    QQuickItem* setLine = item("tftSetWriteStatus");
    QQuickItem* importLine = item("tftImportStatus");
    ASSERT_TRUE(setLine && importLine);
    EXPECT_TRUE(setLine->property("text").toString().contains(QString::fromUtf8(GetParam().fourOfSix)))
        << setLine->property("text").toString().toStdString();
    EXPECT_EQ(setLine->property("color").value<QColor>(), QColor(224, 97, 97));
    EXPECT_TRUE(importLine->property("text").toString().endsWith(QStringLiteral(": Neon")))
        << importLine->property("text").toString().toStdString();
    EXPECT_LT(QmlSceneFixture::sceneRect(setLine).bottom(), QmlSceneFixture::sceneRect(importLine).top());
    EXPECT_TRUE(testsupport::comesIntoView(scene, setLine));
    EXPECT_TRUE(testsupport::comesIntoView(scene, importLine));
    auto* library = scene.findByObjectName("buildsTftLibrary");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
    scene.saveShot(shotName("set-line-beside-import"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

// "Laden" of the set of six, which leaves two compositions out, then a composition imported
// into that set, which writes the whole set anew: the set's red line counts the whole set
// and names the two again, above the import's green line, both in view and inside the
// library.
TEST_P(TftLibraryLinesScene, AnImportIntoTheLoadedSetLeavesTheSetsLineCountingTheWholeSet)
{
    ASSERT_TRUE(loadTheTftTab());
    loadByClick("Sechs");
    bool done = false;
    const int before = plannerChanges;
    coordinator->importFromText(
        QStringLiteral(R"({"name":"Neon","setVersion":"13","units":[{"championKey":"TFT13_Vi"}]})"),
        std::string("Sechs"), false, [&] { done = true; });
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return done;
    }));
    ASSERT_TRUE(awaitPlannerOutcome(before));
    coordinator->setIsEditorPresented(false);
    QQuickItem* setLine = item("tftSetWriteStatus");
    QQuickItem* importLine = item("tftImportStatus");
    ASSERT_TRUE(setLine && importLine);
    EXPECT_EQ(setLine->property("text").toString(), QString::fromUtf8(GetParam().fiveOfSeven));
    EXPECT_EQ(setLine->property("color").value<QColor>(), QColor(224, 97, 97));
    EXPECT_EQ(importLine->property("text").toString(), QString::fromUtf8(GetParam().importedIntoSix));
    EXPECT_LT(QmlSceneFixture::sceneRect(setLine).bottom(), QmlSceneFixture::sceneRect(importLine).top());
    EXPECT_TRUE(testsupport::comesIntoView(scene, setLine));
    EXPECT_TRUE(testsupport::comesIntoView(scene, importLine));
    auto* library = scene.findByObjectName("buildsTftLibrary");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
    EXPECT_EQ(planner.teams("TFTSet13").size(), 5u);
    scene.saveShot(shotName("set-line-after-import-into-it"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

namespace {

// The page of an ordinary player: one set of three compositions of eight units.
class TftLibraryPointerScene : public TftLibraryLinesScene {
protected:
    explicit TftLibraryPointerScene(bool loaded = false)
        : TftLibraryLinesScene({{"Drei", "Drei",
                                 {eightUnits("D1", "Drei Eins", true), eightUnits("D2", "Drei Zwei", true),
                                  eightUnits("D3", "Drei Drei", true)},
                                 std::nullopt, false}},
                               loaded)
    {
        QObject::connect(coordinator.get(), &TftCompImportCoordinator::importStateChanged, [this] { ++importChanges; });
    }
    std::vector<std::string> storedComps() const
    {
        std::vector<std::string> ids;
        if (const auto set = store->findSet("Drei"))
            for (const auto& comp : set->comps)
                ids.push_back(comp.id);
        return ids;
    }
    // "Laden" or "Neu laden" of the set and its confirmation, each by a click, until the
    // planner's outcome.
    bool confirmByClick(const char* opener)
    {
        const int before = plannerChanges;
        scene.click(item(QString::fromLatin1(opener)));
        scene.click(item("tftConfirmLoad"));
        return awaitPlannerOutcome(before);
    }

    // The user's action by the pointer (`act`), with the page at its top and the set of three
    // unfolded; the line it reports (holding `line`) shows in the band at the foot of the
    // page, which moves nothing: a click a moment later where "Importieren" stood (disabled
    // with its field empty) lands there and removes no composition, and the band covers no
    // part of it. Scrolled down to the lines, the band goes: they are seen where they stand.
    void expectTheNextClickToLandWhereAimed(const std::function<bool()>& act, const QString& line, const char* shot)
    {
        ASSERT_TRUE(loadTheTftTab());
        expandSet("Drei");
        scrollToTheTop();
        QQuickItem* page = item("featurePageContent");
        QQuickItem* import = item("tftSetImport:Drei");
        ASSERT_TRUE(page && import);
        ASSERT_FALSE(import->isEnabled());
        const QRectF importAt = QmlSceneFixture::sceneRect(import);
        const std::vector<std::string> comps = {"D1", "D2", "D3"};
        ASSERT_EQ(storedComps(), comps);

        ASSERT_TRUE(act());
        scene.settle();
        EXPECT_EQ(page->property("contentY").toReal(), 0.0) << "the page moved under the pointer";
        EXPECT_EQ(QmlSceneFixture::sceneRect(import), importAt);
        // The user's next click, aimed at "Importieren".
        scene.click(scene.window()->contentItem(), importAt.center());
        scene.settle();
        EXPECT_EQ(storedComps(), comps) << "the click removed a composition";
        EXPECT_FALSE(coordinator->isEditorPresented());
        EXPECT_FALSE(testsupport::openPopupItem(scene, "tftLoadConfirmation"));

        QQuickItem* inPlace = item("tftImportStatus");
        QQuickItem* bandLine = item("tftBandImportStatus");
        QQuickItem* band = item("tftStatusBand");
        ASSERT_TRUE(inPlace && bandLine && band) << "no line in the band";
        const QString text = bandLine->property("text").toString();
        EXPECT_TRUE(text.contains(line)) << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(text, inPlace->property("text").toString());
        EXPECT_FALSE(testsupport::liesInView(inPlace)) << "the line stands below the cards";
        EXPECT_TRUE(testsupport::liesInView(bandLine));
        EXPECT_FALSE(QmlSceneFixture::sceneRect(band).intersects(importAt));
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(band, QmlSceneFixture::sceneRect(band)), QStringList());
        scene.saveShot(shotName(shot));

        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        EXPECT_TRUE(scene.waitUntil([&] { return !band->isVisible(); }));
        EXPECT_TRUE(testsupport::liesInView(inPlace));
        EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
    }

    // Changes of the import's state so far (an upload's among them).
    int importChanges = 0;
};

// The same page with the set loaded, as the last session left it.
class TftLibraryLoadedPointerScene : public TftLibraryPointerScene {
protected:
    TftLibraryLoadedPointerScene()
        : TftLibraryPointerScene(true)
    {
    }
};

} // namespace

// "Laden" of the set confirmed by a click: the first load also brings the loaded-set line
// and turns "Laden" into "Neu laden" above the import row, which keep their room.
TEST_P(TftLibraryPointerScene, TheClickAfterALoadLandsWhereAimed)
{
    expectTheNextClickToLandWhereAimed([&] { return confirmByClick("tftSetLoad:Drei"); },
                                       QString::fromUtf8(GetParam().allThree), "band-after-load");
}

// "Neu laden" of the loaded set confirmed by a click.
TEST_P(TftLibraryLoadedPointerScene, TheClickAfterAReloadLandsWhereAimed)
{
    expectTheNextClickToLandWhereAimed([&] { return confirmByClick("tftSetReload:Drei"); },
                                       QString::fromUtf8(GetParam().allThree), "band-after-reload");
}

// A composition's "Speichern" in its sheet opened by a click on "Bearbeiten", with sync on:
// the upload's line.
TEST_P(TftLibraryLoadedPointerScene, TheClickAfterASaveLandsWhereAimed)
{
    preferences->preferences.backendSyncEnabled = true;
    expectTheNextClickToLandWhereAimed(
        [&] {
            scene.click(item("tftCompEdit:D3"));
            if (!testsupport::awaitOpenPopup(scene, "tftEditorSheet"))
                return false;
            const int before = importChanges;
            scene.click(item("tftEditorSave"));
            return scene.waitUntil([&] {
                settle();
                return !testsupport::openPopupItem(scene, "tftEditorSheet") && importChanges >= before + 2
                    && coordinator->importState().kind() != LumarokAsyncUIState::Kind::Loading;
            });
        },
        QStringLiteral("Drei Drei"), "band-after-save");
}

namespace {

// Started with the set of four loaded, as the last session left it, and that session's
// last load of it cut short.
class TftLibraryCutShortScene : public TftLibraryLinesScene {
protected:
    TftLibraryCutShortScene()
        : TftLibraryLinesScene(fourAndSix(), true)
    {
        vedaziv::TftPlannerRecord(plannerFolder.path() / "data")
            .update(testsupport::FakeTftPlanner::firstAccount, "TFTSet13", [](vedaziv::TftPlannerRecordEntry& entry) {
                entry.loadTeams = {"gone-1"};
                entry.loadUnfinished = true;
            });
        coordinator->teamPlanner().lookForCutShortLoad();
        // The hub learns the signed-in account.
        coordinator->teamPlanner().followAccount(QString::fromStdString(testsupport::FakeTftPlanner::firstAccount));
    }
    // The line stands whole in the page, inside the library, and none of its texts is cut.
    void expectTheLineWhole(QQuickItem* line, const QString& part)
    {
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->property("text").toString().contains(part)) << line->property("text").toString().toStdString();
        EXPECT_EQ(line->property("color").value<QColor>(), QColor(224, 97, 97));
        EXPECT_TRUE(testsupport::comesIntoView(scene, line));
        auto* library = scene.findByObjectName("buildsTftLibrary");
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
    }
};

} // namespace

// The set's line at the start after a load cut short, red, naming the set and "Neu laden";
// then "Neu laden" with the client's lockfile left behind and its port closed: the import
// line says the client is not running or cannot be reached, as without a lockfile.
TEST_P(TftLibraryCutShortScene, TheLinesOfALoadCutShortAndOfAClientThatRefusesStandWhole)
{
    ASSERT_TRUE(scene.waitUntil([&] {
        settle();
        return coordinator->teamPlanner().setWriteState().kind() == LumarokAsyncUIState::Kind::Failed;
    }));
    ASSERT_TRUE(loadTheTftTab());
    const QString reload = GetParam().locale == std::string("de") ? QString::fromUtf8("„Neu laden“")
                                                                  : QString::fromUtf8("“Reload”");
    expectTheLineWhole(item("tftSetWriteStatus"), reload);
    scene.saveShot(shotName("cut-short"));

    plannerFolder.write(std::filesystem::relative(testsupport::fakeLockfilePath(plannerFolder.path()), plannerFolder.path()),
                        "LeagueClient:1:" + std::to_string(testsupport::closedLoopbackPort()) + ":pw:https");
    scrollToTheTop();
    const int before = plannerChanges;
    scene.click(item("tftSetReload:Vier"));
    scene.click(item("tftConfirmLoad"));
    ASSERT_TRUE(awaitPlannerOutcome(before));
    const QString notRunning = GetParam().locale == std::string("de")
        ? QString::fromUtf8("Der League Client läuft nicht oder ist nicht erreichbar.")
        : QString::fromUtf8("The League client is not running or cannot be reached.");
    expectTheLineWhole(item("tftImportStatus"), notRunning);
    scene.saveShot(shotName("refused-connection"));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

namespace {

// The set of four loaded on the League account A, then the client signed in to B (its own
// planner) and back to A, the application left running; the hub hands on each account.
class TftLibraryAccountScene : public TftLibraryLinesScene {
protected:
    static inline const std::string a = testsupport::FakeTftPlanner::firstAccount;
    static inline const std::string b = "puuid-b";

    void signIn(const std::string& account)
    {
        planner.switchAccount(account);
        coordinator->teamPlanner().followAccount(QString::fromStdString(account));
    }
    // The set's line once it says `part`, and the card's button of the loaded set.
    QQuickItem* lineSaying(const QString& part)
    {
        QQuickItem* line = nullptr;
        const bool said = scene.waitUntil([&] {
            settle();
            line = scene.findByObjectName("tftSetWriteStatus");
            return line && line->isVisible() && line->property("text").toString().contains(part);
        });
        EXPECT_TRUE(said) << (line ? line->property("text").toString().toStdString() : std::string("no line"));
        return said ? line : nullptr;
    }
    QString buttonText() { return item("tftSetReload:Vier")->property("text").toString(); }
    // Where the card's buttons stand: the loaded set's and the delete button beside it.
    std::vector<QRectF> buttonRects()
    {
        std::vector<QRectF> rects;
        for (const char* name : {"tftSetReload:Vier", "tftSetDelete:Vier"}) {
            auto* button = item(QString::fromLatin1(name));
            rects.push_back(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        }
        return rects;
    }
};

struct AccountLanguage {
    const char* load;
    const char* reload;
    const char* notInAccount;
};

const AccountLanguage accountTexts[] = {
    {"Laden", "Neu laden",
     "Set „Vier“ ist fürs Overlay aktiv; im Teamplaner dieses League-Kontos steht es noch nicht. „Laden“ schreibt es "
     "hinein."},
    {"Load", "Reload",
     "Set “Vier” is active for the overlay; it is not in this League account's team planner yet. “Load” writes it "
     "there."},
};

} // namespace

// Loaded on A: the import line says all four stand, the button reads "Neu laden". On B:
// the import line's outcome of A goes, the set's line says the set is not in B's planner
// (in the secondary colour) and the button reads "Laden", where "Neu laden" stood, it and
// the button beside it unmoved; B's planner holds nothing of it. Back on A: the set's line says
// all four stand again, without a load, and the button reads "Neu laden".
TEST_P(TftLibraryAccountScene, TheSetsLineAndButtonFollowTheSignedInAccount)
{
    const auto& texts = accountTexts[GetParam().locale == std::string("de") ? 0 : 1];
    const QString allFour = GetParam().locale == std::string("de")
        ? QString::fromUtf8("alle 4 Comps stehen im Teamplaner")
        : QString::fromUtf8("all 4 comps are written into the League client's team planner");
    signIn(a);
    ASSERT_TRUE(loadTheTftTab());
    expandSet("Vier");
    loadByClick("Vier");
    QQuickItem* status = item("tftImportStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->property("text").toString().contains(allFour)) << status->property("text").toString().toStdString();
    EXPECT_EQ(buttonText(), QString::fromUtf8(texts.reload));
    const auto buttonsBefore = buttonRects();
    EXPECT_EQ(planner.teamsOf(a, "TFTSet13").size(), 4u);
    scene.saveShot(QStringLiteral("tft-account-A-loaded-%1.png").arg(QString::fromLatin1(GetParam().locale)));

    auto* page = scene.findByObjectName("featurePageContent");
    ASSERT_NE(page, nullptr);
    const qreal top = page->property("contentY").toReal();
    signIn(b);
    QQuickItem* line = lineSaying(QString::fromUtf8(texts.notInAccount));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("text").toString(), QString::fromUtf8(texts.notInAccount));
    EXPECT_NE(line->property("color").value<QColor>(), QColor(224, 97, 97)) << "not said as a failure";
    EXPECT_TRUE(scene.waitUntil([&] { return buttonText() == QString::fromUtf8(texts.load); }))
        << buttonText().toStdString();
    scene.settle();
    EXPECT_EQ(buttonRects(), buttonsBefore) << "a button moved under the pointer";
    auto* importLine = scene.findByObjectName("tftImportStatus");
    EXPECT_TRUE(!importLine || !importLine->isVisible()) << importLine->property("text").toString().toStdString();
    EXPECT_TRUE(planner.teamsOf(b, "TFTSet13").empty());
    // Nothing moves by itself; the band at the page's foot shows the line below the cards.
    EXPECT_EQ(page->property("contentY").toReal(), top) << "the page moved under the pointer";
    QQuickItem* bandLine = item("tftBandSetWriteStatus");
    ASSERT_NE(bandLine, nullptr);
    EXPECT_EQ(bandLine->property("text").toString(), line->property("text").toString());
    EXPECT_TRUE(testsupport::liesInView(bandLine));
    auto* library = scene.findByObjectName("buildsTftLibrary");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(library, QmlSceneFixture::sceneRect(library)), QStringList());
    scene.saveShot(QStringLiteral("tft-account-B-%1.png").arg(QString::fromLatin1(GetParam().locale)));

    signIn(a);
    line = lineSaying(allFour);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("color").value<QColor>(), status->property("color").value<QColor>());
    EXPECT_TRUE(scene.waitUntil([&] { return buttonText() == QString::fromUtf8(texts.reload); }))
        << buttonText().toStdString();
    EXPECT_EQ(planner.teamsOf(a, "TFTSet13").size(), 4u);
    scene.saveShot(QStringLiteral("tft-account-A-again-%1.png").arg(QString::fromLatin1(GetParam().locale)));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TftLibraryAccountScene, testing::ValuesIn(linesLanguages),
                         [](const testing::TestParamInfo<LinesLanguage>& info) {
                             return std::string(info.param.locale == std::string("de") ? "German" : "English");
                         });
INSTANTIATE_TEST_SUITE_P(BothLanguages, TftLibraryCutShortScene, testing::ValuesIn(linesLanguages),
                         [](const testing::TestParamInfo<LinesLanguage>& info) {
                             return std::string(info.param.locale == std::string("de") ? "German" : "English");
                         });
INSTANTIATE_TEST_SUITE_P(BothLanguages, TftLibraryPointerScene, testing::ValuesIn(linesLanguages),
                         [](const testing::TestParamInfo<LinesLanguage>& info) {
                             return std::string(info.param.locale == std::string("de") ? "German" : "English");
                         });
INSTANTIATE_TEST_SUITE_P(BothLanguages, TftLibraryLoadedPointerScene, testing::ValuesIn(linesLanguages),
                         [](const testing::TestParamInfo<LinesLanguage>& info) {
                             return std::string(info.param.locale == std::string("de") ? "German" : "English");
                         });

INSTANTIATE_TEST_SUITE_P(BothLanguages, TftLibraryLinesScene, testing::ValuesIn(linesLanguages),
                         [](const testing::TestParamInfo<LinesLanguage>& info) {
                             return std::string(info.param.locale == std::string("de") ? "German" : "English");
                         });

// The press walk (tests/x11/PressWalk.h) on small scenes of its own, with real X input: its
// judge sees what a control that acts twice changes though nothing names it (a plain
// switch, a button that counts its clicks, neither telling the one-press rule that it
// acted), and fails the walk on it; told, the same controls pass. A button that a right or
// middle press clicks fails those ways, and a left-only one passes them. Its stops fold
// only where one delegate made the same control, and a stop behind a tool tip is pressed.
// A state is taken once a fade has ended, its slow tail too, and data written at another
// moment is the same data.

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QQuickItem>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/PressWalk.h"

using testsupport::QmlSceneFixture;

namespace {

// A small scene: the control(s) in a column, nothing stored.
class SmallScene final : public presswalk::Scene {
public:
    explicit SmallScene(const QByteArray& qml) { loaded = scene.loadComponent(qml, QSize(480, 320)); }
    QmlSceneFixture& fixture() override { return scene; }
    void work() override { QCoreApplication::processEvents(); }
    std::string data() override { return {}; }
    std::string where() override { return "small scene"; }
    QQuickItem* area() override { return scene.rootItem(); }

    bool loaded = false;
    QmlSceneFixture scene{QStringLiteral("de")};
};

QByteArray sceneOf(const char* control, bool tells)
{
    return QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Lumarok.Kit\n"
                      "Column { padding: 40; spacing: 20\n property bool tells: ")
           + (tells ? "true" : "false") + "\n" + control + "\n}";
}

// A switch with no name, as any page may hold one.
const char* const plainSwitch = "Switch { text: \"Schalter\"; onToggled: if (parent.tells) LumarokPressRule.acted(this) }";
// A button that counts its clicks in its text, with no name.
const char* const countingButton =
    "Button { property int count: 0; text: \"gezaehlt \" + count\n"
    " onClicked: { count++; if (parent.tells) LumarokPressRule.acted(this) } }";
// A button that a right or middle press clicks (its left click does nothing).
const char* const otherButtonsButton =
    "Button { property int count: 0; text: \"andere Tasten \" + count\n"
    " TapHandler { acceptedButtons: Qt.RightButton | Qt.MiddleButton; onTapped: parent.count++ } }";

struct Row {
    const char* name;
    const char* control;
    bool tells;
    // The ways the walk fails on.
    std::vector<presswalk::Way> failing;
    // What the failure names: the line of the state that changed.
    const char* seen;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

using presswalk::Way;

const Row rows[] = {
    {"PlainSwitchTellingNothing", plainSwitch, false, {Way::spaceTwice, Way::doubleClick}, "checked "},
    {"PlainSwitchTellingTheRule", plainSwitch, true, {}, ""},
    {"CountingButtonTellingNothing", countingButton, false, {Way::spaceTwice, Way::doubleClick}, "gezaehlt 2"},
    {"CountingButtonTellingTheRule", countingButton, true, {}, ""},
    {"ButtonOfTheOtherButtons", otherButtonsButton, true, {Way::rightDoubleClick, Way::middleDoubleClick},
     "andere Tasten 2"},
};

class PressWalkOwnScene : public testing::TestWithParam<Row> {};

} // namespace

// The walk over the one control, each way: it fails (the row of the control named, the
// changed line shown) on exactly the ways the control acts twice or acts at all.
TEST_P(PressWalkOwnScene, TheWalkFailsOnAControlThatActsTwice)
{
    const Row& row = GetParam();
    const presswalk::MakeScene make = [&]() -> std::unique_ptr<presswalk::Scene> {
        auto scene = std::make_unique<SmallScene>(sceneOf(row.control, row.tells));
        if (!scene->loaded)
            return nullptr;
        return scene;
    };
    for (const Way way : presswalk::allWays) {
        SCOPED_TRACE(presswalk::nameOf(way));
        const bool shouldFail = std::find(row.failing.begin(), row.failing.end(), way) != row.failing.end();
        testing::TestPartResultArray failures;
        presswalk::WalkReport report;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            report = presswalk::walk(row.name, make, way, {});
        }
        EXPECT_EQ(report.pressed, 1);
        std::string messages;
        for (int i = 0; i < failures.size(); ++i)
            messages += failures.GetTestPartResult(i).message() + std::string("\n");
        if (shouldFail) {
            EXPECT_EQ(report.failed.size(), 1u) << messages;
            EXPECT_EQ(failures.size(), 1) << messages;
            EXPECT_NE(messages.find(row.seen), std::string::npos) << messages;
        } else {
            EXPECT_TRUE(report.failed.empty()) << messages;
            EXPECT_EQ(failures.size(), 0) << messages;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, PressWalkOwnScene, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A stop that a click cannot reach (covered) fails the walk, unless the list of unpressable
// stops names it with its reason.
TEST(PressWalkOwnSceneStops, AStopThatCannotBePressedFailsUnlessNamed)
{
    const presswalk::MakeScene make = []() -> std::unique_ptr<presswalk::Scene> {
        auto scene = std::make_unique<SmallScene>(R"(import QtQuick
import QtQuick.Controls
Item {
    Button { x: 40; y: 40; text: "Verdeckt" }
    Rectangle { x: 20; y: 20; width: 200; height: 100; color: "gray"; MouseArea { anchors.fill: parent } }
})");
        if (!scene->loaded)
            return nullptr;
        return scene;
    };
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "not named");
        testing::TestPartResultArray failures;
        presswalk::Unpressable unpressable;
        if (named)
            unpressable["Covered/Button \"Verdeckt\""] = "a test's cover";
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            presswalk::walk("Covered", make, Way::doubleClick, {}, 0, 1, {}, unpressable);
        }
        std::string messages;
        for (int i = 0; i < failures.size(); ++i)
            messages += failures.GetTestPartResult(i).message() + std::string("\n");
        EXPECT_EQ(failures.size(), named ? 0 : 1) << messages;
        if (!named) {
            EXPECT_NE(messages.find("it cannot be pressed: under QQuickMouseArea"), std::string::npos) << messages;
        }
    }
}

// Stops fold where one delegate made the same control (a list's rows whatever they say, a
// repeater's buttons saying the same, rows named by kind and item, fields of one name): one
// stop for them; a switch, a tab, a control named for itself and the "+" and "−" of one
// stepper never fold.
TEST(PressWalkOwnSceneStops, FoldOnlyWhereOneDelegateMadeTheSameControl)
{
    SmallScene scene(R"(import QtQuick
import QtQuick.Controls
Column {
    Repeater { model: 3; Button { text: "Zeile" } }
    Repeater { model: 2; Row { Button { text: "+" } Button { text: "-" } } }
    Repeater { model: 2; Switch { text: "Schalter " + index } }
    Repeater { model: 2; Button { objectName: "tab:" + index; text: "Reiter " + index } }
    Repeater { model: 2; Button { objectName: "section_" + index; text: "Bereich " + index } }
    Repeater { model: 2; Button { objectName: "edit:" + index; text: "Bearbeiten" } }
    Repeater { model: 2; TextField { objectName: "search" } }
    ListView { width: 200; height: 80; model: 3; delegate: Button { text: "Eintrag " + index } }
    Button { text: "Allein" }
})");
    ASSERT_TRUE(scene.loaded);
    QStringList names;
    for (QQuickItem* stop : presswalk::stopsOf(scene.area()))
        names.append(presswalk::describe(stop));
    EXPECT_EQ(names.join(QStringLiteral(" | ")).toStdString(),
              "Button \"Zeile\" | Button \"+\" | Button \"-\" | Switch \"Schalter 0\" | Switch \"Schalter 1\" | "
              "Button tab:0 \"Reiter 0\" | Button tab:1 \"Reiter 1\" | Button section_0 \"Bereich 0\" | "
              "Button section_1 \"Bereich 1\" | Button edit:0 \"Bearbeiten\" | TextField search | "
              "Button \"Eintrag 0\" | Button \"Allein\"");
}

// A tool tip shown elsewhere leaves a stop pressable (the overlay layer takes no press for
// it), and a stop under a tool tip is pressed once the tip is gone: the press reaches it.
TEST(PressWalkOwnSceneStops, AStopBesideOrBehindAToolTipIsPressed)
{
    SmallScene scene(R"(import QtQuick
import QtQuick.Controls
Column {
    padding: 20
    spacing: 2
    Button {
        id: above
        objectName: "above"
        text: "Oben"
        ToolTip {
            objectName: "tip"
            parent: above
            visible: true
            delay: 0
            timeout: -1
            x: 0
            y: above.height + 2
            width: 260
            height: 60
            text: "Ein Hinweis"
        }
    }
    Button { objectName: "below"; property int count: 0; text: "Unten " + count; onClicked: count++ }
    Button { objectName: "beside"; text: "Daneben"; x: 320 }
})");
    ASSERT_TRUE(scene.loaded);
    QQuickItem* below = scene.scene.findByObjectName(QStringLiteral("below"));
    QQuickItem* beside = scene.scene.findByObjectName(QStringLiteral("beside"));
    ASSERT_NE(below, nullptr);
    ASSERT_NE(beside, nullptr);
    QObject* tip = scene.scene.rootItem()->findChild<QObject*>(QStringLiteral("tip"));
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(scene.scene.waitUntil([&] { return tip->property("opened").toBool(); }));
    // Beside the tip: the press reaches the stop.
    EXPECT_EQ(presswalk::notTopmostAtItsCentre(scene.scene, beside), QString());
    // Under it: readied for a click, the tip goes, and the click acts.
    QString why;
    ASSERT_TRUE(presswalk::readyFor(scene.scene, below, Way::doubleClick, &why)) << why.toStdString();
    EXPECT_FALSE(tip->property("visible").toBool());
    scene.scene.click(below);
    EXPECT_TRUE(scene.scene.waitUntil([&] { return below->property("count").toInt() == 1; }, 5000));
}

// A busy line fading out slowly at its end (a refresh over): the state is taken once it
// is gone, not while its last trace still counts as shown.
TEST(PressWalkOwnSceneStates, AFadingLineIsTakenOnceGone)
{
    SmallScene scene(R"(import QtQuick
Column {
    padding: 20
    Text {
        objectName: "busyLine"
        property bool shown: true
        text: "Wird aktualisiert"
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 1500; easing.type: Easing.OutExpo } }
    }
})");
    ASSERT_TRUE(scene.loaded);
    QQuickItem* line = scene.scene.findByObjectName(QStringLiteral("busyLine"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(presswalk::settledSnapshot(scene).find("text: Wird aktualisiert"), std::string::npos);
    line->setProperty("shown", false);
    EXPECT_EQ(presswalk::settledSnapshot(scene).find("text: Wird aktualisiert"), std::string::npos);
    EXPECT_EQ(line->opacity(), 0);
}

// What the moment alone changes is made alike (a scene built again holds the same data, and
// is brought back rather than built anew); what a press adds is not.
TEST(PressWalkOwnSceneStates, DataDiffersOnlyInWhatWasWritten)
{
    const struct {
        const char* before;
        const char* after;
        bool alike;
    } cases[] = {
        {"[2026-12-18] [09:01:16.399] [Module_App] [INFO] [Info | Start] [LMK-000]\n",
         "[2026-12-18] [09:01:18.442] [Module_App] [INFO] [Info | Start] [LMK-000]\n", true},
        {"[2026-12-18] [23:59:59.990] [Module_App] [INFO] [Info | Start]\n",
         "[2026-12-19] [00:00:00.010] [Module_App] [INFO] [Info | Start]\n", true},
        {"{\"savedAt\":\"2026-12-18T09:01:16Z\"}", "{\"savedAt\":\"2026-12-18T10:00:00.5+01:00\"}", true},
        {"[2026-12-18] [09:01:16.399] [Builds] [INFO] [Build gespeichert]\n",
         "[2026-12-18] [09:01:16.399] [Builds] [INFO] [Build gespeichert]\n"
         "[2026-12-18] [09:01:16.420] [Builds] [INFO] [Build gespeichert]\n",
         false},
        {"{\"name\":\"Ahri 09:01\"}", "{\"name\":\"Ahri 09:02\"}", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presswalk::normalised(c.before) == presswalk::normalised(c.after), c.alike) << c.before << c.after;
}

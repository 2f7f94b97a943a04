// The press walk (tests/x11/PressWalk.h) on a busy machine, played by a scene of one button
// whose first press's work is slow the first times: a run whose second press came after
// the double-click interval (by the X server's clock), or whose press's work did not land
// within the limit, says nothing of the button and is run again, up to three runs, from a
// fresh scene; a run that then lands in time is judged as it stands, so a button that
// acts twice still fails. The walk's limits are narrowed, so the slow runs cost little.

#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/PressWalk.h"

using testsupport::QmlSceneFixture;

namespace {

// Narrowed, yet wide enough for a run in time on a loaded machine (its presses' landing
// and gap within them).
constexpr presswalk::Limits narrowed{/*intervalMs*/ 2000, /*landingMs*/ 3000};

// How the first press of a scene's run is slowed, counted over the scenes the walk builds.
struct Slowness {
    int lateRuns = 0;     // runs whose first press's work lands after the interval
    int unlandedRuns = 0; // runs whose first press's work does not land within the limit
    int scenes = 0;
};

// One button, "Los", that tells the kit's one-press rule it acted (a kit button), or a
// plain button that does not (it acts twice on a double press).
class OneButtonScene final : public presswalk::Scene {
public:
    OneButtonScene(Slowness& slowness, bool tellsTheRule) : slowness_(slowness)
    {
        ++slowness_.scenes;
        const QByteArray button = tellsTheRule ? "LumarokGoldButton { id: button; objectName: \"go\"; text: \"Los\";"
                                                 " onClicked: { presses++; LumarokPressRule.acted(button) } }"
                                               : "Button { objectName: \"go\"; text: \"Los\"; onClicked: presses++ }";
        loaded_ = scene_.loadComponent("import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n"
                                       "Item { width: 300; height: 200; property int presses: 0\n"
                                       "  Column { anchors.centerIn: parent\n"
                                       + button + " } }",
                                       QSize(300, 200));
    }
    bool loaded() const { return loaded_; }
    QmlSceneFixture& fixture() override { return scene_; }
    void work() override
    {
        // The first press of a slowed run acted: its work is under way from now.
        if (presses() > 0 && !slowSince_.isValid() && (slowness_.lateRuns > 0 || slowness_.unlandedRuns > 0)) {
            slowSince_.start();
            late_ = slowness_.lateRuns > 0;
            (late_ ? slowness_.lateRuns : slowness_.unlandedRuns)--;
        }
    }
    bool idle() override
    {
        // Late: lands past the interval. Unlanded: not while the walk waits.
        return !slowSince_.isValid() || (late_ && slowSince_.elapsed() > narrowed.intervalMs + 300);
    }
    std::string data() override { return "presses: " + std::to_string(presses()) + "\n"; }
    std::string where() override { return "the scene"; }
    QQuickItem* area() override { return scene_.rootItem(); }

private:
    int presses() const { return scene_.root() ? scene_.root()->property("presses").toInt() : 0; }
    Slowness& slowness_;
    QmlSceneFixture scene_;
    bool loaded_ = false;
    QElapsedTimer slowSince_;
    bool late_ = false;
};

struct Case {
    const char* name;
    Slowness slowness;
    bool tellsTheRule;
    // The row fails (as a known hole: printed, reported).
    bool fails;
    int runAgain;
};

class PressWalkUnderLoad : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(PressWalkUnderLoad, ARunThatSaysNothingIsRunAgainAndOneThatLandsIsJudged)
{
    const Case& row = GetParam();
    presswalk::NarrowedLimits limits(narrowed);
    Slowness slowness = row.slowness;
    const presswalk::MakeScene make = [&]() -> std::unique_ptr<presswalk::Scene> {
        auto scene = std::make_unique<OneButtonScene>(slowness, row.tellsTheRule);
        return scene->loaded() ? std::move(scene) : nullptr;
    };
    const std::string stop = row.tellsTheRule ? "LumarokGoldButton go \"Los\"" : "Button go \"Los\"";
    const presswalk::KnownHoles known = {"OneButton/SpaceTwice/" + stop};
    const presswalk::WalkReport report =
        presswalk::walk("OneButton", make, presswalk::Way::spaceTwice, row.fails ? known : presswalk::KnownHoles{});
    EXPECT_EQ(report.runAgain, row.runAgain);
    EXPECT_EQ(slowness.lateRuns + slowness.unlandedRuns, 0) << "runs slowed fewer than asked";
    ASSERT_EQ(report.failed.size(), row.fails ? 1U : 0U) << testing::PrintToString(report.failed);
    if (row.fails) {
        EXPECT_NE(report.failed.front().find("the second press changed the state"), std::string::npos)
            << report.failed.front();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PressWalkUnderLoad,
    testing::Values(Case{"LateTwiceThenInTime", {2, 0}, true, false, 2},
                    Case{"UnlandedTwiceThenLanded", {0, 2}, true, false, 2},
                    Case{"LateThenActsTwice", {1, 0}, false, true, 1},
                    Case{"UnlandedThenActsTwice", {0, 1}, false, true, 1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The press-twice runner (tests/x11/PressTwice.h) on a busy machine, played by a row whose
// first press's work lands only after the double-click interval the first time: the gap
// between the two presses is the X server's, and a run whose second press came after the
// interval is run again instead of failing a row whose application is right; and by a row
// whose first press's work does not come within the landing limit the first time, the
// state as before it: run again too.

#include <QElapsedTimer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/PressTwice.h"

using testsupport::QmlSceneFixture;

namespace {

// A kit button that counts its clicks in `presses`, telling the one-press rule.
const char* const countingButton = "import QtQuick\nimport Lumarok.Kit\n"
                                   "Item { width: 300; height: 200; property int presses: 0\n"
                                   "  LumarokGoldButton { id: button; objectName: \"button\"; text: \"Go\";"
                                   " anchors.centerIn: parent\n"
                                   "    onClicked: { parent.presses++; LumarokPressRule.acted(button) } } }";

} // namespace

TEST(PressTwiceRunnerScene, ARunWhoseSecondPressCameAfterTheIntervalIsRunAgain)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(countingButton, QSize(300, 200)));
    // Shorter than the screens' rows take, so the row's late landing costs little.
    constexpr int interval = 800;
    const auto presses = [&] { return fixture.root()->property("presses").toInt(); };
    int runs = 0;
    int pressesAtReady = 0;
    QElapsedTimer busy;
    const presstwice::Row row{
        "a button whose first work lands late the first time", presstwice::Press::doubleClick,
        [&] {
            ++runs;
            pressesAtReady = presses();
            return fixture.findByObjectName(QStringLiteral("button"));
        },
        [&] {
            if (presses() == pressesAtReady)
                return false;
            // The first run's work lands after the interval, as on a machine too busy.
            if (runs == 1 && !busy.isValid())
                busy.start();
            return runs > 1 || busy.elapsed() > interval + 200;
        },
        [&] { return "presses: " + std::to_string(presses() - pressesAtReady); }};
    presstwice::pressTwice(fixture, row, [] {}, interval);
    EXPECT_EQ(runs, 2);
}

TEST(PressTwiceRunnerScene, ARunWhoseFirstPressDidNotLandIsRunAgain)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(countingButton, QSize(300, 200)));
    // The first run's press finds the button not yet enabled (a machine that has not got
    // to it): nothing changes, and the landing waited for never comes within the limit,
    // shortened here so that the run costs little (yet long enough for the second run's
    // landing on a loaded machine).
    constexpr int landingLimit = 2000;
    QQuickItem* button = fixture.findByObjectName(QStringLiteral("button"));
    ASSERT_NE(button, nullptr);
    const auto presses = [&] { return fixture.root()->property("presses").toInt(); };
    int runs = 0;
    int pressesAtReady = 0;
    const presstwice::Row row{"a button the first press finds not yet enabled", presstwice::Press::doubleClick,
                              [&] {
                                  ++runs;
                                  button->setEnabled(runs > 1);
                                  pressesAtReady = presses();
                                  return button;
                              },
                              [&] { return presses() > pressesAtReady; },
                              [&] { return "presses: " + std::to_string(presses() - pressesAtReady); }};
    presstwice::pressTwice(fixture, row, [] {}, 2000, landingLimit);
    EXPECT_EQ(runs, 2);
}

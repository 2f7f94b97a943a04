/*
 * Pins down how the lifecycle phase follows from the gameflow phase text, the live client and the
 * game process. The table fixes their precedence: the live client first, then a listed phase text,
 * and the process last.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/hub/LifecyclePhaseClassifier.h"

using namespace lumarok;

TEST(LifecyclePhaseClassifier, PhaseFromGameflowLiveClientAndProcess)
{
    using P = GameLifecyclePhase;
    struct Case {
        std::optional<std::string> phase;
        bool liveClient;
        bool process;
        P expected;
    };
    // The process matters only when the text is missing or unlisted: Matchmaking with a process
    // gives loading, Lobby without one gives idle. A listed phase ignores it, so PreEndOfGame
    // stays postGame while the process still runs.
    const Case cases[] = {
        {"ChampSelect", true, false, P::inGame}, // the Live Client wins over any phase
        {std::nullopt, true, true, P::inGame},
        {std::nullopt, false, true, P::loading},
        {std::nullopt, false, false, P::idle},
        {"ChampSelect", false, false, P::champSelect},
        {"ChampSelect", false, true, P::champSelect},
        {"champselect", false, false, P::idle}, // case matters: falls back like any other phase
        {"champselect", false, true, P::loading},
        {"GameStart", false, false, P::loading},
        {"InProgress", false, false, P::loading},
        {"Reconnect", false, false, P::loading},
        {"WaitingForStats", false, false, P::postGame},
        {"PreEndOfGame", false, true, P::postGame},
        {"EndOfGame", false, false, P::postGame},
        {"Lobby", false, false, P::idle},
        {"Matchmaking", false, true, P::loading},
        {"", false, false, P::idle},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyLifecyclePhase(c.phase, c.liveClient, c.process), c.expected)
            << c.phase.value_or("<none>") << " live=" << c.liveClient << " process=" << c.process;
}

/*
 * Pins down which localization key a queue id with its game mode, or a map id, turns into. Each
 * test walks a table of inputs and expected keys, and a failure prints the inputs because the rows
 * carry no names.
 */
#include <optional>

#include <gtest/gtest.h>

#include "app/hub/LeagueDisplayKeys.h"

using namespace lumarok;

TEST(LeagueDisplayKeys, QueueKeyPrefersTheQueueIdAndFallsBackOnTheGameMode)
{
    struct Case {
        std::optional<long long> queueId;
        std::optional<QString> gameMode;
        const char* key;
    };
    // A listed id beats the mode: 1700 with CLASSIC gives arena, not classic. An id that isn't
    // listed, such as 999 or -1, counts like a missing one, so the mode decides, in any letter
    // case. 0 is a listed id (custom) and must not be read as "no id".
    const Case cases[] = {
        {420, QString("CLASSIC"), "league.queue.ranked_solo"},
        {std::nullopt, QString("classic"), "league.queue.classic"},
        {999, QString("aram"), "league.queue.aram"},
        {999, std::nullopt, "league.queue.unknown"},
        {std::nullopt, std::nullopt, "league.queue.unknown"},
        {std::nullopt, QString("CHERRY"), "league.queue.arena"},
        {std::nullopt, QString("PracticeTool"), "league.queue.practice"},
        {std::nullopt, QString(""), "league.queue.unknown"},
        {std::nullopt, QString("NEXUSBLITZ"), "league.queue.unknown"},
        {0, std::nullopt, "league.queue.custom"},
        {1130, std::nullopt, "league.queue.nexus_blitz"},
        {1300, std::nullopt, "league.queue.nexus_blitz"},
        {1700, QString("CLASSIC"), "league.queue.arena"},
        {2400, std::nullopt, "league.queue.aram_clash"},
        {-1, QString("tutorial"), "league.queue.tutorial"},
    };
    // -9999 marks a missing id in the message, since 0 and -1 are real inputs.
    for (const auto& c : cases)
        EXPECT_EQ(queueLocalizationKey(c.queueId, c.gameMode), c.key)
            << (c.queueId ? *c.queueId : -9999) << " " << c.gameMode.value_or("<none>").toStdString();
}

TEST(LeagueDisplayKeys, MapKeyOfListedMapsElseUnknown)
{
    const std::pair<std::optional<long long>, const char*> cases[] = {
        {11, "league.map.summoners_rift"}, {30, "league.map.summoners_rift"}, {12, "league.map.howling_abyss"},
        {21, "league.map.nexus_blitz"},    {22, "league.map.twisted_treeline"}, {13, "league.map.unknown"},
        {std::nullopt, "league.map.unknown"},
    };
    for (const auto& [mapId, key] : cases)
        EXPECT_EQ(mapLocalizationKey(mapId), key) << mapId.value_or(-1);
}

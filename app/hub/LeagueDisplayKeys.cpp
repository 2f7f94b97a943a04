/*
 * Translates queue ids, game mode names and map ids into string-catalog keys by looking them up in
 * three constant tables. A queue is tried by id first and by game mode second, while a map has its
 * id alone. A miss is no error: it ends in an "unknown" key, so callers always get a key to look
 * up. Each table is built on the first call that needs it and only read afterwards.
 */
#include "app/hub/LeagueDisplayKeys.h"

#include <unordered_map>

namespace lumarok {

namespace {

// C++ guarantees that a function-local static is initialised once even when threads race to the
// first call, so the tables need no lock. Several ids may share one key, as 1130 and 1300 do, but
// an id should have one row: of two rows with the same id the map would keep just one, without an
// error.
const std::unordered_map<long long, QString>& leagueQueueKeysById()
{
    static const std::unordered_map<long long, QString> table{
        {0, QStringLiteral("league.queue.custom")},
        {400, QStringLiteral("league.queue.normal_draft")},
        {420, QStringLiteral("league.queue.ranked_solo")},
        {430, QStringLiteral("league.queue.normal_blind")},
        {440, QStringLiteral("league.queue.ranked_flex")},
        {450, QStringLiteral("league.queue.aram")},
        {700, QStringLiteral("league.queue.clash")},
        {900, QStringLiteral("league.queue.urf")},
        {1020, QStringLiteral("league.queue.one_for_all")},
        {1090, QStringLiteral("league.queue.tft")},
        {1100, QStringLiteral("league.queue.sr_ranked")},
        {1130, QStringLiteral("league.queue.nexus_blitz")},
        {1160, QStringLiteral("league.queue.arena")},
        {1300, QStringLiteral("league.queue.nexus_blitz")},
        {1400, QStringLiteral("league.queue.ultimate_spellbook")},
        {1700, QStringLiteral("league.queue.arena")},
        {1900, QStringLiteral("league.queue.pick_urf")},
        {2200, QStringLiteral("league.queue.tft_turbo")},
        {2400, QStringLiteral("league.queue.aram_clash")},
    };
    return table;
}

// Keys have to be written in upper case, since the lookup converts the game mode to upper case
// before searching; a row in lower case would never match.
const std::unordered_map<QString, QString>& leagueQueueKeysByGameMode()
{
    static const std::unordered_map<QString, QString> table{
        {QStringLiteral("CLASSIC"), QStringLiteral("league.queue.classic")},
        {QStringLiteral("ARAM"), QStringLiteral("league.queue.aram")},
        {QStringLiteral("PRACTICETOOL"), QStringLiteral("league.queue.practice")},
        {QStringLiteral("TUTORIAL"), QStringLiteral("league.queue.tutorial")},
        {QStringLiteral("CHERRY"), QStringLiteral("league.queue.arena")},
    };
    return table;
}

// Ids 11 and 30 lead to the same key, so the id cannot be recovered from it.
const std::unordered_map<long long, QString>& leagueMapKeysById()
{
    static const std::unordered_map<long long, QString> table{
        {11, QStringLiteral("league.map.summoners_rift")},
        {12, QStringLiteral("league.map.howling_abyss")},
        {21, QStringLiteral("league.map.nexus_blitz")},
        {22, QStringLiteral("league.map.twisted_treeline")},
        {30, QStringLiteral("league.map.summoners_rift")},
    };
    return table;
}

} // namespace

QString queueLocalizationKey(std::optional<long long> queueId, const std::optional<QString>& gameMode)
{
    // An id of 0 is a listed queue and not a missing one. A listed id wins over the mode: 420 with
    // "CLASSIC" gives ranked_solo, while an unlisted 9999 with "aram" goes on to the mode table
    // and gives aram.
    if (queueId) {
        const auto& byId = leagueQueueKeysById();
        if (const auto it = byId.find(*queueId); it != byId.end())
            return it->second;
    }
    if (gameMode) {
        const auto& byMode = leagueQueueKeysByGameMode();
        if (const auto it = byMode.find(gameMode->toUpper()); it != byMode.end())
            return it->second;
    }
    // Reached when neither value was given as well as when neither was found.
    return QStringLiteral("league.queue.unknown");
}

QString mapLocalizationKey(std::optional<long long> mapId)
{
    if (mapId) {
        const auto& byId = leagueMapKeysById();
        if (const auto it = byId.find(*mapId); it != byId.end())
            return it->second;
    }
    return QStringLiteral("league.map.unknown");
}

} // namespace lumarok

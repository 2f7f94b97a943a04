/*
 * Pins how a running game is classified as TFT or League, which strings the phase and mode enums
 * give out and accept back, and when two load states count as equal. Classification takes a queue
 * id and a mode name, either of which may be absent, and leans on the same TFT queue set that is
 * checked here separately. The load state cases build values through the factories of, failure and
 * remoteFailure, then compare case and payload. Failure reasons are finally resolved to catalog
 * texts in German and English.
 */
#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/core/models/GameState.h"
#include "app/core/models/TftQueueIds.h"

using namespace lumarok;

// An id from the TFT set decides alone, so 1100 with "CLASSIC" is tft. Another id does not rule
// TFT out: 1116 with "TFT" is still tft through the name. The name is searched for "tft" in either
// case, which is why "myTfTevent" matches. An id without a usable name gives league, as for 420,
// and unknown remains for neither id nor name.
TEST(ActiveGameMode, TheQueueIdWinsOverTheModeName)
{
    const struct {
        std::optional<long long> queueId;
        std::optional<std::string> gameMode;
        ActiveGameMode::Value expected;
    } cases[] = {
        {1100, "CLASSIC", ActiveGameMode::tft},   {6120, std::nullopt, ActiveGameMode::tft},
        {420, std::nullopt, ActiveGameMode::league}, {420, "", ActiveGameMode::league},
        {std::nullopt, "", ActiveGameMode::unknown}, {std::nullopt, std::nullopt, ActiveGameMode::unknown},
        {std::nullopt, "tft", ActiveGameMode::tft}, {std::nullopt, "TFT", ActiveGameMode::tft},
        {std::nullopt, "myTfTevent", ActiveGameMode::tft}, {std::nullopt, "CLASSIC", ActiveGameMode::league},
        {std::nullopt, "ARAM", ActiveGameMode::league}, {1089, "CLASSIC", ActiveGameMode::league},
        {1116, "CLASSIC", ActiveGameMode::league},  {1116, "TFT", ActiveGameMode::tft},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActiveGameMode(c.queueId, c.gameMode), c.expected)
            << (c.queueId ? *c.queueId : -1) << " " << c.gameMode.value_or("(none)");
}

TEST(ActiveGameMode, TftQueueSet)
{
    int count = 0;
    // The count of 12 and the twelve ids below work together: no other id from 0 to 9999 can be in
    // the set, so adding a queue means changing both.
    for (long long id = 0; id < 10000; ++id)
        count += isTftQueueId(id) ? 1 : 0;
    EXPECT_EQ(count, 12);
    for (long long id : {1090, 1100, 1110, 1111, 1112, 1113, 1114, 1115, 2200, 2210, 2220, 6120})
        EXPECT_TRUE(isTftQueueId(id)) << id;
    EXPECT_FALSE(isTftQueueId(std::nullopt));
}

TEST(GameLifecyclePhase, RawValuesAreCaseSensitive)
{
    std::string joined;
    // The loop also records the order of allCases, so reordering the phases fails the joined
    // string, not just renaming them.
    for (GameLifecyclePhase phase : GameLifecyclePhase::allCases()) {
        joined += std::string(phase.rawValue()) + " ";
        EXPECT_EQ(GameLifecyclePhase::fromRawValue(phase.rawValue()), phase);
    }
    EXPECT_EQ(joined, "idle champSelect loading inGame postGame ");
    EXPECT_FALSE(GameLifecyclePhase::fromRawValue("champselect"));
    EXPECT_EQ(ActiveGameMode::fromRawValue("tft"), ActiveGameMode::tft);
    // Raw values must match exactly, unlike the mode name given to the constructor, where "TFT" is
    // accepted.
    EXPECT_FALSE(ActiveGameMode::fromRawValue("TFT"));
}

TEST(LoadStates, CompareCaseAndPayload)
{
    using H = MatchHistoryLoadState;
    EXPECT_EQ(H::failure("a", "k"), H::failure("a", "k"));
    EXPECT_NE(H::failure("a", "k"), H::failure("b", "k"));
    EXPECT_NE(H::failure("a", "k"), H::failure("a", "j"));
    EXPECT_EQ(H::of(H::idle), H{});
    EXPECT_NE(H::of(H::idle), H::of(H::loading));
    // Empty payload strings do not make a failure equal to idle, so the case itself has to be
    // compared too.
    EXPECT_NE(H::failure("", ""), H::of(H::idle));

    using D = MatchDetailLoadState;
    using R = MatchDetailErrorReason;
    EXPECT_EQ(D::failure(R::remoteFailure("x", "k")), D::failure(R::remoteFailure("x", "k")));
    EXPECT_NE(D::failure(R::remoteFailure("x", "k")), D::failure(R::remoteFailure("y", "k")));
    EXPECT_NE(D::failure(R::remoteFailure("x", "k")), D::failure(R::remoteFailure("x", "j")));
    EXPECT_NE(D::failure(R::remoteFailure("x", "k")), D::failure(R::of(R::notFound)));
    EXPECT_EQ(D::failure(R::of(R::needsLogin)), D::failure(R::of(R::needsLogin)));
    EXPECT_EQ(D::of(D::idle), D{});
    EXPECT_NE(D::of(D::idle), D::of(D::loaded));
}

// A remote failure with an empty kind key falls back to the general "failed" text.
TEST(LoadStates, ErrorReasonsShowTheirCatalogText)
{
    using R = MatchDetailErrorReason;
    const struct {
        R reason;
        const char* key;
    } cases[] = {
        {R::of(R::needsLogin), "dashboard.match_history.needs_login"},
        {R::of(R::needsLumarokAuth), "dashboard.match_detail.needs_lumarok_login"},
        {R::of(R::needsPlatform), "dashboard.match_history.needs_platform"},
        {R::of(R::notFound), "dashboard.match_detail.not_found"},
        // A remote failure shows the text of its kind, never the error's own description.
        {R::remoteFailure("Der Riot-Dienst ist vorübergehend nicht verfügbar.", "dashboard.load_error.unavailable"),
         "dashboard.load_error.unavailable"},
        {R::remoteFailure("Unbekannter Fehler", ""), "dashboard.load_error.failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reason.localizationKey(), c.key);
        for (const char* locale : {"de", "en"}) {
            EXPECT_EQ(c.reason.displayText(locale), AppStringCatalog::shared().text(c.key, locale));
            // The check above would also hold if both sides merely returned the key, so this one
            // demands real text.
            EXPECT_NE(c.reason.displayText(locale), c.key);
        }
    }
}

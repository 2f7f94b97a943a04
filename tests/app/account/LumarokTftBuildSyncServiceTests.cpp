/*
 * Tests how a TFT composition and its icons are synced to the backend, and how a remote copy is
 * deleted, against fake HTTP peers and virtual time. The fixture serves one icon per built-in item
 * plus one champion, gives the backend canned answers, and wraps the callback-based service calls
 * in helpers that settle pending work and return an Outcome. The tests then compare that outcome
 * with the requests the fakes recorded. This pins down both the results and the order of the
 * steps: enabled check, catalog loading, sign-in check, icon upload, composition. The last test
 * calls the asset lookup directly, without any network traffic.
 */
#include <atomic>
#include <exception>
#include <optional>
#include <string>

#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/sync/LumarokSyncError.h"
#include "app/account/LumarokTftBuildSyncService.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftItemCatalog.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/account/LeagueSyncTestSupport.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using vedaziv::json::Json;

namespace {

// Keeps percent escapes, so registering, removing and counting an icon all use the same spelling
// of its path.
std::string pathOf(const QUrl& url)
{
    return url.path(QUrl::FullyEncoded).toStdString();
}

// Leaves patchVersion unset, which is what makes the sync fall back to "latest". Its one item is
// already in the built-in list, so it adds no extra asset to the expected 29.
TftCompSnapshot ahriComp()
{
    TftCompSnapshot comp;
    comp.id = "comp-1";
    comp.name = "Ahri Reroll";
    comp.units = {{"TFT13_Ahri", 2, {"TFT_Item_BFSword"}, std::nullopt, {}, std::nullopt}};
    return comp;
}

// One outcome of an operation, as the callbacks deliver it.
template <class Value>
struct Outcome {
    // Stays empty until the success callback runs, so a call that never answered has neither value
    // nor error, and calls is 0.
    std::optional<Value> value;
    std::exception_ptr error;
    int calls = 0;

    // An exception_ptr can only be inspected by rethrowing it. Both "no error" and an error of
    // another type give nullopt, which never equals a concrete LumarokSyncError, so the
    // comparisons in the tests fail in either case.
    std::optional<LumarokSyncError> syncError() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const LumarokSyncError& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

// Member order matters here: the catalogs take time.runner and the service takes pointers to the
// catalogs, so each is declared after what it uses and destroyed before it.
class TftBuildSync : public ::testing::Test, protected synctest::SyncPeers {
protected:
    TftBuildSync()
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(icons.baseUrl());
        // The mirror has no item document: the catalog's built-in list stands.
        for (const auto& key : TftItemCatalog::builtInKeys())
            serveIcon(TftItemCatalog::tftItemIconFallbackURL(key));
        serveIcon(champions.iconURL(QStringLiteral("TFT13_Ahri")));
        backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":29})"));
        // The id "srv-1" in this answer is the one the first test expects back in syncedComp.
        backend.on("POST", "/api/v1/builds/sync",
                   FakeAnswer::json(R"({"build":)" + synctest::remoteBuildJson("srv-1", "tft_comp", "comp-1") + "}"));
    }
    ~TftBuildSync() override
    {
        // Pending work is finished while the service, the catalogs and the owner still exist,
        // since members are destroyed only after this body. The base URL is a static setting
        // shared with other tests, so it is reset last.
        time.settle();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
    }

    void serveIcon(const QUrl& url)
    {
        iconPaths.push_back(pathOf(url));
        icons.serve(iconPaths.back(), "png");
    }
    // Downloads of icons (the catalogs' documents left aside).
    int iconRequests() const
    {
        // iconPaths keeps a path even after icons.remove, so attempts at missing icons are counted
        // as well.
        int count = 0;
        for (const auto& path : iconPaths)
            count += icons.requests(path);
        return count;
    }

    Outcome<TftBuildSyncResult> sync(const TftCompSnapshot& comp, bool enabled = true)
    {
        // The callbacks share ownership of the outcome, so one that arrived after this function
        // returned would still write to live memory.
        auto outcome = std::make_shared<Outcome<TftBuildSyncResult>>();
        service.syncComp(
            comp, leagueCatalog, enabled, std::nullopt, &owner,
            [outcome](TftBuildSyncResult result) {
                outcome->value = std::move(result);
                ++outcome->calls;
            },
            [outcome](std::exception_ptr error) {
                outcome->error = error;
                ++outcome->calls;
            });
        // The outcome is copied only after the pending work has run; read earlier, it could still
        // be empty.
        time.settle();
        return *outcome;
    }

    Outcome<bool> remove(const std::optional<std::string>& id, bool enabled = true)
    {
        auto outcome = std::make_shared<Outcome<bool>>();
        service.deleteRemoteComp(
            id, enabled, &owner,
            [outcome] {
                // Deletion reports no result, so true merely records that the success callback
                // ran.
                outcome->value = true;
                ++outcome->calls;
            },
            [outcome](std::exception_ptr error) {
                outcome->error = error;
                ++outcome->calls;
            });
        time.settle();
        return *outcome;
    }

    std::vector<std::string> iconPaths;
    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::german, "en_US");
    accounttest::VirtualTime time;
    QObject owner;
    std::atomic<int> dataDragonLoads = 0;
    // Data Dragon is not reachable.
    LeagueItemPriceCatalog leagueCatalog{[this](const vedaziv::CancelToken&) -> vedaziv::RiotDataDragonSnapshot {
                                             ++dataDragonLoads;
                                             throw vedaziv::RiotError::itemDataNotLoaded();
                                         },
                                         time.runner};
    TftItemCatalog items{folder.filePath("items.json"), nullptr, &time.runner};
    TftChampionIconCatalog champions{folder.filePath("champions.json"), nullptr, &time.runner};
    LumarokTftBuildSyncService service{{repository, &defaults, iconSession, &items, &champions, &time.runner}};
};

TEST_F(TftBuildSync, UploadsTheIconsOnceUnderTheFallbackPatchThenTheComposition)
{
    const auto first = sync(ahriComp());
    ASSERT_TRUE(first.value) << (first.error ? "failed" : "no outcome");
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.value->uploadedAssets, 29);
    EXPECT_EQ(first.value->syncedComp.id, "srv-1");
    // The icons go up before the composition; the comparison is on the whole list, so an extra
    // request would fail too.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"POST /api/v1/game-assets/batch", "POST /api/v1/builds/sync"}));

    const auto batch = Json::parse(backend.requests()[0].body);
    EXPECT_EQ(batch.at("patchVersion"), "latest");
    const auto& assets = batch.at("assets");
    ASSERT_EQ(assets.size(), 29u); // the 28 items of the built-in list and the champion
    // The champion comes first and the items follow from index 1. The content is base64: the three
    // bytes "png" that serveIcon registers become "cG5n".
    EXPECT_EQ(assets[0], Json::parse(R"({"type":"champion","key":"TFT13_Ahri","content":"cG5n","mimeType":"image/png",
        "label":"TFT13_Ahri","metadata":{"key":"TFT13_Ahri","name":"TFT13_Ahri","patchVersion":"latest","game":"tft"}})"));
    EXPECT_EQ(assets[1].at("type"), "item");
    EXPECT_EQ(assets[1].at("metadata").at("game"), "tft");
    const auto payload = Json::parse(backend.requests()[1].body);
    EXPECT_EQ(payload.at("gameType"), "tft_comp");
    EXPECT_EQ(payload.at("patchVersion"), "latest");

    // A second sync on the patch uploads nothing and downloads no icon.
    icons.resetCounts();
    const auto second = sync(ahriComp());
    ASSERT_TRUE(second.value);
    EXPECT_EQ(second.value->uploadedAssets, 0);
    EXPECT_EQ(iconRequests(), 0);
    EXPECT_EQ(requestLines().back(), "POST /api/v1/builds/sync");
    // Two requests from the first sync plus one from the second: only the composition was sent
    // again.
    EXPECT_EQ(requestLines().size(), 3u);

    // The composition's own patch makes every key missing again.
    auto patched = ahriComp();
    patched.patchVersion = "14.3";
    ASSERT_TRUE(sync(patched).value);
    // Index 3 is the fourth request: 0 and 1 belong to the first sync, 2 to the second, and 3 is
    // the new icon batch, sent ahead of its composition.
    EXPECT_EQ(Json::parse(backend.requests()[3].body).at("patchVersion"), "14.3");
}

TEST_F(TftBuildSync, IconsThatAllFailSendNoUploadButTheComposition)
{
    for (const auto& key : TftItemCatalog::builtInKeys())
        icons.remove(pathOf(TftItemCatalog::tftItemIconFallbackURL(key)));
    icons.remove(pathOf(champions.iconURL(QStringLiteral("TFT13_Ahri"))));

    const auto outcome = sync(ahriComp());
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->uploadedAssets, 0);
    EXPECT_EQ(requestLines(), std::vector<std::string>{"POST /api/v1/builds/sync"});
    // All 28 items and the champion were tried, so the missing batch request comes from failed
    // downloads and not from skipped ones.
    EXPECT_EQ(iconRequests(), 29);
}

TEST_F(TftBuildSync, SignedOutTheCatalogsLoadThenTheSyncIsRefused)
{
    signOut();
    const auto outcome = sync(ahriComp());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.syncError(), LumarokSyncError::notAuthenticated());
    // One load although the sync was refused: the catalogs are loaded before the sign-in check,
    // while icons and backend come after it.
    EXPECT_EQ(dataDragonLoads, 1);
    // In the application's language (German here, on an English system), as the screens
    // show the shared catalogs: a sync must not switch their language.
    EXPECT_EQ(icons.requests("/latest/plugins/rcp-be-lol-game-data/global/de_de/v1/tftitems.json"), 1);
    EXPECT_EQ(icons.requests("/latest/plugins/rcp-be-lol-game-data/global/default/v1/tftitems.json"), 0);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(iconRequests(), 0);
}

TEST_F(TftBuildSync, SyncOffAndEmptyIdsTouchNothing)
{
    signOut();
    const auto off = sync(ahriComp(), false);
    // The user is signed out as well, yet the error is syncDisabled: the switch is checked before
    // the sign-in, and before any catalog is loaded.
    EXPECT_EQ(off.syncError(), LumarokSyncError::syncDisabled());
    EXPECT_EQ(dataDragonLoads, 0);
    EXPECT_EQ(remove("srv-1", false).syncError(), LumarokSyncError::syncDisabled());
    // With no id this would succeed if sync were on, so the switch is also checked before the id.
    EXPECT_EQ(remove(std::nullopt, false).syncError(), LumarokSyncError::syncDisabled());

    // A missing or empty id means there is nothing to delete, which counts as success even when
    // signed out. The secrets are not even read.
    for (const std::optional<std::string>& id : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const auto outcome = remove(id);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.value);
    }
    EXPECT_TRUE(secrets->calls.empty());
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(TftBuildSync, DeletesTheRemoteCopy)
{
    backend.on("DELETE", "/api/v1/builds/srv-1", FakeAnswer::json("{}", 204));
    EXPECT_TRUE(remove("srv-1").value);
    EXPECT_EQ(requestLines(), std::vector<std::string>{"DELETE /api/v1/builds/srv-1"});

    signOut();
    // The same id that was just deleted successfully is now refused, so a real id does need a
    // signed-in user.
    EXPECT_EQ(remove("srv-1").syncError(), LumarokSyncError::notAuthenticated());
}

TEST_F(TftBuildSync, AssetSourcesByKind)
{
    vedaziv::RiotDataDragonSnapshot dataDragon;
    dataDragon.version = "14.1.1";
    dataDragon.championIndex.keysByID = {{103, "Ahri"}};
    dataDragon.championIndex.namesByID = {{103, "Ahri"}};
    // A row without a label expects no source at all. Keys have the form kind:id, so a missing
    // colon, an empty id or an unsupported kind such as trait gives none.
    const struct {
        std::string key;
        bool withDataDragon;
        std::optional<std::string> label;
    } cases[] = {
        {"item:TFT_Item_BFSword", false, "B.F. Sword"},
        {"item:TFT5_Item_BFSword", false, std::nullopt}, // not "TFT_"
        {"item:", false, std::nullopt},
        {"itemTFT_Item_BFSword", false, std::nullopt},
        {"augment:TFT_Augment_Bag", false, "Bag"},
        {"champion:TFT13_Ahri", false, "TFT13_Ahri"},
        {"champion:Ahri", false, std::nullopt}, // a League champion needs Data Dragon
        {"champion:Ahri", true, "Ahri"},
        {"champion:Zed", true, "Zed"},
        {"trait:TFT13_Sniper", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto source = service.assetSource(c.key, "p", c.withDataDragon ? std::optional(dataDragon) : std::nullopt);
        // Maps a missing source to nullopt, so one comparison checks both whether a source exists
        // and its label.
        EXPECT_EQ(source ? std::optional(source->label) : std::nullopt, c.label);
    }
    // Zed is not in the champion index above, so the label falls back to the key and the metadata
    // holds nothing else. Ahri is indexed under 103, and that number appears as her "id".
    const auto zed = service.assetSource("champion:Zed", "p", dataDragon);
    ASSERT_TRUE(zed);
    EXPECT_EQ(zed->metadata, (vedaziv::LumarokJSONObject{{"key", vedaziv::LumarokJSONValue::string("Zed")}}));
    const auto ahri = service.assetSource("champion:Ahri", "p", dataDragon);
    ASSERT_TRUE(ahri);
    EXPECT_EQ(ahri->metadata.at("id"), vedaziv::LumarokJSONValue::int_(103));
}

} // namespace

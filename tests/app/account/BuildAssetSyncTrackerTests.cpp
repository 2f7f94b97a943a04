/*
 * Checks the record of which asset keys were already uploaded for a patch, and the uploader that
 * writes that record. The state is one JSON object under a single user defaults key, holding one
 * patch and its set of keys, so the tests write raw bytes there, read them back and compare them
 * with what the tracker reports. The uploader tests put a fake backend with scripted answers
 * behind a real client and watch when the record changes. The metadata tests at the end need
 * neither defaults nor a backend and compare built JSON with expected text.
 */
#include <set>
#include <string>
#include <thread>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokSyncAPIClient.h"
#include "VedaZiv/Support/Json.h"
#include "app/account/BuildAssetSyncTracker.h"
#include "app/account/GameAssetSyncUploader.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using vedaziv::LumarokJSONValue;
using Keys = std::set<std::string>;

namespace {

// Members are built in the order they are declared: the folder must exist before the defaults file
// in it is named, and the defaults before the tracker that works on them. Each test gets a new
// folder, so no record passes from one test to the next.
class AssetSync : public ::testing::Test {
protected:
    // Writes past the tracker, so that a test can plant bytes the tracker itself would not write.
    void store(const QByteArray& bytes) { defaults.setData("lumarok.build_asset_sync_state", bytes); }
    std::optional<QByteArray> stored() const { return defaults.data("lumarok.build_asset_sync_state"); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.ini")};
    BuildAssetSyncTracker tracker{defaults};
};

TEST_F(AssetSync, MissingKeysPerPatch)
{
    // Keys carry their kind as a prefix, as in "item:1001", so ids of different kinds cannot
    // collide in the one set.
    const Keys asked{"item:1001", "item:1004"};
    EXPECT_EQ(tracker.missingKeys("14.1.1", asked), asked); // nothing stored

    tracker.save({"14.1.1", {"item:1001"}});
    // The patch is compared before the keys: with "14.1.1" stored, only "item:1004" is missing for
    // that patch, while another patch text, even one that differs by a trailing space, makes both
    // keys missing.
    const struct {
        const char* patch;
        Keys missing;
    } cases[] = {
        {"14.1.1", {"item:1004"}},
        {"14.2.1", asked},
        {"14.1.1 ", asked}, // compared exactly
        {"latest", asked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tracker.missingKeys(c.patch, asked), c.missing) << c.patch;
    // Another tracker over the same defaults sees the same state.
    EXPECT_EQ(BuildAssetSyncTracker(defaults).missingKeys("14.1.1", asked), (Keys{"item:1004"}));
}

TEST_F(AssetSync, MarkSyncedAddsKeysAndANewPatchStartsOver)
{
    tracker.save({"14.1.1", {"item:1001"}});
    tracker.markSynced("14.1.1", {"item:1004"});
    EXPECT_EQ(tracker.load(), (BuildAssetSyncState{"14.1.1", {"item:1001", "item:1004"}}));

    // One patch is held at a time. Marking a key for 14.2.1 drops the two keys of 14.1.1 instead
    // of adding to them.
    tracker.markSynced("14.2.1", {"item:1004"});
    EXPECT_EQ(tracker.load(), (BuildAssetSyncState{"14.2.1", {"item:1004"}}));

    // An empty set of keys still switches the patch, and the stored text shows an empty array
    // rather than a left out field. The state must read back as present, since a missing
    // "syncedKeys" counts as unreadable.
    tracker.markSynced("latest", {});
    EXPECT_EQ(tracker.load(), (BuildAssetSyncState{"latest", {}}));
    EXPECT_EQ(*stored(), R"({"patchVersion":"latest","syncedKeys":[]})");

    // Marking the same key twice leaves one entry, so an upload that is recorded again does no
    // harm.
    tracker.markSynced("latest", {"champion:Ahri"});
    tracker.markSynced("latest", {"champion:Ahri"});
    EXPECT_EQ(tracker.load(), (BuildAssetSyncState{"latest", {"champion:Ahri"}}));
}

TEST_F(AssetSync, UnreadableStateCountsAsNone)
{
    const Keys asked{"item:1001"};
    // The length of 10 is needed in the first entry: without it the byte array would end at the
    // leading null byte and the garbage behind it would not be stored. The others are a text that
    // is no JSON, objects lacking one of the two fields, keys of the wrong type, and an array in
    // place of the object.
    for (const QByteArray& bytes : {QByteArray("\x00\xff garbage", 10), QByteArray("not json"),
                                   QByteArray(R"({"patchVersion":"14.1.1"})"),
                                   QByteArray(R"({"syncedKeys":["item:1001"]})"),
                                   QByteArray(R"({"patchVersion":"14.1.1","syncedKeys":"item:1001"})"),
                                   QByteArray(R"({"patchVersion":"14.1.1","syncedKeys":[1001]})"),
                                   QByteArray(R"(["14.1.1",["item:1001"]])")}) {
        store(bytes);
        EXPECT_FALSE(tracker.load().has_value()) << bytes.toStdString();
        // Unreadable state leads to a full upload and not to an error: each asked key is reported
        // as missing.
        EXPECT_EQ(tracker.missingKeys("14.1.1", asked), asked) << bytes.toStdString();
        // The next record overwrites it.
        tracker.markSynced("14.1.1", asked);
        // The result holds just the new keys, so nothing of the unreadable bytes is merged into
        // it.
        EXPECT_EQ(tracker.load(), (BuildAssetSyncState{"14.1.1", asked}));
    }
}

TEST_F(AssetSync, AStateThatCannotBeEncodedIsLoggedAndNotStored)
{
    // A valid record is stored first, so the test can tell "left as it was" from "never written".
    tracker.save({"14.1.1", {"item:1001"}});
    const auto before = stored();
    testsupport::LogCapture log;
    // The bytes 0xFF and 0xFE occur in no valid UTF-8 text, so this key has no JSON form. The call
    // must not throw: the failure shows in the log line alone.
    tracker.markSynced("14.1.1", {std::string("item:\xff\xfe")});
    EXPECT_EQ(stored(), before);
    EXPECT_NE(log.text().find("[quillmore.Lumarok/BuildAssetSyncTracker] error: Asset-Sync-State konnte nicht "
                              "kodiert werden"),
              std::string::npos)
        << log.text();
}

// The League and the TFT sync finish their uploads on worker threads at the same time.
TEST_F(AssetSync, ConcurrentRecordsKeepEveryKey)
{
    // 150 records from each of two threads make 300 different keys. Each record reads the state,
    // adds a key and writes the whole back, so two that overlap without exclusion would lose keys
    // and the count would fall below 300.
    constexpr int perThread = 150;
    auto record = [this](const char* kind) {
        // Each thread has a tracker of its own over the shared defaults. Exclusion held inside a
        // single tracker object would therefore not be enough to pass.
        const BuildAssetSyncTracker own(defaults);
        for (int i = 0; i < perThread; ++i)
            own.markSynced("14.1.1", {std::string(kind) + ":" + std::to_string(i)});
    };
    std::thread league(record, "item");
    std::thread tft(record, "augment");
    league.join();
    tft.join();
    EXPECT_EQ(tracker.load()->syncedKeys.size(), 2u * perThread);
}

// The client is initialised from the backend's session and address, so the backend has to be
// declared before it. The uploader shares the tracker of the base fixture, which lets a test read
// the record the upload left.
class Uploader : public AssetSync {
protected:
    static vedaziv::LumarokGameAssetUpload asset(const std::string& key)
    {
        // The type and the bare key are separate fields here, while the tracker is given them
        // joined: the asset with key "1000" belongs to the tracker key "item:1000".
        return {"item", key, "iVBORw0KGgo=", "image/png", "Item " + key, {}};
    }

    FakeBackend backend;
    vedaziv::LumarokSyncAPIClient client{vedaziv::LumarokHTTPTransport(backend.session(), "tok", backend.baseUrl())};
    GameAssetSyncUploader uploader{tracker};
};

TEST_F(Uploader, RecordsTheKeysOnlyAfterTheBackendStoredEveryBatch)
{
    // No assets: nothing is sent or recorded.
    EXPECT_EQ(uploader.upload({}, {"item:1001"}, "14.1.1", client), 0);
    // A key was passed along with the empty list, yet it is not recorded: without an asset nothing
    // was uploaded that could vouch for it.
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_FALSE(stored().has_value());

    // 60 assets: two batches; the second fails, so nothing is recorded.
    std::vector<vedaziv::LumarokGameAssetUpload> assets;
    Keys keys;
    for (int i = 0; i < 60; ++i) {
        assets.push_back(asset(std::to_string(1000 + i)));
        keys.insert("item:" + std::to_string(1000 + i));
    }
    // Answers for the same route are used in the order they are added, so the first batch of 50 is
    // accepted and the second, of 10, gets the 500.
    backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":50})"));
    backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::empty(500));
    EXPECT_THROW(uploader.upload(assets, keys, "14.1.1", client), vedaziv::RiotError);
    // Two requests and no third: the failed batch is not sent again within the call.
    EXPECT_EQ(backend.requests().size(), 2u);
    EXPECT_FALSE(stored().has_value());
    // All 60 keys stay missing, including the 50 the backend took. The next run sends them again,
    // which costs a repeated upload but never leaves a gap behind a recorded key.
    EXPECT_EQ(tracker.missingKeys("14.1.1", keys), keys);

    // Accepted: the counts add up and the keys are recorded.
    FakeBackend accepting;
    accepting.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":50})"));
    // The backend reports 9 for a batch of 10, so the expected 59 can only come from adding its
    // counts, 50 + 9, and not from counting the 60 assets sent.
    accepting.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":9})"));
    const vedaziv::LumarokSyncAPIClient good(
        vedaziv::LumarokHTTPTransport(accepting.session(), "tok", accepting.baseUrl()));
    testsupport::LogCapture log;
    EXPECT_EQ(uploader.upload(assets, keys, "14.1.1", good), 59);
    EXPECT_TRUE(tracker.missingKeys("14.1.1", keys).empty());
    EXPECT_NE(log.text().find("[quillmore.Lumarok/GameAssetSyncUploader] info: 59 Assets hochgeladen (Patch 14.1.1)"),
              std::string::npos)
        << log.text();
    const auto body = vedaziv::json::parse(accepting.requests().front().body);
    EXPECT_EQ(body["patchVersion"], "14.1.1");
    EXPECT_EQ(body["assets"].size(), 50u);
}

TEST(AssetMetadata, LeagueItemCopiesTheCatalogEntry)
{
    vedaziv::ItemCatalogEntry item;
    item.id = 3031;
    item.name = "Infinity Edge";
    item.goldBase = 625;
    item.goldTotal = 3400;
    item.goldSell = 2380;
    item.purchasable = true;
    item.imageFull = "3031.png";
    item.tags = {"Damage", "CriticalStrike"};
    item.from = {1038, 1037};
    item.into = {};
    // No depth is set at this point. It must appear as an explicit null and not be left out, which
    // the lookup of "depth" below confirms on the value itself.
    const auto withoutDepth = LumarokJSONValue::object(GameAssetSyncUploader::leagueItemMetadata(item, "14.1.1"));
    EXPECT_EQ(withoutDepth.toJson(), vedaziv::json::parse(R"({
        "id": 3031, "name": "Infinity Edge", "patchVersion": "14.1.1",
        "gold": {"base": 625, "total": 3400, "sell": 2380, "purchasable": true},
        "image": {"full": "3031.png"}, "tags": ["Damage", "CriticalStrike"],
        "from": [1038, 1037], "into": [], "depth": null})"));
    EXPECT_EQ(withoutDepth.asObject().at("depth"), LumarokJSONValue::null());
    EXPECT_EQ(withoutDepth.asObject().at("id"), LumarokJSONValue::int_(3031));

    item.depth = 3;
    EXPECT_EQ(GameAssetSyncUploader::leagueItemMetadata(item, "14.1.1").at("depth"), LumarokJSONValue::int_(3));
}

TEST(AssetMetadata, TftChampionAndAssetShapes)
{
    // A missing and an empty name give the same JSON without a "name" field.
    const struct {
        std::optional<std::string> name;
        const char* json;
    } champions[] = {
        {std::nullopt, R"({"key":"TFT13_Jinx","patchVersion":"14.1.1","game":"tft"})"},
        {std::string(), R"({"key":"TFT13_Jinx","patchVersion":"14.1.1","game":"tft"})"},
        {std::string("Jinx"), R"({"key":"TFT13_Jinx","patchVersion":"14.1.1","game":"tft","name":"Jinx"})"},
    };
    for (const auto& c : champions)
        EXPECT_EQ(LumarokJSONValue::object(GameAssetSyncUploader::tftChampionMetadata("TFT13_Jinx", c.name, "14.1.1"))
                      .toJson(),
                  vedaziv::json::parse(c.json))
            << c.json;

    // Unlike the champion's, an empty name of an asset is kept as an empty "name" field.
    EXPECT_EQ(LumarokJSONValue::object(GameAssetSyncUploader::tftAssetMetadata("TFT_Item_BFSword", "", "14.1.1"))
                  .toJson(),
              vedaziv::json::parse(R"({"key":"TFT_Item_BFSword","name":"","patchVersion":"14.1.1","game":"tft"})"));
}

} // namespace

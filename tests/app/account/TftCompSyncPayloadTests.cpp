/*
 * Checks how a team composition becomes the payload sent to the backend, how the backend's record
 * is read back, and which asset keys a composition needs. Apart from one empty composition, the
 * tests work on fresh copies from sniperComp(), so a change in one test does not reach another.
 * syncPayload() is the outbound step and TftCompSnapshot::fromRemoteBuild() the inbound one; the
 * round-trip test joins them by copying the payload's fields into a remote record.
 */
#include <string>

#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "app/sync/LumarokSyncError.h"
#include "app/account/TftCompSyncPayload.h"
#include "tests/support/Fixtures.h"

using namespace lumarok;
using vedaziv::LumarokJSONValue;

namespace {

// The name has white space at both ends, the second unit has no board position and the second
// trait has no key, so the tests meet absent values as well as filled ones.
TftCompSnapshot sniperComp()
{
    TftCompSnapshot comp;
    comp.id = "comp-1";
    comp.remoteBuildId = "r-1";
    comp.name = " Vertical Sniper\n";
    comp.patchVersion = "14.3";
    comp.setVersion = "13";
    comp.units = {{"TFT13_Ahri", 2, {"TFT_Item_BFSword", "TFT_Item_RecurveBow"}, "https://icon", {}, TftBoardPosition{3, 6}},
                  {"TFT13_Vi", 1, {"TFT_Item_BFSword"}, std::nullopt, {}, std::nullopt}};
    comp.traits = {{std::string("TFT13_Sniper"), "Sniper"}, {std::nullopt, "Bare"}};
    comp.augmentKeys = {"TFT_Augment_Bag"};
    comp.notes = "Front line first";
    comp.sharePublic = false;
    return comp;
}

TEST(TftCompSyncPayload, ACompositionAsTheBackendGetsIt)
{
    EXPECT_EQ(syncPayload(sniperComp(), "14.3", true).toJson(),
              vedaziv::json::parse(testsupport::readFixture("account/tft-comp-payload.json")));
    // Without a flag the composition's own goes along.
    EXPECT_EQ(syncPayload(sniperComp(), "14.3").metadata.at("sharePublic"), LumarokJSONValue::bool_(false));
}

TEST(TftCompSyncPayload, NamesAndItemKeys)
{
    auto comp = sniperComp();
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"; // one user-perceived character of two code points
    comp.name.clear();
    for (int i = 0; i < 130; ++i)
        comp.name += flag;
    std::string cut;
    // 120 flags are 240 code points and 960 bytes, so a limit counted in either of those would cut
    // the 130 flags somewhere else.
    for (int i = 0; i < 120; ++i)
        cut += flag;
    EXPECT_EQ(syncPayload(comp, "p").name, cut);

    // A name that is empty or holds nothing but white space is refused with an error, hence the
    // failure recorded right after the call.
    for (const std::string blank : {"", "  \n\t "}) {
        comp.name = blank;
        try {
            syncPayload(comp, "p");
            ADD_FAILURE() << "no error for a blank name";
        } catch (const LumarokSyncError& error) {
            EXPECT_EQ(error, LumarokSyncError::syncFailed());
        }
    }

    // Ten units holding twelve distinct keys: the record carries the first seven, each
    // unit all of its own.
    comp = sniperComp();
    comp.units.clear();
    for (int unit = 0; unit < 10; ++unit) {
        TftCompUnitSnapshot value;
        value.championKey = "TFT13_U" + std::to_string(unit);
        // Unit 0 holds K0, K1, K10, unit 1 holds K1, K2, K11 and unit 2 holds K2, K3, K0. Dropping
        // repeats in order of first appearance gives K0, K1, K10, K2, K11, K3, and K4 from unit 3
        // is the seventh.
        value.itemKeys = {"K" + std::to_string(unit), "K" + std::to_string((unit + 1) % 12),
                          "K" + std::to_string(unit < 2 ? 10 + unit : 0)};
        comp.units.push_back(value);
    }
    const auto payload = syncPayload(comp, "p");
    EXPECT_EQ(payload.itemKeys, (std::vector<std::string>{"K0", "K1", "K10", "K2", "K11", "K3", "K4"}));
    const auto& units = payload.metadata.at("units").asArray();
    ASSERT_EQ(units.size(), 10u);
    for (const auto& unit : units)
        EXPECT_EQ(unit.asObject().at("itemKeys").asArray().size(), 3u);
    // These units have no board position, and the key is then left out of the object rather than
    // written as null.
    EXPECT_EQ(units[0].asObject().count("row"), 0u);
}

TEST(TftCompSyncPayload, WhatTheBackendSendsBackReadsAsTheComposition)
{
    auto payload = syncPayload(sniperComp(), "14.3", true);
    vedaziv::LumarokRemoteBuild remote;
    remote.id = "r-2";
    remote.gameType = "tft_comp";
    remote.externalId = payload.externalId;
    remote.name = payload.name;
    remote.patchVersion = payload.patchVersion;
    remote.metadata = payload.metadata;
    const auto back = TftCompSnapshot::fromRemoteBuild(remote);
    ASSERT_TRUE(back);
    auto expected = sniperComp();
    ASSERT_EQ(back->units.size(), expected.units.size());
    EXPECT_EQ(back->units[0].boardPosition, expected.units[0].boardPosition);
    EXPECT_EQ(back->units[0].starLevel, 2);
    EXPECT_EQ(back->traits, expected.traits);
    EXPECT_EQ(back->augmentKeys, expected.augmentKeys);
    // The payload was built with the flag true, which wins over the composition's own false.
    EXPECT_TRUE(back->sharePublic);

    // A star level held as a floating-point number is no integer: the default 1.
    auto units = remote.metadata->at("units").asArray();
    auto unit = units[0].asObject();
    unit["starLevel"] = LumarokJSONValue::double_(3.0);
    // The array and the unit are copies, so the changed unit goes back into the array and the
    // array back into the metadata.
    units[0] = LumarokJSONValue::object(unit);
    (*remote.metadata)["units"] = LumarokJSONValue::array(units);
    EXPECT_EQ(TftCompSnapshot::fromRemoteBuild(remote)->units[0].starLevel, 1);
}

TEST(TftCompSyncPayload, RequiredAssetKeys)
{
    TftCompSnapshot empty;
    EXPECT_EQ(requiredAssetKeys(empty, {"TFT_Item_A", "TFT_Item_B"}),
              (std::set<std::string>{"item:TFT_Item_A", "item:TFT_Item_B"}));

    auto comp = sniperComp();
    // Empty champion, item and augment keys add nothing, and TFT_Item_BFSword, held by both units
    // and the extra list, appears once.
    comp.units.push_back({"", 1, {"", "TFT_Item_Spatula"}, std::nullopt, {}, std::nullopt});
    comp.augmentKeys.push_back("");
    EXPECT_EQ(requiredAssetKeys(comp, {"TFT_Item_BFSword"}),
              (std::set<std::string>{"champion:TFT13_Ahri", "champion:TFT13_Vi", "item:TFT_Item_BFSword",
                                     "item:TFT_Item_RecurveBow", "item:TFT_Item_Spatula", "augment:TFT_Augment_Bag"}));
}

} // namespace

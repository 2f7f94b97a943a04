/*
 * Checks the store that keeps the session token in a secret store: what a save writes, what counts
 * as a token, how failures surface and how the legacy item is removed. Each test shares one fake
 * with the store, so it can plant items or failures directly and inspect what is left. Failed
 * writes and removals are thrown to the caller, while a failed read counts as no token. The legacy
 * cleanup runs in the background, so its test waits for the runner before it looks at the outcome.
 */
#include <memory>

#include <gtest/gtest.h>

#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/core/async/BackgroundRunner.h"
#include "tests/support/FakeSecretStore.h"

using namespace lumarok;
using testsupport::FakeSecretStore;

namespace {

const FakeSecretStore::Key tokenItem{"quillmore.Lumarok.lumarok", "access-token"};
// Differs from the token item in both service and account, so removing it leaves the token alone.
const FakeSecretStore::Key legacyItem{"quillmore.Lumarok.riot", "jkj-ucd-akn"};

} // namespace

TEST(LumarokSessionKeychainStore, SaveTrimsAndAnEmptyTokenSignsOut)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    LumarokSessionKeychainStore store(secrets);
    EXPECT_FALSE(store.hasToken());
    EXPECT_FALSE(store.read().has_value());

    store.save("  abc.def \n");
    // Looks into the secrets directly: read() alone would not tell whether the blanks went on
    // saving or on reading.
    EXPECT_EQ(secrets->items.at(tokenItem), "abc.def");
    EXPECT_EQ(store.read(), "abc.def");
    EXPECT_TRUE(store.hasToken());
    // A second store sees the same token, and a save replaces it in place.
    LumarokSessionKeychainStore other(secrets);
    // The first store must not keep a copy of its own, or it would still return "abc.def" below.
    other.save("xyz");
    EXPECT_EQ(store.read(), "xyz");
    EXPECT_EQ(secrets->items.size(), 1u);

    // Blank text removes the item instead of storing an empty one. The last case is an ideographic
    // space, so trimming covers more than ASCII blanks.
    for (const char* empty : {"", " \n\t ", "\u3000"}) {
        secrets->items[tokenItem] = "token";
        store.save(empty);
        EXPECT_FALSE(store.hasToken()) << empty;
        EXPECT_FALSE(secrets->items.contains(tokenItem));
    }
    // Deleting what is not there succeeds.
    EXPECT_NO_THROW(store.deleteToken());
    EXPECT_NO_THROW(store.save(""));
}

TEST(LumarokSessionKeychainStore, StoredTextIsReadAsItStands)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    LumarokSessionKeychainStore store(secrets);
    // Planted past save(), which would have trimmed it away.
    secrets->items[tokenItem] = "  ";
    EXPECT_TRUE(store.hasToken()); // blanks count as a token; only callers trim
    EXPECT_EQ(store.read(), "  ");
    secrets->items[tokenItem] = "";
    EXPECT_FALSE(store.hasToken());
    secrets->items[tokenItem] = "t";
    // The item is still there; only reading it fails, and neither method passes that failure on.
    secrets->readFails = true; // an unreadable item is a missing token
    EXPECT_FALSE(store.hasToken());
    EXPECT_FALSE(store.read().has_value());
}

TEST(LumarokSessionKeychainStore, StoreFailuresCarryTheirStatus)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    LumarokSessionKeychainStore store(secrets);
    secrets->items[tokenItem] = "old";
    secrets->writeFailure = -25308;
    try {
        store.save("new");
        FAIL() << "save did not throw";
    } catch (const LumarokSessionStoreError& error) {
        EXPECT_EQ(error.status(), -25308);
        EXPECT_STREQ(error.what(), "Keychain-Fehler (-25308)");
    }
    // The old token survives, so a save must not remove the item before the new one is written.
    EXPECT_EQ(store.read(), "old");

    secrets->removeFailure = 4;
    EXPECT_THROW(store.deleteToken(), LumarokSessionStoreError);
    // The write failure is still set, but saving blanks is a removal, so the message carries 4 and
    // not -25308.
    try {
        store.save(" ");
    } catch (const LumarokSessionStoreError& error) {
        EXPECT_STREQ(error.what(), "Keychain-Fehler (4)");
    }
    EXPECT_EQ(store.read(), "old");
}

TEST(LumarokSessionKeychainStore, BuildingWithLegacyCleanupRemovesOnlyTheLegacyItem)
{
    auto secrets = std::make_shared<FakeSecretStore>();
    secrets->items[legacyItem] = "legacy";
    secrets->items[tokenItem] = "token";
    BackgroundRunner runner(2);
    // The removal waits on the runner while the store is locked; the builder does not.
    secrets->gate.close();
    auto store = LumarokSessionKeychainStore::makeRemovingLegacyItem(secrets, &runner);
    // Building the store made no call to the secrets on this thread.
    EXPECT_FALSE(secrets->calledOn(std::this_thread::get_id()));
    secrets->gate.open();
    // Has to follow the opening of the gate, since the runner's removal is held there until then.
    runner.waitForDone();
    EXPECT_FALSE(secrets->items.contains(legacyItem));
    EXPECT_EQ(store->read(), "token");

    // Without a legacy item, or when the removal fails, building still succeeds.
    EXPECT_NO_THROW(LumarokSessionKeychainStore::makeRemovingLegacyItem(secrets, &runner));
    secrets->removeFailure = 9;
    EXPECT_NO_THROW(LumarokSessionKeychainStore::makeRemovingLegacyItem(secrets, &runner));
    runner.waitForDone();
    // The legacy item was already gone, so the removal is attempted without regard to whether
    // there is one.
    EXPECT_EQ(secrets->calls.back(), "remove quillmore.Lumarok.riot jkj-ucd-akn");

    // Any item can be read and removed by service and account.
    secrets->removeFailure.reset();
    // The failure had to be cleared first, or deleteItem would meet status 9.
    secrets->items[{"svc", "acc"}] = "v";
    EXPECT_EQ(store->readItem("svc", "acc"), "v");
    store->deleteItem("svc", "acc");
    EXPECT_FALSE(store->readItem("svc", "acc").has_value());
}

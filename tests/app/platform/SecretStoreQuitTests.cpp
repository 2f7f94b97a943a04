// A quit never waits for a keychain call that waits for the user: the runner's quit fires
// the cancellation of its threads, which the system's store turns into the call's
// cancellable and the test keychain's gate honours alike.

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/core/async/BackgroundRunner.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeSecretStore.h"

using namespace lumarok;

TEST(SecretStoreQuit, AQuitEndsAKeychainCallHeldAtTheUnlockPromptAndCutsNothingStored)
{
    using Store = testsupport::FakeSecretStore;
    const Store::Key item{"quillmore.Lumarok.test", "account"};
    struct Case {
        const char* what;
        std::function<void(Store&)> call;
    };
    const Case cases[] = {
        {"read", [&item](Store& store) { store.read(item.first, item.second); }},
        {"write", [&item](Store& store) { store.write(item.first, item.second, "replaced"); }},
        {"remove", [&item](Store& store) { store.remove(item.first, item.second); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto secrets = std::make_shared<Store>();
        secrets->items[item] = "stored";
        // A short limit: a quit that fires the cancellation without waking the held call
        // leaves it there until the limit, which the gate counts as lapsed.
        secrets->gate.close(std::chrono::seconds(3));
        auto runner = std::make_unique<BackgroundRunner>(2);
        QObject owner;
        {
            // The keychain's reads and writes go one after another on a lane: the one behind
            // the held call must not run into the prompt after the quit either.
            BackgroundLane lane(*runner);
            lane.run(&owner, [secrets, &c] { c.call(*secrets); }, [] {});
            lane.run(&owner, [secrets, &item] { secrets->write(item.first, item.second, "behind"); }, [] {});
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return secrets->gate.waiting() == 1; }));

        // The application's end: the runner quits and waits for its threads. The held
        // call ended by the quit's cancellation, not when the gate let it go at its limit.
        runner.reset();
        EXPECT_EQ(secrets->gate.lapsed(), 0) << "the quit waited for the held call";
        EXPECT_EQ(secrets->gate.waiting(), 0);
        EXPECT_EQ(secrets->items, (std::map<Store::Key, std::string>{{item, "stored"}}));
    }
}

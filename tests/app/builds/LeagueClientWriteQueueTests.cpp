// The one queue of writes into the League client: one job at a time, in order.

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builds/LeagueBuildApplier.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "tests/app/builds/BuildTestValues.h"
#include "tests/app/builds/LeagueClientWritesFixture.h"

using lumarok::LeagueClientWriteQueue;

namespace {

// Gives each test a queue on the runner of the base class. The base is built before the queue and
// destroyed after it, so the runner outlives the queue.
class WriteQueueTest : public hubtest::VirtualTimeTest {
protected:
    WriteQueueTest() : VirtualTimeTest(4) {}
    ~WriteQueueTest() override
    {
        // The destructor body runs before the queue member is destroyed, so jobs still running
        // finish first and the events they posted are then handled while the queue exists.
        runner.waitForDone();
        QCoreApplication::processEvents();
    }
    LeagueClientWriteQueue queue{runner};
};

} // namespace

TEST_F(WriteQueueTest, JobsRunOneAfterAnotherInOrderWhateverTheirOutcome)
{
    hubtest::Gate gate;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::vector<std::string> outcomes;
    // The two flags are copied into the returned job because they end with this call; the counters
    // and the gate are references to locals of the test, which live until it ends.
    const auto job = [&](bool fails, bool held) {
        return [&, fails, held]() -> int {
            mostAtOnce = std::max(mostAtOnce.load(), ++running);
            if (held)
                gate.wait();
            // Counted down before the throw, or a failed job would stay counted and the next one
            // would raise the peak to 2.
            --running;
            if (fails)
                throw std::runtime_error("abgelehnt");
            return 1;
        };
    };
    const auto record = [&](std::string name) {
        // The name is copied into both callbacks, since they run long after this helper has
        // returned.
        return std::make_pair([&outcomes, name](int) { outcomes.push_back(name + " ok"); },
                              [&outcomes, name](std::exception_ptr) { outcomes.push_back(name + " failed"); });
    };
    for (const auto& [name, fails, held] : {std::tuple{"first", true, true}, {"second", false, false},
                                           {"third", true, false}, {"fourth", false, false}}) {
        auto [onValue, onError] = record(name);
        queue.enqueue(job(fails, held), onValue, onError);
    }
    // Once the first job sits at the gate, the other three of the four must be waiting, which
    // makes the count below exact.
    gate.waitUntilHeld(1);
    EXPECT_TRUE(queue.isBusy());
    EXPECT_EQ(queue.waitingCount(), 3u);
    gate.open();
    settle();
    // A failure reaches its own error callback and does not stop the jobs behind it.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"first failed", "second ok", "third failed", "fourth ok"}));
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_FALSE(queue.isBusy());
}

TEST_F(WriteQueueTest, AnAutomaticApplicationAndAnItemSetImportKeepBothSets)
{
    // The application's sets of one champion and then an imported set of another, queued
    // at once: the second reads the collection only after the first wrote it.
    buildtests::LeagueClientWrites client;
    auto ahri = buildtests::build("A", 103, 100, true);
    ahri.itemSet.uid = "lumarok-mid-103-A";
    vedaziv::ItemSet imported = buildtests::build("W", 62, 100).itemSet;
    imported.uid = "lumarok-top-62";

    hubtest::Gate gate;
    // Set before anything is queued, so the application's read is the one held. It already has its
    // copy of the collection: an import written meanwhile would be lost when the application
    // writes its older copy back whole.
    client.holdNextSetsRead(gate);
    int applied = 0;
    bool importDone = false;
    queue.enqueue([&](const vedaziv::CancelToken& cancel) { return lumarok::LeagueBuildApplier::apply({ahri}, client.sdk, cancel); },
                  [&](int count) { applied = count; }, [](std::exception_ptr) { ADD_FAILURE() << "apply failed"; });
    queue.enqueue([&](const vedaziv::CancelToken& cancel) { client.sdk.applyItemSets({imported}, 62, "lumarok-", cancel); },
                  [&] { importDone = true; }, [](std::exception_ptr) { ADD_FAILURE() << "import failed"; });

    gate.waitUntilHeld(1);
    // Held: the import waits in the queue, or (were the writes not queued) has written.
    runUntil([&] {
        const auto writes = client.writeRequests();
        return queue.waitingCount() == 1 ||
               std::count(writes.begin(), writes.end(), std::string("PUT ") + client.setsPath) > 0;
    });
    EXPECT_TRUE(client.writeRequests().empty());
    gate.open();
    runUntil([&] { return importDone; });

    EXPECT_EQ(applied, 1);
    // The user's own set stays in front, and both new sets follow in queue order.
    EXPECT_EQ(client.collectionUids(), (std::vector<std::string>{"user-1", "lumarok-mid-103-A", "lumarok-top-62"}));
    const std::string setsWrite = std::string("PUT ") + client.setsPath;
    // The application writes its set, then the rune page, then the current page; the import's
    // single write comes only after all three.
    EXPECT_EQ(client.writeRequests(), (std::vector<std::string>{setsWrite, "PUT /lol-perks/v1/pages/5",
                                                                "PUT /lol-perks/v1/currentpage", setsWrite}));
}

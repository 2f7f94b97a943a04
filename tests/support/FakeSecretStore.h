#pragma once

// A secret store held in memory, with failures the test switches on, and a gate that
// holds its calls until the test opens it (as the system's store does while it waits for
// the user to unlock the keyring). As the system's store, a call whose thread's
// cancellation has fired (a runner's quit) ends at once and changes nothing.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/platform/SecretStore.h"
#include "tests/support/CallGate.h"

namespace testsupport {

class FakeSecretStore final : public lumarok::SecretStore {
public:
    using Key = std::pair<std::string, std::string>;

    std::optional<std::string> read(const std::string& service, const std::string& account) override
    {
        const bool cancelled = !enter();
        std::lock_guard lock(mutex);
        calls.push_back("read " + service + " " + account);
        if (readFails || cancelled)
            return std::nullopt;
        const auto it = items.find({service, account});
        return it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void write(const std::string& service, const std::string& account, const std::string& value) override
    {
        const bool cancelled = !enter();
        std::lock_guard lock(mutex);
        calls.push_back("write " + service + " " + account);
        if (cancelled)
            throw lumarok::SecretStoreError(cancelledStatus, "write cancelled");
        if (writeFailure)
            throw lumarok::SecretStoreError(*writeFailure, "write refused");
        items[{service, account}] = value;
    }
    void remove(const std::string& service, const std::string& account) override
    {
        const bool cancelled = !enter();
        std::lock_guard lock(mutex);
        calls.push_back("remove " + service + " " + account);
        if (cancelled)
            throw lumarok::SecretStoreError(cancelledStatus, "remove cancelled");
        if (removeFailure)
            throw lumarok::SecretStoreError(*removeFailure, "remove refused");
        items.erase({service, account});
    }

    // Whether any call came on that thread.
    bool calledOn(std::thread::id thread) const
    {
        std::lock_guard lock(mutex);
        for (const auto id : threads)
            if (id == thread)
                return true;
        return false;
    }

    // Every call passes the gate first.
    CallGate gate;
    // Guards the fields below while calls run on other threads; a test reads them while
    // no call is on its way.
    mutable std::mutex mutex;
    std::map<Key, std::string> items;
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    bool readFails = false;
    std::optional<int> writeFailure;
    std::optional<int> removeFailure;

    // The status of a call that the thread's cancellation ended (GLib's G_IO_ERROR_CANCELLED).
    static constexpr int cancelledStatus = 19;

private:
    // False when the thread's cancellation (a runner's quit) ended the call: as the
    // system's store, it then reads nothing and changes nothing.
    bool enter()
    {
        {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        gate.pass();
        return !vedaziv::isThreadCancelled();
    }
};

} // namespace testsupport

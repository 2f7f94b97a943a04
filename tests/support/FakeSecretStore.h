#pragma once

// A secret store held in memory, with failures the test switches on, and a gate that
// holds its calls until the test opens it (as the system's store does while it waits for
// the user to unlock the keyring).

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
        enter();
        std::lock_guard lock(mutex);
        calls.push_back("read " + service + " " + account);
        if (readFails)
            return std::nullopt;
        const auto it = items.find({service, account});
        return it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void write(const std::string& service, const std::string& account, const std::string& value) override
    {
        enter();
        std::lock_guard lock(mutex);
        calls.push_back("write " + service + " " + account);
        if (writeFailure)
            throw lumarok::SecretStoreError(*writeFailure, "write refused");
        items[{service, account}] = value;
    }
    void remove(const std::string& service, const std::string& account) override
    {
        enter();
        std::lock_guard lock(mutex);
        calls.push_back("remove " + service + " " + account);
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

private:
    void enter()
    {
        {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        gate.pass();
    }
};

} // namespace testsupport

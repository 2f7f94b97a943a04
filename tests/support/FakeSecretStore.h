#pragma once

// A secret store held in memory, with failures the test switches on.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/SecretStore.h"

namespace testsupport {

class FakeSecretStore final : public lumarok::SecretStore {
public:
    using Key = std::pair<std::string, std::string>;

    std::optional<std::string> read(const std::string& service, const std::string& account) override
    {
        calls.push_back("read " + service + " " + account);
        if (readFails)
            return std::nullopt;
        const auto it = items.find({service, account});
        return it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void write(const std::string& service, const std::string& account, const std::string& value) override
    {
        calls.push_back("write " + service + " " + account);
        if (writeFailure)
            throw lumarok::SecretStoreError(*writeFailure, "write refused");
        items[{service, account}] = value;
    }
    void remove(const std::string& service, const std::string& account) override
    {
        calls.push_back("remove " + service + " " + account);
        if (removeFailure)
            throw lumarok::SecretStoreError(*removeFailure, "remove refused");
        items.erase({service, account});
    }

    std::map<Key, std::string> items;
    std::vector<std::string> calls;
    bool readFails = false;
    std::optional<int> writeFailure;
    std::optional<int> removeFailure;
};

} // namespace testsupport

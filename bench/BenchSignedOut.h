#pragma once

// The stores of a user who is not signed in and syncs nothing, for benchmarks that build
// the build library's view model: nothing they measure waits on the keychain or the
// backend.

#include <optional>
#include <string>

#include "app/core/AppPreferences.h"
#include "app/sync/LumarokSessionKeychainStore.h"

namespace benchsupport {

class NoSession final : public lumarok::LumarokSessionStoreProtocol {
public:
    bool hasToken() const override { return false; }
    std::optional<std::string> read() const override { return std::nullopt; }
    void save(const std::string&) override {}
    void deleteToken() override {}
};

class SyncOff final : public lumarok::AppPreferencesStoreProtocol {
public:
    lumarok::AppPreferences load() const override
    {
        lumarok::AppPreferences preferences;
        preferences.backendSyncEnabled = false;
        return preferences;
    }
    void save(const lumarok::AppPreferences&) override {}
};

} // namespace benchsupport

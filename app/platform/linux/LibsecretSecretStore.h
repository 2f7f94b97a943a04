#pragma once

// SecretStore over the Secret Service (libsecret): items of the default collection with
// the attributes "service" and "account". Synchronous; each item is cached in the
// process after its first successful lookup, and writes and removals update the cache,
// so repeated reads do not go over D-Bus. The calling thread's cancellation (the
// runner's quit, vedaziv::cancelAndWakeWaits) cancels a call, also one that waits for the
// user to unlock the keyring: a read then finds nothing, a write or removal throws, and
// what is stored stays as it was.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/platform/SecretStore.h"

namespace lumarok {

class LibsecretSecretStore final : public SecretStore {
public:
    // The schema name that the items carry.
    static constexpr const char* schemaName = "quillmore.Lumarok.GenericPassword";

    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& value) override;
    void remove(const std::string& service, const std::string& account) override;

    // Forgets the cache, so the next read asks the Secret Service again.
    void dropCache();

private:
    using Key = std::pair<std::string, std::string>;
    std::mutex mutex_;
    std::map<Key, std::optional<std::string>> cache_;
};

} // namespace lumarok

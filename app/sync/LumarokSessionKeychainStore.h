#pragma once

// The backend session token: the one credential the application keeps, stored as one
// item of the system's secret store (service "quillmore.Lumarok.lumarok", account
// "access-token"). The store keeps no state of its own, so any number of stores share
// one token.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/platform/SecretStore.h"

namespace lumarok {

class BackgroundRunner;

// A failure of the secret store: "Keychain-Fehler (<status>)".
class LumarokSessionStoreError : public std::runtime_error {
public:
    explicit LumarokSessionStoreError(int status);
    int status() const { return status_; }

private:
    int status_;
};

class LumarokSessionStoreProtocol {
public:
    virtual ~LumarokSessionStoreProtocol() = default;
    // A non-empty token is stored (blanks count; nothing is trimmed).
    virtual bool hasToken() const = 0;
    // The token exactly as stored, or none.
    virtual std::optional<std::string> read() const = 0;
    // Stores the token without surrounding white space; an empty result deletes the
    // token instead (signing out). Throws LumarokSessionStoreError.
    virtual void save(const std::string& token) = 0;
    // Deletes the token; a missing token is no error. Throws LumarokSessionStoreError.
    virtual void deleteToken() = 0;
};

class LumarokSessionKeychainStore final : public LumarokSessionStoreProtocol {
public:
    static constexpr const char* tokenService = "quillmore.Lumarok.lumarok";
    static constexpr const char* tokenAccount = "access-token";
    static constexpr const char* legacyService = "quillmore.Lumarok.riot";
    static constexpr const char* legacyAccount = "jkj-ucd-akn";

    explicit LumarokSessionKeychainStore(std::shared_ptr<SecretStore> secrets = SecretStore::system());

    // A store whose legacy item is deleted right after it was built, as every place that
    // builds one does: on the runner (the shared one when none is given), since the secret
    // store may keep the caller waiting. An error of that deletion is ignored.
    static std::shared_ptr<LumarokSessionKeychainStore> makeRemovingLegacyItem(
        std::shared_ptr<SecretStore> secrets = SecretStore::system(), BackgroundRunner* runner = nullptr);

    bool hasToken() const override;
    std::optional<std::string> read() const override;
    void save(const std::string& token) override;
    void deleteToken() override;

    // Any item of the secret store: the value, or none when it is missing or unreadable.
    std::optional<std::string> readItem(const std::string& service, const std::string& account) const;
    // Removes any item; a missing item is no error. Throws LumarokSessionStoreError.
    void deleteItem(const std::string& service, const std::string& account);

private:
    void writeItem(const std::string& value, const std::string& service, const std::string& account);

    std::shared_ptr<SecretStore> secrets_;
};

} // namespace lumarok

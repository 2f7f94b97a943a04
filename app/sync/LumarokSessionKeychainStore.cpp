/*
 * Reads, writes and deletes single items of a secret store, each named by a service and an
 * account, and turns the store's write and delete errors into LumarokSessionStoreError. The token
 * methods pass the fixed token names on to the item methods, which alone talk to the secret store.
 * Nothing is cached here, so each read goes to the secret store again.
 */
#include "app/sync/LumarokSessionKeychainStore.h"

#include "VedaZiv/Support/Text.h"
#include "app/core/async/BackgroundRunner.h"

namespace lumarok {

LumarokSessionStoreError::LumarokSessionStoreError(int status)
    : std::runtime_error("Keychain-Fehler (" + std::to_string(status) + ")"), status_(status)
{
}

LumarokSessionKeychainStore::LumarokSessionKeychainStore(std::shared_ptr<SecretStore> secrets)
    : secrets_(std::move(secrets))
{
}

std::shared_ptr<LumarokSessionKeychainStore> LumarokSessionKeychainStore::makeRemovingLegacyItem(
    std::shared_ptr<SecretStore> secrets, BackgroundRunner* runner)
{
    // The task below holds a copy of this pointer, so the store stays alive until the deletion has
    // run, even if the caller drops its own copy at once.
    auto store = std::make_shared<LumarokSessionKeychainStore>(std::move(secrets));
    // No one waits for the outcome.
    (runner ? *runner : BackgroundRunner::shared()).run(nullptr, [store] {
        try {
            store->deleteItem(legacyService, legacyAccount);
        } catch (const LumarokSessionStoreError&) {
            // The old item is only tidied away; a failure changes nothing for the caller.
        }
    }, [] {});
    return store;
}

bool LumarokSessionKeychainStore::hasToken() const
{
    const auto token = read();
    return token && !token->empty();
}

std::optional<std::string> LumarokSessionKeychainStore::read() const
{
    return readItem(tokenService, tokenAccount);
}

void LumarokSessionKeychainStore::save(const std::string& token)
{
    // " abc " is stored as "abc"; "  " becomes empty and takes the delete branch, so an empty
    // token is never written.
    const std::string bare = vedaziv::text::trimmed(token);
    if (bare.empty())
        deleteItem(tokenService, tokenAccount);
    else
        writeItem(bare, tokenService, tokenAccount);
}

void LumarokSessionKeychainStore::deleteToken()
{
    deleteItem(tokenService, tokenAccount);
}

std::optional<std::string> LumarokSessionKeychainStore::readItem(const std::string& service,
                                                                 const std::string& account) const
{
    return secrets_->read(service, account);
}

void LumarokSessionKeychainStore::writeItem(const std::string& value, const std::string& service,
                                            const std::string& account)
{
    // The status is carried over unchanged, so callers need to handle only the one error type.
    try {
        secrets_->write(service, account, value);
    } catch (const SecretStoreError& error) {
        throw LumarokSessionStoreError(error.status());
    }
}

void LumarokSessionKeychainStore::deleteItem(const std::string& service, const std::string& account)
{
    try {
        secrets_->remove(service, account);
    } catch (const SecretStoreError& error) {
        throw LumarokSessionStoreError(error.status());
    }
}

} // namespace lumarok

#include "app/platform/linux/LibsecretSecretStore.h"

// GLib's headers name struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

#include "VedaZiv/Support/ThreadCancellation.h"

namespace lumarok {

namespace {

const SecretSchema* schema()
{
    static const SecretSchema value = {
        LibsecretSecretStore::schemaName,
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

// Throws the error (and frees it) when there is one.
void throwIfFailed(GError* error, const char* what)
{
    if (!error)
        return;
    const int status = error->code;
    const std::string message = std::string(what) + ": " + (error->message ? error->message : "");
    g_error_free(error);
    throw SecretStoreError(status, message);
}

// The cancellable of one call: the calling thread's cancellation (the runner's quit) fires
// it, so that a call waiting for the user to unlock the keyring ends and the quit does not
// wait for it. The Secret Service stores or removes an item whole or not at all.
class CallCancellable {
public:
    CallCancellable() : wait_([cancellable = cancellable_.get()] { g_cancellable_cancel(cancellable); }) {}
    GCancellable* get() const { return cancellable_.get(); }

private:
    struct Unref {
        void operator()(GCancellable* cancellable) const { g_object_unref(cancellable); }
    };
    // Goes after the wait, which wakes it until then.
    std::unique_ptr<GCancellable, Unref> cancellable_{g_cancellable_new()};
    vedaziv::ThreadCancellationWait wait_;
};

} // namespace

std::optional<std::string> LibsecretSecretStore::read(const std::string& service, const std::string& account)
{
    std::lock_guard lock(mutex_);
    const Key key{service, account};
    if (const auto it = cache_.find(key); it != cache_.end())
        return it->second;

    const CallCancellable cancellable;
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(schema(), cancellable.get(), &error, "service", service.c_str(), "account",
                                                  account.c_str(), nullptr);
    if (error) {
        // Not cached: the next read tries again.
        g_error_free(error);
        return std::nullopt;
    }
    std::optional<std::string> value;
    if (password) {
        value = std::string(password);
        secret_password_free(password);
    }
    cache_[key] = value;
    return value;
}

void LibsecretSecretStore::write(const std::string& service, const std::string& account, const std::string& value)
{
    std::lock_guard lock(mutex_);
    const std::string label = service + " (" + account + ")";
    const CallCancellable cancellable;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       value.c_str(), cancellable.get(), &error, "service", service.c_str(),
                                                       "account", account.c_str(), nullptr);
    throwIfFailed(error, "Eintrag konnte nicht gespeichert werden");
    if (!stored)
        throw SecretStoreError(-1, "Eintrag konnte nicht gespeichert werden");
    cache_[{service, account}] = value;
}

void LibsecretSecretStore::remove(const std::string& service, const std::string& account)
{
    std::lock_guard lock(mutex_);
    const CallCancellable cancellable;
    GError* error = nullptr;
    // False without an error means there was no such item, which is fine.
    secret_password_clear_sync(schema(), cancellable.get(), &error, "service", service.c_str(), "account", account.c_str(),
                               nullptr);
    throwIfFailed(error, "Eintrag konnte nicht gelöscht werden");
    cache_[{service, account}] = std::nullopt;
}

void LibsecretSecretStore::dropCache()
{
    std::lock_guard lock(mutex_);
    cache_.clear();
}

std::shared_ptr<SecretStore> SecretStore::system()
{
    static const std::shared_ptr<SecretStore> instance = std::make_shared<LibsecretSecretStore>();
    return instance;
}

} // namespace lumarok

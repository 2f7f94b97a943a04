// Runs against the session's Secret Service; ./test provides a private D-Bus session
// with an unlocked keyring of its own when none is running. Items use service names of
// their own per test process, never the application's.

#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "VedaZiv/Support/ThreadCancellation.h"
#include "app/platform/linux/LibsecretSecretStore.h"
#include "tests/support/CannotRun.h"

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

using namespace lumarok;

namespace {

class LibsecretSecretStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            SKIP_OR_FAIL_UNDER_CI("no D-Bus session (./test starts one with a keyring)");
        service = "quillmore.Lumarok.test." + std::to_string(QCoreApplication::applicationPid()) + "."
                  + testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override
    {
        if (!service.empty())
            LibsecretSecretStore().remove(service, "account");
    }

    // The number of items with this service and account, asked of the Secret Service.
    int itemCount(const std::string& account)
    {
        static const SecretSchema schema = {
            LibsecretSecretStore::schemaName,
            SECRET_SCHEMA_NONE,
            {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        };
        GError* error = nullptr;
        GList* items = secret_password_search_sync(&schema, SECRET_SEARCH_ALL, nullptr, &error, "service",
                                                   service.c_str(), "account", account.c_str(), nullptr);
        EXPECT_EQ(error, nullptr) << (error ? error->message : "");
        if (error)
            g_error_free(error);
        const int count = static_cast<int>(g_list_length(items));
        g_list_free_full(items, g_object_unref);
        return count;
    }

    std::string service;
};

} // namespace

TEST_F(LibsecretSecretStoreTest, WritesReplaceTheOneItemAndReadsFindIt)
{
    LibsecretSecretStore writer;
    EXPECT_FALSE(writer.read(service, "account").has_value());
    writer.write(service, "account", "first");
    writer.write(service, "account", "zweiter Schlüssel ✓");
    EXPECT_EQ(itemCount("account"), 1);

    // A store with an empty cache reads it from the Secret Service.
    LibsecretSecretStore reader;
    EXPECT_EQ(reader.read(service, "account"), "zweiter Schlüssel ✓");
    EXPECT_FALSE(reader.read(service, "other").has_value());
}

TEST_F(LibsecretSecretStoreTest, RemovingDeletesTheItemAndAMissingItemIsNoError)
{
    LibsecretSecretStore store;
    store.write(service, "account", "value");
    EXPECT_EQ(store.read(service, "account"), "value");
    store.remove(service, "account");
    EXPECT_FALSE(store.read(service, "account").has_value());
    EXPECT_EQ(itemCount("account"), 0);
    EXPECT_NO_THROW(store.remove(service, "account"));
    EXPECT_FALSE(LibsecretSecretStore().read(service, "account").has_value());
}

TEST_F(LibsecretSecretStoreTest, ReadsAreServedFromTheProcessCacheThatWritesUpdate)
{
    LibsecretSecretStore cached;
    EXPECT_FALSE(cached.read(service, "account").has_value());
    // Changed behind the cache's back: the cached answer stands until it is dropped.
    LibsecretSecretStore().write(service, "account", "elsewhere");
    EXPECT_FALSE(cached.read(service, "account").has_value());
    cached.dropCache();
    EXPECT_EQ(cached.read(service, "account"), "elsewhere");
    // The store's own writes and removals keep its cache current.
    cached.write(service, "account", "mine");
    EXPECT_EQ(cached.read(service, "account"), "mine");
    cached.remove(service, "account");
    EXPECT_FALSE(cached.read(service, "account").has_value());
}

// A quit fires the thread's cancellation of the keychain work; the store hands it to the
// Secret Service as the call's cancellable. A call under a fired cancellation reaches
// nothing and changes nothing stored.
TEST_F(LibsecretSecretStoreTest, ACallUnderAFiredThreadCancellationEndsAndChangesNothing)
{
    LibsecretSecretStore().write(service, "account", "stored");
    {
        const auto quit = vedaziv::CancelToken::make();
        const vedaziv::ThreadCancellationScope scope(quit);
        vedaziv::cancelAndWakeWaits(quit);
        LibsecretSecretStore store;
        EXPECT_FALSE(store.read(service, "account").has_value());
        EXPECT_THROW(store.write(service, "account", "replaced"), SecretStoreError);
        EXPECT_THROW(store.remove(service, "account"), SecretStoreError);
    }
    EXPECT_EQ(LibsecretSecretStore().read(service, "account"), "stored");
    EXPECT_EQ(itemCount("account"), 1);
}

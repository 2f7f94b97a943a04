#pragma once
// What the TFT library tests share: compositions, the sync service of the account as a
// fake whose answers the test releases, and a settle loop over the runner.

#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "VedaZiv/Riot/RiotError.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/core/UserDefaults.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftBuildSyncService.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompModel.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSyncAccess.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/TemporaryFolder.h"

namespace tfttest {

inline lumarok::TftCompSnapshot comp(const std::string& id, const std::string& name = {})
{
    lumarok::TftCompSnapshot value;
    value.id = id;
    value.name = name.empty() ? "Comp " + id : name;
    value.patchVersion = "14.1";
    return value;
}

// A composition stored before the limits: a note of 1 MiB, 40 units (the first 28 on the
// board, the first with five items), each with its icon so that an upload completes nothing,
// and keys, augments and a set version past their bounds.
inline lumarok::TftCompSnapshot storedPastTheLimits(const std::string& id, const std::string& name)
{
    lumarok::TftCompSnapshot stored = comp(id, name);
    while (stored.notes.size() < 1024 * 1024)
        stored.notes += "Notiz ";
    for (int i = 0; i < 40; ++i) {
        lumarok::TftCompUnitSnapshot unit;
        unit.championKey = "TFT13_U" + std::to_string(i);
        unit.championIconURL = "https://icons/u" + std::to_string(i) + ".png";
        unit.starLevel = 2;
        if (i < 28)
            unit.boardPosition = lumarok::TftBoardPosition{i / 7, i % 7};
        stored.units.push_back(unit);
    }
    stored.units[0].itemKeys = {"I1", "I2", "I3", "I4", "I5"};
    stored.units[2].championKey = std::string(500'000, 'K');
    stored.units[3].itemKeys = {std::string(500'000, 'I')};
    stored.augmentKeys.assign(50'000, "TFT_Augment_Pandora");
    stored.augmentKeys.front() = std::string(500'000, 'A');
    stored.setVersion = std::string(900'000, '9');
    return stored;
}

template <class T>
std::vector<std::string> ids(const std::vector<T>& values)
{
    std::vector<std::string> out;
    for (const auto& value : values)
        out.push_back(value.id);
    return out;
}

// The account's TFT sync service as a fake: every call waits until the test answers it
// (answerAll, or settle while `holding` is false). An answer is the backend's copy with
// the build id "srv-<id>", patch "14.9" and the composition's sharing flag, unless
// `failures` names an error for the composition's id.
class FakeTftSyncService final : public lumarok::TftBuildSyncServiceProtocol {
public:
    struct SyncCall {
        lumarok::TftCompSnapshot comp;
        bool syncEnabled = false;
        std::optional<bool> sharePublic;
        QPointer<QObject> owner;
        std::function<void(lumarok::TftBuildSyncResult)> onValue;
        Failure onError;
    };
    struct DeleteCall {
        std::optional<std::string> remoteBuildId;
        bool syncEnabled = false;
        QPointer<QObject> owner;
        std::function<void()> onDone;
        Failure onError;
    };

    void syncComp(const lumarok::TftCompSnapshot& value, lumarok::LeagueItemPriceCatalog&, bool syncEnabled,
                  std::optional<bool> sharePublic, QObject* owner, std::function<void(lumarok::TftBuildSyncResult)> onValue,
                  Failure onError) override
    {
        synced.push_back(value);
        pending.push_back({value, syncEnabled, sharePublic, owner, std::move(onValue), std::move(onError)});
    }
    void deleteRemoteComp(const std::optional<std::string>& remoteBuildId, bool syncEnabled, QObject* owner,
                          std::function<void()> onDone, Failure onError) override
    {
        deleted.push_back(remoteBuildId.value_or(""));
        pendingDeletes.push_back({remoteBuildId, syncEnabled, owner, std::move(onDone), std::move(onError)});
    }

    static vedaziv::LumarokRemoteBuild answerFor(const lumarok::TftCompSnapshot& value, std::optional<bool> sharePublic)
    {
        vedaziv::LumarokRemoteBuild remote;
        remote.id = "srv-" + value.id;
        remote.gameType = "tft_comp";
        remote.externalId = value.id;
        remote.name = value.name;
        remote.patchVersion = "14.9";
        remote.metadata = vedaziv::LumarokJSONObject{
            {"sharePublic", vedaziv::LumarokJSONValue::bool_(sharePublic.value_or(value.sharePublic))}};
        return remote;
    }

    // Answers every waiting call; returns whether there was one.
    bool answerAll()
    {
        bool any = false;
        while (!pending.empty()) {
            auto call = std::move(pending.front());
            pending.pop_front();
            any = true;
            if (!call.owner)
                continue;
            if (const auto it = failures.find(call.comp.id); it != failures.end())
                call.onError(it->second);
            else
                call.onValue({0, answerFor(call.comp, call.sharePublic)});
        }
        while (!pendingDeletes.empty()) {
            auto call = std::move(pendingDeletes.front());
            pendingDeletes.pop_front();
            any = true;
            if (!call.owner)
                continue;
            if (deleteFailure)
                call.onError(deleteFailure);
            else
                call.onDone();
        }
        return any;
    }

    std::vector<lumarok::TftCompSnapshot> synced;
    std::vector<std::string> deleted;
    std::deque<SyncCall> pending;
    std::deque<DeleteCall> pendingDeletes;
    std::map<std::string, std::exception_ptr> failures;
    std::exception_ptr deleteFailure;
    bool holding = false;
};

// Delivers the runner's outcomes and, unless the service holds, the service's answers,
// until nothing moves any more.
inline void settle(lumarok::BackgroundRunner& runner, FakeTftSyncService* service = nullptr)
{
    for (int round = 0; round < 50; ++round) {
        runner.waitForDone();
        QCoreApplication::processEvents();
        if (service && !service->holding)
            service->answerAll();
    }
}

// What the coordinator tests run on: a store over user defaults of their own, the fake
// backend with a stored token, the fake sync service, preferences in memory and a runner
// (also for a scene whose fixture is another's: a TFT library inside the whole shell).
struct SyncWorld {
    SyncWorld()
    {
        setToken(true);
        backend.expectToken("tok");
    }
    ~SyncWorld() { settle(); }
    SyncWorld(const SyncWorld&) = delete;
    SyncWorld& operator=(const SyncWorld&) = delete;

    lumarok::TftSyncAccess access(bool withService)
    {
        return {store, repository, withService ? service : nullptr, preferences, sessionStore, &runner};
    }
    void setToken(bool stored)
    {
        if (stored)
            secrets->items[tokenItem] = "tok";
        else
            secrets->items.erase(tokenItem);
    }
    bool hasToken() const { return secrets->items.count(tokenItem) == 1; }
    // Stores sets (and, for the first, its compositions as the flat library) and marks it active.
    void storeActiveSet(const lumarok::TftLocalSet& active, const std::vector<lumarok::TftLocalSet>& others = {})
    {
        for (auto it = others.rbegin(); it != others.rend(); ++it)
            store->upsertSet(*it);
        store->upsertSet(active);
        store->saveComps(active.comps);
        store->saveActiveLocalSetId(active.id);
    }
    void settle() { tfttest::settle(runner, service.get()); }

    static inline const testsupport::FakeSecretStore::Key tokenItem{"quillmore.Lumarok.lumarok", "access-token"};
    testsupport::TemporaryFolder folder;
    lumarok::UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.ini").string())};
    std::shared_ptr<lumarok::TftCompStore> store = std::make_shared<lumarok::TftCompStore>(defaults);
    testsupport::FakeBackend backend;
    std::shared_ptr<testsupport::FakeSecretStore> secrets = std::make_shared<testsupport::FakeSecretStore>();
    std::shared_ptr<lumarok::LumarokSessionKeychainStore> sessionStore =
        std::make_shared<lumarok::LumarokSessionKeychainStore>(secrets);
    std::shared_ptr<lumarok::LumarokBuildSyncRepository> repository =
        std::make_shared<lumarok::LumarokBuildSyncRepository>(sessionStore, backend.session(), backend.baseUrl());
    std::shared_ptr<accounttest::MemoryPreferences> preferences =
        std::make_shared<accounttest::MemoryPreferences>(lumarok::AppLanguage::german);
    std::shared_ptr<FakeTftSyncService> service = std::make_shared<FakeTftSyncService>();
    lumarok::BackgroundRunner runner{4};
    // Data Dragon is not reachable.
    std::shared_ptr<lumarok::LeagueItemPriceCatalog> itemCatalog = std::make_shared<lumarok::LeagueItemPriceCatalog>(
        [](const vedaziv::CancelToken&) -> vedaziv::RiotDataDragonSnapshot {
            throw vedaziv::RiotError::itemDataNotLoaded();
        },
        runner);
};

class SyncFixture : public testing::Test, public SyncWorld {};

// The TFT item and champion icon catalogs of the library screens, their caches in the
// test's folder, loading on the test's runner.
struct LibraryCatalogs {
    LibraryCatalogs(const std::filesystem::path& folder, lumarok::BackgroundRunner& runner)
        : tftItems(QString::fromStdString((folder / "items.json").string()), nullptr, &runner)
        , champions(QString::fromStdString((folder / "champions.json").string()), nullptr, &runner)
    {
    }
    lumarok::TftItemCatalog tftItems;
    lumarok::TftChampionIconCatalog champions;
};

} // namespace tfttest

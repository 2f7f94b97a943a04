#pragma once

// What the sync service tests share: a fake backend that expects one token, a keychain in
// memory holding it, icons on a loopback file server, user defaults in a temporary folder,
// and the backend's answers.

#include <memory>
#include <string>

#include <QTemporaryDir>

#include "VedaZiv/Support/Json.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/core/UserDefaults.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/StaticFileServer.h"

namespace synctest {

inline const testsupport::FakeSecretStore::Key tokenItem{"quillmore.Lumarok.lumarok", "access-token"};

inline std::string remoteBuildJson(const std::string& id, const std::string& gameType = "lol_item",
                                   const std::string& externalId = "ext")
{
    return R"({"id":")" + id + R"(","gameType":")" + gameType + R"(","externalId":")" + externalId
        + R"(","name":"Build","patchVersion":"14.1.1","itemKeys":[],"items":[],)"
          R"("createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z"})";
}

// {"builds": [n builds]}
inline std::string buildListJson(int count)
{
    std::string text = R"({"builds":[)";
    for (int index = 0; index < count; ++index)
        text += (index ? "," : "") + remoteBuildJson("r" + std::to_string(index));
    return text + "]}";
}

struct SyncPeers {
    SyncPeers()
    {
        secrets->items[tokenItem] = "tok-1";
        backend.expectToken("tok-1");
    }

    void signOut() { secrets->items.erase(tokenItem); }

    // The requests that reached the backend as "METHOD path".
    std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (const auto& request : backend.requests())
            lines.push_back(request.method + " " + request.path);
        return lines;
    }
    // The "assets" of every asset batch request, one JSON array per request.
    std::vector<vedaziv::json::Json> assetBatches() const
    {
        std::vector<vedaziv::json::Json> batches;
        for (const auto& request : backend.requests())
            if (request.path == "/api/v1/game-assets/batch")
                batches.push_back(vedaziv::json::parse(request.body).at("assets"));
        return batches;
    }

    QTemporaryDir folder;
    lumarok::UserDefaults defaults{folder.filePath("defaults.ini")};
    testsupport::FakeBackend backend;
    testsupport::StaticFileServer icons;
    std::shared_ptr<testsupport::FakeSecretStore> secrets = std::make_shared<testsupport::FakeSecretStore>();
    std::shared_ptr<const lumarok::LumarokBuildSyncRepository> repository =
        std::make_shared<const lumarok::LumarokBuildSyncRepository>(
            std::make_shared<lumarok::LumarokSessionKeychainStore>(secrets), backend.session(), backend.baseUrl());
    std::shared_ptr<const vedaziv::http::Session> iconSession = std::make_shared<const vedaziv::http::Session>();
};

} // namespace synctest

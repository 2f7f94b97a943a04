#pragma once

// The real facade over a fake League client that keeps what is written to it: the
// summoner's item-set collection (read and written whole, as the client does) and the
// rune pages (one application page, rewritten in place). A test may hold the first read
// of the collection at a gate after its answer was taken, to let other writes pass it.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/TemporaryFolder.h"

namespace buildtests {

class LeagueClientWrites {
public:
    static constexpr const char* setsPath = "/lol-item-sets/v1/item-sets/84736251/sets";

    LeagueClientWrites()
    {
        using testsupport::FakeLeagueClient;
        lcu.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
        lcu.onGet(setsPath, [this](const FakeLeagueClient::Request&) {
            std::string body;
            hubtest::Gate* gate = nullptr;
            {
                std::lock_guard lock(mutex_);
                body = collection_;
                gate = std::exchange(holdNextSetsRead_, nullptr);
            }
            if (gate)
                gate->wait();
            return FakeLeagueClient::json(body);
        });
        lcu.on("PUT", setsPath, [this](const FakeLeagueClient::Request& request) {
            std::lock_guard lock(mutex_);
            collection_ = request.body;
            return FakeLeagueClient::json("{}");
        });
        lcu.onGet("/lol-perks/v1/pages", FakeLeagueClient::json(R"([{"id":5,"name":"Lumarok Alt","primaryStyleId":8000,
            "subStyleId":8100,"selectedPerkIds":[8005],"isEditable":true,"isDeletable":true}])"));
        lcu.on("PUT", "/lol-perks/v1/pages/5", [this](const FakeLeagueClient::Request& request) {
            std::lock_guard lock(mutex_);
            runePages_.push_back(vedaziv::RunePage::fromJson(vedaziv::json::Json::parse(request.body)));
            return FakeLeagueClient::json("{}");
        });
        lcu.on("PUT", "/lol-perks/v1/currentpage", FakeLeagueClient::json("{}"));
        startClient();
    }

    // The client answers at the lockfile's port (or, without it, is not found).
    void startClient() const { lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path())); }
    void removeClient() const { std::filesystem::remove(testsupport::fakeLockfilePath(folder.path())); }

    // The next read of the collection waits at the gate after taking its answer.
    void holdNextSetsRead(hubtest::Gate& gate)
    {
        std::lock_guard lock(mutex_);
        holdNextSetsRead_ = &gate;
    }

    // The uids of the sets in the collection, in order.
    std::vector<std::string> collectionUids() const
    {
        std::lock_guard lock(mutex_);
        const auto collection = vedaziv::json::Json::parse(collection_);
        std::vector<std::string> uids;
        for (const auto& set : collection.at("itemSets"))
            uids.push_back(set.at("uid").get<std::string>());
        return uids;
    }
    // The sets in the collection, in order.
    std::vector<vedaziv::ItemSet> collectionSets() const
    {
        std::lock_guard lock(mutex_);
        const auto collection = vedaziv::json::Json::parse(collection_);
        std::vector<vedaziv::ItemSet> sets;
        for (const auto& set : collection.at("itemSets"))
            sets.push_back(vedaziv::ItemSet::fromJson(set));
        return sets;
    }
    std::vector<vedaziv::RunePage> writtenRunePages() const
    {
        std::lock_guard lock(mutex_);
        return runePages_;
    }
    // Requests that are not discovery's probe of the summoner: "METHOD path".
    std::vector<std::string> writeRequests() const
    {
        std::vector<std::string> out;
        for (const auto& request : lcu.requests())
            if (request.method != "GET")
                out.push_back(request.method + " " + request.path);
        return out;
    }

    testsupport::TemporaryFolder folder;
    testsupport::FakeLeagueClient lcu;
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), {&lcu})};

private:
    mutable std::mutex mutex_;
    // The user's own set is there from the start.
    std::string collection_ =
        R"({"accountId":1,"itemSets":[{"title":"mine","uid":"user-1","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0}]})";
    std::vector<vedaziv::RunePage> runePages_;
    hubtest::Gate* holdNextSetsRead_ = nullptr;
};

} // namespace buildtests

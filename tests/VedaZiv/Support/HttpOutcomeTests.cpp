// How the clients read an answer that is not HTTP, and how callers recognise a
// cancellation in either of its two forms.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/LiveClient/LiveClientClient.h"
#include "VedaZiv/Riot/RiotAPIClient.h"
#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/ChampionAbilityCatalog.h"
#include "VedaZiv/StaticData/MerakiChampionDataClient.h"
#include "VedaZiv/StaticData/RiotAssetManager.h"
#include "VedaZiv/Support/HttpOutcome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NotHttpServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace vedaziv;
using namespace std::chrono_literals;

namespace {

TEST(NotHttpAnswer, EachClientReportsItAsItsOwnFailure)
{
    const testsupport::TemporaryFolder caches;
    struct Case {
        const char* name;
        std::function<void(const std::string& base)> call;
        std::string error;                    // the RiotError the call throws, or "none"
        std::string addressPath;              // assetDownloadFailed: the address after the base
        std::vector<std::string> log;         // "<logger>|<level>|<message>"
    };
    const Case cases[] = {
        {"Live Client",
         [](const std::string& base) { LiveClientClient(std::make_shared<http::Session>(), base).fetchAllGameData(); },
         "liveClientUnavailable", "", {}},
        {"Data Dragon version list",
         [&](const std::string& base) { RiotAssetManager(caches.path(), nullptr, base).fetchVersions(); },
         "assetDownloadFailed", "/api/versions.json", {}},
        {"Data Dragon icon",
         [&](const std::string& base) { RiotAssetManager(caches.path(), nullptr, base).runeIcon("Styles/Precision"); },
         "assetDownloadFailed", "/cdn/img/perk-images/Styles/Precision.png", {}},
        {"Meraki",
         [&](const std::string& base) {
             EXPECT_EQ(MerakiChampionDataClient(caches.path(), nullptr, base).ultimateCooldowns("Ahri"), std::nullopt);
         },
         "none", "", {"VedaZiv/Meraki|debug|Meraki HTTP -1 für Ahri"}},
        {"summoner spells",
         [](const std::string& base) {
             ChampionAbilityCatalog catalog(nullptr, nullptr, base);
             catalog.loadSummonerSpellCooldowns("14.1.1");
             EXPECT_EQ(catalog.summonerSpellCooldown(4), std::nullopt);
         },
         "none", "", {"VedaZiv/AbilityCatalog|debug|summoner.json HTTP -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::NotHttpServer server;
        testsupport::LogCapture log("%n|%l|%v");
        std::optional<RiotError> thrown;
        try {
            c.call(server.baseUrl());
        } catch (const RiotError& error) {
            thrown = error;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "unexpected error: " << error.what();
        }
        EXPECT_EQ(thrown ? std::string(toString(thrown->kind())) : "none", c.error);
        if (thrown && !c.addressPath.empty()) {
            EXPECT_EQ(*thrown, RiotError::assetDownloadFailed(server.baseUrl() + c.addressPath));
        }
        EXPECT_EQ(log.lines(), c.log);
    }
}

// A server whose "/hold/..." answers wait until the test ends, telling the test when a
// request has arrived, and whose "/limited/..." answers ask for a ten-minute wait.
class HoldingServer {
public:
    HoldingServer() : server_(testsupport::LoopbackServer::plain())
    {
        server_->server().Get("/hold/.*", [this](const httplib::Request&, httplib::Response& response) {
            arrived_.set_value();
            while (!released_)
                std::this_thread::sleep_for(1ms);
            response.set_content("{}", "application/json");
        });
        server_->server().Get("/limited/.*", [](const httplib::Request&, httplib::Response& response) {
            response.status = 429;
            response.set_header("Retry-After", "600");
        });
        server_->start();
    }
    ~HoldingServer()
    {
        released_ = true;
        server_->stop();
    }

    std::string baseUrl() const { return server_->baseUrl(); }
    std::future<void> arrival() { return arrived_.get_future(); }

private:
    std::unique_ptr<testsupport::LoopbackServer> server_;
    std::promise<void> arrived_;
    std::atomic<bool> released_{false};
};

TEST(Cancellation, ACancelDuringATransferOrARateLimitWaitIsRecognisedEitherWay)
{
    struct Case {
        const char* name;
        const char* folder;
        bool transportError; // the form it takes: TransportError of kind cancelled, else CancelledError
    };
    const Case cases[] = {
        {"during the transfer", "/hold", true},
        {"during the rate-limit wait", "/limited", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingServer server;
        auto arrived = server.arrival();
        // The wait runs on the steady clock and says when it has begun.
        std::promise<void> waiting;
        bool waitBegun = false;
        const RateLimitSleeper sleeper = [&](std::chrono::seconds duration, const CancelToken& cancel) {
            const WaitClock& steady = WaitClock::steady();
            waitInterruptibly(duration, cancel, {steady.now, [&](std::chrono::milliseconds step) {
                                                     if (!std::exchange(waitBegun, true))
                                                         waiting.set_value();
                                                     steady.pause(step);
                                                 }});
        };
        const std::string base = server.baseUrl() + c.folder;
        const RiotAPIClient client("key", RiotRegion::euw1, RiotAPIHosts{base, base},
                                   std::make_shared<const http::Session>(), sleeper);
        const auto cancel = CancelToken::make();
        auto call = std::async(std::launch::async, [&] { client.fetchAccountByPuuid("p", cancel); });

        // Cancel only once the request is at the server, or the wait has begun.
        if (c.transportError)
            arrived.wait();
        else
            waiting.get_future().wait();
        cancel.cancel();

        std::exception_ptr error;
        try {
            call.get();
        } catch (...) {
            error = std::current_exception();
        }
        ASSERT_TRUE(error);
        EXPECT_TRUE(isCancellation(error));
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            EXPECT_TRUE(isCancellation(caught));
            const auto* transport = dynamic_cast<const http::TransportError*>(&caught);
            EXPECT_EQ(transport != nullptr, c.transportError) << caught.what();
            EXPECT_EQ(dynamic_cast<const CancelledError*>(&caught) != nullptr, !c.transportError) << caught.what();
        }
    }
}

TEST(Cancellation, OtherFailuresAreNotCancellations)
{
    const std::exception_ptr others[] = {
        nullptr,
        std::make_exception_ptr(http::TransportError(http::TransportError::Kind::timedOut, 28, "Zeitüberschreitung")),
        std::make_exception_ptr(http::TransportError(http::TransportError::Kind::networkConnectionLost, 56, "weg")),
        std::make_exception_ptr(RiotError::rateLimitExceeded(600)),
        std::make_exception_ptr(std::runtime_error("abgebrochen")),
        std::make_exception_ptr(42),
    };
    for (const auto& error : others)
        EXPECT_FALSE(isCancellation(error)) << (&error - others);
}

} // namespace

// Quitting during a TFT sync: the icon server holds the first download (as a slow server
// holds it for up to a minute). Whether the application quits (its runner ends) or the
// sync's owner goes, the download stops at once, the process is free within moments and
// nothing further reaches the icon server or the backend.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/account/LumarokTftBuildSyncService.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftItemCatalog.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/account/LeagueSyncTestSupport.h"
#include "tests/support/EventLoopWait.h"

using namespace lumarok;
using testsupport::FakeAnswer;

namespace {

std::string pathOf(const QUrl& url)
{
    return url.path(QUrl::FullyEncoded).toStdString();
}

// Releases the held download after twenty seconds unless the test says it is done first,
// so that a quit which waits for the download ends the test in bounded time; the
// download then counts as answered, which fails the test.
class Watchdog {
public:
    Watchdog(testsupport::StaticFileServer& server, std::string path)
        : thread_([this, &server, path] {
              std::unique_lock lock(mutex_);
              if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; }))
                  server.release(path);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

class TftSyncAtQuit : public ::testing::Test, protected synctest::SyncPeers {
protected:
    TftSyncAtQuit()
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(icons.baseUrl());
        for (const auto& key : TftItemCatalog::builtInKeys())
            serveIcon(TftItemCatalog::tftItemIconFallbackURL(key));
        serveIcon(champions.iconURL(QStringLiteral("TFT13_Ahri")));
        backend.on("POST", "/api/v1/game-assets/batch", FakeAnswer::json(R"({"count":29})"));
        backend.on("POST", "/api/v1/builds/sync",
                   FakeAnswer::json(R"({"build":)" + synctest::remoteBuildJson("srv-1", "tft_comp", "comp-1") + "}"));
    }
    ~TftSyncAtQuit() override
    {
        icons.release(heldPath());
        if (runner) {
            runner->waitForDone();
            QCoreApplication::processEvents();
        }
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
    }

    void serveIcon(const QUrl& url)
    {
        iconPaths.push_back(pathOf(url));
        icons.serve(iconPaths.back(), "png");
    }
    int iconRequests() const
    {
        int count = 0;
        for (const auto& path : iconPaths)
            count += icons.requests(path);
        return count;
    }
    // The first icon in key order: the champion's.
    std::string heldPath() const { return pathOf(champions.iconURL(QStringLiteral("TFT13_Ahri"))); }

    // Starts the sync of a composition with one unit and waits until its first icon
    // download is held by the server.
    void startHeldSync()
    {
        icons.hold(heldPath());
        TftCompSnapshot comp;
        comp.id = "comp-1";
        comp.name = "Ahri Reroll";
        comp.units = {{"TFT13_Ahri", 2, {"TFT_Item_BFSword"}, std::nullopt, {}, std::nullopt}};
        service.syncComp(
            comp, leagueCatalog, true, std::nullopt, owner.get(), [this](TftBuildSyncResult) { ++outcomes; },
            [this](std::exception_ptr) { ++outcomes; });
        ASSERT_TRUE(testsupport::waitFor([&] { return icons.requests(heldPath()) == 1; }));
    }

    std::vector<std::string> iconPaths;
    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::german, "en_US");
    // Owned as the application's is: quitting destroys it.
    std::unique_ptr<BackgroundRunner> runner = std::make_unique<BackgroundRunner>(4);
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    int outcomes = 0;
    // Data Dragon is not reachable.
    LeagueItemPriceCatalog leagueCatalog{[](const vedaziv::CancelToken&) -> vedaziv::RiotDataDragonSnapshot {
                                             throw vedaziv::RiotError::itemDataNotLoaded();
                                         },
                                         *runner};
    TftItemCatalog items{folder.filePath("items.json"), nullptr, runner.get()};
    TftChampionIconCatalog champions{folder.filePath("champions.json"), nullptr, runner.get()};
    LumarokTftBuildSyncService service{{repository, &defaults, iconSession, &items, &champions, runner.get()}};
};

} // namespace

// The application quits while the sync's owner is still there: its runner ends the work.
TEST_F(TftSyncAtQuit, QuittingEndsTheHeldSyncAtOnceAndSendsNothingFurther)
{
    startHeldSync();
    {
        Watchdog watchdog(icons, heldPath());
        runner.reset();
        // The quit returned while the server still held the download.
        EXPECT_EQ(icons.answered(heldPath()), 0) << "the quit waited for the held download";
    }
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_TRUE(backend.requests().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes, 0);
}

// The coordinator that started the sync goes: the sync ends with it.
TEST_F(TftSyncAtQuit, TheSyncEndsWithItsOwner)
{
    startHeldSync();
    {
        Watchdog watchdog(icons, heldPath());
        owner.reset();
        runner->waitForDone();
        // The runner was free while the server still held the download.
        EXPECT_EQ(icons.answered(heldPath()), 0) << "the runner waited for the held download";
    }
    EXPECT_EQ(iconRequests(), 1);
    EXPECT_TRUE(backend.requests().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes, 0);
}

// The application's start: from building LumarokApp (every coordinator of the
// composition root, production objects) to the main window's first rendered frame, with
// the game-data facade over the loopback fakes where no League client and no game run;
// then the process's resident memory with the window up. Offscreen platform, private XDG
// folders, no backend configured.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/LumarokApp.h"
#include "app/core/async/BackgroundRunner.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchLibrary.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"

namespace {

using lumarok::bench::statusMegabytes;

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    static QTemporaryDir facadeFolder;
    static testsupport::FakeLeagueClient leagueClient; // no lockfile: the client is not running
    static testsupport::FakeLiveClient liveClient;     // answers nothing: no game
    vedaziv::RiotGameSDK::configureShared(
        testsupport::facadeConfiguration(facadeFolder.path().toStdString(), {&leagueClient, &liveClient}));

    const double before = statusMegabytes("VmRSS");
    double resident = 0;
    double anonymous = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto app = std::make_unique<lumarok::LumarokApp>(QStringList{"lumarok"});
        if (!app->showMainWindow()) {
            state.SkipWithError("the main window did not load");
            return;
        }
        bool drawn = false;
        QObject::connect(app->mainWindow(), &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        while (!drawn && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!drawn) {
            state.SkipWithError("no frame within 10 s");
            return;
        }
        if (resident == 0) {
            // The first launch's, as a user's process has it: all resident pages (shared
            // library pages included) and the process's own (anonymous) ones.
            resident = statusMegabytes("VmRSS");
            anonymous = statusMegabytes("RssAnon");
        }
        state.PauseTiming();
        app.reset();
        lumarok::BackgroundRunner::shared().waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = resident;
    state.counters["anonymous_MB"] = anonymous;
    state.counters["before_MB"] = before;
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

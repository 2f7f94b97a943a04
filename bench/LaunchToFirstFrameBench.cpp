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
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/LumarokApp.h"
#include "app/core/async/BackgroundRunner.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"

namespace {

// The process's one application object: a QGuiApplication when this benchmark comes first.
QGuiApplication* guiApplication()
{
    static QTemporaryDir home;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(folder, (home.path() + "/" + folder).toUtf8());
        // The game-data services on a closed loopback port: nothing leaves this machine.
        for (const char* service :
             {"LUMAROK_DDRAGON_BASE_URL", "LUMAROK_MERAKI_BASE_URL", "LUMAROK_COMMUNITY_DRAGON_BASE_URL"})
            qputenv(service, "http://127.0.0.1:9");
        qunsetenv("LUMAROK_BACKEND_URL");
        static int argc = 1;
        static char name[] = "lumarok_bench";
        static char* argv[] = {name, nullptr};
        QGuiApplication::setOrganizationName(QStringLiteral("quillmore"));
        QGuiApplication::setApplicationName(QStringLiteral("Lumarok"));
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// A line of /proc/self/status ("VmRSS", "RssAnon") in megabytes.
double statusMegabytes(const char* field)
{
    double kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                kilobytes = std::strtod(line + length + 1, nullptr);
        std::fclose(status);
    }
    return kilobytes / 1024.0;
}

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    if (!guiApplication()) {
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

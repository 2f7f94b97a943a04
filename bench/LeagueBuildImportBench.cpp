// Importing a pasted share code of 500 builds (default pages and item sets, 50 champions)
// into an empty library through the build library's view model, until its status tells
// the outcome. "gui_ms" is the share of the main thread: the time the import call itself
// takes before it returns to the event loop.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "app/builds/LeagueBuildShareCode.h"
#include "app/builds/MyBuildsViewModel.h"
#include "bench/BenchLibrary.h"
#include "bench/BenchSignedOut.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "lumarok_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

std::string shareCode(int buildCount)
{
    std::vector<LeagueChampionBuild> builds;
    for (int index = 0; index < buildCount; ++index)
        builds.push_back(bench::defaultBuild(index, 50));
    return LeagueBuildShareCode::encode(builds, LeagueBuildShareCode::championBuildsPrefix);
}

void BM_LeagueBuildImportCode(benchmark::State& state)
{
    application();
    const QString code = QString::fromStdString(shareCode(static_cast<int>(state.range(0))));
    testsupport::TemporaryFolder folder;
    testsupport::FakeRiotGameSDK sdk;
    BackgroundRunner runner(4);
    MyBuildsViewModel model(benchsupport::signedOutLibrary(folder.path(), runner, sdk));

    double guiSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.write(LeagueBuildStore::fileName, "[]");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        model.importCode(code);
        guiSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        while (model.syncState().kind() != LumarokAsyncUIState::Kind::Success) {
            if (model.syncState().kind() == LumarokAsyncUIState::Kind::Failed)
                state.SkipWithError("import failed");
            runner.waitForDone();
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        runner.waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["gui_ms"] = benchmark::Counter(guiSeconds * 1000.0 / static_cast<double>(state.iterations()));
    runner.waitForDone();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_LeagueBuildImportCode)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

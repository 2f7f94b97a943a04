// The process table in a game: 400 stand-in processes in a folder laid out like /proc,
// read through ProcFsProcessList.
//
// BM_GameReadersInAGame: ten seconds of a game at the readers' own rhythms (the overlay's
// keep-on-top tick every 0.5 s, the game process monitor and the hub's presence poll
// every 2 s, jungle vision's capture every second), each asking for the game's process.
// Argument 1: the game runs (found at pid 1300), 0: no game yet.
// BM_LeagueClientDiscovery: one discovery of the League client (every candidate of the
// lockfiles and the client's arguments), which every request to the client runs; about
// two a second in a game.
//
// Counters: full scans of the table per second of the game (per discovery for the
// second), reads of processes' arguments, and the CPU milliseconds per second of the game
// (per discovery), measured on the benchmark's thread.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "VedaZiv/LeagueClient/LCUDiscovery.h"
#include "VedaZiv/LeagueClient/ProcessList.h"
#include "app/core/async/Scheduler.h"
#include "app/game/GameClientApplication.h"
#include "app/platform/RunningApplications.h"
#include "tests/support/CountingProcessList.h"
#include "tests/support/StandInProcessTable.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;
using namespace std::chrono_literals;

constexpr int tableSize = 400;
constexpr std::int32_t gamePid = 1300;

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Reader {
    Scheduler::Duration interval;
    Scheduler::Duration nextDue{0};
};

void BM_GameReadersInAGame(benchmark::State& state)
{
    const bool gameRuns = state.range(0) != 0;
    testsupport::TemporaryFolder proc;
    testsupport::writeDesktopProcessTable(proc.path(), tableSize, true, gameRuns);
    auto counting = std::make_shared<testsupport::CountingProcessList>(
        std::make_shared<vedaziv::ProcFsProcessList>(proc.path()));
    const ProcessTableApplicationList applications(counting);

    const auto lookUp = [&](Scheduler::TimePoint) { return findRunningGameApplication(applications); };

    constexpr Scheduler::Duration step{250};
    constexpr Scheduler::Duration game{10000};
    Scheduler::TimePoint now{};
    double cpu = 0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        // Overlay keep-on-top, game process monitor, hub presence poll, jungle vision.
        std::vector<Reader> readers{{500ms}, {2000ms}, {2000ms}, {1000ms}};
        const double start = threadCpuMilliseconds();
        for (Scheduler::Duration passed{0}; passed < game; passed += step) {
            for (auto& reader : readers) {
                if (passed < reader.nextDue)
                    continue;
                reader.nextDue += reader.interval;
                const auto pid = lookUp(now);
                if (pid != (gameRuns ? std::optional<std::int32_t>(gamePid) : std::nullopt)) {
                    state.SkipWithError("the game's process was not found as it is");
                    return;
                }
            }
            now += step;
        }
        cpu += threadCpuMilliseconds() - start;
        ++iterations;
    }
    const double seconds = static_cast<double>(iterations) * std::chrono::duration<double>(game).count();
    state.counters["scans_per_s"] = static_cast<double>(counting->listings()) / seconds;
    state.counters["argument_reads_per_s"] = static_cast<double>(counting->argumentReads()) / seconds;
    state.counters["cpu_ms_per_s"] = cpu / seconds;
}
BENCHMARK(BM_GameReadersInAGame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LeagueClientDiscovery(benchmark::State& state)
{
    testsupport::TemporaryFolder folder;
    const auto proc = folder.path() / "proc";
    testsupport::writeDesktopProcessTable(proc, tableSize, true, true);
    auto counting = std::make_shared<testsupport::CountingProcessList>(
        std::make_shared<vedaziv::ProcFsProcessList>(proc));
    // The client's lockfile in the default prefix, as the client writes it.
    folder.write("home/.wine/drive_c/Riot Games/League of Legends/lockfile", "LeagueClient:1:51234:geheim:https");

    vedaziv::LCUDiscoveryEnvironment environment;
    environment.homeFolder = folder.path() / "home";
    environment.applicationsFolder = folder.path() / "Applications";
    environment.compatibilityPrefixes = {folder.path() / "home/.wine"};
    environment.processes = counting;

    double cpu = 0;
    std::int64_t discoveries = 0;
    for (auto _ : state) {
        const double start = threadCpuMilliseconds();
        auto candidates = vedaziv::LCULockfileParser::allCandidates(environment);
        cpu += threadCpuMilliseconds() - start;
        if (candidates.size() != 1 || candidates.front().port != 51234) {
            state.SkipWithError("the client was not found");
            return;
        }
        benchmark::DoNotOptimize(candidates);
        ++discoveries;
    }
    const auto perDiscovery = [&](double value) { return value / static_cast<double>(discoveries); };
    state.counters["scans_per_discovery"] = perDiscovery(static_cast<double>(counting->listings()));
    state.counters["argument_reads_per_discovery"] = perDiscovery(static_cast<double>(counting->argumentReads()));
    state.counters["cpu_ms_per_discovery"] = perDiscovery(cpu);
}
BENCHMARK(BM_LeagueClientDiscovery)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

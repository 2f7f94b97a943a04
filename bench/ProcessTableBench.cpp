// The process table in a game: 400 stand-in processes in a folder laid out like /proc,
// read through ProcFsProcessList.
//
// BM_ProcessTableGameReaders: ten seconds of a game at the readers' own rhythms: the
// overlay's keep-on-top tick every 0.5 s, the game process monitor and the hub's presence
// poll every 2 s, jungle vision's capture 1 s after the last one, each asking for the
// game's process.
//   lookup:  0 every reader scans the table itself (findRunningGameApplication),
//            1 every reader asks the shared GameProcessLookup;
//   game:    1 the game runs (found at pid 1300), 0 no game yet;
//   retries: 1 jungle vision's capture takes all five attempts, 300 ms apart (its game
//            window is missing), 0 one attempt.
// BM_ProcessTableLeagueClientDiscovery: one discovery of the League client (every
// candidate of the lockfiles and the client's arguments), which every request to the
// client runs; about two a second in a game.
//
// Counters: full scans of the table and reads of processes' arguments per second of the
// game (per discovery for the second), and the CPU time measured on the benchmark's
// thread: milliseconds per second of the game (per discovery), and as a share of one core
// (core_percent; for the discovery at two a second).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "VedaZiv/LeagueClient/LCUDiscovery.h"
#include "VedaZiv/LeagueClient/ProcessList.h"
#include "app/core/async/Scheduler.h"
#include "app/game/GameClientApplication.h"
#include "app/game/GameProcessLookup.h"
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

// A reader of the game's process: the gaps between its asks, repeated.
struct Reader {
    std::vector<Scheduler::Duration> gaps;
    Scheduler::Duration nextAsk{0};
    std::size_t step = 0;

    void asked()
    {
        nextAsk += gaps[step];
        step = (step + 1) % gaps.size();
    }
};

std::vector<Reader> readersInAGame(bool captureRetries)
{
    std::vector<Scheduler::Duration> capture{1000ms};
    if (captureRetries)
        capture = {300ms, 300ms, 300ms, 300ms, 1000ms};
    return {{{500ms}}, {{2000ms}}, {{2000ms}}, {capture}};
}

void BM_ProcessTableGameReaders(benchmark::State& state)
{
    const bool shared = state.range(0) != 0;
    const bool gameRuns = state.range(1) != 0;
    const bool captureRetries = state.range(2) != 0;
    testsupport::TemporaryFolder proc;
    testsupport::writeDesktopProcessTable(proc.path(), tableSize, true, gameRuns);
    auto counting = std::make_shared<testsupport::CountingProcessList>(
        std::make_shared<vedaziv::ProcFsProcessList>(proc.path()));
    const auto applications = std::make_shared<ProcessTableApplicationList>(counting);
    GameProcessLookup lookup(applications);

    const auto lookUp = [&](Scheduler::TimePoint now) {
        return shared ? lookup.gameProcess(now) : findRunningGameApplication(*applications);
    };
    const std::optional<std::int32_t> expected = gameRuns ? std::optional<std::int32_t>(gamePid) : std::nullopt;

    constexpr Scheduler::Duration game{10000};
    Scheduler::TimePoint origin{};
    double cpu = 0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        auto readers = readersInAGame(captureRetries);
        const double start = threadCpuMilliseconds();
        for (;;) {
            // The reader whose ask is due first (the earlier one in the list on a tie).
            auto next = readers.begin();
            for (auto reader = readers.begin(); reader != readers.end(); ++reader)
                if (reader->nextAsk < next->nextAsk)
                    next = reader;
            if (next->nextAsk >= game)
                break;
            if (lookUp(origin + next->nextAsk) != expected) {
                state.SkipWithError("the game's process was not found as it is");
                return;
            }
            next->asked();
        }
        cpu += threadCpuMilliseconds() - start;
        origin += game;
        ++iterations;
    }
    const double seconds = static_cast<double>(iterations) * std::chrono::duration<double>(game).count();
    state.counters["scans_per_s"] = static_cast<double>(counting->listings()) / seconds;
    state.counters["argument_reads_per_s"] = static_cast<double>(counting->argumentReads()) / seconds;
    state.counters["cpu_ms_per_s"] = cpu / seconds;
    state.counters["core_percent"] = cpu / seconds / 10.0;
}
BENCHMARK(BM_ProcessTableGameReaders)
    ->ArgNames({"lookup", "game", "retries"})
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

void BM_ProcessTableLeagueClientDiscovery(benchmark::State& state)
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
    state.counters["core_percent"] = perDiscovery(cpu) * 2 / 10.0;
}
BENCHMARK(BM_ProcessTableLeagueClientDiscovery)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

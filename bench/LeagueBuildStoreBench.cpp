// The build store on the main thread over a library of 300 builds (50 champions with six
// builds each, default pages and item sets): the whole library, one champion's builds,
// and one upsert that replaces a stored build. Every operation reads the file afresh; the
// store decodes it again only when its bytes differ from those it last read or wrote, so
// "Fresh" times a store that has not seen the content yet (another writer changed it).

#include <benchmark/benchmark.h>

#include <string>

#include "app/builds/LeagueBuildStore.h"
#include "bench/BenchLibrary.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

constexpr int championCount = 50;
constexpr int buildsPerChampion = 6;

LeagueChampionBuild libraryBuild(int index)
{
    return bench::libraryBuild(index, championCount);
}

struct Library {
    testsupport::TemporaryFolder folder;
    LeagueBuildStore store{QString::fromStdString(folder.path().string())};

    Library()
    {
        std::vector<LeagueChampionBuild> builds;
        for (int index = 0; index < championCount * buildsPerChampion; ++index)
            builds.push_back(libraryBuild(index));
        if (store.save(builds) != LeagueBuildWriteResult::written)
            throw std::runtime_error("library not written");
    }
};

void BM_LeagueBuildStoreLoadAll(benchmark::State& state)
{
    Library library;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.store.loadAll());
}
BENCHMARK(BM_LeagueBuildStoreLoadAll)->Unit(benchmark::kMillisecond);

void BM_LeagueBuildStoreLoadAllFresh(benchmark::State& state)
{
    Library library;
    const QString folder = library.store.directory();
    for (auto _ : state) {
        LeagueBuildStore store(folder);
        benchmark::DoNotOptimize(store.loadAll());
    }
}
BENCHMARK(BM_LeagueBuildStoreLoadAllFresh)->Unit(benchmark::kMillisecond);

void BM_LeagueBuildStoreBuildsForChampion(benchmark::State& state)
{
    Library library;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.store.buildsForChampion(17));
}
BENCHMARK(BM_LeagueBuildStoreBuildsForChampion)->Unit(benchmark::kMillisecond);

void BM_LeagueBuildStoreUpsert(benchmark::State& state)
{
    Library library;
    LeagueChampionBuild edited = libraryBuild(123);
    edited.isActiveForChampion = true;
    for (auto _ : state) {
        edited.createdAt.secondsSinceReferenceDate += 1;
        if (library.store.upsert(edited) != LeagueBuildWriteResult::written)
            state.SkipWithError("upsert failed");
    }
}
BENCHMARK(BM_LeagueBuildStoreUpsert)->Unit(benchmark::kMillisecond);

} // namespace

// The TFT library store over 30 sets of 20 compositions (eight units with three items,
// five traits, three augments and a note each; the flat library holds the active set):
// loading the sets, and replacing every stored copy of one composition. Every operation
// reads the user defaults afresh; the stores decode a list again only when its bytes
// differ from those last read or written, and a write encodes only the changed sets, so
// "Fresh" times bytes no store of the process has seen yet (another process wrote them).

#include <benchmark/benchmark.h>

#include <string>

#include <QString>

#include "app/core/UserDefaults.h"
#include "app/tft/TftCompStore.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

constexpr int setCount = 30;
constexpr int compsPerSet = 20;

TftCompSnapshot libraryComp(int set, int index)
{
    TftCompSnapshot comp;
    comp.id = "0A1B2C3D-0000-4000-8000-" + std::to_string(100000000000 + set * 100 + index);
    comp.remoteBuildId = "srv-" + std::to_string(set * 100 + index);
    comp.name = "Comp " + std::to_string(set) + "." + std::to_string(index);
    comp.patchVersion = "14.24.1";
    comp.setVersion = "TFTSet13";
    for (int u = 0; u < 8; ++u) {
        TftCompUnitSnapshot unit;
        unit.championKey = "TFT13_Champion" + std::to_string(u);
        unit.starLevel = 1 + u % 3;
        unit.itemKeys = {"TFT_Item_BlueBuff", "TFT_Item_JeweledGauntlet", "TFT_Item_GuardianAngel"};
        unit.championIconURL = "https://raw.example.test/game/assets/characters/tft13_champion" + std::to_string(u)
            + "/hud/tft13_champion" + std::to_string(u) + "_square.tft_set13.png";
        unit.boardPosition = TftBoardPosition{u % 4, u % 7};
        comp.units.push_back(std::move(unit));
    }
    for (int t = 0; t < 5; ++t)
        comp.traits.push_back({"TFT13_Trait" + std::to_string(t), "Trait " + std::to_string(t)});
    comp.augmentKeys = {"TFT_Augment_A", "TFT_Augment_B", "TFT_Augment_C"};
    comp.notes = "Früh auf 8 leveln, Items auf den Carry.";
    return comp;
}

struct Library {
    testsupport::TemporaryFolder folder;
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.ini").string())};
    TftCompStore store{defaults};

    Library()
    {
        std::vector<TftLocalSet> sets;
        for (int s = 0; s < setCount; ++s) {
            TftLocalSet set{"SET-" + std::to_string(s), "Set " + std::to_string(s), {}, std::nullopt, false};
            for (int c = 0; c < compsPerSet; ++c)
                set.comps.push_back(libraryComp(s, c));
            sets.push_back(std::move(set));
        }
        store.saveComps(sets.front().comps);
        store.saveSets(sets);
    }
};

void BM_TftCompStoreLoadSets(benchmark::State& state)
{
    Library library;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.store.loadSets());
    state.counters["bytes"] = static_cast<double>(library.defaults.data(TftCompStore::setsKey)->size());
}
BENCHMARK(BM_TftCompStoreLoadSets)->Unit(benchmark::kMillisecond);

void BM_TftCompStoreLoadSetsFresh(benchmark::State& state)
{
    Library library;
    const QByteArray stored = *library.defaults.data(TftCompStore::setsKey);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Bytes no store of this process has seen (another process wrote them).
        library.defaults.setData(TftCompStore::setsKey, stored + QByteArray(++round % 2 + 1, ' '));
        state.ResumeTiming();
        benchmark::DoNotOptimize(library.store.loadSets());
    }
}
BENCHMARK(BM_TftCompStoreLoadSetsFresh)->Unit(benchmark::kMillisecond);

void BM_TftCompStoreUpdateCompEverywhere(benchmark::State& state)
{
    Library library;
    TftCompSnapshot edited = libraryComp(0, 7); // in the flat library and in the first set
    int round = 0;
    for (auto _ : state) {
        edited.notes = "Runde " + std::to_string(++round);
        if (!library.store.updateCompEverywhere(edited))
            state.SkipWithError("nothing replaced");
    }
}
BENCHMARK(BM_TftCompStoreUpdateCompEverywhere)->Unit(benchmark::kMillisecond);

// The first write after such a read encodes every set once.
void BM_TftCompStoreUpdateCompEverywhereFresh(benchmark::State& state)
{
    Library library;
    TftCompSnapshot edited = libraryComp(0, 7);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray stored = *library.defaults.data(TftCompStore::setsKey);
        library.defaults.setData(TftCompStore::setsKey, stored + " ");
        library.store.loadSets();
        state.ResumeTiming();
        edited.notes = "Runde " + std::to_string(++round);
        if (!library.store.updateCompEverywhere(edited))
            state.SkipWithError("nothing replaced");
    }
}
BENCHMARK(BM_TftCompStoreUpdateCompEverywhereFresh)->Unit(benchmark::kMillisecond);

} // namespace

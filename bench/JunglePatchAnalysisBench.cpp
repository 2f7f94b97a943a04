// One frame of jungle vision's analysis: the patch analyses of the 14 tracked camps on
// one 512 x 512 minimap picture (every camp's icon drawn at its point, a few covered by
// grey, dark and marker patches), as the vision loop runs them once a second.

#include <benchmark/benchmark.h>

#include "app/junglevision/MinimapPatchAnalysis.h"
#include "app/junglevision/TrackedJungleCamp.h"
#include "tests/support/MinimapDrawing.h"

namespace {

using namespace lumarok;
namespace minimap = testsupport::minimap;

void BM_JunglePatchAnalysisOfOneFrame(benchmark::State& state)
{
    QImage picture = minimap::campMinimap(512, true);
    const auto camps = TrackedJungleCamp::all();
    minimap::fillSquare(picture, minimap::campPixel(camps[0], true, 512), 10, minimap::grey);
    minimap::fillSquare(picture, minimap::campPixel(camps[3], true, 512), 12, minimap::dark);
    minimap::fillSquare(picture, minimap::campPixel(camps[5], true, 512) + QPoint(20, 0), 3, minimap::red);
    minimap::fillSquare(picture, minimap::campPixel(camps[5], true, 512) - QPoint(20, 0), 3, minimap::gold);
    const auto buffer = minimap::bufferOf(picture);

    struct Patch {
        double x, y, ratio;
    };
    std::vector<Patch> patches;
    for (const auto& camp : camps) {
        const auto point = TrackedJungleCamp::normalizedMinimapPoint(camp.camp, camp.territory, true).value();
        patches.push_back({point.x(), point.y(), camp.camp == vedaziv::JungleCamp::scuttler ? 0.065 : 0.045});
    }

    for (auto _ : state) {
        int present = 0;
        for (const auto& patch : patches)
            if (const auto analysis =
                    analyzePatch(buffer.width, buffer.height, buffer.bytes, patch.x, patch.y, patch.ratio))
                present += analysis->iconPresent;
        benchmark::DoNotOptimize(present);
    }
}
BENCHMARK(BM_JunglePatchAnalysisOfOneFrame)->Unit(benchmark::kMillisecond);

} // namespace

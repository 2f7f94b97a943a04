// Recording: 1080p frames of a moving pattern converted to YUV, encoded with libx264 and
// muxed into a QuickTime movie, one frame per iteration; frames/s is the figure to read
// (at least 30 on two cores: taskset -c 0,1 scripts/bench --benchmark_filter=Recording).
// The first case uses the production settings; the others compare presets.

#include <benchmark/benchmark.h>

#include <QPainter>

#include "app/recording/RecordingMovieWriter.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::vector<QImage> movingPattern(int count)
{
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&frame);
        QLinearGradient ground(0, 0, 1920, 1080);
        ground.setColorAt(0, QColor(20 + i * 10, 90, 40));
        ground.setColorAt(1, QColor(40, 60, 120 + i * 8));
        painter.fillRect(frame.rect(), ground);
        for (int box = 0; box < 40; ++box)
            painter.fillRect((box * 97 + i * 24) % 1900, (box * 53 + i * 12) % 1060, 80, 60,
                             QColor::fromHsv((box * 37) % 360, 200, 230));
        for (int stripe = 0; stripe < 1080; stripe += 6)
            painter.fillRect((i * 40 + stripe) % 1900, stripe, 20, 3, Qt::white);
        frames.push_back(std::move(frame));
    }
    return frames;
}

void BM_RecordingEncode1080p(benchmark::State& state, lumarok::RecordingEncoderSettings settings)
{
    static const std::vector<QImage> frames = movingPattern(12);
    testsupport::TemporaryFolder folder;
    lumarok::RecordingMovieWriter writer(folder.path() / "bench.mov", settings);
    std::int64_t frame = 0;
    for (auto _ : state) {
        writer.append(frames[frame % frames.size()], frame * 1000 / 30);
        ++frame;
    }
    writer.finish();
    state.SetItemsProcessed(frame);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
}

lumarok::RecordingEncoderSettings withPreset(const char* preset)
{
    lumarok::RecordingEncoderSettings settings;
    settings.preset = preset;
    return settings;
}

} // namespace

BENCHMARK_CAPTURE(BM_RecordingEncode1080p, production, lumarok::RecordingEncoderSettings{})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_RecordingEncode1080p, veryfast, withPreset("veryfast"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_RecordingEncode1080p, faster, withPreset("faster"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

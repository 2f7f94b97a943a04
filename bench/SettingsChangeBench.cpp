// One change of a setting as the GUI thread makes it: the overlay's opacity stored into
// both display modes (what the slider does when it lets go), through the overlay
// coordinator, the layout store and the settings file ("preferences.ini" in a folder on
// the disk of the temporary folder). The file holds the usual entries (preferences, both
// overlay layouts, the recording settings), and in the "library" rows also a TFT library of
// 1 MB. The "streaming" rows run beside a thread that streams to a file on the same disk
// without pause, as a recording under way does (written in 1 MiB pieces over a 64 MiB
// file, synced every 16 MiB). Real time; the counters "mean_ms" and "max_ms" are the
// mean and the slowest change, and "file_kb" the size of the settings file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QString>

#include "app/core/AppPreferences.h"
#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "bench/BenchGuiApplication.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

// A TFT library's JSON of about `bytes` bytes: compositions with German notes.
QByteArray tftLibrary(std::size_t bytes)
{
    QByteArray text("[");
    for (int i = 0; static_cast<std::size_t>(text.size()) < bytes; ++i) {
        if (i > 0)
            text.append(',');
        text.append(QStringLiteral(R"({"id":"0A1B2C3D-0000-4000-8000-%1","name":"Komposition %1","setVersion":"TFTSet13",)"
                                   R"("units":[{"championKey":"TFT13_Champion1","starLevel":2,"itemKeys":)"
                                   R"(["TFT_Item_BlueBuff","TFT_Item_JeweledGauntlet","TFT_Item_GuardianAngel"]}],)"
                                   R"("notes":"Früh auf 8 leveln, Items auf den Carry; über Reroll nur mit Paar."})")
                        .arg(100000000000LL + i)
                        .toUtf8());
    }
    text.append(']');
    return text;
}

// Streams to a file in the folder until it ends.
class DiskStream {
public:
    explicit DiskStream(const std::filesystem::path& file)
        : thread_([this, file] { run(file); })
    {
    }
    ~DiskStream()
    {
        stop_ = true;
        thread_.join();
    }

private:
    void run(const std::filesystem::path& file)
    {
        const int handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (handle < 0)
            return;
        const std::string piece(1 << 20, 'r');
        constexpr off_t wrap = 64 << 20;
        off_t offset = 0;
        while (!stop_) {
            if (::pwrite(handle, piece.data(), piece.size(), offset) < 0)
                break;
            offset = (offset + static_cast<off_t>(piece.size())) % wrap;
            if (offset % (16 << 20) == 0)
                ::fdatasync(handle);
        }
        ::close(handle);
        ::unlink(file.c_str());
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_SettingsChange(benchmark::State& state)
{
    benchsupport::guiApplication();
    const bool library = state.range(0) != 0;
    const bool streaming = state.range(1) != 0;
    testsupport::TemporaryFolder folder;
    const auto file = folder.path() / "preferences.ini";
    UserDefaults defaults(QString::fromStdString(file.string()));
    defaults.changeTogether([&] {
        AppPreferencesStore(defaults).save(AppPreferences{});
        OverlayLayoutStore layouts(defaults);
        layouts.save(OverlayConfiguration::defaultFor(OverlayDisplayMode::fullscreen));
        layouts.save(OverlayConfiguration::defaultFor(OverlayDisplayMode::borderless));
        defaults.setData(QStringLiteral("lumarok.recording.settings"),
                         R"({"isEnabled":true,"quality":"high","framesPerSecond":30,"startKeyCode":15,)"
                         R"("startModifiers":1179648,"stopKeyCode":1,"stopModifiers":1179648})");
        if (library)
            defaults.setData(QStringLiteral("lumarok.tft.sets.library"), tftLibrary(1'000'000));
    });

    ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    auto collaborators = parts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>());
    collaborators.layoutStore = std::make_shared<OverlayLayoutStore>(defaults);
    OverlayCoordinator coordinator(std::move(collaborators), nullptr);

    std::unique_ptr<DiskStream> stream;
    if (streaming) {
        stream = std::make_unique<DiskStream>(folder.path() / "recording.mov");
        // Let it fill the disk's queue first.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    double slowest = 0;
    double total = 0;
    int changes = 0;
    for (auto _ : state) {
        const double value = changes % 2 == 0 ? 0.5 : 0.6;
        const auto start = std::chrono::steady_clock::now();
        coordinator.setGlassOpacity(value);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        slowest = std::max(slowest, ms);
        total += ms;
        ++changes;
    }
    stream.reset();
    state.counters["mean_ms"] = total / std::max(changes, 1);
    state.counters["max_ms"] = slowest;
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}
BENCHMARK(BM_SettingsChange)
    ->ArgNames({"library", "streaming"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

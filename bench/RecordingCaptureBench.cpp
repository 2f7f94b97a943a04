// Recording a 1080p game window on an X server of the benchmark's own, the two ways a
// frame can take, side by side:
//   picture: GetImage of the whole window, each pixel through the visual's masks into an
//            RGBA picture, that picture made RGB32, the pointer painted in, then libswscale
//            (what the capture did before shared memory);
//   direct:  ShmGetImage into a shared segment, the pointer drawn into those pixels where it
//            lies, libswscale straight from them (BGR0), no picture in between; a frame
//            that came through GetImage instead (the segment refused) fails the case;
//   getimage-direct: the same over GetImage, for servers without MIT-SHM.
//
// RecordingCapture1080p: capture and conversion of one frame (what the capture thread
// does). RecordingLive1080p30: a 30-second recording in real time (ticks on the 1/30 s
// grid, the window's content changing every tick as a game's does, the production encoder),
// with the frames that did not make it into the movie.
//
// Besides wall time each case reports CPU milliseconds per frame (for the recording: per
// frame recorded), of this process (all of its threads) and of the X server, which depend
// far less on what else the machine runs than wall time does.
// Run both on two cores, as scripts/bench-recording does:
//   taskset -c 0,1 build-run/bench/lumarok_bench --benchmark_filter='Recording(Capture|Live)'
// The X server is started by the benchmark and inherits its cores.
//
// RecordingCheck: the check before a movie is announced, on a 10-second and a 10-minute
// 1080p movie (it reads the header and the packets up to the first frame, so the long one
// costs only its larger header more).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <QPainter>
#include <xcb/xcb.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "app/platform/linux/XcbReply.h"
#include "app/platform/linux/XcbScreenCapturer.h"
#include "app/recording/RecordingMovieWriter.h"
#include "app/recording/RecordingStreamOutput.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr std::int32_t gamePid = 4242;
// X11 windows are at most this wide and high: the whole window, as the recording asks.
const QRect wholeWindow(0, 0, 32767, 32767);

QImage patternFrame(int i)
{
    QImage frame(width, height, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient ground(0, 0, width, height);
    ground.setColorAt(0, QColor(20 + i * 10, 90, 40));
    ground.setColorAt(1, QColor(40, 60, 120 + i * 8));
    painter.fillRect(frame.rect(), ground);
    for (int box = 0; box < 40; ++box)
        painter.fillRect((box * 97 + i * 24) % 1900, (box * 53 + i * 12) % 1060, 80, 60,
                         QColor::fromHsv((box * 37) % 360, 200, 230));
    for (int stripe = 0; stripe < height; stripe += 6)
        painter.fillRect((i * 40 + stripe) % 1900, stripe, 20, 3, Qt::white);
    return frame;
}

double processCpuMs()
{
    timespec time{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1e6;
}

// User and system time of another process, from /proc (clock ticks, usually 10 ms).
double otherProcessCpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stod(field);
        if (index == 15) {
            system = std::stod(field);
            break;
        }
    }
    return (user + system) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The X server of the benchmark, with a 1920 x 1080 window of a stand-in game process, the
// pointer over it, and pictures kept on the server to show in it.
class GameScreen {
public:
    explicit GameScreen(int pictureCount)
    {
        connection_ = xcb_connect(server_.display().c_str(), nullptr);
        const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        const auto pid = static_cast<std::uint32_t>(gamePid);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, xcb::internAtom(connection_, "_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(connection_, window_);
        xcb_warp_pointer(connection_, XCB_NONE, window_, 0, 0, 0, 0, 700, 400);
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, window_, 0, nullptr);
        for (int i = 0; i < pictureCount; ++i) {
            const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
            xcb_create_pixmap(connection_, screen->root_depth, pixmap, window_, width, height);
            upload(pixmap, patternFrame(i), screen->root_depth);
            pictures_.push_back(pixmap);
        }
        show(0);
    }
    ~GameScreen() { xcb_disconnect(connection_); }

    const std::string& display() const { return server_.display(); }
    pid_t serverPid() const { return server_.pid(); }
    std::uint32_t window() const { return window_; }

    // Shows picture i in the window, drawn by the server as a game's frame would be.
    void show(int i)
    {
        xcb_copy_area(connection_, pictures_[static_cast<std::size_t>(i) % pictures_.size()], window_, gc_, 0, 0, 0, 0,
                      width, height);
        xcb_flush(connection_);
    }

    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    void upload(xcb_drawable_t target, const QImage& picture, std::uint8_t depth)
    {
        constexpr int band = 64;
        for (int y = 0; y < picture.height(); y += band) {
            const int rows = std::min(band, picture.height() - y);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc_, width, static_cast<std::uint16_t>(rows), 0,
                          static_cast<std::int16_t>(y), 0, depth, static_cast<std::uint32_t>(rows * width * 4),
                          picture.constScanLine(y));
        }
        sync();
    }

    testsupport::PrivateXServer server_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::vector<xcb_pixmap_t> pictures_;
};

enum class Path { picture, direct, getImageDirect };

// The capturer with its whole-window source hidden: the output then takes the picture
// path.
class PicturesOnly final : public ScreenCapturer {
public:
    explicit PicturesOnly(std::shared_ptr<const ScreenCapturer> inner) : inner_(std::move(inner)) {}
    QImage captureWindowRect(std::uint32_t window, const QRect& rect) const override
    {
        return inner_->captureWindowRect(window, rect);
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t window) const override { return inner_->windowOwner(window); }
    std::optional<Cursor> cursorOverWindow(std::uint32_t window) const override { return inner_->cursorOverWindow(window); }

private:
    std::shared_ptr<const ScreenCapturer> inner_;
};

// Frames of the sources it makes, by the way they came from the server.
struct TransferCount {
    std::atomic<int> sharedMemory{0};
    std::atomic<int> getImage{0};
};

// The capturer whose whole-window sources count the way each frame came, so that the
// shared-memory case can tell its frames are what it measures.
class CountingTransfers final : public ScreenCapturer {
public:
    CountingTransfers(std::shared_ptr<const XcbScreenCapturer> inner, std::shared_ptr<TransferCount> count)
        : inner_(std::move(inner)), count_(std::move(count))
    {
    }
    QImage captureWindowRect(std::uint32_t window, const QRect& rect) const override
    {
        return inner_->captureWindowRect(window, rect);
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t window) const override { return inner_->windowOwner(window); }
    std::optional<Cursor> cursorOverWindow(std::uint32_t window) const override { return inner_->cursorOverWindow(window); }
    std::unique_ptr<WindowPixelSource> windowPixelSource(std::uint32_t window) const override
    {
        auto source = inner_->xcbWindowPixelSource(window);
        if (!source)
            return nullptr;
        return std::make_unique<Counted>(std::move(source), count_);
    }

private:
    class Counted final : public WindowPixelSource {
    public:
        Counted(std::unique_ptr<XcbWindowPixelSource> source, std::shared_ptr<TransferCount> count)
            : source_(std::move(source)), count_(std::move(count))
        {
        }
        WindowPixels capture() override
        {
            WindowPixels pixels = source_->capture();
            if (source_->lastTransfer() == XcbWindowPixelSource::Transfer::sharedMemory)
                ++count_->sharedMemory;
            else
                ++count_->getImage;
            return pixels;
        }

    private:
        std::unique_ptr<XcbWindowPixelSource> source_;
        std::shared_ptr<TransferCount> count_;
    };

    std::shared_ptr<const XcbScreenCapturer> inner_;
    std::shared_ptr<TransferCount> count_;
};

std::shared_ptr<const ScreenCapturer> capturerFor(Path path, const std::string& display,
                                                  std::shared_ptr<TransferCount> count)
{
    auto capturer =
        std::make_shared<const XcbScreenCapturer>(display, XcbScreenCapturer::Options{path == Path::direct});
    if (path == Path::picture)
        return std::make_shared<const PicturesOnly>(capturer);
    return std::make_shared<const CountingTransfers>(capturer, std::move(count));
}

// The shared-memory case measures only frames that came that way: a refused segment (or
// a window ShmGetImage cannot take) fails it instead of giving GetImage's figures.
void reportTransfers(benchmark::State& state, Path path, const TransferCount& count)
{
    const int total = count.sharedMemory + count.getImage;
    state.counters["shared_memory_%"] = total > 0 ? 100.0 * count.sharedMemory / total : 0.0;
    if (path == Path::direct && count.getImage > 0)
        state.SkipWithError("frames came through GetImage: the X server refused the shared memory segment");
}

void reportCpu(benchmark::State& state, double processMs, double serverMs, double frames)
{
    state.counters["cpu_ms/frame"] = processMs / frames;
    state.counters["xserver_cpu_ms/frame"] = serverMs / frames;
}

void BM_RecordingCapture1080p(benchmark::State& state, Path path)
{
    GameScreen screen(1);
    const auto transfers = std::make_shared<TransferCount>();
    const auto capturer = capturerFor(path, screen.display(), transfers);
    std::unique_ptr<WindowPixelSource> source = capturer->windowPixelSource(screen.window());
    RecordingFrameConverter converter;
    const double processBefore = processCpuMs();
    const double serverBefore = otherProcessCpuMs(screen.serverPid());
    std::int64_t frames = 0;
    for (auto _ : state) {
        // What the capture thread does for one frame.
        benchmark::DoNotOptimize(capturer->windowOwner(screen.window()));
        RecordingVideoFrame frame;
        if (source) {
            WindowPixels pixels = source->capture();
            if (const auto cursor = capturer->cursorOverWindow(screen.window()))
                drawOver(pixels, cursor->picture, cursor->topLeft);
            frame = converter.convert(RecordingPixels{pixels.data, pixels.width, pixels.height, pixels.stride});
        } else {
            QImage picture = capturer->captureWindowRect(screen.window(), wholeWindow).convertToFormat(QImage::Format_RGB32);
            if (const auto cursor = capturer->cursorOverWindow(screen.window())) {
                QPainter painter(&picture);
                painter.drawImage(cursor->topLeft, cursor->picture);
            }
            frame = converter.convert(picture);
        }
        benchmark::DoNotOptimize(frame);
        ++frames;
    }
    reportCpu(state, processCpuMs() - processBefore, otherProcessCpuMs(screen.serverPid()) - serverBefore,
              static_cast<double>(frames));
    if (path != Path::picture)
        reportTransfers(state, path, *transfers);
}

void BM_RecordingLive1080p30(benchmark::State& state, Path path)
{
    constexpr int seconds = 30;
    constexpr int ticks = seconds * 30;
    GameScreen screen(12);
    testsupport::TemporaryFolder folder;
    for (auto _ : state) {
        // $LUMAROK_BENCH_MOVIE_DIR keeps the movies there, for a look at them.
        const char* keep = std::getenv("LUMAROK_BENCH_MOVIE_DIR");
        const std::filesystem::path movie = (keep ? std::filesystem::path(keep) : folder.path())
                                            / (std::string("live-") + (path == Path::direct ? "direct" : "picture") + ".mov");
        const auto transfers = std::make_shared<TransferCount>();
        RecordingStreamOutput output(movie, {capturerFor(path, screen.display(), transfers), screen.window(), gamePid},
                                     RecordingEncoderSettings{}, {});
        const double processBefore = processCpuMs();
        const double serverBefore = otherProcessCpuMs(screen.serverPid());
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 1; tick <= ticks; ++tick) {
            const std::int64_t timeMs = (tick * 1000 + 29) / 30;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(timeMs));
            screen.show(tick);
            output.tick(timeMs);
        }
        const auto finishStart = std::chrono::steady_clock::now();
        const RecordingStreamOutput::Outcome outcome = output.finish();
        const double finishMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - finishStart).count();
        state.counters["frames"] = outcome.framesWritten;
        state.counters["dropped"] = ticks - outcome.framesWritten;
        state.counters["dropped_%"] = 100.0 * (ticks - outcome.framesWritten) / ticks;
        state.counters["skipped_ticks"] = output.skippedTicks();
        state.counters["queue_full"] = output.droppedFrames();
        state.counters["finish_ms"] = finishMs;
        // Per frame recorded: capture, conversion and encoding (the X server's part includes
        // drawing the game's frames).
        reportCpu(state, processCpuMs() - processBefore, otherProcessCpuMs(screen.serverPid()) - serverBefore,
                  std::max(1, outcome.framesWritten));
        if (outcome.failed)
            state.SkipWithError("the movie failed");
        else if (path != Path::picture)
            reportTransfers(state, path, *transfers);
    }
}

// The packets of `source` again and again, each round after the one before (a stream
// copy, nothing decoded): a long movie without encoding every frame of it, in the
// recorder's layout.
void repeatMovie(const std::filesystem::path& source, const std::filesystem::path& target, int rounds)
{
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "mov", target.c_str());
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVRational inputBase{};
    for (int round = 0; round < rounds; ++round) {
        AVFormatContext* in = nullptr;
        if (avformat_open_input(&in, source.c_str(), nullptr, nullptr) < 0)
            throw std::runtime_error("source movie");
        const AVStream& video = *in->streams[0];
        if (round == 0) {
            avcodec_parameters_copy(stream->codecpar, video.codecpar);
            stream->codecpar->codec_tag = 0;
            stream->time_base = video.time_base;
            inputBase = video.time_base;
            avio_open(&out->pb, target.c_str(), AVIO_FLAG_WRITE);
            // Laid out as the recorder lays out its movies.
            AVDictionary* options = nullptr;
            av_dict_set(&options, "movflags", recordingMovieFlags, 0);
            const int header = avformat_write_header(out, &options);
            av_dict_free(&options);
            if (header < 0)
                throw std::runtime_error("target movie");
        }
        const std::int64_t shift = video.duration * round;
        while (av_read_frame(in, packet) >= 0) {
            packet->pts += shift;
            packet->dts += shift;
            av_packet_rescale_ts(packet, inputBase, stream->time_base);
            packet->stream_index = 0;
            av_interleaved_write_frame(out, packet);
        }
        avformat_close_input(&in);
    }
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    av_packet_free(&packet);
}

// A 1080p movie of the moving pattern (production settings) of 10 seconds, and one of
// 10 minutes made of it, each made once.
const std::filesystem::path& movieOf(int seconds)
{
    static testsupport::TemporaryFolder folder;
    static std::map<int, std::filesystem::path> movies;
    auto& file = movies[seconds];
    if (!file.empty())
        return file;
    file = folder.path() / ("movie-" + std::to_string(seconds) + ".mov");
    if (seconds > 10) {
        repeatMovie(movieOf(10), file, seconds / 10);
        return file;
    }
    RecordingMovieWriter writer(file, RecordingEncoderSettings{});
    std::vector<QImage> frames;
    for (int i = 0; i < 12; ++i)
        frames.push_back(patternFrame(i));
    for (int frame = 0; frame < seconds * 30; ++frame)
        writer.append(frames[static_cast<std::size_t>(frame) % frames.size()], frame * 1000 / 30);
    writer.finish();
    return file;
}

void BM_RecordingCheck(benchmark::State& state)
{
    const auto& file = movieOf(static_cast<int>(state.range(0)));
    bool playable = true;
    for (auto _ : state)
        playable = playable && isPlayableRecording(file);
    if (!playable)
        state.SkipWithError("not a playable recording");
    state.counters["movie_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(BM_RecordingCapture1080p, picture, Path::picture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_RecordingCapture1080p, getimage_direct, Path::getImageDirect)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_RecordingCapture1080p, direct, Path::direct)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_RecordingLive1080p30, picture, Path::picture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_RecordingLive1080p30, direct, Path::direct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RecordingCheck)->Arg(10)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

#include "app/recording/RecordingMovieWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace lumarok {

namespace {

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The system's error behind a library's code: FFmpeg gives the system's errors negated
// (AVERROR(errno)); its own codes are far beyond them. None for those.
std::error_code systemErrorOf(int code)
{
    if (code < 0 && -code < 4096)
        return std::error_code(-code, std::generic_category());
    return {};
}

void check(int code, const char* step)
{
    if (code < 0)
        throw std::runtime_error(std::string(step) + ": " + errorText(code));
}

// QImage::Format_RGB32 in memory order on this (little-endian) machine: B, G, R, X.
constexpr AVPixelFormat rgb32PixelFormat = AV_PIX_FMT_BGR0;
constexpr AVRational millisecond{1, 1000};

// "2025-03-07T18:04:05.000000Z", as the muxer takes a creation time and the demuxer gives it.
std::string isoTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
    return text;
}

std::optional<std::chrono::system_clock::time_point> parseIsoTime(const char* text)
{
    std::tm utc{};
    if (!text || std::sscanf(text, "%d-%d-%dT%d:%d:%d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                             &utc.tm_min, &utc.tm_sec) != 6)
        return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = ::timegm(&utc);
    if (seconds <= 0)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}

} // namespace

// Fragmented, each fragment from a keyframe to the next, behind an index without frames
// at the start; that index waits for the first fragment, so that its edit list starts
// the movie at the first frame shown (the encoder's reordering delays the others).
const char* const recordingMovieFlags = "+frag_keyframe+empty_moov+delay_moov";

struct RecordingMovieWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    // Each frame's duration by its time (codec time base), known once the next frame (or
    // the end) has come.
    std::map<std::int64_t, std::int64_t> frameDurations;
    // Encoded packets waiting for their frame's duration, in the encoder's order.
    std::deque<AVPacket*> waiting;

    ~State()
    {
        for (AVPacket* packet : waiting)
            av_packet_free(&packet);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

struct RecordingVideoFrame::Frame {
    AVFrame* frame = nullptr;
    ~Frame() { av_frame_free(&frame); }
};

RecordingVideoFrame::RecordingVideoFrame() = default;
RecordingVideoFrame::~RecordingVideoFrame() = default;
RecordingVideoFrame::RecordingVideoFrame(RecordingVideoFrame&&) noexcept = default;
RecordingVideoFrame& RecordingVideoFrame::operator=(RecordingVideoFrame&&) noexcept = default;

int RecordingVideoFrame::width() const
{
    return frame_ ? frame_->frame->width : 0;
}

int RecordingVideoFrame::height() const
{
    return frame_ ? frame_->frame->height : 0;
}

struct RecordingFrameConverter::State {
    int width = 0;
    int height = 0;
    SwsContext* scaler = nullptr;
    ~State() { sws_freeContext(scaler); }
};

RecordingFrameConverter::RecordingFrameConverter() : state_(std::make_unique<State>()) {}

RecordingFrameConverter::~RecordingFrameConverter() = default;

RecordingVideoFrame RecordingFrameConverter::convert(const RecordingPixels& pixels)
{
    State& state = *state_;
    if (state.width == 0) {
        const int width = pixels.width & ~1;
        const int height = pixels.height & ~1;
        if (width < 2 || height < 2)
            throw std::runtime_error("Bild zu klein: " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height));
        state.width = width;
        state.height = height;
    }
    if (!pixels.data || pixels.width < 1 || pixels.height < 1 || pixels.stride < pixels.width * 4)
        throw std::runtime_error("Bild ohne Pixel");
    state.scaler = sws_getCachedContext(state.scaler, pixels.width, pixels.height, rgb32PixelFormat, state.width,
                                        state.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!state.scaler)
        throw std::runtime_error("Skalierer");

    RecordingVideoFrame converted;
    converted.frame_ = std::make_unique<RecordingVideoFrame::Frame>();
    AVFrame*& frame = converted.frame_->frame;
    frame = av_frame_alloc();
    if (!frame)
        throw std::runtime_error("Speicher");
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = state.width;
    frame->height = state.height;
    check(av_frame_get_buffer(frame, 0), "Bildpuffer");
    const std::uint8_t* source[] = {pixels.data};
    const int sourceStride[] = {pixels.stride};
    sws_scale(state.scaler, source, sourceStride, 0, pixels.height, frame->data, frame->linesize);
    return converted;
}

RecordingVideoFrame RecordingFrameConverter::convert(const QImage& picture)
{
    const QImage pixels = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    return convert(RecordingPixels{pixels.constBits(), pixels.width(), pixels.height(),
                                   static_cast<int>(pixels.bytesPerLine())});
}

RecordingMovieWriter::RecordingMovieWriter(std::filesystem::path file, RecordingEncoderSettings settings)
    : file_(std::move(file))
    , settings_(std::move(settings))
{
    // The encoder's statistics and notes would go to stderr; errors are enough.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
}

RecordingMovieWriter::~RecordingMovieWriter() = default;

void RecordingMovieWriter::setUp(int width, int height)
{
    auto state = std::make_unique<State>();
    const std::string path = file_.string();
    check(avformat_alloc_output_context2(&state->format, nullptr, "mov", path.c_str()), "mov-Muxer");

    const AVCodec* encoder = avcodec_find_encoder_by_name(settings_.encoderName.c_str());
    if (!encoder)
        throw std::runtime_error("Encoder nicht vorhanden: " + settings_.encoderName);
    state->codec = avcodec_alloc_context3(encoder);
    if (!state->codec)
        throw std::runtime_error("Encoder-Kontext");
    AVCodecContext& codec = *state->codec;
    codec.width = width;
    codec.height = height;
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    codec.time_base = millisecond;
    codec.framerate = AVRational{settings_.framesPerSecond, 1};
    codec.gop_size = settings_.framesPerSecond * 2;
    // Frames in their own order (no B-frames): each packet's time is its frame's, so a
    // fragmented movie's length, which a reader sums from its fragments, is exact, and the
    // encoder holds fewer frames back from the disk.
    codec.max_b_frames = 0;
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec.priv_data) {
        av_opt_set(codec.priv_data, "preset", settings_.preset.c_str(), 0);
        av_opt_set(codec.priv_data, "crf", std::to_string(settings_.crf).c_str(), 0);
        // A keyframe that append asks for starts a closed group (IDR), so the fragment it
        // opens decodes without the one before.
        av_opt_set(codec.priv_data, "forced-idr", "1", 0);
    }
    check(avcodec_open2(&codec, encoder, nullptr), "Encoder öffnen");

    state->stream = avformat_new_stream(state->format, nullptr);
    if (!state->stream)
        throw std::runtime_error("Stream anlegen");
    state->stream->time_base = millisecond;
    check(avcodec_parameters_from_context(state->stream->codecpar, &codec), "Stream-Parameter");

    if (settings_.creationTime)
        av_dict_set(&state->format->metadata, "creation_time", isoTime(*settings_.creationTime).c_str(), 0);
    // Every fragment reaches the file as soon as the muxer has it, not only when the
    // buffer fills.
    state->format->flush_packets = 1;
    checkWrite(avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE), "Datei öffnen");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", recordingMovieFlags, 0);
    const int header = avformat_write_header(state->format, &options);
    av_dict_free(&options);
    checkWrite(header, "Header schreiben");
    state->headerWritten = true;

    state->packet = av_packet_alloc();
    if (!state->packet)
        throw std::runtime_error("Speicher");
    state_ = std::move(state);
}

void RecordingMovieWriter::append(const QImage& picture, std::int64_t timeMs)
{
    if (failed_ || finished_ || picture.isNull())
        return;
    RecordingVideoFrame frame;
    try {
        frame = converter_.convert(picture);
    } catch (...) {
        failed_ = true;
        throw;
    }
    append(std::move(frame), timeMs);
}

void RecordingMovieWriter::append(RecordingVideoFrame converted, std::int64_t timeMs)
{
    if (failed_ || finished_ || converted.isNull())
        return;
    try {
        AVFrame* frame = converted.frame_->frame;
        if (!state_)
            setUp(frame->width, frame->height);
        if (frame->width != state_->codec->width || frame->height != state_->codec->height)
            throw std::runtime_error("Bildgröße wechselt");
        if (!firstTimeMs_)
            firstTimeMs_ = timeMs;
        const std::int64_t pts = timeMs - *firstTimeMs_;
        if (pts <= lastPts_)
            return;

        State& state = *state_;
        frame->pts = pts;
        // A keyframe at least every interval of the movie's time, however few frames came:
        // each starts a fragment.
        const bool keyframe = lastKeyframePts_ < 0 || pts - lastKeyframePts_ >= keyframeIntervalMs;
        frame->pict_type = keyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (keyframe)
            lastKeyframePts_ = pts;
        check(avcodec_send_frame(state.codec, frame), "Kodieren");
        // The frame before lasts until this one.
        if (lastPts_ >= 0)
            state.frameDurations[lastPts_] = pts - lastPts_;
        lastPts_ = pts;
        encode(false);
        ++framesWritten_;
    } catch (...) {
        failed_ = true;
        throw;
    }
}

void RecordingMovieWriter::encode(bool flush)
{
    State& state = *state_;
    for (;;) {
        const int received = avcodec_receive_packet(state.codec, state.packet);
        if (received == AVERROR(EAGAIN) || (flush && received == AVERROR_EOF))
            break;
        check(received, "Kodieren");
        AVPacket* packet = av_packet_alloc();
        if (!packet)
            throw std::runtime_error("Speicher");
        av_packet_move_ref(packet, state.packet);
        state.waiting.push_back(packet);
    }
    // A packet goes to the muxer with its frame's duration: without one the movie would
    // end where its last frame begins, and players would not show that frame. The
    // packets keep the encoder's order.
    while (!state.waiting.empty()) {
        AVPacket* packet = state.waiting.front();
        const auto duration = state.frameDurations.find(packet->pts);
        if (duration == state.frameDurations.end())
            return;
        packet->duration = duration->second;
        state.frameDurations.erase(duration);
        state.waiting.pop_front();
        av_packet_rescale_ts(packet, state.codec->time_base, state.stream->time_base);
        packet->stream_index = state.stream->index;
        const int written = av_interleaved_write_frame(state.format, packet);
        av_packet_free(&packet);
        checkWrite(written, "Schreiben");
    }
}

void RecordingMovieWriter::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (!state_)
        return;
    if (failed_)
        throw std::runtime_error("Film unvollständig");
    try {
        // The last frame lasts one frame interval.
        state_->frameDurations[lastPts_] = std::max<std::int64_t>(1, (1000 + settings_.framesPerSecond / 2) / settings_.framesPerSecond);
        check(avcodec_send_frame(state_->codec, nullptr), "Kodieren");
        encode(true);
        if (!state_->waiting.empty())
            throw std::runtime_error("Kodieren: Paket ohne Bild");
        checkWrite(av_write_trailer(state_->format), "Abschluss schreiben");
        checkWrite(avio_closep(&state_->format->pb), "Datei schließen");
    } catch (...) {
        failed_ = true;
        throw;
    }
}

void RecordingMovieWriter::checkWrite(int code, const char* step)
{
    if (!writeError_)
        writeError_ = systemErrorOf(code);
    check(code, step);
}

namespace {

// The movie's bytes as the library reads them, through `read` (pread when empty), with
// the first read error noted: the library passes over some (one in a fragment's index
// ends its reading of the indexes as the file's end would).
struct MovieSource {
    int file = -1;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    const RecordingMovieRead* read = nullptr;
    // The first read error, an AVERROR; 0: none.
    int firstError = 0;
    // The reads that failed.
    int errors = 0;

    ~MovieSource()
    {
        if (file >= 0)
            ::close(file);
    }

    static int readPacket(void* opaque, std::uint8_t* into, int size)
    {
        auto& source = *static_cast<MovieSource*>(opaque);
        // Nothing past the length it is read to.
        if (source.position >= source.size)
            return AVERROR_EOF;
        size = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), source.size - source.position));
        long got = 0;
        do {
            got = source.read && *source.read ? (*source.read)(source.file, into, static_cast<std::size_t>(size), source.position)
                                              : ::pread(source.file, into, static_cast<std::size_t>(size),
                                                        static_cast<off_t>(source.position));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int code = AVERROR(errno);
            if (source.firstError == 0)
                source.firstError = code;
            ++source.errors;
            return code;
        }
        if (got == 0)
            return AVERROR_EOF;
        source.position += static_cast<std::uint64_t>(got);
        return static_cast<int>(got);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& source = *static_cast<MovieSource*>(opaque);
        if (whence & AVSEEK_SIZE)
            return static_cast<std::int64_t>(source.size);
        std::int64_t target = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            target += static_cast<std::int64_t>(source.position);
            break;
        case SEEK_END:
            target += static_cast<std::int64_t>(source.size);
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0)
            return AVERROR(EINVAL);
        source.position = static_cast<std::uint64_t>(target);
        return target;
    }
};

// The size of the library's own file reading's buffer.
constexpr int movieBufferSize = 32 * 1024;

} // namespace

bool convertToRecordingPixels(const AVFrame& frame, std::uint8_t* target, int targetStride)
{
    if (frame.width < 1 || frame.height < 1 || !target || targetStride < frame.width * 4)
        return false;
    // libswscale writes whole blocks of pixels (its x86 routines up to 32 bytes past a
    // row's last pixel, at a width of 8 over a multiple of 16), so it writes into a frame of
    // the library's own, whose rows are padded to its alignment and whose buffer has room
    // after the last row; the visible pixels are copied from there.
    struct Scratch {
        AVFrame* frame = av_frame_alloc();
        SwsContext* converter = nullptr;
        ~Scratch()
        {
            sws_freeContext(converter);
            av_frame_free(&frame);
        }
    } scratch;
    if (!scratch.frame)
        return false;
    scratch.frame->format = rgb32PixelFormat;
    scratch.frame->width = frame.width;
    scratch.frame->height = frame.height;
    if (av_frame_get_buffer(scratch.frame, 0) < 0)
        return false;
    scratch.converter = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                       frame.width, frame.height, rgb32PixelFormat, SWS_POINT, nullptr, nullptr,
                                       nullptr);
    if (!scratch.converter)
        return false;
    sws_scale(scratch.converter, frame.data, frame.linesize, 0, frame.height, scratch.frame->data,
              scratch.frame->linesize);
    const auto rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(target + static_cast<std::size_t>(targetStride) * static_cast<std::size_t>(y),
                    scratch.frame->data[0] + static_cast<std::ptrdiff_t>(scratch.frame->linesize[0]) * y, rowBytes);
    return true;
}

RecordingMovieInfo inspectRecordingMovie(const std::filesystem::path& file, RecordingMovieScan scan,
                                         const RecordingMovieRead& read, std::optional<std::uint64_t> length,
                                         std::uint64_t from)
{
    MovieSource source;
    source.read = &read;
    source.file = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (source.file < 0) {
        const int code = AVERROR(errno);
        throw RecordingMovieReadError(code, "Öffnen: " + errorText(code));
    }
    if (struct stat status {}; ::fstat(source.file, &status) == 0) {
        source.size = std::min(static_cast<std::uint64_t>(status.st_size),
                               length.value_or(std::numeric_limits<std::uint64_t>::max()));
    } else {
        const int code = AVERROR(errno);
        throw RecordingMovieReadError(code, "Öffnen: " + errorText(code));
    }
    struct Reader {
        AVIOContext* io = nullptr;
        ~Reader()
        {
            if (io)
                av_freep(&io->buffer);
            avio_context_free(&io);
        }
    } reader;
    auto* buffer = static_cast<unsigned char*>(av_malloc(movieBufferSize));
    if (buffer)
        reader.io = avio_alloc_context(buffer, movieBufferSize, 0, &source, &MovieSource::readPacket, nullptr,
                                       &MovieSource::seek);
    if (!reader.io) {
        av_free(buffer);
        throw std::runtime_error("Speicher");
    }
    // A read error stops the reading: the movie was not read, whatever the library
    // made of it.
    const auto throwReadError = [&source](int code, const char* step) {
        const int error = source.firstError ? source.firstError : code;
        throw RecordingMovieReadError(error, std::string(step) + ": " + errorText(error));
    };

    // Default flags, as a player opens it: the reader takes in every fragment's index (a
    // seek and a read per fragment) and refuses a movie that ends inside one.
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        throw std::runtime_error("Speicher");
    format->pb = reader.io;
    if (const int opened = avformat_open_input(&format, file.string().c_str(), nullptr, nullptr); opened < 0)
        throwReadError(opened, "Öffnen");
    struct Closer {
        AVFormatContext*& format;
        AVCodecContext* decoder = nullptr;
        AVPacket* packet = nullptr;
        AVFrame* frame = nullptr;
        ~Closer()
        {
            av_frame_free(&frame);
            av_packet_free(&packet);
            avcodec_free_context(&decoder);
            avformat_close_input(&format);
        }
    } closer{format};

    RecordingMovieInfo info;
    info.streamCount = static_cast<int>(format->nb_streams);
    if (const AVDictionaryEntry* created = av_dict_get(format->metadata, "creation_time", nullptr, 0))
        info.creationTime = parseIsoTime(created->value);
    int videoIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters& parameters = *format->streams[i]->codecpar;
        if (parameters.codec_type == AVMEDIA_TYPE_AUDIO)
            ++info.audioStreamCount;
        if (parameters.codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        ++info.videoStreamCount;
        if (videoIndex < 0)
            videoIndex = static_cast<int>(i);
    }
    if (videoIndex < 0) {
        if (source.firstError)
            throwReadError(source.firstError, "Lesen");
        return info;
    }
    // The container's header tells all of this; no packet is read for it (a search of the
    // streams' details would read and decode ahead).
    AVStream& stream = *format->streams[videoIndex];
    info.isH264 = stream.codecpar->codec_id == AV_CODEC_ID_H264;
    info.width = stream.codecpar->width;
    info.height = stream.codecpar->height;
    if (stream.duration != AV_NOPTS_VALUE)
        info.durationMs = av_rescale_q(stream.duration, stream.time_base, millisecond);

    // The other streams' packets are skipped without being read.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == videoIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const AVCodec* decoderCodec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoderCodec) {
        closer.decoder = avcodec_alloc_context3(decoderCodec);
        if (!closer.decoder || avcodec_parameters_to_context(closer.decoder, stream.codecpar) < 0
            || avcodec_open2(closer.decoder, decoderCodec, nullptr) < 0)
            avcodec_free_context(&closer.decoder);
    }
    closer.packet = av_packet_alloc();
    closer.frame = av_frame_alloc();
    if (!closer.packet || !closer.frame)
        throw std::runtime_error("Speicher");
    // The latest packet read and the latest frame decoded (stream time base).
    std::int64_t lastPacketPts = AV_NOPTS_VALUE;
    std::int64_t lastFramePts = AV_NOPTS_VALUE;
    bool wholePackets = true;
    // Takes the frames the decoder has ready: the first is kept as a picture, all are
    // counted. The demuxer marks frames outside the movie's edit list, which the decoder
    // then holds back, as a player does.
    auto takeFrames = [&] {
        while (avcodec_receive_frame(closer.decoder, closer.frame) >= 0) {
            ++info.frameCount;
            const std::int64_t time = closer.frame->best_effort_timestamp;
            if (time != AV_NOPTS_VALUE && (lastFramePts == AV_NOPTS_VALUE || time > lastFramePts))
                lastFramePts = time;
            if (time != AV_NOPTS_VALUE) {
                const std::int64_t timeMs = av_rescale_q(time, stream.time_base, millisecond);
                if (!info.lastDecodedTimeMs || timeMs > *info.lastDecodedTimeMs)
                    info.lastDecodedTimeMs = timeMs;
            }
            if (info.firstFrame.isNull()) {
                if (time != AV_NOPTS_VALUE)
                    info.startTimeMs = av_rescale_q(time, stream.time_base, millisecond);
                QImage picture(closer.frame->width, closer.frame->height, QImage::Format_RGB32);
                if (!picture.isNull()
                    && convertToRecordingPixels(*closer.frame, picture.bits(), static_cast<int>(picture.bytesPerLine())))
                    info.firstFrame = picture;
            }
            av_frame_unref(closer.frame);
        }
    };
    // Reads and decodes until `enough` holds or the movie ends: 0 when `enough` held, else
    // the reader's last answer (AVERROR_EOF at the movie's end), with the decoder flushed.
    const auto readUntil = [&](const auto& enough) {
        int read = 0;
        while (!enough() && (read = av_read_frame(format, closer.packet)) >= 0) {
            if (closer.packet->stream_index == videoIndex) {
                ++info.packetCount;
                if (closer.packet->flags & AV_PKT_FLAG_CORRUPT)
                    wholePackets = false;
                if (closer.packet->pts != AV_NOPTS_VALUE
                    && (lastPacketPts == AV_NOPTS_VALUE || closer.packet->pts > lastPacketPts))
                    lastPacketPts = closer.packet->pts;
                if (closer.decoder && avcodec_send_packet(closer.decoder, closer.packet) >= 0)
                    takeFrames();
            }
            av_packet_unref(closer.packet);
        }
        if (enough())
            return 0;
        if (closer.decoder && avcodec_send_packet(closer.decoder, nullptr) >= 0)
            takeFrames();
        return read;
    };
    // A read error: one that the reader met, or an end that is neither the movie's nor
    // data that the library refuses; 0: none.
    const auto readErrorOf = [&source](int ended) {
        if (source.firstError)
            return source.firstError;
        return ended < 0 && ended != AVERROR_EOF && ended != AVERROR_INVALIDDATA ? ended : 0;
    };

    int ended = 0;
    // A seek to the last keyframe of the index that failed: it fails only where the
    // reading does.
    int seekError = 0;
    if (scan == RecordingMovieScan::allFrames) {
        ended = readUntil([] { return false; });
    } else if (scan == RecordingMovieScan::fromKeyframeBefore) {
        // The last keyframe that the fragments' indexes name with its data before `from`.
        std::int64_t keyframe = AV_NOPTS_VALUE;
        for (int i = avformat_index_get_entries_count(&stream) - 1; i >= 0 && keyframe == AV_NOPTS_VALUE; --i)
            if (const AVIndexEntry* entry = avformat_index_get_entry(&stream, i); entry
                && (entry->flags & AVINDEX_KEYFRAME) && entry->pos >= 0 && static_cast<std::uint64_t>(entry->pos) < from)
                keyframe = entry->timestamp;
        if (keyframe == AV_NOPTS_VALUE) {
            ended = readUntil([] { return false; });
        } else if (const int sought = av_seek_frame(format, videoIndex, keyframe, AVSEEK_FLAG_BACKWARD); sought >= 0) {
            ended = readUntil([] { return false; });
        } else {
            seekError = sought;
        }
    } else {
        // A read that fails on the way to the first frame ends the check: the frames after
        // it (the next keyframe's, say) are not the movie's start.
        const int errorsBefore = source.errors;
        ended = readUntil([&] { return !info.firstFrame.isNull() || source.errors > errorsBefore; });
        if (source.errors > errorsBefore)
            throwReadError(source.firstError, "Lesen");
        // From the last keyframe that the fragments' indexes name to the end.
        const int entries = avformat_index_get_entries_count(&stream);
        std::int64_t lastKeyframe = AV_NOPTS_VALUE;
        for (int i = entries - 1; i >= 0 && lastKeyframe == AV_NOPTS_VALUE; --i)
            if (const AVIndexEntry* entry = avformat_index_get_entry(&stream, i); entry && (entry->flags & AVINDEX_KEYFRAME))
                lastKeyframe = entry->timestamp;
        if (!info.firstFrame.isNull() && !readErrorOf(ended) && closer.decoder && lastKeyframe != AV_NOPTS_VALUE) {
            if (const int sought = av_seek_frame(format, videoIndex, lastKeyframe, AVSEEK_FLAG_BACKWARD); sought >= 0) {
                avcodec_flush_buffers(closer.decoder);
                lastPacketPts = AV_NOPTS_VALUE;
                lastFramePts = AV_NOPTS_VALUE;
                ended = readUntil([] { return false; });
            } else {
                seekError = sought;
            }
        }
    }
    if (const int error = readErrorOf(ended) ? readErrorOf(ended) : seekError) {
        if (info.firstFrame.isNull())
            throwReadError(error, "Lesen");
        info.readError = error;
        return info;
    }
    if (ended == AVERROR_EOF && wholePackets && lastPacketPts != AV_NOPTS_VALUE && lastFramePts == lastPacketPts)
        info.lastFrameTimeMs = av_rescale_q(lastFramePts, stream.time_base, millisecond);
    return info;
}

bool RecordingMovieReadError::isInvalidData() const
{
    return code_ == AVERROR_INVALIDDATA || code_ == AVERROR_EOF;
}

std::error_code RecordingMovieReadError::systemError() const
{
    return systemErrorOf(code_);
}

std::error_code recordingMovieSystemError(int code)
{
    return systemErrorOf(code);
}

RecordingMovieState recordingMovieState(const RecordingMovieInfo& info)
{
    if (info.streamCount != 1 || info.videoStreamCount != 1 || !info.isH264 || info.firstFrame.isNull())
        return RecordingMovieState::nothingPlays;
    if (info.readError)
        return RecordingMovieState::endUnread;
    return info.lastFrameTimeMs ? RecordingMovieState::plays : RecordingMovieState::endDamaged;
}

RecordingMovieCheck checkRecordingMovie(const std::filesystem::path& file, const RecordingMovieRead& read,
                                        std::optional<std::uint64_t> length)
{
    RecordingMovieCheck check;
    try {
        check.info = inspectRecordingMovie(file, RecordingMovieScan::firstAndLastFrame, read, length);
    } catch (const RecordingMovieReadError& error) {
        if (!error.isInvalidData())
            throw;
        return check;
    }
    check.state = recordingMovieState(check.info);
    return check;
}

bool isPlayableRecording(const RecordingMovieInfo& info)
{
    return recordingMovieState(info) == RecordingMovieState::plays;
}

bool isPlayableRecording(const std::filesystem::path& file)
{
    try {
        return checkRecordingMovie(file).state == RecordingMovieState::plays;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

std::uint64_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

[[noreturn]] void throwSystemError(const char* step)
{
    throw std::system_error(errno, std::generic_category(), step);
}

// An open file, closed with it.
struct Handle {
    int handle;
    ~Handle()
    {
        if (handle >= 0)
            ::close(handle);
    }
};

} // namespace

RecordingMovieCut wholeFragmentsOf(const std::filesystem::path& file)
{
    // Read only: a whole movie is not opened for writing.
    const Handle reading{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    const int handle = reading.handle;
    if (handle < 0)
        throwSystemError("Film öffnen");
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        throwSystemError("Film lesen");
    const auto size = static_cast<std::uint64_t>(status.st_size);

    // The end of what a player takes: whole boxes, a fragment's index only together with
    // frames after it, and frame data to the file's end.
    std::uint64_t kept = 0;
    bool indexWaitsForFrames = false;
    for (std::uint64_t at = 0; at + 8 <= size;) {
        unsigned char header[16] = {};
        const std::uint64_t headerSize = size - at >= 16 ? 16 : 8;
        if (::pread(handle, header, headerSize, static_cast<off_t>(at)) != static_cast<ssize_t>(headerSize))
            throwSystemError("Film lesen");
        const std::string_view type(reinterpret_cast<const char*>(header) + 4, 4);
        std::uint64_t boxSize = bigEndian(header, 4);
        std::uint64_t boxHeader = 8;
        if (boxSize == 0) {
            // "To the end of the file": the last frame data may be written so, and a
            // header that reads as zeros (a crash's unwritten block) is read so; a
            // player reads the frames that the index before it names. An index that
            // runs to the end is cut short.
            if (type != "moof")
                kept = size;
            break;
        }
        if (boxSize == 1) {
            if (headerSize < 16)
                break;
            boxSize = bigEndian(header + 8, 8);
            boxHeader = 16;
        }
        // Below its own header: damaged.
        if (boxSize < boxHeader)
            break;
        if (boxSize > size - at) {
            // Cut short by the file's end: a player plays the whole frames of frame data.
            if (type == "mdat")
                kept = size;
            break;
        }
        at += boxSize;
        if (type == "moof") {
            indexWaitsForFrames = true;
        } else if (type == "mdat" || !indexWaitsForFrames) {
            kept = at;
            indexWaitsForFrames = false;
        }
    }
    return {size, kept};
}

void cutMovieTo(const std::filesystem::path& file, const RecordingMovieCut& cut)
{
    if (cut.bytesKept >= cut.bytesBefore) {
        const Handle reading{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (reading.handle < 0)
            throwSystemError("Film öffnen");
        if (::fsync(reading.handle) != 0)
            throwSystemError("Film sichern");
        return;
    }
    const Handle writing{::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)};
    if (writing.handle < 0)
        throwSystemError("Film zum Kürzen öffnen");
    if (::ftruncate(writing.handle, static_cast<off_t>(cut.bytesKept)) != 0)
        throwSystemError("Film kürzen");
    if (::fsync(writing.handle) != 0)
        throwSystemError("Film sichern");
}

RecordingMovieCut cutBackToWholeFragments(const std::filesystem::path& file)
{
    const RecordingMovieCut cut = wholeFragmentsOf(file);
    cutMovieTo(file, cut);
    return cut;
}

std::optional<RecordingMovieCheck> playsFurtherThanItsCut(const std::filesystem::path& file,
                                                          const RecordingMovieCut& cut, const RecordingMovieRead& read)
{
    const auto throwIfUnread = [](const RecordingMovieInfo& info) {
        if (info.readError)
            throw RecordingMovieReadError(*info.readError, "Lesen: " + errorText(*info.readError));
    };
    // The latest frame that decodes; none when nothing of it plays.
    const auto latestFrame = [](const RecordingMovieCheck& check) -> std::optional<std::int64_t> {
        if (check.state == RecordingMovieState::nothingPlays)
            return std::nullopt;
        return check.info.lastDecodedTimeMs;
    };
    RecordingMovieCheck asLeft = checkRecordingMovie(file, read);
    throwIfUnread(asLeft.info);
    if (asLeft.state == RecordingMovieState::nothingPlays)
        return std::nullopt;
    const RecordingMovieCheck asCut = checkRecordingMovie(file, read, cut.bytesKept);
    throwIfUnread(asCut.info);
    std::optional<std::int64_t> left = latestFrame(asLeft);
    const std::optional<std::int64_t> kept = latestFrame(asCut);
    if (left <= kept && asLeft.state == RecordingMovieState::endDamaged) {
        // Its last fragment does not decode: its frames before may still reach past the cut.
        // Only those that the cut would take are read, from the keyframe they may need on.
        const RecordingMovieInfo rest =
            inspectRecordingMovie(file, RecordingMovieScan::fromKeyframeBefore, read, std::nullopt, cut.bytesKept);
        throwIfUnread(rest);
        if (rest.lastDecodedTimeMs > left)
            left = rest.lastDecodedTimeMs;
    }
    if (left > kept)
        return asLeft;
    return std::nullopt;
}

} // namespace lumarok

#include "app/recording/RecordingMovieWriter.h"

#include <stdexcept>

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

void check(int code, const char* step)
{
    if (code < 0)
        throw std::runtime_error(std::string(step) + ": " + errorText(code));
}

// QImage::Format_RGB32 in memory order on this (little-endian) machine: B, G, R, X.
constexpr AVPixelFormat rgb32PixelFormat = AV_PIX_FMT_BGR0;
constexpr AVRational millisecond{1, 1000};

} // namespace

struct RecordingMovieWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    bool headerWritten = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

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

void RecordingMovieWriter::setUp(const QImage& first)
{
    const int width = first.width() & ~1;
    const int height = first.height() & ~1;
    if (width < 2 || height < 2)
        throw std::runtime_error("Bild zu klein: " + std::to_string(first.width()) + "x" + std::to_string(first.height()));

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
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec.priv_data) {
        av_opt_set(codec.priv_data, "preset", settings_.preset.c_str(), 0);
        av_opt_set(codec.priv_data, "crf", std::to_string(settings_.crf).c_str(), 0);
    }
    check(avcodec_open2(&codec, encoder, nullptr), "Encoder öffnen");

    state->stream = avformat_new_stream(state->format, nullptr);
    if (!state->stream)
        throw std::runtime_error("Stream anlegen");
    state->stream->time_base = millisecond;
    check(avcodec_parameters_from_context(state->stream->codecpar, &codec), "Stream-Parameter");

    check(avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE), "Datei öffnen");
    check(avformat_write_header(state->format, nullptr), "Header schreiben");
    state->headerWritten = true;

    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->frame || !state->packet)
        throw std::runtime_error("Speicher");
    state->frame->format = AV_PIX_FMT_YUV420P;
    state->frame->width = width;
    state->frame->height = height;
    check(av_frame_get_buffer(state->frame, 0), "Bildpuffer");
    state_ = std::move(state);
}

void RecordingMovieWriter::append(const QImage& picture, std::int64_t timeMs)
{
    if (failed_ || finished_ || picture.isNull())
        return;
    try {
        if (!state_)
            setUp(picture);
        if (!firstTimeMs_)
            firstTimeMs_ = timeMs;
        const std::int64_t pts = timeMs - *firstTimeMs_;
        if (pts <= lastPts_)
            return;

        const QImage pixels = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
        State& state = *state_;
        state.scaler = sws_getCachedContext(state.scaler, pixels.width(), pixels.height(), rgb32PixelFormat,
                                            state.codec->width, state.codec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                            nullptr, nullptr, nullptr);
        if (!state.scaler)
            throw std::runtime_error("Skalierer");
        check(av_frame_make_writable(state.frame), "Bildpuffer");
        const std::uint8_t* source[] = {pixels.constBits()};
        const int sourceStride[] = {static_cast<int>(pixels.bytesPerLine())};
        sws_scale(state.scaler, source, sourceStride, 0, pixels.height(), state.frame->data, state.frame->linesize);
        state.frame->pts = pts;
        check(avcodec_send_frame(state.codec, state.frame), "Kodieren");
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
            return;
        check(received, "Kodieren");
        av_packet_rescale_ts(state.packet, state.codec->time_base, state.stream->time_base);
        state.packet->stream_index = state.stream->index;
        const int written = av_interleaved_write_frame(state.format, state.packet);
        av_packet_unref(state.packet);
        check(written, "Schreiben");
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
        check(avcodec_send_frame(state_->codec, nullptr), "Kodieren");
        encode(true);
        check(av_write_trailer(state_->format), "Abschluss schreiben");
        check(avio_closep(&state_->format->pb), "Datei schließen");
    } catch (...) {
        failed_ = true;
        throw;
    }
}

RecordingMovieInfo inspectRecordingMovie(const std::filesystem::path& file)
{
    AVFormatContext* format = nullptr;
    check(avformat_open_input(&format, file.string().c_str(), nullptr, nullptr), "Öffnen");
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
    check(avformat_find_stream_info(format, nullptr), "Stream-Info");

    RecordingMovieInfo info;
    info.streamCount = static_cast<int>(format->nb_streams);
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
    if (videoIndex < 0)
        return info;
    const AVStream& stream = *format->streams[videoIndex];
    info.isH264 = stream.codecpar->codec_id == AV_CODEC_ID_H264;
    info.width = stream.codecpar->width;
    info.height = stream.codecpar->height;
    if (stream.start_time != AV_NOPTS_VALUE)
        info.startTimeMs = av_rescale_q(stream.start_time, stream.time_base, millisecond);
    if (stream.duration != AV_NOPTS_VALUE)
        info.durationMs = av_rescale_q(stream.duration, stream.time_base, millisecond);

    const AVCodec* decoderCodec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoderCodec) {
        closer.decoder = avcodec_alloc_context3(decoderCodec);
        if (closer.decoder && avcodec_parameters_to_context(closer.decoder, stream.codecpar) >= 0
            && avcodec_open2(closer.decoder, decoderCodec, nullptr) >= 0) {
        } else {
            avcodec_free_context(&closer.decoder);
        }
    }
    closer.packet = av_packet_alloc();
    closer.frame = av_frame_alloc();
    auto takeFrame = [&] {
        while (info.firstFrame.isNull() && avcodec_receive_frame(closer.decoder, closer.frame) >= 0) {
            QImage picture(closer.frame->width, closer.frame->height, QImage::Format_RGB32);
            SwsContext* converter = sws_getContext(closer.frame->width, closer.frame->height,
                                                   static_cast<AVPixelFormat>(closer.frame->format), picture.width(),
                                                   picture.height(), rgb32PixelFormat, SWS_POINT, nullptr, nullptr, nullptr);
            if (converter) {
                std::uint8_t* target[] = {picture.bits()};
                const int targetStride[] = {static_cast<int>(picture.bytesPerLine())};
                sws_scale(converter, closer.frame->data, closer.frame->linesize, 0, closer.frame->height, target,
                          targetStride);
                sws_freeContext(converter);
                info.firstFrame = picture;
            }
            av_frame_unref(closer.frame);
        }
    };
    while (av_read_frame(format, closer.packet) >= 0) {
        if (closer.packet->stream_index == videoIndex) {
            ++info.frameCount;
            if (closer.decoder && info.firstFrame.isNull() && avcodec_send_packet(closer.decoder, closer.packet) >= 0)
                takeFrame();
        }
        av_packet_unref(closer.packet);
    }
    if (closer.decoder && info.firstFrame.isNull() && avcodec_send_packet(closer.decoder, nullptr) >= 0)
        takeFrame();
    return info;
}

bool isPlayableRecording(const std::filesystem::path& file)
{
    try {
        const RecordingMovieInfo info = inspectRecordingMovie(file);
        return info.streamCount == 1 && info.videoStreamCount == 1 && info.isH264 && !info.firstFrame.isNull();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace lumarok

#include "app/platform/linux/XcbScreenCapturer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "app/platform/linux/XcbReply.h"

namespace lumarok {

namespace {

using xcb::take;

constexpr std::uint8_t badWindow = 3;
constexpr std::uint8_t badMatch = 8;
constexpr std::uint8_t badDrawable = 9;

std::string errorName(std::uint8_t code)
{
    switch (code) {
    case badWindow:
        return "BadWindow";
    case badMatch:
        return "BadMatch";
    case badDrawable:
        return "BadDrawable";
    default:
        return std::to_string(code);
    }
}

// A request that the server answered with an X error, by its code.
class XRequestError final : public ScreenCaptureError {
public:
    XRequestError(std::uint8_t code, const char* request)
        : ScreenCaptureError(code == badWindow || code == badDrawable ? Kind::windowGone : Kind::failed,
                             std::string("X-Fehler ") + std::to_string(code) + " (" + errorName(code) + ") bei "
                                 + request)
        , code_(code)
    {
    }
    std::uint8_t code() const { return code_; }

private:
    std::uint8_t code_;
};

[[noreturn]] void throwXError(const xcb_generic_error_t& error, const char* request)
{
    throw XRequestError(error.error_code, request);
}

// One colour channel of a pixel value: its bits under the mask, scaled to 0...255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        maximum = mask >> shift;
    }
    std::uint8_t of(std::uint32_t pixel) const
    {
        if (maximum == 0)
            return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>(maximum == 255 ? value : (value * 255 + maximum / 2) / maximum);
    }
};

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id)
                    return visuals.data;
    return nullptr;
}

const xcb_format_t* findFormat(const xcb_setup_t* setup, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data;
    return nullptr;
}

// How the server lays out the pixels of a ZPixmap image of one visual and depth.
struct PixelLayout {
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    bool mostSignificantFirst = false;
    Channel red{0}, green{0}, blue{0};

    int bytesPerPixel() const { return bitsPerPixel / 8; }
    std::size_t stride(int width) const
    {
        return static_cast<std::size_t>((width * bitsPerPixel + scanlinePad - 1) / scanlinePad * scanlinePad / 8);
    }
    // 32 bits, least significant byte first, 8 bits a channel at blue 0, green 8, red 16:
    // blue, green, red, unused in memory, as FFmpeg's BGR0 and QImage's RGB32.
    bool isBgr0() const
    {
        return bitsPerPixel == 32 && !mostSignificantFirst && red.mask == 0xff0000 && green.mask == 0xff00
               && blue.mask == 0xff;
    }
};

PixelLayout layoutOf(const xcb_setup_t* setup, xcb_visualid_t visualId, std::uint8_t depth)
{
    const xcb_visualtype_t* visual = findVisual(setup, visualId);
    const xcb_format_t* format = findFormat(setup, depth);
    if (!visual || !format
        || (format->bits_per_pixel != 16 && format->bits_per_pixel != 24 && format->bits_per_pixel != 32))
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed,
                                 "Pixelformat nicht unterstützt (Tiefe " + std::to_string(depth) + ")");
    PixelLayout layout;
    layout.bitsPerPixel = format->bits_per_pixel;
    layout.scanlinePad = format->scanline_pad;
    layout.mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    layout.red = Channel(visual->red_mask);
    layout.green = Channel(visual->green_mask);
    layout.blue = Channel(visual->blue_mask);
    return layout;
}

enum class ByteOrder { rgba, bgr0 };

// Each pixel through the visual's masks into 8-bit channels: for visuals other than the
// usual one. RGBA gets alpha 255; BGR0's fourth byte is 255 as well.
template <ByteOrder order>
void convertPixels(const std::uint8_t* data, std::size_t stride, int width, int height, const PixelLayout& layout,
                   std::uint8_t* target, std::size_t targetStride)
{
    const int bytesPerPixel = layout.bytesPerPixel();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = data + stride * static_cast<std::size_t>(y);
        std::uint8_t* out = target + targetStride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x, source += bytesPerPixel, out += 4) {
            std::uint32_t pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int index = layout.mostSignificantFirst ? b : bytesPerPixel - 1 - b;
                pixel = (pixel << 8) | source[index];
            }
            const std::uint8_t red = layout.red.of(pixel), green = layout.green.of(pixel), blue = layout.blue.of(pixel);
            out[0] = order == ByteOrder::rgba ? red : blue;
            out[1] = green;
            out[2] = order == ByteOrder::rgba ? blue : red;
            out[3] = 255;
        }
    }
}

// The window's size; throws on X errors (BadWindow: the window is gone).
QSize windowSize(xcb_connection_t* connection, std::uint32_t window)
{
    xcb_generic_error_t* rawError = nullptr;
    auto geometry = take(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &rawError));
    auto error = take(rawError);
    if (error)
        throwXError(*error, "GetGeometry");
    if (!geometry)
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Antwort auf GetGeometry");
    return {geometry->width, geometry->height};
}

xcb::Reply<xcb_get_image_reply_t> getImage(xcb_connection_t* connection, std::uint32_t window, const QRect& area)
{
    xcb_generic_error_t* rawError = nullptr;
    auto image = take(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        &rawError));
    auto error = take(rawError);
    if (error)
        throwXError(*error, "GetImage");
    if (!image)
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Antwort auf GetImage");
    return image;
}

// The part of `area` (the window's own coordinates) that lies on the screen.
QRect onScreenPart(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window, const QRect& area)
{
    const auto originCookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    const auto screenCookie = xcb_get_geometry(connection, root);
    xcb_generic_error_t* rawError = nullptr;
    auto origin = take(xcb_translate_coordinates_reply(connection, originCookie, &rawError));
    auto originError = take(rawError);
    rawError = nullptr;
    auto screen = take(xcb_get_geometry_reply(connection, screenCookie, &rawError));
    auto screenError = take(rawError);
    if (originError)
        throwXError(*originError, "TranslateCoordinates");
    if (screenError)
        throwXError(*screenError, "GetGeometry");
    if (!origin || !screen)
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Antwort auf TranslateCoordinates");
    return area.intersected(QRect(-origin->dst_x, -origin->dst_y, screen->width, screen->height));
}

// Pixels of one rectangle as the server laid them out.
struct ServerPixels {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    PixelLayout layout;
};

// Reads `area` of a window (its own coordinates, inside the window) through `read`, which
// asks the server for one rectangle. A window that no compositing manager redirects has
// pixels only where the screen shows it: for a rectangle reaching past the screen's edge
// the server answers BadMatch, and then the part on the screen is read. `part` tells
// which part came; the caller makes the rest black. A redirected window gives the whole
// area wherever it lies, and an unmapped one fails either way.
template <class Read>
ServerPixels readWindowArea(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window, const QRect& area,
                            Read&& read, QRect& part)
{
    part = area;
    try {
        return read(area);
    } catch (const XRequestError& error) {
        if (error.code() != badMatch)
            throw;
        const QRect onScreen = onScreenPart(connection, root, window, area);
        if (onScreen.isEmpty() || onScreen == area)
            throw;
        part = onScreen;
    }
    return read(part);
}

// The bytes from one row of the pixels of `part` to the next; throws when the server sent
// too few for all rows.
std::size_t checkedStride(const ServerPixels& pixels, const QRect& part)
{
    const std::size_t stride = pixels.layout.stride(part.width());
    if (pixels.length < stride * static_cast<std::size_t>(part.height()))
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Zu wenige Bytes im Fensterbild");
    return stride;
}

// The pixels of `part` converted to `order` at their place in a target of `area`'s size
// (both in the window's coordinates); the rest of the target black with the fourth byte
// 255.
template <ByteOrder order>
void placePixels(const ServerPixels& pixels, const QRect& part, const QRect& area, std::uint8_t* target,
                 std::size_t targetStride)
{
    const std::size_t stride = checkedStride(pixels, part);
    if (part != area) {
        static constexpr std::uint8_t black[4] = {0, 0, 0, 255};
        for (int y = 0; y < area.height(); ++y) {
            std::uint8_t* row = target + targetStride * static_cast<std::size_t>(y);
            for (int x = 0; x < area.width(); ++x)
                std::memcpy(row + static_cast<std::size_t>(x) * 4, black, 4);
        }
    }
    std::uint8_t* origin = target + targetStride * static_cast<std::size_t>(part.y() - area.y())
                           + static_cast<std::size_t>(part.x() - area.x()) * 4;
    if (order == ByteOrder::bgr0 && pixels.layout.isBgr0()) {
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(origin + targetStride * static_cast<std::size_t>(y),
                        pixels.data + stride * static_cast<std::size_t>(y), static_cast<std::size_t>(part.width()) * 4);
        return;
    }
    convertPixels<order>(pixels.data, stride, part.width(), part.height(), pixels.layout, origin, targetStride);
}

// Whole-window captures into a shared memory segment where the server offers MIT-SHM
// (the server writes the pixels straight into our memory), else GetImage. Pixels in the
// usual layout are handed out where they lie; others are converted into a buffer of
// our own.
class WindowCaptures final : public XcbWindowPixelSource {
public:
    WindowCaptures(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window, bool sharedMemory)
        : connection_(connection), root_(root), window_(window), sharedMemory_(sharedMemory)
    {
    }
    ~WindowCaptures() override { releaseSegment(); }

    Transfer lastTransfer() const override { return lastTransfer_; }

    WindowPixels capture() override
    {
        const QSize size = windowSize(connection_, window_);
        if (size.isEmpty())
            throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Fenster ohne Fläche");
        const std::size_t largest = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
        if (sharedMemory_ && segmentSize_ < largest)
            attachSegment(largest);

        const QRect whole(QPoint(0, 0), size);
        QRect part;
        Transfer way = Transfer::none;
        const ServerPixels pixels = readWindowArea(
            connection_, root_, window_, whole, [&](const QRect& rect) { return read(rect, way); }, part);
        lastTransfer_ = way;
        if (part == whole && pixels.layout.isBgr0()) {
            const std::size_t stride = checkedStride(pixels, whole);
            return {const_cast<std::uint8_t*>(pixels.data), size.width(), size.height(), static_cast<int>(stride)};
        }
        const std::size_t targetStride = static_cast<std::size_t>(size.width()) * 4;
        converted_.resize(targetStride * static_cast<std::size_t>(size.height()));
        placePixels<ByteOrder::bgr0>(pixels, part, whole, converted_.data(), targetStride);
        return {converted_.data(), size.width(), size.height(), static_cast<int>(targetStride)};
    }

private:
    // One rectangle of the window: through the segment where the server takes it there,
    // else GetImage. ShmGetImage wants the rectangle on the screen even for a redirected
    // window: one reaching past the screen's edge gets BadMatch, and GetImage (which reads
    // a redirected window's own pixels wherever it lies) takes the frame.
    ServerPixels read(const QRect& rect, Transfer& way)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        if (sharedMemory_) {
            xcb_generic_error_t* rawError = nullptr;
            auto reply = take(xcb_shm_get_image_reply(
                connection_,
                xcb_shm_get_image(connection_, window_, static_cast<std::int16_t>(rect.x()),
                                  static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
                                  static_cast<std::uint16_t>(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
                &rawError));
            auto error = take(rawError);
            if (error && error->error_code != badMatch)
                throwXError(*error, "ShmGetImage");
            if (!error && !reply)
                throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Antwort auf ShmGetImage");
            if (reply) {
                image_.reset();
                way = Transfer::sharedMemory;
                return {segmentAddress_, std::min<std::size_t>(reply->size, segmentSize_),
                        layoutOf(setup, reply->visual, reply->depth)};
            }
        }
        image_ = getImage(connection_, window_, rect);
        way = Transfer::getImage;
        return {xcb_get_image_data(image_.get()), static_cast<std::size_t>(xcb_get_image_data_length(image_.get())),
                layoutOf(setup, image_->visual, image_->depth)};
    }

    // A segment of at least `size` bytes, attached by the server; without one (a server
    // on another machine, or one refusing it) GetImage serves from now on.
    void attachSegment(std::size_t size)
    {
        releaseSegment();
        const int id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0) {
            sharedMemory_ = false;
            return;
        }
        void* address = ::shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            sharedMemory_ = false;
            return;
        }
        // Marked for removal before the server hears of it: the segment goes with the last
        // detach, so a process killed at any point from here on leaves none behind. Linux
        // lets the server attach a segment so marked while we hold it attached.
        ::shmctl(id, IPC_RMID, nullptr);
        const xcb_shm_seg_t segment = xcb_generate_id(connection_);
        auto error = take(xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, static_cast<std::uint32_t>(id), 0)));
        if (error) {
            ::shmdt(address);
            sharedMemory_ = false;
            return;
        }
        segment_ = segment;
        segmentAddress_ = static_cast<std::uint8_t*>(address);
        segmentSize_ = size;
    }

    void releaseSegment()
    {
        if (!segmentAddress_)
            return;
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
        ::shmdt(segmentAddress_);
        segmentAddress_ = nullptr;
        segmentSize_ = 0;
    }

    xcb_connection_t* connection_;
    const std::uint32_t root_;
    const std::uint32_t window_;
    bool sharedMemory_;
    xcb_shm_seg_t segment_ = 0;
    std::uint8_t* segmentAddress_ = nullptr;
    std::size_t segmentSize_ = 0;
    Transfer lastTransfer_ = Transfer::none;
    xcb::Reply<xcb_get_image_reply_t> image_{nullptr, &std::free};
    std::vector<std::uint8_t> converted_;
};

} // namespace

XcbScreenCapturer::XcbScreenCapturer(const std::string& displayName) : XcbScreenCapturer(displayName, Options{}) {}

XcbScreenCapturer::XcbScreenCapturer(const std::string& displayName, Options options)
{
    connection_ = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (!connection_ || xcb_connection_has_error(connection_))
        return;
    pidAtom_ = xcb::internAtom(connection_, "_NET_WM_PID");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // XFixes must be told the version the client speaks before its first request.
    auto version = take(xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
    hasXFixes_ = version && version->major_version >= 1;
    if (options.sharedMemory) {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
        hasSharedMemory_ = shm && shm->present
                           && take(xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
    }
}

XcbScreenCapturer::~XcbScreenCapturer()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool XcbScreenCapturer::isConnected() const
{
    return connection_ && !xcb_connection_has_error(connection_);
}

QImage XcbScreenCapturer::captureWindowRect(std::uint32_t window, const QRect& rect) const
{
    if (!isConnected())
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Verbindung zum X-Server");

    const QSize size = windowSize(connection_, window);
    const QRect area = rect.intersected(QRect(QPoint(0, 0), size));
    if (area.isEmpty())
        return {};

    QRect part;
    xcb::Reply<xcb_get_image_reply_t> image{nullptr, &std::free};
    const ServerPixels pixels = readWindowArea(
        connection_, root_, window, area,
        [&](const QRect& piece) {
            image = getImage(connection_, window, piece);
            return ServerPixels{xcb_get_image_data(image.get()),
                                static_cast<std::size_t>(xcb_get_image_data_length(image.get())),
                                layoutOf(xcb_get_setup(connection_), image->visual, image->depth)};
        },
        part);

    QImage picture(area.size(), QImage::Format_RGBA8888);
    if (picture.isNull())
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Kein Speicher für das Bild");
    placePixels<ByteOrder::rgba>(pixels, part, area, picture.bits(), static_cast<std::size_t>(picture.bytesPerLine()));
    return picture;
}

std::unique_ptr<WindowPixelSource> XcbScreenCapturer::windowPixelSource(std::uint32_t window) const
{
    return xcbWindowPixelSource(window);
}

std::unique_ptr<XcbWindowPixelSource> XcbScreenCapturer::xcbWindowPixelSource(std::uint32_t window) const
{
    if (!isConnected())
        return nullptr;
    return std::make_unique<WindowCaptures>(connection_, root_, window, hasSharedMemory_);
}

std::optional<std::int32_t> XcbScreenCapturer::windowOwner(std::uint32_t window) const
{
    if (!isConnected())
        return std::nullopt;
    xcb_generic_error_t* rawError = nullptr;
    auto reply = take(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), &rawError));
    auto error = take(rawError);
    if (error || !reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.get()), 4);
    return static_cast<std::int32_t>(pid);
}

std::optional<ScreenCapturer::Cursor> XcbScreenCapturer::cursorOverWindow(std::uint32_t window) const
{
    if (!isConnected() || !hasXFixes_)
        return std::nullopt;
    const auto translateCookie = xcb_translate_coordinates(connection_, window, root_, 0, 0);
    const auto cursorCookie = xcb_xfixes_get_cursor_image(connection_);
    xcb_generic_error_t* rawError = nullptr;
    auto origin = take(xcb_translate_coordinates_reply(connection_, translateCookie, &rawError));
    auto error = take(rawError);
    rawError = nullptr;
    auto cursor = take(xcb_xfixes_get_cursor_image_reply(connection_, cursorCookie, &rawError));
    auto cursorError = take(rawError);
    if (error || !origin || cursorError || !cursor || cursor->width == 0 || cursor->height == 0)
        return std::nullopt;
    const auto pixelCount = static_cast<std::size_t>(cursor->width) * cursor->height;
    if (static_cast<std::size_t>(xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get())) < pixelCount)
        return std::nullopt;
    // XFixes gives premultiplied ARGB, one 32-bit value a pixel: QImage's own layout.
    QImage picture(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), pixels + static_cast<std::size_t>(y) * cursor->width, cursor->width * 4u);
    const QPoint topLeft(cursor->x - cursor->xhot - origin->dst_x, cursor->y - cursor->yhot - origin->dst_y);
    return Cursor{std::move(picture), topLeft};
}

std::shared_ptr<const ScreenCapturer> ScreenCapturer::system()
{
    static const auto instance = std::make_shared<const XcbScreenCapturer>();
    return instance;
}

} // namespace lumarok

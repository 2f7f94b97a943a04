#include "app/platform/linux/XcbScreenCapturer.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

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

[[noreturn]] void throwXError(const xcb_generic_error_t& error, const char* request)
{
    const auto kind = error.error_code == badWindow || error.error_code == badDrawable
                          ? ScreenCaptureError::Kind::windowGone
                          : ScreenCaptureError::Kind::failed;
    throw ScreenCaptureError(kind, std::string("X-Fehler ") + std::to_string(error.error_code) + " ("
                                       + errorName(error.error_code) + ") bei " + request);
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

} // namespace

XcbScreenCapturer::XcbScreenCapturer(const std::string& displayName)
{
    connection_ = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (!connection_ || xcb_connection_has_error(connection_))
        return;
    pidAtom_ = xcb::internAtom(connection_, "_NET_WM_PID");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // XFixes must be told the version the client speaks before its first request.
    auto version = take(xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
    hasXFixes_ = version && version->major_version >= 1;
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

    xcb_generic_error_t* rawError = nullptr;
    auto geometry = take(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), &rawError));
    auto error = take(rawError);
    if (error)
        throwXError(*error, "GetGeometry");
    if (!geometry)
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Antwort auf GetGeometry");
    const QRect area = rect.intersected(QRect(0, 0, geometry->width, geometry->height));
    if (area.isEmpty())
        return {};

    rawError = nullptr;
    auto image = take(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(area.x()),
                      static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()), ~0u),
        &rawError));
    error = take(rawError);
    if (error)
        throwXError(*error, "GetImage");
    if (!image)
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Keine Antwort auf GetImage");

    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_visualtype_t* visual = findVisual(setup, image->visual);
    const xcb_format_t* format = findFormat(setup, image->depth);
    if (!visual || !format
        || (format->bits_per_pixel != 16 && format->bits_per_pixel != 24 && format->bits_per_pixel != 32))
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed,
                                 "Pixelformat nicht unterstützt (Tiefe " + std::to_string(image->depth) + ")");
    const int bytesPerPixel = format->bits_per_pixel / 8;
    const int pad = format->scanline_pad;
    const std::size_t stride =
        static_cast<std::size_t>((area.width() * format->bits_per_pixel + pad - 1) / pad * pad / 8);
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(image.get()));
    if (length < stride * static_cast<std::size_t>(area.height()))
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "GetImage lieferte zu wenige Bytes");

    const bool mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    QImage picture(area.size(), QImage::Format_RGBA8888);
    if (picture.isNull())
        throw ScreenCaptureError(ScreenCaptureError::Kind::failed, "Kein Speicher für das Bild");
    for (int y = 0; y < area.height(); ++y) {
        const std::uint8_t* source = data + stride * static_cast<std::size_t>(y);
        std::uint8_t* target = picture.scanLine(y);
        for (int x = 0; x < area.width(); ++x, source += bytesPerPixel, target += 4) {
            std::uint32_t pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int index = mostSignificantFirst ? b : bytesPerPixel - 1 - b;
                pixel = (pixel << 8) | source[index];
            }
            target[0] = red.of(pixel);
            target[1] = green.of(pixel);
            target[2] = blue.of(pixel);
            target[3] = 255;
        }
    }
    return picture;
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

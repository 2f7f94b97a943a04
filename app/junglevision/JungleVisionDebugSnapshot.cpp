/*
 * Draws coloured squares over an analysed minimap picture and saves it as a PNG. The work is split
 * in two: claimWrite decides by the clock and keeps its state in the object, while writeFile is
 * static, touches no member and gets all it needs as arguments. write simply runs one after the
 * other. A caller that moves the drawing to another thread calls claimWrite first and then
 * writeFile with file().
 */
#include "app/junglevision/JungleVisionDebugSnapshot.h"

#include <cstring>
#include <limits>
#include <mutex>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/core/log/LumarokLogExporter.h"

namespace fs = std::filesystem;

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "JungleVision");
}

} // namespace

fs::path JungleVisionDebugSnapshot::fileURL()
{
    return LumarokFileLog::shared().directory() / LumarokLogExporter::debugImageName;
}

QColor JungleVisionDebugSnapshot::strokeColour(Verdict verdict)
{
    switch (verdict) {
    case Verdict::iconPresent:
        return QColor::fromRgbF(0, 1, 0.2);
    case Verdict::noIcon:
        return QColor::fromRgbF(1, 0.15, 0.15);
    case Verdict::skipped:
        return QColor::fromRgbF(1, 0.9, 0.1);
    }
    return QColor::fromRgbF(1, 0.15, 0.15);
}

JungleVisionDebugSnapshot::JungleVisionDebugSnapshot(fs::path file, Scheduler& clock)
    : file_(std::move(file)), clock_(clock)
{
}

bool JungleVisionDebugSnapshot::claimWrite()
{
    const auto now = clock_.now();
    // With nothing written yet the claim succeeds. After a claim at second 100, one at 119 is
    // refused and one at 120 passes.
    if (lastWrittenAt_ && now - *lastWrittenAt_ < pause)
        return false;
    lastWrittenAt_ = now;
    return true;
}

void JungleVisionDebugSnapshot::write(const MinimapPixelBuffer& buffer, const std::vector<Marker>& markers)
{
    if (claimWrite())
        writeFile(file_, buffer, markers);
}

void JungleVisionDebugSnapshot::writeFile(const fs::path& file, const MinimapPixelBuffer& buffer,
                                          const std::vector<Marker>& markers, const vedaziv::CancelToken& cancel,
                                          const vedaziv::files::FileWriteCalls& calls)
{
    // Static, so all instances share the lock, even those with different files.
    static std::mutex oneAtATime;
    std::lock_guard lock(oneAtATime);
    if (cancel.isCancelled())
        return;
    // QImage takes int sizes, so larger ones end here before the casts below could cut them.
    if (!isWholePicture(buffer.width, buffer.height, buffer.bytes) || buffer.width > std::numeric_limits<int>::max()
        || buffer.height > std::numeric_limits<int>::max())
        return;
    const int width = static_cast<int>(buffer.width);
    const int height = static_cast<int>(buffer.height);
    // A private copy of the bytes in the buffer's layout.
    QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (picture.isNull())
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Copied through scanLine, so the picture's own row stride need not equal rowBytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), buffer.bytes.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);

    {
        // The block ends the painter before the picture is saved; an image should not be read
        // while a painter is active on it.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& marker : markers) {
            QPen pen(strokeColour(marker.verdict));
            pen.setWidthF(2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // Both edges come from the width, so the mark stays square on any picture. At width
            // 200, a ratio of 0.1 and a centre x of 0.5 give a side of 20, from 90 to 110.
            const double side = marker.patchRatio * width;
            const QPointF centre(marker.normalizedCenter.x() * width, marker.normalizedCenter.y() * height);
            painter.drawRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
        }
    }

    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    if (!picture.save(&output, "PNG"))
        return;
    // A folder that can't be made shows up as the error of replaceFile, which is logged.
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    if (const std::error_code error = vedaziv::files::replaceFile(
            file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), calls))
        logger()->warn("Jungle-Vision-Debugbild speichern optional fehlgeschlagen: {}: {}", file.string(), error.message());
}

} // namespace lumarok

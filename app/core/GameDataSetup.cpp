#include "app/core/GameDataSetup.h"

#include <cstddef>

#include <QByteArrayView>
#include <QImage>
#include <QStandardPaths>

#include "VedaZiv/StaticData/StaticDataSupport.h"

namespace lumarok {

namespace {

// A JPEG's scans end with the end-of-image marker; a cut one lacks it after its last
// start-of-scan marker (inside a scan 0xFF is always followed by 0x00 or a restart marker).
bool jpegReachesItsEnd(std::string_view bytes)
{
    const auto lastScan = bytes.rfind("\xff\xda");
    return lastScan != std::string_view::npos && bytes.find("\xff\xd9", lastScan + 2) != std::string_view::npos;
}

// Walks a GIF's blocks from the screen descriptor to the trailer; false when the bytes end
// before it.
bool gifReachesItsEnd(std::string_view bytes)
{
    std::size_t position = 6; // "GIF87a" / "GIF89a"
    const auto has = [&](std::size_t count) { return position <= bytes.size() && bytes.size() - position >= count; };
    const auto byteAt = [&](std::size_t offset) { return static_cast<unsigned char>(bytes[position + offset]); };
    const auto skipColorTable = [&](unsigned char flags) {
        if (!(flags & 0x80))
            return true;
        const std::size_t size = 3u << ((flags & 0x07) + 1);
        if (!has(size))
            return false;
        position += size;
        return true;
    };
    const auto skipSubBlocks = [&] {
        while (has(1)) {
            const std::size_t size = byteAt(0);
            ++position;
            if (size == 0)
                return true;
            if (!has(size))
                return false;
            position += size;
        }
        return false;
    };

    if (!has(7))
        return false;
    const unsigned char screenFlags = byteAt(4);
    position += 7;
    if (!skipColorTable(screenFlags))
        return false;
    while (has(1)) {
        const unsigned char introducer = byteAt(0);
        ++position;
        if (introducer == 0x3b) // trailer
            return true;
        if (introducer == 0x21) { // extension: label, then sub-blocks
            if (!has(1))
                return false;
            ++position;
            if (!skipSubBlocks())
                return false;
        } else if (introducer == 0x2c) { // image: descriptor, colour table, code size, data
            if (!has(9))
                return false;
            const unsigned char imageFlags = byteAt(8);
            position += 9;
            if (!skipColorTable(imageFlags) || !has(1))
                return false;
            ++position;
            if (!skipSubBlocks())
                return false;
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

bool decodesAsImage(std::string_view bytes)
{
    const auto format = vedaziv::staticdata::imageFormat(bytes);
    if (!format)
        return false;
    if (*format == "jpeg" && !jpegReachesItsEnd(bytes))
        return false;
    if (*format == "gif" && !gifReachesItsEnd(bytes))
        return false;
    return !QImage::fromData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))).isNull();
}

vedaziv::RiotGameSDK::Configuration gameDataConfiguration()
{
    auto configuration = vedaziv::RiotGameSDK::Configuration::system();
    configuration.imageCheck = decodesAsImage;
    // The record of the planner teams the application made lives with its other data.
    if (const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); !data.isEmpty())
        configuration.plannerDataFolder = std::filesystem::path(data.toStdString());
    return configuration;
}

} // namespace lumarok

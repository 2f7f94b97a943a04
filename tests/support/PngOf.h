#pragma once

// An image as the PNG file a server sends.

#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace testsupport {

inline std::string pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace testsupport

/*
 * Stateless checks on an address, on the first bytes of an image and on a file's age; each reports
 * failure through its return value.
 */
#include "VedaZiv/StaticData/StaticDataSupport.h"

#include <system_error>

#include "VedaZiv/Support/Url.h"

namespace vedaziv::staticdata {

std::optional<std::string> validatedURL(std::string text)
{
    for (const unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`'
            || c == '{' || c == '|' || c == '}')
            return std::nullopt;
    const auto parts = url::parse(text);
    if (!parts || !url::isHttpUrl(text) || parts->host.empty())
        return std::nullopt;
    return text;
}

std::optional<std::string_view> imageFormat(std::string_view bytes)
{
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.starts_with("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return "gif";
    // RIFF is a container for other formats too, so the type at offset 8 decides; the four bytes
    // between hold a size and are skipped.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return "webp";
    return std::nullopt;
}

bool isOlderThan(const std::filesystem::path& file, std::chrono::seconds maxAge)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    // A missing file also ends here and counts as old.
    if (error)
        return true;
    // A write time in the future gives a negative age, which is not old.
    return std::filesystem::file_time_type::clock::now() - written > maxAge;
}

} // namespace vedaziv::staticdata

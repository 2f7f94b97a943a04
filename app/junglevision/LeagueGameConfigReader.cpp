/*
 * Finds the game's config file among several candidates and takes the minimap scale from it.
 * LeagueGameConfigFiles builds the candidate list, and resolve extends it with the discovered
 * installations; the reader walks that list on each call. A file that passes the date check is
 * read whole, tested for valid UTF-8 and handed to parseMinimapScale, which finds the entry and
 * leaves the number to minimapScaleOf. The cached scale, file and date change together, after a
 * successful parse.
 */
#include "app/junglevision/LeagueGameConfigReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <QByteArrayView>
#include <QStringDecoder>

#include "VedaZiv/Support/Log.h"

namespace fs = std::filesystem;

namespace lumarok {

namespace {

constexpr const char* configFile = "Config/game.cfg";

std::optional<std::string> readText(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    // An empty file sets the fail bit of text, not the bad bit of stream, so it comes back as an
    // empty string and then counts as having no entry.
    if (stream.bad())
        return std::nullopt;
    return std::move(text).str();
}

// Digits with at most one point ("1.", ".75"), clamped to 0.5...2.0. A number beyond
// what a double holds is still a number: too large gives 2.0, too small 0.5.
std::optional<double> minimapScaleOf(std::string_view number)
{
    const auto point = number.find('.');
    if (point != std::string_view::npos && number.find('.', point + 1) != std::string_view::npos)
        return std::nullopt;
    // Turns away a lone point, which has passed the check above.
    if (number.find_first_of("0123456789") == std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (end != number.data() + number.size())
        return std::nullopt;
    // Out of range leaves value untouched, so the digits before the point decide. A 1 with 400
    // zeros behind it gives 2.0; "0." with 400 zeros and a 1 has only zeros there and gives 0.5.
    if (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value))) {
        const std::string_view whole = number.substr(0, point);
        return whole.find_first_not_of('0') != std::string_view::npos ? 2.0 : 0.5;
    }
    if (error != std::errc())
        return std::nullopt;
    return std::clamp(value, 0.5, 2.0);
}

bool isUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works when its result is turned into a QString, so this otherwise unused
    // variable is needed before hasError can tell anything.
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

} // namespace

std::vector<fs::path> LeagueGameConfigFiles::resolve() const
{
    std::vector<fs::path> files = fixedFiles;
    for (const auto& installation : vedaziv::lcu::installFolders(discovery)) {
        auto file = installation / configFile;
        // Compares the paths as written, so a file already listed keeps its earlier, preferred
        // place.
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    }
    return files;
}

LeagueGameConfigFiles LeagueGameConfigFiles::of(vedaziv::LCUDiscoveryEnvironment discovery)
{
    LeagueGameConfigFiles files;
    // Never relative to the working directory.
    if (discovery.homeFolder.is_absolute())
        files.fixedFiles.push_back(discovery.homeFolder / "Library/Application Support/Riot Games/League of Legends"
                                   / configFile);
    // Moved last, because homeFolder is read from it above.
    files.discovery = std::move(discovery);
    return files;
}

LeagueGameConfigFiles LeagueGameConfigFiles::system()
{
    return of(vedaziv::LCUDiscoveryEnvironment::system());
}

// configFiles_ copies from the member, as the parameter has been moved from by then. This relies
// on files_ being declared before configFiles_.
LeagueGameConfigReader::LeagueGameConfigReader(LeagueGameConfigFiles files)
    : files_(std::move(files)), configFiles_(files_.fixedFiles)
{
}

void LeagueGameConfigReader::setConfigFiles(std::vector<fs::path> files)
{
    configFiles_ = std::move(files);
}

double LeagueGameConfigReader::readMinimapScale()
{
    std::optional<fs::path> file;
    for (const auto& candidate : configFiles_)
        if (std::error_code error; fs::is_regular_file(candidate, error)) {
            file = candidate;
            break;
        }
    if (!file)
        return cachedScale_;

    std::optional<fs::file_time_type> modified;
    std::error_code dateError;
    if (const auto time = fs::last_write_time(*file, dateError); !dateError)
        modified = time;
    // The file is compared too, since another candidate may carry the same date. Without a
    // readable date the file is parsed on each call.
    if (modified && cachedModificationDate_ == modified && cachedFile_ == file)
        return cachedScale_;

    const auto text = readText(*file);
    // Returns here and below leave the cached date alone, so the next call tries the file again.
    if (!text || !isUtf8(*text))
        return cachedScale_;
    const auto scale = parseMinimapScale(*text);
    if (!scale)
        return cachedScale_;

    cachedScale_ = *scale;
    cachedFile_ = file;
    cachedModificationDate_ = modified;
    vedaziv::log::logger("quillmore.Lumarok", "LeagueGameConfig")->debug("MinimapScale aus game.cfg: {:f}", cachedScale_);
    return cachedScale_;
}

std::optional<double> parseMinimapScale(std::string_view text)
{
    // A scan of its own rather than a regular expression: the file comes from the game and
    // from the player's tools, and a recursive matcher overflows the stack on a long run
    // of digits. Each character is looked at a bounded number of times.
    constexpr std::string_view key = "MinimapScale";
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    const auto isNumberCharacter = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    // A key that turns out to be no entry is skipped and the search goes on behind it:
    // "MinimapScaleX=2" fails at the X.
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + key.size())) {
        std::size_t i = at + key.size();
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i == text.size() || text[i] != '=')
            continue;
        ++i;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && isNumberCharacter(text[i]))
            ++i;
        // White space includes line breaks, so in "MinimapScale=" followed by a line
        // "MinimapScale=1.2" the first entry runs on to the second key, finds no digit there and
        // is passed over; the second gives 1.2.
        if (i == start)
            continue;
        // The first entry with a value decides, number or not.
        return minimapScaleOf(text.substr(start, i - start));
    }
    return std::nullopt;
}

} // namespace lumarok

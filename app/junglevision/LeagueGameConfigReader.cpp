#include "app/junglevision/LeagueGameConfigReader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <regex>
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
    if (stream.bad())
        return std::nullopt;
    return std::move(text).str();
}

bool isUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

} // namespace

std::vector<fs::path> LeagueGameConfigFiles::resolve() const
{
    std::vector<fs::path> files = fixedFiles;
    for (const auto& installation : vedaziv::lcu::installFolders(discovery)) {
        auto file = installation / configFile;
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
    files.discovery = std::move(discovery);
    return files;
}

LeagueGameConfigFiles LeagueGameConfigFiles::system()
{
    return of(vedaziv::LCUDiscoveryEnvironment::system());
}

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
    if (modified && cachedModificationDate_ == modified && cachedFile_ == file)
        return cachedScale_;

    const auto text = readText(*file);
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
    static const std::regex pattern(R"(MinimapScale\s*=\s*([0-9.]+))");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, pattern))
        return std::nullopt;
    const auto captured = std::string_view(&*match[1].first, static_cast<std::size_t>(match[1].length()));
    double value = 0;
    const auto [end, error] = std::from_chars(captured.data(), captured.data() + captured.size(), value);
    if (error != std::errc() || end != captured.data() + captured.size())
        return std::nullopt;
    return std::clamp(value, 0.5, 2.0);
}

} // namespace lumarok

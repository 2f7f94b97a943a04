/*
 * Reads and rewrites one JSON file of item sets. A write resolves its target, loads the whole
 * document, edits the list of entries in memory and saves everything in one replacement. Each
 * entry pairs the decoded set, which is used for matching by uid and champion, with the JSON that
 * goes back to disk. Reading uses the same path lookup but decodes straight to sets. An error
 * thrown while loading ends a write before the file is touched.
 */
#include "VedaZiv/LeagueClient/LCUItemSetFile.h"

#include <algorithm>
#include <system_error>

#include "VedaZiv/Support/Files.h"
#include "VedaZiv/Support/Log.h"

namespace vedaziv {

namespace fs = std::filesystem;
using json::Json;

namespace {

constexpr const char* kConfigFile = "Config/ItemSets.json";

bool existsAt(const fs::path& path)
{
    // The link itself is looked at, not its target, so a dangling link counts as existing; reading
    // it then fails and loadForWrite throws instead of replacing it.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

std::string readWholeFile(const fs::path& path)
{
    auto content = files::readFile(path);
    if (!content)
        throw fs::filesystem_error("ItemSets.json kann nicht gelesen werden", path, std::make_error_code(std::errc::io_error));
    return std::move(*content);
}

// One set of the file: its model, and the JSON it is written back as.
struct Entry {
    ItemSet set;
    Json raw;
};

struct Document {
    Json top = Json::object(); // the file's other top-level keys are kept as well
    std::vector<Entry> entries;
};

// The user file's sets for a write; fails (leaving the file alone) when it exists but
// cannot be read or decoded.
Document loadForWrite(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    Document document;
    if (!existsAt(path))
        return document;
    document.top = json::parse(readWholeFile(path));
    // Both lists are walked with the same i: entry 2 pairs the third decoded set with raw[2]. A
    // decoder that skipped or reordered elements would attach one set's JSON to another.
    const auto file = json::decode<ItemSetsFile>(document.top);
    const Json& raw = document.top["itemSets"];
    for (std::size_t i = 0; i < file.itemSets.size(); ++i)
        document.entries.push_back({file.itemSets[i], raw[i]});
    return document;
}

// Replaces the file through the checked way (the old file stays whole on any failure).
void writeAtomically(const fs::path& path, const std::string& content)
{
    if (const std::error_code error = files::replaceFile(path, content))
        throw fs::filesystem_error("ItemSets.json kann nicht geschrieben werden", path, error);
}

void save(const fs::path& path, Document document)
{
    // Each raw is moved out, so the document is spent afterwards. Only itemSets is replaced in
    // top; the other keys go back as loaded.
    Json sets = Json::array();
    for (auto& entry : document.entries)
        sets.push_back(std::move(entry.raw));
    document.top["itemSets"] = std::move(sets);
    // nlohmann's objects keep their keys sorted.
    writeAtomically(path, document.top.dump(2) + "\n");
}

// Uids are not compared here, so a given set whose uid is still in the document ends up beside the
// old one.
void append(Document& document, const std::vector<ItemSet>& sets)
{
    for (const auto& set : sets)
        document.entries.push_back({set, set.toJson()});
}

// The file a write goes to; without an installation none, which is logged once.
std::optional<fs::path> writeTarget(const LCUItemSetFiles& files)
{
    auto path = files.file();
    // The exchange runs only without a path; of several threads sharing the flag, one sees false
    // and logs.
    if (!path && !files.missingInstallationLogged->exchange(true))
        log::logger("quillmore.VedaZiv", "LCUItemSets")
            ->warn("ItemSets.json nicht geschrieben: keine League-of-Legends-Installation gefunden");
    return path;
}

} // namespace

std::optional<fs::path> LCUItemSetFiles::file() const
{
    for (const auto& fixed : fixedFiles)
        if (existsAt(fixed))
            return fixed;
    const auto installations = lcu::installFolders(discovery);
    if (installations.empty())
        return std::nullopt;
    // The file itself need not exist yet: readItemSets checks again, and loadForWrite creates the
    // Config folder.
    return installations.front() / kConfigFile;
}

LCUItemSetFiles LCUItemSetFiles::of(LCUDiscoveryEnvironment discovery)
{
    LCUItemSetFiles files;
    // Never relative to the working directory.
    if (discovery.homeFolder.is_absolute())
        files.fixedFiles.push_back(discovery.homeFolder / "Library/Application Support/Riot Games/League of Legends"
                                   / kConfigFile);
    if (discovery.applicationsFolder.is_absolute())
        files.fixedFiles.push_back(discovery.applicationsFolder / "League of Legends.app/Contents/LoL" / kConfigFile);
    files.discovery = std::move(discovery);
    return files;
}

LCUItemSetFiles LCUItemSetFiles::system()
{
    return of(LCUDiscoveryEnvironment::system());
}

namespace LCUItemSetReader {

std::optional<fs::path> resolveFileURL(const LCUItemSetFiles& files)
{
    return files.file();
}

std::vector<ItemSet> readItemSets(const LCUItemSetFiles& files)
{
    const auto path = files.file();
    if (!path || !existsAt(*path))
        return {};
    return json::decode<ItemSetsFile>(json::parse(readWholeFile(*path))).itemSets;
}

} // namespace LCUItemSetReader

namespace LCUItemSetWriter {

void upsertItemSets(const std::vector<ItemSet>& sets, const LCUItemSetFiles& files)
{
    if (sets.empty())
        return;
    const auto target = writeTarget(files);
    if (!target)
        return;
    const fs::path& path = *target;
    Document document = loadForWrite(path);
    // Entries appended earlier in this loop are searched too. With A and B in the file, given sets
    // with the uids B, C and C leave three entries: the second C replaces the first.
    for (const auto& set : sets) {
        const auto same = std::find_if(document.entries.begin(), document.entries.end(),
                                       [&](const Entry& entry) { return entry.set.uid == set.uid; });
        if (same != document.entries.end())
            *same = {set, set.toJson()};
        else
            document.entries.push_back({set, set.toJson()});
    }
    save(path, std::move(document));
}

void replaceAllAppItemSets(const std::vector<ItemSet>& sets, std::string_view uidPrefix, const LCUItemSetFiles& files)
{
    const auto target = writeTarget(files);
    if (!target)
        return;
    const fs::path& path = *target;
    Document document = loadForWrite(path);
    // An empty prefix matches every uid and clears the list; with no sets given, this write only
    // removes.
    std::erase_if(document.entries, [&](const Entry& entry) { return entry.set.uid.starts_with(uidPrefix); });
    append(document, sets);
    save(path, std::move(document));
}

void replaceItemSets(const std::vector<ItemSet>& sets, std::int64_t championId, std::string_view uidPrefix,
                     const LCUItemSetFiles& files)
{
    const auto target = writeTarget(files);
    if (!target)
        return;
    const fs::path& path = *target;
    Document document = loadForWrite(path);
    // A matching set goes as a whole: one associated with champions 1 and 2 is removed when
    // replacing for 1, and is then gone for 2 as well. The given sets are not checked against
    // championId.
    std::erase_if(document.entries, [&](const Entry& entry) {
        const auto& champions = entry.set.associatedChampions;
        return entry.set.uid.starts_with(uidPrefix)
            && std::find(champions.begin(), champions.end(), championId) != champions.end();
    });
    append(document, sets);
    save(path, std::move(document));
}

} // namespace LCUItemSetWriter

} // namespace vedaziv

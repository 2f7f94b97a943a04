/*
 * Reads the process table from files under a root directory, /proc by default. processIds finds
 * the ids, and the other methods each open one entry in that process's directory. Nothing is
 * cached, so a process that ends between two calls simply yields an absent value from the later
 * one.
 */
#include "VedaZiv/LeagueClient/ProcessList.h"

#include "VedaZiv/Support/Files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace vedaziv {

namespace {

// NUL-terminated strings, as /proc writes arguments and environments.
std::vector<std::string> splitAtNul(const std::string& content)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each NUL ends a string, so "a\0\0b\0" gives "a", "" and "b" with no extra empty string at
    // the end. A last piece without its NUL is kept too.
    while (start < content.size()) {
        const std::size_t end = content.find('\0', start);
        if (end == std::string::npos) {
            parts.push_back(content.substr(start));
            break;
        }
        parts.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::shared_ptr<const ProcessList> ProcessList::system()
{
    static const auto instance = std::make_shared<const ProcFsProcessList>();
    return instance;
}

ProcFsProcessList::ProcFsProcessList(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<std::int32_t> ProcFsProcessList::processIds() const
{
    std::vector<std::int32_t> ids;
    std::error_code error;
    // The error_code overloads keep a failing directory read from throwing; the loop then ends and
    // the ids gathered so far are returned.
    for (std::filesystem::directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::int32_t pid = 0;
        const auto [last, parseError] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number: "123" passes, while "self" and "12ab" are skipped, as
        // is a number too large for 32 bits.
        if (parseError == std::errc{} && last == name.data() + name.size() && pid > 0)
            ids.push_back(pid);
    }
    // Directory iteration has no specified order, so sorting gives callers ascending ids.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::string> ProcFsProcessList::executablePath(std::int32_t pid) const
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(root_ / std::to_string(pid) / "exe", error);
    if (error || target.empty())
        return std::nullopt;
    return target.string();
}

std::optional<std::string> ProcFsProcessList::processName(std::int32_t pid) const
{
    auto content = files::readFile(root_ / std::to_string(pid) / "comm");
    if (!content)
        return std::nullopt;
    if (!content->empty() && content->back() == '\n')
        content->pop_back();
    return content;
}

std::optional<std::vector<std::string>> ProcFsProcessList::arguments(std::int32_t pid) const
{
    const auto content = files::readFile(root_ / std::to_string(pid) / "cmdline");
    // An empty cmdline, as kernel threads have, counts as no arguments, so a returned list holds
    // at least one string.
    if (!content || content->empty())
        return std::nullopt;
    return splitAtNul(*content);
}

std::optional<std::string> ProcFsProcessList::environmentValue(std::int32_t pid, std::string_view name) const
{
    const auto content = files::readFile(root_ / std::to_string(pid) / "environ");
    if (!content)
        return std::nullopt;
    for (const auto& entry : splitAtNul(*content)) {
        // The size test keeps the index of '=' in range, and requiring '=' there stops "HOME" from
        // matching "HOMEPAGE=x". An entry "HOME=" yields an empty string, not an absent value.
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

} // namespace vedaziv

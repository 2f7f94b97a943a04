#pragma once

// Small file helpers: whole-file reads, atomic writes and moves that replace nothing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vedaziv::files {

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// The system calls that `replaceFile` makes on its temporary file. A test hands in one
// whose write, sync or close fails as a full disk makes it fail; an empty member is the
// system's own call.
struct FileWriteCalls {
    std::function<long(int handle, const char* bytes, std::size_t size)> write;
    std::function<int(int handle)> sync;
    std::function<int(int handle)> close;
};

// The file that `path` names for a write: a symbolic link (a chain of them, also one whose
// last target does not exist yet) is followed to its target, a relative target taken from
// the folder of the link that holds it. Anything else, and a loop of links, is `path`.
std::filesystem::path linkTarget(const std::filesystem::path& path);

// Replaces the file at `path` with `bytes`, checked at every step: a temporary file beside
// it, every byte written, synced to the disk, closed (a full disk or a quota often shows
// only there), then renamed over the old file. On any failure the temporary file is
// removed and the old file stays byte for byte as it was. Returns the error of the step
// that failed (ENOSPC, EROFS, EACCES, EDQUOT, ...), or an empty error when the new content
// is in place. A new file gets `newFileMode()` (FileMode.h); a replaced one keeps its mode.
// A symbolic link stays a link: the file replaced is its target (`linkTarget`), with the
// temporary file in the target's folder, since a rename cannot cross file systems.
std::error_code replaceFile(const std::filesystem::path& path, std::string_view bytes, const FileWriteCalls& calls = {});

// `replaceFile` for callers that only need to know whether it worked.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A file name made from outside text: "/", "\" and NUL become "_", and a name of only
// dots gets a "_" in front, so the name always stays inside its folder. Other names are
// returned unchanged.
std::string safeFileName(std::string_view name);

// renameat2 of two paths (flags 0, RENAME_NOREPLACE or RENAME_EXCHANGE): 0, or -1 with
// errno set. Callers take one as a seam; an empty one is the system's.
using Rename = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags)>;

// A rename through the seam (renameat2 when it is empty); false with errno set.
bool renameAt(const Rename& rename, const std::filesystem::path& from, const std::filesystem::path& to,
              unsigned flags);

// link(2) of two paths: 0, or -1 with errno set. A seam like `Rename`; an empty one is
// the system's.
using Link = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Moves `from` to `to` unless anything stands at `to` (a file, a link, a folder, even an
// empty one, which a plain rename would replace). False with errno set (EEXIST when
// something stands there) when it did not move.
//
// RENAME_NOREPLACE first. On a file system without that flag a file (anything but a
// folder) takes a hard link at `to`, which fails on any name that is taken, and then loses
// its old name; only where hard links are unsupported too (and for folders) is it a look
// at `to` right before a plain rename, and what comes there between the two is replaced.
// When the old name cannot be removed after the link, the move counts as done: `to` holds
// the file, and `from` names it too.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            const Rename& rename = {}, const Link& link = {});

} // namespace vedaziv::files

#pragma once

// Small file helpers: whole-file reads, atomic writes and moves that replace nothing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vedaziv::files {

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target and renames it into place, so
// readers see the old or the new content, never a part. Returns false on any failure
// (the temporary file is removed then).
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

#pragma once

// Small file helpers for caches: whole-file reads and atomic writes.

#include <filesystem>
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

} // namespace vedaziv::files

/*
 * Turns a list of entry descriptions into an archive file on disk, so that a test can state
 * exactly what a package contains. The entries are made by small factories, and the writer passes
 * them to libarchive in the order of the list, without checking paths or link targets. That lets
 * the same path produce a well-formed release or a deliberately bad one. A failure to open the
 * file or write a header throws.
 */
#pragma once

// Release archives built by the test with libarchive: zip, tar, tar.gz or tar.xz with
// files (and their modes), folders and links, or raw entries that a release must never
// hold.

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace updatetest {

// One entry to be written. The factories set the type together with the fields it uses, so content
// is a target for links and stays empty for folders and fifos.
struct ArchiveEntry {
    enum class Type { file, folder, symlink, hardlink, fifo };
    Type type = Type::file;
    std::string path;
    std::string content; // the file's bytes, or a link's target
    int mode = 0644;

    static ArchiveEntry file(std::string path, std::string content, int mode = 0644)
    {
        return {Type::file, std::move(path), std::move(content), mode};
    }
    static ArchiveEntry folder(std::string path) { return {Type::folder, std::move(path), {}, 0755}; }
    static ArchiveEntry symlink(std::string path, std::string target)
    {
        return {Type::symlink, std::move(path), std::move(target), 0777};
    }
    static ArchiveEntry hardlink(std::string path, std::string target)
    {
        return {Type::hardlink, std::move(path), std::move(target), 0644};
    }
    static ArchiveEntry fifo(std::string path) { return {Type::fifo, std::move(path), {}, 0644}; }
};

// "zip", "tar", "tar.gz" or "tar.xz".
inline void writeArchive(const std::filesystem::path& file, const std::string& format,
                         const std::vector<ArchiveEntry>& entries)
{
    archive* out = archive_write_new();
    // Format and compression filter must be set before the archive is opened. Any name other than
    // the ones tested here gives an uncompressed tar.
    if (format == "zip") {
        archive_write_set_format_zip(out);
    } else {
        archive_write_set_format_pax_restricted(out);
        if (format == "tar.gz")
            archive_write_add_filter_gzip(out);
        else if (format == "tar.xz")
            archive_write_add_filter_xz(out);
    }
    if (archive_write_open_filename(out, file.c_str()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(out));
    for (const auto& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.c_str());
        archive_entry_set_perm(entry, static_cast<mode_t>(item.mode));
        switch (item.type) {
        case ArchiveEntry::Type::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The size belongs in the header, so it must be known before the header is written.
            archive_entry_set_size(entry, static_cast<la_int64_t>(item.content.size()));
            break;
        case ArchiveEntry::Type::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveEntry::Type::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.content.c_str());
            break;
        case ArchiveEntry::Type::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            // A hard link is a regular file entry that names another path; it carries no data of
            // its own.
            archive_entry_set_hardlink(entry, item.content.c_str());
            break;
        case ArchiveEntry::Type::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        // libarchive's error codes are negative and fall with severity: a warning (-20) passes, a
        // failed entry (-25) or a fatal error (-30) throws.
        if (archive_write_header(out, entry) < ARCHIVE_WARN)
            throw std::runtime_error(archive_error_string(out));
        if (item.type == ArchiveEntry::Type::file && !item.content.empty())
            archive_write_data(out, item.content.data(), item.content.size());
        archive_entry_free(entry);
    }
    // Closing writes out what is still pending and the archive's end, so the file is complete only
    // after this.
    archive_write_close(out);
    archive_write_free(out);
}

// A whole release: the folder "Lumarok" with an executable script, its marker, a
// library with an inner link.
inline std::vector<ArchiveEntry> releaseEntries(const std::string& version)
{
    // Folders come before their contents. The version goes into the script, the marker and the
    // library, so two releases differ in several files, while the marker's build stays 58. The
    // link's target is relative and resolves wherever the folder is unpacked.
    return {
        ArchiveEntry::folder("Lumarok"),
        ArchiveEntry::file("Lumarok/lumarok", "#!/bin/sh\necho " + version + "\n", 0755),
        ArchiveEntry::file("Lumarok/lumarok-release.json", R"({"version":")" + version + R"(","build":58})"),
        ArchiveEntry::folder("Lumarok/lib"),
        ArchiveEntry::file("Lumarok/lib/libcore.so.1", "core " + version),
        ArchiveEntry::symlink("Lumarok/lib/libcore.so", "libcore.so.1"),
    };
}

} // namespace updatetest

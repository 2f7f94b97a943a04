#pragma once

// The hidden temporary movie of a recording in the recordings' folder,
// ".lumarok-XXXXXX.mov" (six letters or digits), and what becomes of those that a kill,
// a crash or the display's end left behind: removed when the owner finds nothing of them
// to keep, else left to the owner (kept under a name of its own, or where it is).
//
// A recording holds an advisory lock (flock) on its temporary movie from the moment the
// file is made until the RecordingTemporaryFile goes; the removal takes only files it
// can lock, so it passes by every running recording, in this process or another.

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace lumarok {

class RecordingTemporaryFile {
public:
    // Makes a new, empty temporary movie in the folder and locks it. Throws
    // std::system_error when the file cannot be made.
    static std::unique_ptr<RecordingTemporaryFile> create(const std::filesystem::path& folder);

    // Releases the lock; the file stays (it has been renamed or removed by then).
    ~RecordingTemporaryFile();
    RecordingTemporaryFile(const RecordingTemporaryFile&) = delete;
    RecordingTemporaryFile& operator=(const RecordingTemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Whether the file name is one of a temporary movie.
    static bool isTemporaryName(const std::string& name);

private:
    RecordingTemporaryFile(std::filesystem::path path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

    std::filesystem::path path_;
    int descriptor_ = -1;
};

// What the owner makes of a leftover.
enum class LeftoverVerdict {
    // Nothing of it is worth keeping: it is removed.
    remove,
    // The owner kept it (under a name of its own), or it stays where it is.
    keep,
};

// The temporary movies directly in the folder that no recording holds (regular files by
// the name only; links, folders and other names stay): each is handed to `sort` while it
// is locked, and removed when that says so; one for which `sort` throws stays as it is.
// One that cannot be opened to be locked (no permission to read it) stays as it is and is
// handed to `unreadable` with the system's reason; one said to go whose removal fails (a
// folder the user may not change) stays and is handed to `notRemoved` with the system's
// reason. Gives the files removed. Blocks; never throws.
using SortLeftover = std::function<LeftoverVerdict(const std::filesystem::path&)>;
using UnreadableLeftover = std::function<void(const std::filesystem::path&, std::error_code)>;
std::vector<std::filesystem::path> sortOutLeftoverRecordings(const std::filesystem::path& folder,
                                                             const SortLeftover& sort,
                                                             const UnreadableLeftover& unreadable = {},
                                                             const UnreadableLeftover& notRemoved = {});

} // namespace lumarok

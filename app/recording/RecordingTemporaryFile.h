#pragma once

// The hidden temporary movie of a recording in the recordings' folder,
// ".lumarok-XXXXXX.mov" (six letters or digits), and what becomes of those that a kill,
// a crash or the display's end left behind: kept under a name of their own when the
// owner says so, removed otherwise.
//
// A recording holds an advisory lock (flock) on its temporary movie from the moment the
// file is made until the RecordingTemporaryFile goes; the removal takes only files it
// can lock, so it passes by every running recording, in this process or another.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

struct LeftoverRecordings {
    std::vector<std::filesystem::path> removed;
    // Each kept file: its temporary name, and the name it took.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> kept;
};

// The temporary movies directly in the folder that no recording holds (regular files by
// the name only; links, folders and other names stay): each is handed to `keep` while it
// is locked, which moves it to a name of its own and gives that name, or gives none (or
// throws); then the file is removed. Blocks; never throws.
using KeepLeftover = std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>;
LeftoverRecordings sortOutLeftoverRecordings(const std::filesystem::path& folder, const KeepLeftover& keep);

} // namespace lumarok

#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.

#include <filesystem>
#include <string>

namespace testsupport {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes text to a file below the folder, creating missing folders; returns its path.
    std::filesystem::path write(const std::filesystem::path& relativePath, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; throws when it cannot be read.
std::string readFile(const std::filesystem::path& path);

} // namespace testsupport

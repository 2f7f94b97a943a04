#pragma once

// The process table as discovery sees it: ids, executable paths, arguments and
// environment values. The system's table is read from /proc; tests pass their own.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vedaziv {

class ProcessList {
public:
    virtual ~ProcessList() = default;

    // Every process id above 0, in the order the system lists them.
    virtual std::vector<std::int32_t> processIds() const = 0;
    // The executable's path, or none when it cannot be read.
    virtual std::optional<std::string> executablePath(std::int32_t pid) const = 0;
    // The short name the system shows for the process (at most 15 bytes on Linux), or none.
    virtual std::optional<std::string> processName(std::int32_t pid) const = 0;
    // The argument strings (the program name first), or none when they cannot be read.
    virtual std::optional<std::vector<std::string>> arguments(std::int32_t pid) const = 0;
    // One value of the process's environment, or none.
    virtual std::optional<std::string> environmentValue(std::int32_t pid, std::string_view name) const = 0;

    // The table of this machine.
    static std::shared_ptr<const ProcessList> system();
};

// The process table under a /proc file system.
class ProcFsProcessList final : public ProcessList {
public:
    explicit ProcFsProcessList(std::filesystem::path root = "/proc");

    std::vector<std::int32_t> processIds() const override;
    std::optional<std::string> executablePath(std::int32_t pid) const override;
    std::optional<std::string> processName(std::int32_t pid) const override;
    std::optional<std::vector<std::string>> arguments(std::int32_t pid) const override;
    std::optional<std::string> environmentValue(std::int32_t pid, std::string_view name) const override;

private:
    std::filesystem::path root_;
};

} // namespace vedaziv

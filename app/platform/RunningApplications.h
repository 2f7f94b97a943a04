#pragma once

// The running applications as the overlay and the hub look at them: process id,
// executable, bundle, short process name and arguments.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vedaziv {
class ProcessList;
}

namespace lumarok {

struct RunningApplication {
    std::int32_t processIdentifier = 0;
    // The executable's file-system path, when it can be read.
    std::optional<std::string> executablePath;
    // The application bundle's path; only platforms with bundles report one.
    std::optional<std::string> bundlePath;
    // The short name the system shows for the process.
    std::optional<std::string> processName;
    // The arguments, the program name first (empty when they cannot be read).
    std::vector<std::string> arguments;
};

class RunningApplicationList {
public:
    virtual ~RunningApplicationList() = default;
    // Every running application, in the order the system lists them. Reads the system's
    // tables: call it off the main thread.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // One running application, read from its own entry where the system has one (this
    // list's default looks it up in runningApplications); none when it is gone.
    virtual std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) const;

    // The list of this machine.
    static std::shared_ptr<const RunningApplicationList> system();
};

// The running applications of a process table (on this OS the one under /proc).
class ProcessTableApplicationList final : public RunningApplicationList {
public:
    explicit ProcessTableApplicationList(std::shared_ptr<const vedaziv::ProcessList> processes);
    std::vector<RunningApplication> runningApplications() const override;
    // Reads the one process's entry only.
    std::optional<RunningApplication> runningApplication(std::int32_t processIdentifier) const override;

private:
    std::shared_ptr<const vedaziv::ProcessList> processes_;
};

} // namespace lumarok

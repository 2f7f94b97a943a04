/*
 * Answers which processes run, as snapshots read afresh from a process table on each call, with
 * nothing cached. The full list reads each id in the table; the lookup by id reads just that
 * process. The base class's lookup, which searches a full list, serves implementations that have
 * no shorter way.
 */
#include "app/platform/RunningApplications.h"

#include "VedaZiv/LeagueClient/ProcessList.h"

namespace lumarok {

ProcessTableApplicationList::ProcessTableApplicationList(std::shared_ptr<const vedaziv::ProcessList> processes)
    : processes_(std::move(processes))
{
}

namespace {

RunningApplication readApplication(const vedaziv::ProcessList& processes, std::int32_t pid)
{
    RunningApplication application;
    application.processIdentifier = pid;
    application.executablePath = processes.executablePath(pid);
    application.processName = processes.processName(pid);
    // Arguments that cannot be read become an empty list, so the two cases look alike from here
    // on; path and name stay optional.
    application.arguments = processes.arguments(pid).value_or(std::vector<std::string>{});
    return application;
}

} // namespace

std::optional<RunningApplication> RunningApplicationList::runningApplication(std::int32_t processIdentifier) const
{
    for (auto& application : runningApplications())
        if (application.processIdentifier == processIdentifier)
            return std::move(application);
    return std::nullopt;
}

std::vector<RunningApplication> ProcessTableApplicationList::runningApplications() const
{
    std::vector<RunningApplication> applications;
    // An id whose process ends after the listing still gets an entry, with whatever could be read.
    for (const std::int32_t pid : processes_->processIds())
        applications.push_back(readApplication(*processes_, pid));
    return applications;
}

std::optional<RunningApplication> ProcessTableApplicationList::runningApplication(std::int32_t processIdentifier) const
{
    // Reads the one process directly, which spares reading the whole table as the base class's
    // lookup would.
    auto application = readApplication(*processes_, processIdentifier);
    // A process that has ended leaves nothing to read.
    if (!application.executablePath && !application.processName && application.arguments.empty())
        return std::nullopt;
    return application;
}

std::shared_ptr<const RunningApplicationList> RunningApplicationList::system()
{
    static const auto instance = std::make_shared<const ProcessTableApplicationList>(vedaziv::ProcessList::system());
    return instance;
}

} // namespace lumarok

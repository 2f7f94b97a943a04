#include "app/platform/RunningApplications.h"

#include "VedaZiv/LeagueClient/ProcessList.h"

namespace lumarok {

ProcessTableApplicationList::ProcessTableApplicationList(std::shared_ptr<const vedaziv::ProcessList> processes)
    : processes_(std::move(processes))
{
}

std::vector<RunningApplication> ProcessTableApplicationList::runningApplications() const
{
    std::vector<RunningApplication> applications;
    for (const std::int32_t pid : processes_->processIds()) {
        RunningApplication application;
        application.processIdentifier = pid;
        application.executablePath = processes_->executablePath(pid);
        application.processName = processes_->processName(pid);
        application.arguments = processes_->arguments(pid).value_or(std::vector<std::string>{});
        applications.push_back(std::move(application));
    }
    return applications;
}

std::shared_ptr<const RunningApplicationList> RunningApplicationList::system()
{
    static const auto instance = std::make_shared<const ProcessTableApplicationList>(vedaziv::ProcessList::system());
    return instance;
}

} // namespace lumarok

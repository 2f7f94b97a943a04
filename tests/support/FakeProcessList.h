/*
 * Answers process queries from records the test adds, keyed by pid. The lookups share find(), so
 * an unknown pid and a known one lacking the requested detail both give nullopt. There is no
 * locking: add the records before other threads query the list.
 */
#pragma once

// A process table written by the test.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VedaZiv/LeagueClient/ProcessList.h"

namespace testsupport {

class FakeProcessList final : public vedaziv::ProcessList {
public:
    struct Process {
        std::optional<std::string> executablePath;
        std::optional<std::vector<std::string>> arguments;
        std::map<std::string, std::string> environment;
        std::optional<std::string> name;
    };

    FakeProcessList& add(std::int32_t pid, Process process)
    {
        // Pids are listed in the order they were added, not sorted. Adding a pid again lists it
        // twice and replaces its record.
        order_.push_back(pid);
        processes_[pid] = std::move(process);
        return *this;
    }

    std::vector<std::int32_t> processIds() const override { return order_; }
    std::optional<std::string> executablePath(std::int32_t pid) const override
    {
        const auto* process = find(pid);
        return process ? process->executablePath : std::nullopt;
    }
    std::optional<std::string> processName(std::int32_t pid) const override
    {
        const auto* process = find(pid);
        return process ? process->name : std::nullopt;
    }
    std::optional<std::vector<std::string>> arguments(std::int32_t pid) const override
    {
        const auto* process = find(pid);
        return process ? process->arguments : std::nullopt;
    }
    std::optional<std::string> environmentValue(std::int32_t pid, std::string_view name) const override
    {
        const auto* process = find(pid);
        if (!process)
            return std::nullopt;
        const auto it = process->environment.find(std::string(name));
        // A variable set to an empty string still gives a value; only a missing name gives
        // nullopt. The key is converted because this map cannot be searched by string_view.
        return it == process->environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

private:
    const Process* find(std::int32_t pid) const
    {
        const auto it = processes_.find(pid);
        return it == processes_.end() ? nullptr : &it->second;
    }

    std::vector<std::int32_t> order_;
    std::map<std::int32_t, Process> processes_;
};

} // namespace testsupport

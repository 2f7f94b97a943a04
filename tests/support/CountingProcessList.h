#pragma once

// A process table that counts what is read of another one: listings of the whole table
// (full scans) and reads of each process's executable, name, arguments and environment.
// Safe to read from the runner's threads while the test looks at the counts.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "VedaZiv/LeagueClient/ProcessList.h"

namespace testsupport {

class CountingProcessList final : public vedaziv::ProcessList {
public:
    explicit CountingProcessList(std::shared_ptr<const vedaziv::ProcessList> table) : table_(std::move(table)) {}

    std::vector<std::int32_t> processIds() const override
    {
        ++listings_;
        return table_->processIds();
    }
    std::optional<std::string> executablePath(std::int32_t pid) const override
    {
        ++executableReads_;
        return table_->executablePath(pid);
    }
    std::optional<std::string> processName(std::int32_t pid) const override
    {
        ++nameReads_;
        return table_->processName(pid);
    }
    std::optional<std::vector<std::string>> arguments(std::int32_t pid) const override
    {
        ++argumentReads_;
        {
            std::lock_guard lock(mutex_);
            argumentsRead_.insert(pid);
        }
        return table_->arguments(pid);
    }
    std::optional<std::string> environmentValue(std::int32_t pid, std::string_view name) const override
    {
        ++environmentReads_;
        return table_->environmentValue(pid, name);
    }

    std::int64_t listings() const { return listings_; }
    std::int64_t executableReads() const { return executableReads_; }
    std::int64_t nameReads() const { return nameReads_; }
    std::int64_t argumentReads() const { return argumentReads_; }
    std::int64_t environmentReads() const { return environmentReads_; }
    // The processes whose arguments were read since the last reset.
    std::set<std::int32_t> argumentsRead() const
    {
        std::lock_guard lock(mutex_);
        return argumentsRead_;
    }
    void reset()
    {
        listings_ = executableReads_ = nameReads_ = argumentReads_ = environmentReads_ = 0;
        std::lock_guard lock(mutex_);
        argumentsRead_.clear();
    }

private:
    std::shared_ptr<const vedaziv::ProcessList> table_;
    mutable std::atomic<std::int64_t> listings_{0};
    mutable std::atomic<std::int64_t> executableReads_{0};
    mutable std::atomic<std::int64_t> nameReads_{0};
    mutable std::atomic<std::int64_t> argumentReads_{0};
    mutable std::atomic<std::int64_t> environmentReads_{0};
    mutable std::mutex mutex_;
    mutable std::set<std::int32_t> argumentsRead_;
};

} // namespace testsupport

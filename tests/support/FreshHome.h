#pragma once

// A fresh home for the application's own executable, as a new user has it: the folders of
// the desktop's base directories (data, config, cache, state) and a private runtime folder
// ("run"), all below one temporary folder that goes with the object.

#include <filesystem>

#include <QProcessEnvironment>

#include "tests/support/TemporaryFolder.h"

namespace testsupport {

class FreshHome {
public:
    static constexpr const char* baseFolders[] = {"data", "config", "cache", "state"};

    FreshHome()
    {
        std::filesystem::create_directories(runtime());
        std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        for (const char* folder : baseFolders)
            std::filesystem::create_directories(path() / folder);
    }

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path runtime() const { return path() / "run"; }

    // This process's environment with HOME, XDG_RUNTIME_DIR and the base directories here.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(path().string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
        for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                                           {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}})
            environment.insert(name, QString::fromStdString((path() / folder).string()));
        return environment;
    }

private:
    TemporaryFolder folder_;
};

} // namespace testsupport

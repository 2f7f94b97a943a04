#pragma once
// What the account tests share: the application's language set by a language manager on
// a system locale of the test's choice, and the manual scheduler with a small runner.

#include <memory>
#include <stdexcept>

#include <QCoreApplication>

#include "app/core/AppLocaleManager.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/ManualScheduler.h"

namespace accounttest {

class MemoryPreferences final : public lumarok::AppPreferencesStoreProtocol {
public:
    explicit MemoryPreferences(lumarok::AppLanguage language) { preferences.language = language; }
    lumarok::AppPreferences load() const override { return preferences; }
    void save(const lumarok::AppPreferences& value) override
    {
        if (failSaves)
            throw std::runtime_error("Einstellungen konnten nicht gespeichert werden");
        preferences = value;
    }
    lumarok::AppPreferences preferences;
    bool failSaves = false; // a save throws, as a full disk would make it
};

// The application's language manager, set to `language` on a system whose locale is
// `systemLocale`; while it lives, error texts follow it.
inline std::unique_ptr<lumarok::AppLocaleManager> appLanguage(lumarok::AppLanguage language,
                                                              const QString& systemLocale)
{
    return std::make_unique<lumarok::AppLocaleManager>(std::make_shared<MemoryPreferences>(language),
                                                       [systemLocale] { return systemLocale; });
}

// Virtual time and a runner whose outcomes the test delivers on its own thread.
struct VirtualTime {
    lumarok::ManualScheduler scheduler;
    lumarok::BackgroundRunner runner{4};

    ~VirtualTime()
    {
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // Delivers every background outcome and runs what falls due now, until all is quiet.
    void settle()
    {
        for (int round = 0; round < 10; ++round) {
            runner.waitForDone();
            QCoreApplication::processEvents();
            scheduler.runDue();
        }
    }
};

} // namespace accounttest

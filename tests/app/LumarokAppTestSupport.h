#pragma once

// What the application object's tests share: a hub that reaches nothing outside the test.

#include <atomic>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>

#include "app/LumarokApp.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/ManualScheduler.h"
#include "app/platform/RunningApplications.h"
#include "tests/support/FakeRiotGameSDK.h"

namespace lumarok::apptest {

// A process table without the game, whatever else runs on the machine meanwhile (a
// parallel test's stand-in game process must not start a game here).
class NoGameApplications final : public lumarok::RunningApplicationList {
public:
    std::vector<lumarok::RunningApplication> runningApplications() const override { return {}; }
};

// A hub that reaches nothing outside the test: the League client is away, no game runs,
// every facade call fails and its timers wait for a manual scheduler nobody advances.
class QuietHub {
public:
    lumarok::LumarokApp::HubFactory factory()
    {
        return [this] {
            lumarok::RiotGameDataCoordinator::Collaborators c;
            c.sdk = &sdk;
            c.runningApplications = std::make_shared<NoGameApplications>();
            c.connectLCU = [this](const vedaziv::CancelToken&) {
                ++connects;
                return vedaziv::LCUConnectionOutcome::failure(std::make_exception_ptr(std::runtime_error("away")));
            };
            c.jungleVisionEnabled = [] { return false; };
            c.scheduler = &scheduler;
            c.runner = &runner;
            return std::make_unique<lumarok::RiotGameDataCoordinator>(std::move(c));
        };
    }
    // The probes asked so far (delivered results included).
    int probes()
    {
        scheduler.runDue();
        runner.waitForDone();
        QCoreApplication::processEvents();
        return connects;
    }

    testsupport::FakeRiotGameSDK sdk;
    lumarok::ManualScheduler scheduler;
    lumarok::BackgroundRunner runner{2};
    std::atomic<int> connects = 0;
};

} // namespace lumarok::apptest

#pragma once

// What the application object's tests share: a hub that reaches nothing outside the test.

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>

#include "app/LumarokApp.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/core/async/ManualScheduler.h"
#include "app/platform/RunningApplications.h"
#include "tests/support/FakeRiotGameSDK.h"

namespace lumarok::apptest {

// No process runs: a game stand-in of another test on the same machine stays out of the
// hub's presence test.
class NoApplications final : public lumarok::RunningApplicationList {
public:
    std::vector<lumarok::RunningApplication> runningApplications() const override { return {}; }
};

// A hub that reaches nothing outside the test: the League client is away, no game process
// runs, every facade call fails and its timers wait for a manual scheduler nobody advances.
class QuietHub {
public:
    lumarok::LumarokApp::HubFactory factory()
    {
        return [this] {
            lumarok::RiotGameDataCoordinator::Collaborators c;
            c.sdk = &sdk;
            c.connectLCU = [this](const vedaziv::CancelToken&) {
                ++connects;
                return vedaziv::LCUConnectionOutcome::failure(std::make_exception_ptr(std::runtime_error("away")));
            };
            c.runningApplications = std::make_shared<NoApplications>();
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

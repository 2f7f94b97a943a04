#pragma once

// How long to leave an outside service alone after a request to it failed: the first
// pause is 30 s, each further failure in a row doubles it, up to 10 minutes. A success
// ends the pause at once and starts the count again, and tells everyone who waits on the
// service (`resumed`), so that they ask again right away instead of at the end of their
// pause. Failures of requests that were already under way when a pause began do not
// lengthen it. Lives on the main thread; time comes from the scheduler.

#include <memory>
#include <string>

#include <QObject>

#include "app/core/async/Scheduler.h"

namespace lumarok {

class ServiceRetryPause final : public QObject {
    Q_OBJECT

public:
    using Duration = Scheduler::Duration;
    static constexpr Duration firstPause{30'000};
    static constexpr Duration longestPause{600'000};

    explicit ServiceRetryPause(Scheduler& scheduler, QObject* parent = nullptr);

    // The one pause of the named service on this scheduler, shared by everyone who asks
    // for it while anyone holds it.
    static std::shared_ptr<ServiceRetryPause> forService(const std::string& service, Scheduler& scheduler);

    // Whether requests should wait now.
    bool isPaused() const;
    // The time left of the running pause (zero when there is none).
    Duration remaining() const;
    // A request failed: starts the next pause unless one runs; returns the running pause's
    // length.
    Duration failed();
    // A request succeeded: ends the pause and the count of failures; `resumed` follows when
    // there was a failure to end.
    void succeeded();

signals:
    void resumed();

private:
    Scheduler& scheduler_;
    int failures_ = 0;
    Duration length_{0};
    Scheduler::TimePoint until_{};
};

} // namespace lumarok

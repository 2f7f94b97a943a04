#pragma once

// Runs the main thread's events until the condition holds (at once when it does) or the
// time is up; gives the condition's last value. For tests that wait for the X server or
// another thread. The default limit holds on a slow machine with every core busy; a check
// that something does *not* happen waits for a sentinel that comes after it instead.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport {

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

} // namespace testsupport

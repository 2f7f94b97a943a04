#pragma once

// Runs the main thread's events until the condition holds or the time is up; gives the
// condition's last value. For tests that wait for the X server or another thread.

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport {

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

} // namespace testsupport

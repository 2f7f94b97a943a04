#pragma once

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `kill`, Ctrl+C, a closed terminal)
// end the application as a window close does: the handler only writes the signal's number
// into a socket pair, and the main thread, woken by a QSocketNotifier on the other end,
// logs it and quits the event loop. What follows is the ordinary quit (the running
// recording finished and saved, the settings written as the objects go).
//
// One per process, made on the main thread once the QGuiApplication exists; while it
// lives, the three signals are the application's, and its end gives them back to the
// system's default. A signal ignored when it is made (inherited so from `nohup` or a
// shell's background job) stays ignored, and its end leaves it so. Logs to "quillmore.Lumarok/LumarokApp".

#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace lumarok {

class QuitSignals final : public QObject {
    Q_OBJECT
public:
    // `quit` is called on the main thread for each signal that comes; by default
    // QCoreApplication::quit. Throws std::system_error when the socket pair or a handler
    // cannot be set up.
    explicit QuitSignals(std::function<void()> quit = {}, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void signalArrived();

    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lumarok

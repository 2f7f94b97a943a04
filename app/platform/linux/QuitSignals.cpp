#include "app/platform/linux/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pair's ends: the handler writes into [0], the main thread reads [1]. -1 while no
// QuitSignals lives.
int signalSockets[2] = {-1, -1};

// Which of the signals the handler took over (one started with `nohup` or in the
// background of a shell that ignores them keeps them ignored).
bool handled[std::size(quitSignals)] = {};

const char* nameOf(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "?";
}

// Async-signal-safe: one write, errno kept. A full socket (signals coming faster than
// the main thread reads them) loses only repeats.
extern "C" void handleQuitSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (signalSockets[0] >= 0)
        [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &number, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , quit_(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        throw std::system_error(errno, std::generic_category(), "Signal-Socketpaar");
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::signalArrived);

    struct sigaction action {};
    action.sa_handler = handleQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the handler does no more than write.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(quitSignals); ++i) {
        struct sigaction inherited {};
        if (::sigaction(quitSignals[i], nullptr, &inherited) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
        handled[i] = inherited.sa_handler != SIG_IGN;
        if (handled[i] && ::sigaction(quitSignals[i], &action, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
    }
}

QuitSignals::~QuitSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(quitSignals); ++i)
        if (std::exchange(handled[i], false))
            ::sigaction(quitSignals[i], &action, nullptr);
    notifier_.reset();
    for (int& socket : signalSockets) {
        ::close(socket);
        socket = -1;
    }
}

void QuitSignals::signalArrived()
{
    unsigned char number = 0;
    bool arrived = false;
    while (::read(signalSockets[1], &number, 1) == 1) {
        arrived = true;
        vedaziv::log::logger("quillmore.Lumarok", "LumarokApp")
            ->info("Signal {} empfangen, die Anwendung wird beendet", nameOf(number));
    }
    if (arrived)
        quit_();
}

} // namespace lumarok

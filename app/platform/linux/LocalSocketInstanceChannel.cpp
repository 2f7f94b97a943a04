#include "app/platform/linux/LocalSocketInstanceChannel.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

constexpr int connectWaitMs = 1000;
constexpr int writeWaitMs = 2000;
constexpr quint32 messageVersion = 1;
// One claim holds the lock for a hand-over (at most a connect and a write) or for
// listening; longer than this, the holder is stuck and the claim goes on without it.
constexpr auto lockWait = std::chrono::seconds(8);
constexpr auto lockRetry = std::chrono::milliseconds(10);

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "SingleInstance");
}

// The lock file beside the socket, held exclusively for as long as the claim runs, so that
// two launches never both find no instance and both listen (the second would remove the
// first one's socket). Released when it goes.
class ClaimLock {
public:
    explicit ClaimLock(const QString& path)
    {
        const QByteArray file = QFile::encodeName(path);
        fd_ = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            logger()->warn("Sperrdatei des Einzelinstanz-Kanals nicht nutzbar (errno {})", errno);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + lockWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                logger()->warn("Sperre des Einzelinstanz-Kanals nicht erhalten (errno {})", errno);
                ::close(fd_);
                fd_ = -1;
                return;
            }
            ::usleep(static_cast<useconds_t>(std::chrono::microseconds(lockRetry).count()));
        }
    }
    ~ClaimLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // also releases the lock
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

std::unique_ptr<SingleInstanceChannel> SingleInstanceChannel::system()
{
    return std::make_unique<LocalSocketInstanceChannel>(LocalSocketInstanceChannel::defaultSocketPath());
}

LocalSocketInstanceChannel::LocalSocketInstanceChannel(QString socketPath, QObject* parent)
    : SingleInstanceChannel(parent)
    , socketPath_(std::move(socketPath))
{
}

LocalSocketInstanceChannel::~LocalSocketInstanceChannel()
{
    if (server_)
        server_->close();
}

QString LocalSocketInstanceChannel::defaultSocketPath()
{
    // Qt checks the folder: owned by this user, mode 0700.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/lumarok-instance");
}

SingleInstanceChannel::Claim LocalSocketInstanceChannel::claim(const QStringList& links)
{
    if (socketPath_.isEmpty()) {
        logger()->warn("Kein Laufzeitordner: die App läuft ohne Einzelinstanz-Kanal");
        return Claim::unavailable;
    }
    // Hand-over and listening under the lock: a launch either finds the instance that
    // listens or becomes it, never both at once with another launch.
    const ClaimLock lock(socketPath_ + QStringLiteral(".lock"));
    // Twice: a launch that could not take the lock may still listen between our attempts.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (handOver(links))
            return Claim::handedOver;
        if (listen())
            return Claim::listening;
    }
    logger()->warn("Einzelinstanz-Kanal nicht verfügbar: {}", server_ ? server_->errorString().toStdString() : "");
    server_.reset();
    return Claim::unavailable;
}

bool LocalSocketInstanceChannel::handOver(const QStringList& links)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(connectWaitMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << messageVersion << links;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(writeWaitMs))
            break;
    const bool written = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(writeWaitMs);
    if (written)
        logger()->info("An laufende Instanz übergeben: {} Link(s)", links.size());
    return written;
}

bool LocalSocketInstanceChannel::listen()
{
    // Nobody answered: a socket file here is a crashed instance's.
    if (QFileInfo::exists(socketPath_)) {
        logger()->info("Verwaisten Einzelinstanz-Socket entfernt");
        QLocalServer::removeServer(socketPath_);
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(8);
    if (!server_->listen(socketPath_))
        return false;
    connect(server_.get(), &QLocalServer::newConnection, this, &LocalSocketInstanceChannel::accept);
    return true;
}

void LocalSocketInstanceChannel::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readMessage(socket);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [socket] {
            if (socket->bytesAvailable() > maximumMessageBytes)
                socket->abort();
        });
    }
}

void LocalSocketInstanceChannel::readMessage(QLocalSocket* socket)
{
    const QByteArray message = socket->readAll();
    if (message.size() > maximumMessageBytes) {
        logger()->warn("Übergabe einer weiteren Instanz verworfen: zu groß");
        return;
    }
    QDataStream in(message);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    QStringList links;
    in >> version >> links;
    if (in.status() != QDataStream::Ok || version != messageVersion) {
        logger()->warn("Übergabe einer weiteren Instanz nicht lesbar");
        return;
    }
    logger()->info("Weitere Instanz gestartet: {} Link(s) übernommen", links.size());
    emit raiseRequested();
    for (const QString& link : links)
        emit linkReceived(link);
}

} // namespace lumarok

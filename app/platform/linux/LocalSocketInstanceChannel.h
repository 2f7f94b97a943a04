#pragma once

// The single-instance channel over a local socket in the user's runtime folder
// (XDG_RUNTIME_DIR), reachable by this user only. A socket file that no instance answers
// on (left by a crash) is removed before listening. A later launch sends one message: its
// links, each as it stands, after which the running instance comes forward. Launches claim
// one after another, under a lock file beside the socket (flock), so that of launches
// started together exactly one listens.

#include <memory>

#include <QString>

#include "app/platform/SingleInstanceChannel.h"

class QLocalServer;
class QLocalSocket;

namespace lumarok {

class LocalSocketInstanceChannel final : public SingleInstanceChannel {
    Q_OBJECT
public:
    // The most one hand-over may carry; a larger one is dropped.
    static constexpr qint64 maximumMessageBytes = 1 << 20;

    explicit LocalSocketInstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~LocalSocketInstanceChannel() override;

    Claim claim(const QStringList& links) override;

    const QString& socketPath() const { return socketPath_; }
    // "lumarok-instance" in the user's runtime folder; empty when there is none.
    static QString defaultSocketPath();

private:
    bool handOver(const QStringList& links);
    bool listen();
    void accept();
    void readMessage(QLocalSocket* socket);

    QString socketPath_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace lumarok

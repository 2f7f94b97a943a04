#pragma once

// Remote images for the kit's DashboardRemoteImage: one QNetworkAccessManager of the
// process with a QNetworkDiskCache in the user's cache folder ("remote-images"), used on
// the main thread, and the asynchronous image provider through which QML Image items
// load from it. The provider's ids are the remote URL in base64url
// (RemoteImageLoader::providerUrl), so every URL survives the trip unchanged.
//
// A load asks the network with the default HTTP cache rules: a stored answer that is
// still fresh comes from the disk, anything else from the server. The disk cache keeps
// and serves only entries written whole: each is read back after its write and removed
// when it differs (a full disk), one whose length is not the announced one is dropped
// instead of served, and a stored answer that is no picture is dropped and asked for
// again from the server. After a failed write (a full or read-only cache folder) the
// run goes on without storing anything. Only http and https
// are loaded; an error status, a failed connection or bytes that are no image end the
// load without an image (ready, but 0 x 0: the view's failed state). So does the time
// limit: a load whose request has not ended within it (60 s: a server that never
// answers, a transfer that stalls) is aborted and ends failed. Decoding runs on the
// thread pool. An id that names a frame (providerUrl with an outline) is cut there too,
// after decoding: aspect-filled into the frame's pixels and rounded or cut to the hexagon
// (kit::cutToOutline); the disk cache keeps the picture as the server sent it, keyed by
// its address.

#include <chrono>

#include <QObject>
#include <QPointer>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QUrl>

#include "app/ui/KitShapes.h"

class QNetworkAccessManager;

namespace lumarok {

class Scheduler;

class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr const char* providerId = "lumarokremote";
    static constexpr std::chrono::milliseconds defaultTimeLimit{60'000};

    // cacheFolder empty: no disk cache. `scheduler` (none: the application's) times each
    // request's limit.
    explicit RemoteImageLoader(const QString& cacheFolder, QObject* parent = nullptr, Scheduler* scheduler = nullptr,
                               std::chrono::milliseconds timeLimit = defaultTimeLimit);
    ~RemoteImageLoader() override;

    // The process's loader (main thread, owned by the application object), caching in
    // <cache location>/remote-images.
    static RemoteImageLoader& shared();

    QNetworkAccessManager& network() { return *network_; }
    Scheduler& scheduler() { return scheduler_; }
    std::chrono::milliseconds timeLimit() const { return timeLimit_; }

    // "image://lumarokremote/<base64url of the URL>", with an outline
    // ".../<base64url>/<outline>" (kit::ImageOutline::text); an empty URL stays empty.
    static QUrl providerUrl(const QUrl& remote, const kit::ImageOutline& outline = {});
    // The remote URL and the outline of a provider id (no valid outline: the whole picture).
    static QUrl remoteUrl(const QString& providerImageId);
    static kit::ImageOutline outline(const QString& providerImageId);

private:
    QNetworkAccessManager* network_;
    Scheduler& scheduler_;
    std::chrono::milliseconds timeLimit_;
};

// The engine's image provider "lumarokremote" over a loader.
class RemoteImageProvider : public QQuickAsyncImageProvider {
public:
    explicit RemoteImageProvider(RemoteImageLoader& loader) : loader_(&loader) {}

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    QPointer<RemoteImageLoader> loader_;
};

// The QML face: LumarokRemoteImages.providerUrl(url) gives the Image source of a URL,
// framedUrl(url, width, height, radius, hexagon, devicePixelRatio) that of the picture cut
// to a frame of width x height QML pixels shown at the ratio (empty for an empty frame).
class LumarokRemoteImages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QUrl providerUrl(const QUrl& remote) const { return RemoteImageLoader::providerUrl(remote); }
    Q_INVOKABLE QUrl framedUrl(const QUrl& remote, double width, double height, double radius, bool hexagon,
                               double devicePixelRatio) const;
};

} // namespace lumarok

#include "app/ui/RemoteImageLoader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickTextureFactory>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include "VedaZiv/Support/Log.h"
#include "app/core/async/Scheduler.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "RemoteImageLoader");
}

// A disk cache that keeps and serves only entries written whole. What the network layer
// gives it is held in memory until its end (pictures are small), then written through
// the base cache and read back: an entry that does not read back byte for byte (a full
// disk cuts the write, and the base cache's file commit does not notice) is removed at
// once. An entry whose payload is shorter or longer than its Content-Length (one cut
// before this check existed) is removed instead of served. After a write that failed,
// or in a folder it cannot write to, it stores nothing more for the rest of the run (no
// disk cache); what it holds still serves.
class WholeEntryDiskCache final : public QNetworkDiskCache {
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override
    {
        if (!writing_ || !metaData.isValid() || !metaData.url().isValid() || !metaData.saveToDisk())
            return nullptr;
        auto* buffer = new QBuffer(this);
        buffer->open(QIODevice::ReadWrite);
        pending_.insert(buffer, metaData);
        return buffer;
    }

    void insert(QIODevice* device) override
    {
        const QNetworkCacheMetaData metaData = pending_.take(device);
        auto* buffer = qobject_cast<QBuffer*>(device);
        if (!buffer || !metaData.isValid()) {
            QNetworkDiskCache::insert(device);
            return;
        }
        const QByteArray payload = buffer->data();
        buffer->deleteLater();
        store(metaData, payload);
    }

    bool remove(const QUrl& url) override
    {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it.value().url() == url) {
                it.key()->deleteLater();
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        return QNetworkDiskCache::remove(url);
    }

    QIODevice* data(const QUrl& url) override
    {
        std::unique_ptr<QIODevice> device(QNetworkDiskCache::data(url));
        if (!device || whole(metaData(url), device->size()))
            return device.release();
        logger()->warn("Unvollständiger Bild-Cache-Eintrag verworfen: {}", url.toString().toStdString());
        QNetworkDiskCache::remove(url);
        return nullptr;
    }

private:
    // The stored payload has the length the server announced; an answer the network layer
    // unpacked (Content-Encoding) or one without a length cannot be measured so.
    static bool whole(const QNetworkCacheMetaData& metaData, qint64 size)
    {
        QByteArray length;
        for (const auto& [name, value] : metaData.rawHeaders()) {
            if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
                return true;
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value;
        }
        bool ok = false;
        const qint64 announced = length.trimmed().toLongLong(&ok);
        return !ok || announced == size;
    }

    void store(const QNetworkCacheMetaData& metaData, const QByteArray& payload)
    {
        const QUrl url = metaData.url();
        QIODevice* target = QNetworkDiskCache::prepare(metaData);
        if (!target)
            return stopWriting("kein Eintrag anlegbar");
        if (target->write(payload) != payload.size()) {
            QNetworkDiskCache::remove(url);
            return stopWriting("Schreiben fehlgeschlagen");
        }
        QNetworkDiskCache::insert(target);
        const std::unique_ptr<QIODevice> stored(QNetworkDiskCache::data(url));
        if (stored && stored->readAll() == payload)
            return;
        QNetworkDiskCache::remove(url);
        stopWriting("Eintrag nicht vollständig geschrieben");
    }

    void stopWriting(const char* reason)
    {
        writing_ = false;
        logger()->warn("Bild-Cache in {} nicht beschreibbar ({}); Bilder kommen bis zum Neustart ohne Festplatten-Cache",
                       cacheDirectory().toStdString(), reason);
    }

    bool writing_ = true;
    QHash<QIODevice*, QNetworkCacheMetaData> pending_;
};

// What a load has produced; shared by the response (engine's reader thread), the
// network callbacks (main thread) and the decoding (pool).
struct RemoteImageLoad {
    kit::ImageOutline outline; // set before the load starts
    std::mutex mutex;
    QImage image;
    QString error; // why there is no image, for debugging
    bool cancelled = false;
    bool finished = false;
    QPointer<QNetworkReply> reply; // main thread only
};

class RemoteImageResponse final : public QQuickImageResponse {
    Q_OBJECT
public:
    RemoteImageResponse(QPointer<RemoteImageLoader> loader, QUrl url, const kit::ImageOutline& outline)
        : loader_(std::move(loader)), url_(std::move(url)), load_(std::make_shared<RemoteImageLoad>())
    {
        load_->outline = outline;
    }

    QQuickTextureFactory* textureFactory() const override
    {
        std::lock_guard lock(load_->mutex);
        return QQuickTextureFactory::textureFactoryForImage(load_->image);
    }

    // A failed load finishes without an error text (the engine would print it as a QML
    // warning, and a failed icon is no fault of the page) and without an image: the
    // view shows an image item that is ready but empty as failed.
    QString errorString() const override { return {}; }

    // May come from the engine's thread: the request is stopped on the main thread, and
    // its end still finishes this response.
    void cancel() override
    {
        {
            std::lock_guard lock(load_->mutex);
            load_->cancelled = true;
        }
        if (QPointer<RemoteImageLoader> loader = loader_)
            QMetaObject::invokeMethod(loader, [load = load_] { stopRequest(*load); }, Qt::QueuedConnection);
    }

    // Runs on the engine's thread after it has connected to finished(); the request
    // itself goes out on the main thread.
    Q_INVOKABLE void start()
    {
        RemoteImageLoader* loader = loader_.data();
        if (!loader || !(url_.scheme() == QLatin1String("http") || url_.scheme() == QLatin1String("https"))) {
            finish(load_, this, {}, QStringLiteral("Bildadresse nicht ladbar: %1").arg(url_.toString()));
            return;
        }
        QMetaObject::invokeMethod(loader, [loader, load = load_, url = url_, response = this] {
            request(loader, load, response, url, QNetworkRequest::PreferNetwork);
        }, Qt::QueuedConnection);
    }

private:
    // Main thread: asks for the picture; with PreferNetwork a fresh stored answer comes
    // from the disk cache, and one whose bytes are no picture is removed there and asked
    // for again with AlwaysNetwork.
    static void request(QPointer<RemoteImageLoader> loader, const std::shared_ptr<RemoteImageLoad>& load,
                        RemoteImageResponse* response, const QUrl& url, QNetworkRequest::CacheLoadControl control)
    {
        bool cancelled = false;
        {
            std::lock_guard lock(load->mutex);
            cancelled = load->cancelled || load->finished;
        }
        // finish() takes the lock itself.
        if (cancelled || !loader) {
            finish(load, response, {}, QStringLiteral("abgebrochen"));
            return;
        }
        QNetworkRequest ask(url);
        ask.setAttribute(QNetworkRequest::CacheLoadControlAttribute, control);
        QNetworkReply* reply = loader->network().get(ask);
        load->reply = reply;
        // The limit ends the load as failed and stops its request; it belongs to the
        // reply's handler below, so it goes (on this thread) when the reply goes.
        auto limit = std::make_shared<ScheduledTimer>(loader->scheduler().after(
            loader->timeLimit(), [weakLoad = std::weak_ptr<RemoteImageLoad>(load), response, url] {
                const auto load = weakLoad.lock();
                if (!load)
                    return;
                finish(load, response, {}, QStringLiteral("Zeitlimit überschritten: %1").arg(url.toString()));
                stopRequest(*load);
            }));
        QObject::connect(reply, &QNetworkReply::finished, reply, [loader, load, reply, response, limit, url] {
            limit->cancel();
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
                finish(load, response, {},
                       QStringLiteral("Bild nicht geladen (%1): %2").arg(status).arg(reply->errorString()));
                return;
            }
            std::function<void()> fromNetwork;
            if (reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()) {
                // Runs on the pool; without the loader (the application ends) the load fails.
                fromNetwork = [loader, load, response, url] {
                    const QPointer<RemoteImageLoader> target = loader;
                    const bool asked = target && QMetaObject::invokeMethod(target.data(), [loader, load, response, url] {
                        if (QAbstractNetworkCache* cache = loader ? loader->network().cache() : nullptr)
                            cache->remove(url);
                        request(loader, load, response, url, QNetworkRequest::AlwaysNetwork);
                    }, Qt::QueuedConnection);
                    if (!asked)
                        finish(load, response, {}, QStringLiteral("Keine Bilddaten"));
                };
            }
            decode(load, response, reply->readAll(), std::move(fromNetwork));
        });
    }

    // Main thread: stops the load's request while it runs.
    static void stopRequest(RemoteImageLoad& load)
    {
        // A reply that has already failed ends by itself: aborting it then would report
        // a second error, which Qt's network layer answers with a warning.
        if (load.reply && !load.reply->isFinished() && load.reply->error() == QNetworkReply::NoError)
            load.reply->abort();
    }

    // Decodes off the main thread and ends the response with the image or an error; bytes
    // from the disk cache that are no picture go to `fromNetwork` instead, when given.
    static void decode(const std::shared_ptr<RemoteImageLoad>& load, RemoteImageResponse* response, QByteArray bytes,
                       std::function<void()> fromNetwork = {})
    {
        QThreadPool::globalInstance()->start([load, response, bytes = std::move(bytes), fromNetwork] {
            QImage image = QImage::fromData(bytes);
            if (!image.isNull())
                finish(load, response, kit::cutToOutline(image, load->outline), {});
            else if (fromNetwork)
                fromNetwork();
            else
                finish(load, response, {}, QStringLiteral("Keine Bilddaten"));
        });
    }

    // Exactly once per response; after finished() the engine deletes it.
    static void finish(const std::shared_ptr<RemoteImageLoad>& load, RemoteImageResponse* response, QImage image,
                       const QString& error)
    {
        {
            std::lock_guard lock(load->mutex);
            if (load->finished)
                return;
            load->finished = true;
            load->image = std::move(image);
            load->error = error;
        }
        emit response->finished();
    }

    QPointer<RemoteImageLoader> loader_;
    QUrl url_;
    std::shared_ptr<RemoteImageLoad> load_;
};

} // namespace

RemoteImageLoader::RemoteImageLoader(const QString& cacheFolder, QObject* parent, Scheduler* scheduler,
                                     std::chrono::milliseconds timeLimit)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
    , scheduler_(scheduler ? *scheduler : Scheduler::main())
    , timeLimit_(timeLimit)
{
    if (!cacheFolder.isEmpty()) {
        auto* cache = new WholeEntryDiskCache(network_);
        cache->setCacheDirectory(cacheFolder);
        network_->setCache(cache);
    }
}

RemoteImageLoader::~RemoteImageLoader() = default;

RemoteImageLoader& RemoteImageLoader::shared()
{
    static QPointer<RemoteImageLoader> instance;
    if (!instance) {
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                   .filePath(QStringLiteral("remote-images"));
        instance = new RemoteImageLoader(folder, QCoreApplication::instance());
    }
    return *instance;
}

QUrl RemoteImageLoader::providerUrl(const QUrl& remote, const kit::ImageOutline& outline)
{
    if (remote.isEmpty())
        return {};
    const QByteArray id = remote.toEncoded().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QString framed = outline.isValid() ? QLatin1Char('/') + outline.text() : QString();
    return QUrl(QStringLiteral("image://%1/%2%3").arg(QLatin1String(providerId), QString::fromLatin1(id), framed));
}

QUrl RemoteImageLoader::remoteUrl(const QString& providerImageId)
{
    const QString address = providerImageId.section(QLatin1Char('/'), 0, 0);
    const auto decoded = QByteArray::fromBase64Encoding(address.toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QUrl::fromEncoded(*decoded, QUrl::StrictMode) : QUrl();
}

kit::ImageOutline RemoteImageLoader::outline(const QString& providerImageId)
{
    return kit::ImageOutline::parse(providerImageId.section(QLatin1Char('/'), 1));
}

QUrl LumarokRemoteImages::framedUrl(const QUrl& remote, double width, double height, double radius, bool hexagon,
                                    double devicePixelRatio) const
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    kit::ImageOutline outline;
    outline.pixels = QSize(int(std::ceil(std::max(0.0, width) * ratio - 0.001)),
                           int(std::ceil(std::max(0.0, height) * ratio - 0.001)));
    outline.radius = std::max(0.0, radius) * ratio;
    outline.hexagon = hexagon;
    if (remote.isEmpty() || !outline.isValid())
        return {};
    return RemoteImageLoader::providerUrl(remote, outline);
}

QQuickImageResponse* RemoteImageProvider::requestImageResponse(const QString& id, const QSize&)
{
    auto* response = new RemoteImageResponse(loader_, RemoteImageLoader::remoteUrl(id), RemoteImageLoader::outline(id));
    QMetaObject::invokeMethod(response, "start", Qt::QueuedConnection);
    return response;
}

} // namespace lumarok

#include "RemoteImageLoader.moc"

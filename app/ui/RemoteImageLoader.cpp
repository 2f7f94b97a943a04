#include "app/ui/RemoteImageLoader.h"

#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickTextureFactory>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include "app/core/async/Scheduler.h"

namespace lumarok {

namespace {

// What a load has produced; shared by the response (engine's reader thread), the
// network callbacks (main thread) and the decoding (pool).
struct RemoteImageLoad {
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
    RemoteImageResponse(QPointer<RemoteImageLoader> loader, QUrl url)
        : loader_(std::move(loader)), url_(std::move(url)), load_(std::make_shared<RemoteImageLoad>())
    {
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
            bool cancelled = false;
            {
                std::lock_guard lock(load->mutex);
                cancelled = load->cancelled;
            }
            // finish() takes the lock itself.
            if (cancelled) {
                finish(load, response, {}, QStringLiteral("abgebrochen"));
                return;
            }
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
            QNetworkReply* reply = loader->network().get(request);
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
            QObject::connect(reply, &QNetworkReply::finished, reply, [load, reply, response, limit] {
                limit->cancel();
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
                    finish(load, response, {},
                           QStringLiteral("Bild nicht geladen (%1): %2").arg(status).arg(reply->errorString()));
                    return;
                }
                decode(load, response, reply->readAll());
            });
        }, Qt::QueuedConnection);
    }

private:
    // Main thread: stops the load's request while it runs.
    static void stopRequest(RemoteImageLoad& load)
    {
        // A reply that has already failed ends by itself: aborting it then would report
        // a second error, which Qt's network layer answers with a warning.
        if (load.reply && !load.reply->isFinished() && load.reply->error() == QNetworkReply::NoError)
            load.reply->abort();
    }

    // Decodes off the main thread and ends the response with the image or an error.
    static void decode(const std::shared_ptr<RemoteImageLoad>& load, RemoteImageResponse* response, QByteArray bytes)
    {
        QThreadPool::globalInstance()->start([load, response, bytes = std::move(bytes)] {
            QImage image = QImage::fromData(bytes);
            if (image.isNull())
                finish(load, response, {}, QStringLiteral("Keine Bilddaten"));
            else
                finish(load, response, std::move(image), {});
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
        auto* cache = new QNetworkDiskCache(network_);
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

QUrl RemoteImageLoader::providerUrl(const QUrl& remote)
{
    if (remote.isEmpty())
        return {};
    const QByteArray id = remote.toEncoded().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), QString::fromLatin1(id)));
}

QUrl RemoteImageLoader::remoteUrl(const QString& providerImageId)
{
    const auto decoded = QByteArray::fromBase64Encoding(providerImageId.toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QUrl::fromEncoded(*decoded, QUrl::StrictMode) : QUrl();
}

QQuickImageResponse* RemoteImageProvider::requestImageResponse(const QString& id, const QSize&)
{
    auto* response = new RemoteImageResponse(loader_, RemoteImageLoader::remoteUrl(id));
    QMetaObject::invokeMethod(response, "start", Qt::QueuedConnection);
    return response;
}

} // namespace lumarok

#include "RemoteImageLoader.moc"

// Glass cards with remote pictures in them, drawn while the user's cache folder lies on a
// disk that is full, has one page free, or is read-only (a tmpfs of the test's own). What
// is painted is measured in the window's pixels: every card once, with its shadow below
// it and nothing else around it, and every picture, also the second time, when it is
// asked for again and the disk cache answers for what it kept. No shader is built at run
// time (it would be cached in that folder), so Qt reports no shader that fails. And a
// picture cache entry cut short is neither kept nor served.

#include <memory>
#include <optional>

#include <QBuffer>
#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QNetworkDiskCache>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QQuickTextureFactory>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/ui/RemoteImageLoader.h"
#include "tests/support/CannotRun.h"
#include "tests/support/MisbehavingDisk.h"
#include "tests/support/PngOf.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StaticFileServer.h"

using lumarok::RemoteImageLoader;
using lumarok::RemoteImageProvider;
using testsupport::MisbehavingDisk;
using testsupport::QmlSceneFixture;
using testsupport::StaticFileServer;

namespace {

// A picture of one colour whose pixels stray a little from it, so that it does not
// compress: its PNG is larger than the page a nearly full disk has left.
std::string noisyPng(const QColor& colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(colour.rgb()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(colour.red() + random.bounded(-6, 7), colour.green() + random.bounded(-6, 7),
                                             colour.blue() + random.bounded(-6, 7)));
    return testsupport::pngOf(image);
}

// Qt's own reports of shaders it could not read or prepare, from any thread.
class ShaderFailures {
public:
    ShaderFailures()
    {
        current = this;
        previous_ = qInstallMessageHandler(&ShaderFailures::handle);
    }
    ~ShaderFailures()
    {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex_);
        return messages_;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (current && (message.contains(QLatin1String("QShader")) || message.contains(QLatin1String("shader")))) {
            QMutexLocker lock(&current->mutex_);
            current->messages_.append(message);
        }
        if (current && current->previous_)
            current->previous_(type, context, message);
    }

    static inline ShaderFailures* current = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList messages_;
};

// The same picture as a baseline JPEG.
std::string noisyJpeg(const QColor& colour)
{
    const std::string png = noisyPng(colour);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes.toStdString();
}

const QColor pictureColours[] = {QColor(200, 40, 40), QColor(40, 180, 60), QColor(50, 80, 210)};
constexpr int cardCount = 3;
// The page's plain background (LumarokPalette.background), so that what lies around a
// card can be compared with it.
const QColor background(8, 8, 26);

QByteArray page(const StaticFileServer& server)
{
    QByteArray cards;
    for (int i = 0; i < cardCount; ++i) {
        cards += "  AppGlassCard { objectName: \"card" + QByteArray::number(i) + "\"; x: " + QByteArray::number(40 + i * 200)
            + "; y: 60; width: 160; height: 120\n"
              "    DashboardRemoteImage { objectName: \"picture" + QByteArray::number(i)
            + "\"; width: 48; height: 48; cornerRadius: 8; url: \"" + QByteArray::fromStdString(server.baseUrl())
            + "/picture" + QByteArray::number(i) + ".png\" } }\n";
    }
    return "import QtQuick\nimport Lumarok.Kit\n"
           "Rectangle { width: 680; height: 260; color: \"" + background.name().toLatin1() + "\"\n" + cards + "}";
}

int luminance(const QColor& colour)
{
    return (colour.red() * 299 + colour.green() * 587 + colour.blue() * 114) / 1000;
}

// What is wrong with the pixels around one card: above and beside it nothing but the
// background and the shadow fading into it, below it the shadow, darkest near the card,
// lightening steadily to the background. A frame drawn a second time, offset, breaks that.
QStringList aroundTheCard(const QImage& shot, const QRectF& card)
{
    QStringList faults;
    const int middle = static_cast<int>(card.center().x());
    const int bottom = static_cast<int>(card.bottom());
    const int top = static_cast<int>(card.top());
    // Below: from just under the edge down to where the shadow has faded.
    int last = -1;
    for (int y = bottom + 1; y < bottom + 48; ++y) {
        const int value = luminance(shot.pixelColor(middle, y));
        if (last >= 0 && value + 1 < last)
            faults << QStringLiteral("below the card the shadow darkens again at %1 px (%2 after %3)")
                          .arg(y - bottom).arg(value).arg(last);
        last = std::max(last, value);
    }
    if (luminance(shot.pixelColor(middle, bottom + 4)) + 3 > luminance(background))
        faults << QStringLiteral("no shadow below the card");
    if (std::abs(luminance(shot.pixelColor(middle, bottom + 47)) - luminance(background)) > 2)
        faults << QStringLiteral("the shadow has not faded 47 px below the card");
    // Above: nothing lighter than the background (no frame, no fill).
    for (int y = top - 40; y < top - 1; ++y) {
        const QColor colour = shot.pixelColor(middle, y);
        if (luminance(colour) > luminance(background) + 2)
            faults << QStringLiteral("something is drawn %1 px above the card (%2)").arg(top - y).arg(colour.name());
    }
    // Inside, between the card's edges: no edge of another frame (a jump in brightness
    // from one row to the next) away from the picture.
    const int column = static_cast<int>(card.right()) - 30;
    for (int y = top + 3; y < bottom - 3; ++y) {
        const int step = std::abs(luminance(shot.pixelColor(column, y + 1)) - luminance(shot.pixelColor(column, y)));
        if (step > 6)
            faults << QStringLiteral("an edge inside the card at %1 px below its top").arg(y + 1 - top);
    }
    return faults;
}

const QQuickItem* childNamed(const QQuickItem* item, const char* name)
{
    if (!item || item->objectName() == QLatin1String(name))
        return item;
    for (const QQuickItem* child : item->childItems())
        if (const QQuickItem* found = childNamed(child, name))
            return found;
    return nullptr;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
        && std::abs(a.blue() - b.blue()) <= 12;
}

// One picture through the loader's image provider, as the engine asks for it; a null
// image when the load failed.
QImage loadPicture(RemoteImageLoader& loader, const QUrl& url)
{
    RemoteImageProvider provider(loader);
    std::unique_ptr<QQuickImageResponse> response(
        provider.requestImageResponse(RemoteImageLoader::providerUrl(url).path().mid(1), QSize()));
    bool finished = false;
    QObject::connect(response.get(), &QQuickImageResponse::finished, response.get(), [&] { finished = true; });
    const QDeadlineTimer deadline(15000);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!finished)
        return {};
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

// What the cache folder holds for `url`, read by Qt's own disk cache as any later run
// would: the stored payload, or nothing.
std::optional<QByteArray> storedPayload(const QString& folder, const QUrl& url)
{
    QNetworkDiskCache cache;
    cache.setCacheDirectory(folder);
    const std::unique_ptr<QIODevice> device(cache.data(url));
    if (!device)
        return std::nullopt;
    return device->readAll();
}

// The data file of the folder's one stored entry.
QString entryFile(const QString& folder)
{
    QDirIterator files(folder, {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

} // namespace

TEST(PicturesOnAMisbehavingCache, EveryCardIsDrawnOnceAndEveryPictureShows)
{
    if (const auto reason = MisbehavingDisk::cannotMountReason(); !reason.empty())
        SKIP_OR_FAIL_UNDER_CI(reason);
    StaticFileServer server;
    for (int i = 0; i < cardCount; ++i)
        server.serve("/picture" + std::to_string(i) + ".png", noisyPng(pictureColours[i]), 200,
                     {{"Cache-Control", "max-age=3600"}});
    ASSERT_GT(noisyPng(pictureColours[0]).size(), 4096u);

    enum class Disk { full, onePageFree, readOnly };
    const struct {
        const char* name;
        Disk disk;
    } cases[] = {{"full", Disk::full}, {"one page free", Disk::onePageFree}, {"read-only", Disk::readOnly}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MisbehavingDisk disk(512 * 1024);
        const QString cacheFolder = QString::fromStdString(disk.folder().string());
        ASSERT_TRUE(QDir().mkpath(cacheFolder + QStringLiteral("/remote-images")));
        // The picture cache lies on that disk; Qt's and Mesa's own caches (compiled QML
        // that Qt maps from its files, the software renderer's shaders) lie in a folder of
        // their own on a sound disk: what they do with a full disk is theirs, the
        // application's picture cache is what is tested here.
        QTemporaryDir qtCacheHome;
        testsupport::ScopedEnvironment environment(
            {{"XDG_CACHE_HOME", qtCacheHome.path().toStdString()}, {"MESA_SHADER_CACHE_DISABLE", "true"}});
        switch (c.disk) {
        case Disk::full: disk.fill(0); break;
        case Disk::onePageFree: disk.fill(4096); break;
        case Disk::readOnly: disk.setReadOnly(true); break;
        }
        ShaderFailures shaderFailures;
        RemoteImageLoader loader(cacheFolder + QStringLiteral("/remote-images"));
        // The second round asks again for what the first one loaded; the cache answers for
        // whatever it kept of it.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            QmlSceneFixture fixture;
            const QString provider = QString::fromLatin1(RemoteImageLoader::providerId);
            fixture.engine().removeImageProvider(provider);
            fixture.engine().addImageProvider(provider, new RemoteImageProvider(loader));
            ASSERT_TRUE(fixture.loadComponent(page(server), QSize(680, 260)));
            const auto phase = [&](int i) {
                return fixture.findByObjectName(QStringLiteral("picture%1").arg(i))->property("phase").toString();
            };
            ASSERT_TRUE(fixture.waitUntil([&] {
                for (int i = 0; i < cardCount; ++i)
                    if (phase(i) == QLatin1String("loading"))
                        return false;
                return true;
            }));
            // The pictures' fades have ended.
            EXPECT_TRUE(fixture.waitUntil([&] {
                for (int i = 0; i < cardCount; ++i) {
                    const QQuickItem* image =
                        childNamed(fixture.findByObjectName(QStringLiteral("picture%1").arg(i)), "remoteImage");
                    if (image && image->opacity() < 1)
                        return false;
                }
                return true;
            }));
            fixture.settle();
            const QImage shot = fixture.grab();
            fixture.saveShot(QStringLiteral("cache-%1-round-%2.png")
                                 .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')))
                                 .arg(round));
            for (int i = 0; i < cardCount; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(phase(i), QStringLiteral("loaded"));
                QQuickItem* card = fixture.findByObjectName(QStringLiteral("card%1").arg(i));
                EXPECT_EQ(aroundTheCard(shot, QmlSceneFixture::sceneRect(card)), QStringList());
                const QRectF picture =
                    QmlSceneFixture::sceneRect(fixture.findByObjectName(QStringLiteral("picture%1").arg(i)));
                const QColor centre = shot.pixelColor(picture.center().toPoint());
                EXPECT_TRUE(near(centre, pictureColours[i])) << centre.name().toStdString() << " for " << pictureColours[i].name().toStdString();
            }
        }
        EXPECT_EQ(shaderFailures.taken(), QStringList());
        if (c.disk == Disk::readOnly)
            disk.setReadOnly(false);
    }
}

// A picture cache entry cut short, as a full disk leaves it (the file renamed into place
// without its end): it is not served, it is removed, and the picture comes whole from
// the server and is stored whole. The picture is a baseline JPEG, which decodes from a
// cut file without an error, its missing rows grey: only the check of the entry keeps
// it from being shown.
TEST(PicturesOnAMisbehavingCache, AnEntryCutShortIsNeitherKeptNorServed)
{
    StaticFileServer server;
    const std::string jpeg = noisyJpeg(pictureColours[1]);
    server.serve("/picture.jpg", jpeg, 200, {{"Cache-Control", "max-age=3600"}});
    const QUrl url(QString::fromStdString(server.baseUrl() + "/picture.jpg"));
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("remote-images"));
    {
        RemoteImageLoader loader(folder);
        const QImage first = loadPicture(loader, url);
        ASSERT_FALSE(first.isNull());
        EXPECT_TRUE(near(first.pixelColor(32, 32), pictureColours[1])) << first.pixelColor(32, 32).name().toStdString();
    }
    EXPECT_EQ(server.answered("/picture.jpg"), 1);
    // The entry was written whole; its file then loses the payload's second half.
    ASSERT_EQ(storedPayload(folder, url), QByteArray::fromStdString(jpeg));
    QFile file(entryFile(folder));
    ASSERT_TRUE(file.exists());
    ASSERT_TRUE(file.resize(file.size() - static_cast<qint64>(jpeg.size() / 2)));

    // A later run asks again: the picture comes whole, from the server.
    RemoteImageLoader later(folder);
    const QImage second = loadPicture(later, url);
    ASSERT_FALSE(second.isNull()) << "the cut entry was served";
    // Every row, down to the last: a picture decoded from a cut file lacks its lower rows.
    ASSERT_EQ(second.size(), QSize(64, 64));
    for (int y = 0; y < second.height(); y += 8)
        EXPECT_TRUE(near(second.pixelColor(63, y), pictureColours[1])) << "row " << y;
    EXPECT_TRUE(near(second.pixelColor(63, 63), pictureColours[1]));
    EXPECT_EQ(server.answered("/picture.jpg"), 2);
    // What is stored now is whole.
    if (const auto stored = storedPayload(folder, url))
        EXPECT_EQ(*stored, QByteArray::fromStdString(jpeg));
}

// The remote image view against loopback servers: which states it shows (the spinner of a
// load standing out from the placeholder, a picture rounded or cut to the hexagon), when it
// asks the server, that a replaced load never shows, that the disk cache serves a second
// view, and that every load ends, also when its server refuses, never accepts, resets or
// never answers, without holding up the next loads from it.

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPalette>
#include <QQuickItem>
#include <QStandardPaths>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/ui/RemoteImageLoader.h"
#include "tests/support/MisbehavingServer.h"
#include "tests/support/PngOf.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/ColourContrast.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/StaticFileServer.h"

using lumarok::ManualScheduler;
using lumarok::RemoteImageLoader;
using lumarok::RemoteImageProvider;
using testsupport::MisbehavingServer;
using testsupport::QmlSceneFixture;
using testsupport::StaticFileServer;

using testsupport::contrast;

namespace {

std::string png(const QColor& colour, const QSize& size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return testsupport::pngOf(image);
}

// An Image's `status` while it loads (Image.Loading).
constexpr int imageLoading = 2;

// Stored answers may be reused for an hour.
const std::multimap<std::string, std::string> cacheable{{"Cache-Control", "max-age=3600"}};

// One view in a page whose `url`, `revision`, `radius` and frame (`frameWidth` x
// `frameHeight`, at 20, 20) the test sets.
QByteArray imagePage(double cornerRadius = 0)
{
    return "import QtQuick\nimport Lumarok.Kit\n"
           "Item { width: 120; height: 80; property url url; property int revision: 0; property real radius: "
        + QByteArray::number(cornerRadius) + "\n"
        "  property real frameWidth: 40; property real frameHeight: 40\n"
        "  DashboardRemoteImage { objectName: \"image\"; x: 20; y: 20; width: parent.frameWidth;"
        " height: parent.frameHeight\n"
        "    url: parent.url; contentRevision: parent.revision; cornerRadius: parent.radius } }";
}

class RemoteImageView {
public:
    RemoteImageView(QmlSceneFixture& fixture) : fixture_(fixture), view_(fixture.findByObjectName("image")) {}

    QString phase() const { return view_->property("phase").toString(); }
    bool waitForPhase(const QString& phase)
    {
        return fixture_.waitUntil([&] { return this->phase() == phase; });
    }
    // The colour at the centre of the view, once its fade has ended.
    QColor centre()
    {
        settle();
        return fixture_.grab().pixelColor(40, 40);
    }
    bool spinnerShown()
    {
        settle();
        return fixture_.findByObjectName(QStringLiteral("remoteImageSpinner")) != nullptr;
    }
    bool failureShown()
    {
        settle();
        return fixture_.findByObjectName(QStringLiteral("remoteImageFailed")) != nullptr;
    }
    // The names of the parts the view has made, shown or not, sorted, between spaces.
    std::string madeParts() const
    {
        QStringList names;
        const auto walk = [&](QQuickItem* item, const auto& self) -> void {
            for (QQuickItem* child : item->childItems()) {
                if (!child->objectName().isEmpty())
                    names << child->objectName();
                self(child, self);
            }
        };
        walk(view_, walk);
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    }

private:
    static QQuickItem* find(QQuickItem* item, const QString& name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    // Waits until the 0.2 s fades between the states have ended.
    void settle()
    {
        const bool loaded = phase() == QLatin1String("loaded");
        const bool failed = phase() == QLatin1String("failed");
        const bool loading = phase() == QLatin1String("loading");
        // A part is made only while its state needs it: shown, it is there and faded in.
        const auto faded = [&](const char* name, bool shown) {
            QQuickItem* item = find(view_, QString::fromLatin1(name));
            return shown ? item && item->opacity() == 1 : !item || item->opacity() == 0;
        };
        EXPECT_TRUE(fixture_.waitUntil([&] {
            return faded("remoteImage", loaded) && faded("remoteImageFailed", failed) && faded("remoteImageSpinner", loading);
        }));
        fixture_.settle();
    }

    QmlSceneFixture& fixture_;
    QQuickItem* view_;
};

QString url(const StaticFileServer& server, const char* path)
{
    return QString::fromStdString(server.baseUrl()) + QString::fromLatin1(path);
}

// A grid of `imageCount` views over a loader of the test's own, whose time limits run on
// the test's virtual clock. The test gives the views their URLs through show().
class ManyImagesScene {
public:
    static constexpr int imageCount = 24;

    ManyImagesScene()
    {
        const QString provider = QString::fromLatin1(RemoteImageLoader::providerId);
        fixture.engine().removeImageProvider(provider);
        fixture.engine().addImageProvider(provider, new RemoteImageProvider(loader));
    }

    bool load()
    {
        return fixture.loadComponent("import QtQuick\nimport Lumarok.Kit\n"
                                     "Grid { columns: 8; spacing: 4; property var urls: []\n"
                                     "  Repeater { model: " + QByteArray::number(imageCount) + "\n"
                                     "    DashboardRemoteImage { required property int index;"
                                     " objectName: \"image\" + index; width: 20; height: 20;"
                                     " url: parent.urls.length > index ? parent.urls[index] : \"\" } } }",
                                     QSize(200, 80));
    }
    // Every view asks for a path of its own below the base address; views that had other
    // URLs drop their loads.
    void show(const std::string& baseUrl, const char* name = "icon")
    {
        QStringList urls;
        for (int i = 0; i < imageCount; ++i)
            urls << QString::fromStdString(baseUrl) + QStringLiteral("/%1%2.png").arg(QLatin1String(name)).arg(i);
        fixture.root()->setProperty("urls", urls);
        runDeferredDeletes();
    }
    // The views drop their loads.
    void clear()
    {
        fixture.root()->setProperty("urls", QStringList());
        runDeferredDeletes();
    }
    // How many views are in the phase.
    int inPhase(const char* phase) const
    {
        int count = 0;
        for (int i = 0; i < imageCount; ++i)
            count += fixture.findByObjectName(QStringLiteral("image%1").arg(i))->property("phase").toString()
                     == QLatin1String(phase);
        return count;
    }
    bool allIn(const char* phase)
    {
        return fixture.waitUntil([&] { return inPhase(phase) == imageCount; });
    }

    ManualScheduler scheduler;
    RemoteImageLoader loader{QString(), nullptr, &scheduler};
    QmlSceneFixture fixture;

private:
    // Replaced image items go (and cancel their loads) as the application's event loop
    // would delete them; the test's own waiting does not run deferred deletions.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// "http://127.0.0.1:<port>" with the host as a name to look up instead.
std::string onHost(const std::string& baseUrl, const char* host)
{
    return std::string("http://") + host + baseUrl.substr(baseUrl.rfind(':'));
}

} // namespace

TEST(RemoteImageScene, ShowsEmptyLoadedAndFailedStatesAsTheServerAnswers)
{
    StaticFileServer server;
    server.serve("/red.png", png(Qt::red));
    server.serve("/garbage.png", "this is not an image");
    server.serve("/broken.png", png(Qt::red), 500);
    const struct {
        const char* path;
        const char* phase;
    } cases[] = {
        {"/red.png", "loaded"},
        {"/missing.png", "failed"},
        {"/garbage.png", "failed"},
        {"/broken.png", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(imagePage()));
        RemoteImageView view(fixture);
        // Without a URL: the plain placeholder and no request.
        EXPECT_EQ(view.phase(), "empty");
        EXPECT_FALSE(view.spinnerShown());
        EXPECT_FALSE(view.failureShown());
        EXPECT_EQ(server.totalRequests(), 0);
        // A view makes only what its state draws: no spinner, symbol or second picture.
        EXPECT_EQ(view.madeParts(), "remoteImage remoteImagePlaceholder");

        fixture.root()->setProperty("url", url(server, c.path));
        EXPECT_TRUE(view.waitForPhase(QString::fromLatin1(c.phase)));
        EXPECT_EQ(server.requests(c.path), 1);
        EXPECT_FALSE(view.spinnerShown());
        EXPECT_EQ(view.failureShown(), QByteArray(c.phase) == "failed");
        EXPECT_EQ(view.madeParts(), QByteArray(c.phase) == "failed" ? "remoteImage remoteImageFailed remoteImagePlaceholder"
                                                                     : "remoteImage remoteImagePlaceholder");
        const QColor shown = view.centre();
        if (QByteArray(c.phase) == "loaded")
            EXPECT_EQ(shown, QColor(Qt::red));
        else
            EXPECT_NE(shown, QColor(Qt::red));
        server.resetCounts();
    }
}

TEST(RemoteImageScene, ARaisedRevisionLoadsAgainAndEqualInputsKeepTheImage)
{
    StaticFileServer server;
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(imagePage()));
    RemoteImageView view(fixture);
    fixture.root()->setProperty("url", url(server, "/late.png"));
    ASSERT_TRUE(view.waitForPhase("failed"));
    EXPECT_EQ(server.requests("/late.png"), 1);

    // The data source now has the image; only a new revision asks again.
    server.serve("/late.png", png(Qt::blue));
    fixture.root()->setProperty("radius", 6);
    fixture.settle();
    EXPECT_EQ(view.phase(), "failed");
    EXPECT_EQ(server.requests("/late.png"), 1);

    fixture.root()->setProperty("revision", 1);
    EXPECT_TRUE(view.waitForPhase("loaded"));
    EXPECT_EQ(server.requests("/late.png"), 2);
    EXPECT_EQ(view.centre(), QColor(Qt::blue));

    // Same URL, same revision: the loaded image stays.
    fixture.root()->setProperty("url", url(server, "/late.png"));
    fixture.settle();
    EXPECT_EQ(view.phase(), "loaded");
    EXPECT_EQ(server.requests("/late.png"), 2);

    // No URL again: the empty state.
    fixture.root()->setProperty("url", QString());
    fixture.settle();
    EXPECT_EQ(view.phase(), "empty");
    EXPECT_NE(view.centre(), QColor(Qt::blue));
}

TEST(RemoteImageScene, TheAnswerOfAReplacedLoadIsNeverShown)
{
    for (const char* replacement : {"/red.png", ""}) {
        SCOPED_TRACE(replacement);
        StaticFileServer server;
        server.serve("/slow.png", png(Qt::green));
        server.serve("/red.png", png(Qt::red));
        server.hold("/slow.png");
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(imagePage()));
        RemoteImageView view(fixture);
        // The sentinel: the slow request's reply ends in the loader's network, when its
        // answer has arrived or its load stopped it.
        bool slowEnded = false;
        QObject::connect(&RemoteImageLoader::shared().network(), &QNetworkAccessManager::finished, &fixture.engine(),
                         [&](QNetworkReply* reply) { slowEnded = slowEnded || reply->url().path() == "/slow.png"; });
        fixture.root()->setProperty("url", url(server, "/slow.png"));
        ASSERT_TRUE(fixture.waitUntil([&] { return server.requests("/slow.png") == 1; }));
        EXPECT_EQ(view.phase(), "loading");
        EXPECT_TRUE(view.spinnerShown());

        fixture.root()->setProperty("url", *replacement ? url(server, replacement) : QString());
        EXPECT_TRUE(view.waitForPhase(*replacement ? "loaded" : "empty"));
        server.release("/slow.png");
        ASSERT_TRUE(fixture.waitUntil([&] { return server.answered("/slow.png") == 1; }));
        // The late answer has arrived (or its request was stopped), any decoding of it is
        // over, and what that sent to the view has been drawn: had it been (wrongly) shown,
        // it would be now.
        ASSERT_TRUE(fixture.waitUntil([&] { return slowEnded; }));
        QThreadPool::globalInstance()->waitForDone();
        fixture.settle();
        EXPECT_EQ(view.phase(), *replacement ? "loaded" : "empty");
        EXPECT_NE(view.centre(), QColor(Qt::green));
    }
}

TEST(RemoteImageScene, ASecondViewOfTheSameUrlComesFromTheDiskCache)
{
    StaticFileServer server;
    server.serve("/icon.png", png(Qt::red), 200, cacheable);
    server.serve("/fresh.png", png(Qt::blue));
    for (const char* path : {"/icon.png", "/fresh.png"}) {
        SCOPED_TRACE(path);
        const bool cached = QByteArray(path) == "/icon.png";
        for (int viewNumber = 1; viewNumber <= 2; ++viewNumber) {
            SCOPED_TRACE(viewNumber);
            QmlSceneFixture fixture;
            ASSERT_TRUE(fixture.loadComponent(imagePage(8)));
            RemoteImageView view(fixture);
            fixture.root()->setProperty("url", url(server, path));
            EXPECT_TRUE(view.waitForPhase("loaded"));
            EXPECT_EQ(server.requests(path), cached ? 1 : viewNumber);
        }
    }
    const QDir cache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("remote-images"));
    EXPECT_TRUE(cache.exists());
}

namespace {

// A picture red in its middle half along its longer side and white at both ends.
std::string middleRed(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const bool wide = size.width() >= size.height();
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y) {
            const int along = wide ? x : y;
            const int length = wide ? size.width() : size.height();
            if (along >= length / 4 && along < length * 3 / 4)
                image.setPixelColor(x, y, Qt::red);
        }
    return testsupport::pngOf(image);
}

// Whether the picture's red covers the frame of `frame` (in the page) at its corners as
// a rounding of `radius` does: red a little inside the arc at each corner, the page's
// own colour just outside it (without rounding, red there too).
void expectCornersRoundedAt(const QImage& shot, const QRectF& frame, double radius)
{
    const QPointF corners[] = {frame.topLeft(), frame.topRight() - QPointF(1, 0), frame.bottomLeft() - QPointF(0, 1),
                               frame.bottomRight() - QPointF(1, 1)};
    for (const QPointF corner : corners) {
        const double sx = corner.x() < frame.center().x() ? 1 : -1;
        const double sy = corner.y() < frame.center().y() ? 1 : -1;
        // The pixel at the very corner, and one a third of the radius in along both axes
        // (inside an arc of that radius: its centre lies 0.67 r from the arc's centre).
        const QPoint outer = corner.toPoint() + QPoint(int(sx), int(sy));
        const QPoint inner = (corner + QPointF(sx * radius / 3, sy * radius / 3)).toPoint();
        EXPECT_EQ(shot.pixelColor(inner), QColor(Qt::red)) << "inside at " << inner.x() << "," << inner.y();
        EXPECT_EQ(shot.pixelColor(outer) == QColor(Qt::red), radius == 0)
            << "the corner at " << outer.x() << "," << outer.y() << " is " << shot.pixelColor(outer).name().toStdString();
    }
}

} // namespace

// A wide and a tall picture fill the frame with their middle, cropped equally on both
// sides, and the corners are cut at the view's radius (none, 12, and half the side: a
// circle), drawn without a layer.
TEST(RemoteImageScene, RoundsItsCornersAndFillsItsFrameWithTheCentreOfTheImage)
{
    StaticFileServer server;
    server.serve("/wide.png", middleRed(QSize(40, 10)));
    server.serve("/tall.png", middleRed(QSize(12, 60)));
    for (const char* path : {"/wide.png", "/tall.png"}) {
        for (const double radius : {0.0, 12.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << path << " at radius " << radius);
            QmlSceneFixture fixture;
            ASSERT_TRUE(fixture.loadComponent(imagePage(radius)));
            RemoteImageView view(fixture);
            fixture.root()->setProperty("url", url(server, path));
            ASSERT_TRUE(view.waitForPhase("loaded"));
            view.centre();
            const QImage shot = fixture.grab();
            // Cropped equally on both sides: the red middle fills the 40 x 40 frame.
            for (const QPoint inside : {QPoint(22, 40), QPoint(57, 40), QPoint(40, 22), QPoint(40, 57)})
                EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::red)) << inside.x() << "," << inside.y();
            expectCornersRoundedAt(shot, QRectF(20, 20, 40, 40), radius);
            for (QQuickItem* item : fixture.root()->findChildren<QQuickItem*>()) {
                const auto* layer = item->property("layer").value<QObject*>();
                EXPECT_FALSE(layer && layer->property("enabled").toBool())
                    << "a layer on " << item->metaObject()->className();
            }
        }
    }
}

// A loaded view whose frame or radius changes asks for its picture again, cut to the new
// frame, and shows the picture it had until the new one has come: it stays loaded.
TEST(RemoteImageScene, ANewFrameOrRadiusAsksAgainAndKeepsThePictureMeanwhile)
{
    StaticFileServer server;
    server.serve("/wide.png", middleRed(QSize(40, 10)));
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(imagePage(12)));
    RemoteImageView view(fixture);
    fixture.root()->setProperty("url", url(server, "/wide.png"));
    ASSERT_TRUE(view.waitForPhase("loaded"));
    view.centre();
    ASSERT_EQ(server.requests("/wide.png"), 1);
    QQuickItem* image = fixture.findByObjectName(QStringLiteral("image"));
    // Every phase seen on the way.
    QStringList phases;
    const auto seen = [&] {
        if (!phases.contains(view.phase()))
            phases << view.phase();
    };

    const struct {
        const char* change;
        const char* property;
        double value;
        QRectF frame;
        double radius;
    } steps[] = {
        {"radius 0", "radius", 0, QRectF(20, 20, 40, 40), 0},
        {"radius 12", "radius", 12, QRectF(20, 20, 40, 40), 12},
        {"wider", "frameWidth", 60, QRectF(20, 20, 60, 40), 12},
        {"lower", "frameHeight", 30, QRectF(20, 20, 60, 30), 12},
    };
    int requests = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        server.hold("/wide.png");
        fixture.root()->setProperty(step.property, step.value);
        ASSERT_TRUE(fixture.waitUntil([&] {
            seen();
            return server.requests("/wide.png") == requests + 1;
        })) << server.requests("/wide.png") << " requests";
        ++requests;
        // While the new picture is asked for, the old one stays.
        fixture.settle();
        EXPECT_EQ(view.phase(), "loaded");
        EXPECT_EQ(view.centre(), QColor(Qt::red));
        server.release("/wide.png");
        // The picture cut to the new frame has come (at the frame's size; the scene's
        // pixel ratio is 1) and is shown: no picture loads any more. A new radius alone
        // asks for a picture of the size shown, so the size does not tell the new one.
        EXPECT_TRUE(fixture.waitUntil([&] {
            seen();
            bool shown = false;
            for (QQuickItem* picture : image->findChildren<QQuickItem*>(QStringLiteral("remoteImage"))) {
                if (picture->property("status").toInt() == imageLoading)
                    return false;
                shown = shown
                    || (picture->isVisible() && picture->property("sourceSize").toSize() == step.frame.size().toSize());
            }
            return shown;
        }));
        fixture.settle();
        EXPECT_EQ(view.phase(), "loaded");
        expectCornersRoundedAt(fixture.grab(), step.frame, step.radius);
    }
    EXPECT_EQ(phases, QStringList{QStringLiteral("loaded")});
}

// A server that refuses, never accepts, resets or never answers, asked for many images at
// once, by address and by a name the network layer must look up first: every view ends
// failed, those of a server that never accepts or never answers at the time limit (60 s),
// not before. Once the server answers, new loads from it show their images: the failed
// requests left nothing behind that holds up the next ones.
TEST(RemoteImageScene, EveryLoadEndsFailedWhenItsServerRefusesNeverAcceptsResetsOrNeverAnswers)
{
    using namespace std::chrono_literals;
    const std::string image = png(Qt::red, QSize(4, 4));
    for (const char* host : {"127.0.0.1", "localhost"}) {
        for (const auto behaviour : {MisbehavingServer::refuses, MisbehavingServer::neverAccepts,
                                     MisbehavingServer::resets, MisbehavingServer::neverAnswers}) {
            static const char* const names[] = {"refuses", "never accepts", "resets", "never answers"};
            SCOPED_TRACE(testing::Message() << names[behaviour] << " on " << host);
            MisbehavingServer server(behaviour);
            ManyImagesScene scene;
            ASSERT_TRUE(scene.load());
            scene.show(onHost(server.baseUrl(), host));
            if (behaviour == MisbehavingServer::neverAccepts || behaviour == MisbehavingServer::neverAnswers) {
                // Every request is out (and, from a server that takes connections, as
                // many as the network layer makes at once have arrived); the clock stands
                // just before the limit.
                ASSERT_TRUE(scene.fixture.waitUntil([&] {
                    return scene.scheduler.pendingCount() == ManyImagesScene::imageCount
                           && (behaviour == MisbehavingServer::neverAccepts || server.connections() >= 6);
                })) << scene.scheduler.pendingCount() << " loads with a time limit, " << server.connections()
                    << " connections";
                scene.scheduler.advance(59s);
                scene.fixture.settle();
                EXPECT_EQ(scene.inPhase("loading"), ManyImagesScene::imageCount);
                scene.scheduler.advance(1s);
            }
            EXPECT_TRUE(scene.allIn("failed")) << scene.inPhase("loading") << " still loading";
            EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.scheduler.pendingCount() == 0; }))
                << scene.scheduler.pendingCount() << " time limits still due";

            server.answerFromNow(image);
            scene.show(onHost(server.baseUrl(), host), "again");
            EXPECT_TRUE(scene.allIn("loaded")) << scene.inPhase("loading") << " still loading, "
                                               << scene.inPhase("failed") << " failed, " << server.answered()
                                               << " answered";
        }
    }
}

// Loads cancelled while their requests wait on a server that never answers, cleared or
// replaced by loads from the same server, also as soon as their requests are out (while
// the server's name is being looked up or the connections made): they end at once, no
// time limit stays due, and once the server answers the next loads from it show their
// images.
TEST(RemoteImageScene, LoadsCancelledWhileTheyWaitLeaveTheWayFreeForTheNextLoads)
{
    const std::string image = png(Qt::red, QSize(4, 4));
    for (const char* host : {"127.0.0.1", "localhost"}) {
        for (const bool beforeAnyConnection : {false, true}) {
            for (const bool replaced : {false, true}) {
                SCOPED_TRACE(testing::Message() << host << (beforeAnyConnection ? ", at once" : ", once connected")
                                                << (replaced ? ", replaced" : ", cleared"));
                MisbehavingServer server(MisbehavingServer::neverAnswers);
                ManyImagesScene scene;
                ASSERT_TRUE(scene.load());
                scene.show(onHost(server.baseUrl(), host));
                // Every request is out (each has its time limit); at once, the network
                // layer may still be looking up the name or connecting.
                ASSERT_TRUE(scene.fixture.waitUntil([&] {
                    return scene.scheduler.pendingCount() == ManyImagesScene::imageCount
                           && (beforeAnyConnection || server.connections() >= 6);
                })) << scene.scheduler.pendingCount() << " loads with a time limit, " << server.connections()
                    << " connections";
                EXPECT_EQ(scene.inPhase("loading"), ManyImagesScene::imageCount);

                if (!replaced) {
                    scene.clear();
                    EXPECT_TRUE(scene.allIn("empty"));
                    EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.scheduler.pendingCount() == 0; }))
                        << scene.scheduler.pendingCount() << " time limits still due";
                }
                server.answerFromNow(image);
                scene.show(onHost(server.baseUrl(), host), "again");
                EXPECT_TRUE(scene.allIn("loaded")) << scene.inPhase("loading") << " still loading";
                EXPECT_TRUE(scene.fixture.waitUntil([&] { return scene.scheduler.pendingCount() == 0; }))
                    << scene.scheduler.pendingCount() << " time limits still due";
            }
        }
    }
}

namespace {

// One view (40 x 40 at 20, 20, objectName "image") on the application's background, as a
// page shows it: `url` and `hexagonal` set by the test.
QByteArray pageOnTheAppBackground()
{
    return "import QtQuick\nimport Lumarok.Kit\n"
           "Rectangle { width: 120; height: 80; color: LumarokPalette.background; property url url;"
           " property bool hexagonal: false\n"
           "  DashboardRemoteImage { objectName: \"image\"; x: 20; y: 20; width: 40; height: 40;"
           " url: parent.url; hexagonal: parent.hexagonal } }";
}

} // namespace

// While a picture is on its way (the server holds it), the spinner turning on the
// placeholder stands out from it, whatever palette the desktop gives the application (Qt's
// own light one, and a dark theme's, whose shadow colour is the placeholder's): a good
// number of its pixels at a contrast of at least 3 : 1 against the placeholder.
TEST(RemoteImageScene, TheSpinnerOfALoadStandsOutFromThePlaceholderInEveryPalette)
{
    QPalette darkTheme = QGuiApplication::palette();
    darkTheme.setColor(QPalette::Window, QColor(0x16, 0x16, 0x33));
    darkTheme.setColor(QPalette::Base, QColor(0x12, 0x12, 0x2a));
    darkTheme.setColor(QPalette::Button, QColor(0x1e, 0x1e, 0x3c));
    darkTheme.setColor(QPalette::Dark, QColor(0x17, 0x17, 0x34));
    darkTheme.setColor(QPalette::Mid, QColor(0x24, 0x24, 0x48));
    darkTheme.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    darkTheme.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"Qt's own", QGuiApplication::palette()}, {"a dark theme's", darkTheme}};
    // The application's palette is the test process's: given back however the test ends.
    struct PaletteBack {
        ~PaletteBack() { QGuiApplication::setPalette(palette); }
        QPalette palette = QGuiApplication::palette();
    } back;
    for (const auto& row : palettes) {
        SCOPED_TRACE(row.name);
        QGuiApplication::setPalette(row.palette);
        StaticFileServer server;
        server.serve("/held.png", png(Qt::red));
        server.hold("/held.png");
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(pageOnTheAppBackground(), QSize(120, 80)));
        RemoteImageView view(fixture);
        fixture.root()->setProperty("url", url(server, "/held.png"));
        ASSERT_TRUE(fixture.waitUntil([&] { return server.requests("/held.png") == 1; }));
        EXPECT_EQ(view.phase(), "loading");
        // Shown and faded in (the view's spinner is 16 x 16 at its centre).
        ASSERT_TRUE(view.spinnerShown());
        const QImage shot = fixture.grab();
        const QColor placeholder = shot.pixelColor(23, 23);
        EXPECT_NE(placeholder, shot.pixelColor(5, 5)) << "the placeholder is drawn";
        double strongest = 1;
        int standingOut = 0;
        for (int y = 32; y < 48; ++y) {
            for (int x = 32; x < 48; ++x) {
                const double c = contrast(shot.pixelColor(x, y), placeholder);
                strongest = std::max(strongest, c);
                standingOut += c >= 3;
            }
        }
        EXPECT_GE(strongest, 3) << "the placeholder is " << placeholder.name().toStdString();
        EXPECT_GE(standingOut, 12) << "pixels of the spinner at 3 : 1 or more";
        fixture.saveShot(QStringLiteral("remote-image-loading.png"));
        server.release("/held.png");
        EXPECT_TRUE(view.waitForPhase("loaded"));
    }
}

// A load that ends in the moment between the spinner's making and the first frame of its
// fade-in (its opacity still 0, so it never changes again) lets the spinner go: the view
// is left with what its new state draws, not with an invisible spinner made for good. The
// page ends the load (takes the URL away) from the spinner's own `loaded`, before any
// frame can move the fade.
TEST(RemoteImageScene, ALoadEndingBeforeItsSpinnerFadesInLeavesNoSpinnerBehind)
{
    StaticFileServer server;
    server.serve("/held.png", png(Qt::red));
    server.hold("/held.png");
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(
        "import QtQuick\nimport Lumarok.Kit\n"
        "Item { id: page; width: 120; height: 80; property url url\n"
        "  property int endings: 0\n"
        "  function endLoad() { ++endings; page.url = \"\" }\n"
        "  DashboardRemoteImage { objectName: \"image\"; x: 20; y: 20; width: 40; height: 40;"
        " url: page.url } }"));
    RemoteImageView view(fixture);
    QQuickItem* image = fixture.findByObjectName(QStringLiteral("image"));
    ASSERT_NE(image, nullptr);
    // The view's one asynchronous loader is its spinner's.
    QObject* spinnerLoader = nullptr;
    for (QObject* child : image->children()) {
        if (child->inherits("QQuickLoader") && child->property("asynchronous").toBool())
            spinnerLoader = child;
    }
    ASSERT_NE(spinnerLoader, nullptr);
    const QMetaObject* loaderType = spinnerLoader->metaObject();
    const QMetaObject* pageType = fixture.root()->metaObject();
    const QMetaMethod loaded = loaderType->method(loaderType->indexOfSignal("loaded()"));
    const QMetaMethod endLoad = pageType->method(pageType->indexOfMethod("endLoad()"));
    ASSERT_TRUE(loaded.isValid() && endLoad.isValid());
    // Called within the loader's own signal: no frame comes between.
    ASSERT_TRUE(QObject::connect(spinnerLoader, loaded, fixture.root(), endLoad));

    fixture.root()->setProperty("url", url(server, "/held.png"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.root()->property("endings").toInt() == 1; }))
        << "the spinner was never made";
    EXPECT_EQ(view.phase(), "empty");
    // The spinner goes at once; its fade-out would take 0.2 s.
    EXPECT_TRUE(fixture.waitUntil([&] { return view.madeParts() == "remoteImage remoteImagePlaceholder"; }, 5000))
        << "made: " << view.madeParts();
    server.release("/held.png");
}

// A hexagonal view shows the picture the provider cut to the hexagon: the picture inside
// it, the page's own background outside it (at the frame's corners and just past each
// edge), where no placeholder is left once the picture has faded in.
TEST(RemoteImageScene, AHexagonalViewShowsThePictureCutToTheHexagon)
{
    StaticFileServer server;
    server.serve("/portrait.png", png(Qt::red, QSize(64, 64)));
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(pageOnTheAppBackground(), QSize(120, 80)));
    RemoteImageView view(fixture);
    fixture.root()->setProperty("hexagonal", true);
    fixture.root()->setProperty("url", url(server, "/portrait.png"));
    ASSERT_TRUE(view.waitForPhase("loaded"));
    EXPECT_EQ(view.centre(), QColor(Qt::red));
    const QImage shot = fixture.grab();
    const QColor page = shot.pixelColor(5, 5);
    // Points in the frame: the hexagon stands on its vertices at (20, 1.6) and (20, 38.4),
    // its sides at x = 2.4 and 37.6.
    const QPoint inside[] = {{20, 20}, {10, 12}, {30, 12}, {5, 20}, {35, 20}, {10, 28}, {30, 28}, {20, 4}, {20, 36}};
    const QPoint outside[] = {{2, 2},  {37, 2},  {2, 37},  {37, 37}, {10, 3},
                              {30, 3}, {1, 20},  {38, 20}, {10, 37}, {30, 37}};
    for (const QPoint point : inside)
        EXPECT_EQ(shot.pixelColor(point + QPoint(20, 20)), QColor(Qt::red)) << "inside at " << point.x() << "," << point.y();
    for (const QPoint point : outside)
        EXPECT_EQ(shot.pixelColor(point + QPoint(20, 20)), page)
            << "outside at " << point.x() << "," << point.y() << " is "
            << shot.pixelColor(point + QPoint(20, 20)).name().toStdString();
    fixture.saveShot(QStringLiteral("remote-image-hexagon.png"));
}

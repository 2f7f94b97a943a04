// A remote image load that the engine cancels before its request has gone out.

#include <atomic>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickImageResponse>
#include <QThread>

#include <gtest/gtest.h>

#include "app/ui/RemoteImageLoader.h"

using namespace lumarok;

TEST(RemoteImageResponse, ACancelBeforeTheRequestStartsStillFinishesTheResponse)
{
    // The loader's side runs on a thread of its own, so that a load that never ends fails
    // this test instead of stopping the main thread.
    auto* worker = new QThread;
    worker->start();
    auto* loader = new RemoteImageLoader(QString());
    loader->moveToThread(worker);
    RemoteImageProvider provider(*loader);

    const QUrl address = RemoteImageLoader::providerUrl(QUrl("http://127.0.0.1:9/icon.png"));
    QQuickImageResponse* response = provider.requestImageResponse(address.path().mid(1), QSize());
    std::atomic<bool> finished = false;
    QObject::connect(response, &QQuickImageResponse::finished, response, [&] { finished = true; }, Qt::DirectConnection);
    response->cancel(); // before start() has run

    const QDeadlineTimer deadline(20000);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(finished);

    if (!finished)
        return; // the worker is stuck on the load's lock: left as it is
    QMetaObject::invokeMethod(loader, [loader] { delete loader; }, Qt::BlockingQueuedConnection);
    worker->quit();
    worker->wait();
    delete worker;
    delete response;
}

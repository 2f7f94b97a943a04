// The remote image provider's responses on their own, without a scene: the ways a load
// can end must each finish the response exactly once.

#include <memory>

#include <QQuickImageResponse>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/ui/RemoteImageLoader.h"
#include "tests/support/EventLoopWait.h"

using lumarok::RemoteImageLoader;
using lumarok::RemoteImageProvider;

namespace {

QString providerId(const QUrl& remote)
{
    return RemoteImageLoader::providerUrl(remote).path().mid(1);
}

} // namespace

// The engine may cancel a response before its request has gone out (a view scrolled away
// at once); the response still ends, with no image.
TEST(RemoteImageResponse, ACancelBeforeTheRequestGoesOutFinishesWithoutAnImage)
{
    RemoteImageLoader loader({});
    RemoteImageProvider provider(loader);
    std::unique_ptr<QQuickImageResponse> response(
        provider.requestImageResponse(providerId(QUrl("http://127.0.0.1:9/icon.png")), {}));
    int finished = 0;
    QObject::connect(response.get(), &QQuickImageResponse::finished, [&] { ++finished; });

    response->cancel();

    ASSERT_TRUE(testsupport::waitFor([&] { return finished > 0; }));
    testsupport::waitFor([] { return false; }, 50);
    EXPECT_EQ(finished, 1);
    std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
    EXPECT_TRUE(!texture || texture->image().isNull());
}

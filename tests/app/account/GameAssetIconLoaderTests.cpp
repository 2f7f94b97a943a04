/*
 * Checks that an icon download yields the file's bytes as base64, or nothing, and which outcomes
 * leave a log line. Loopback servers play the good, empty, refused and non-HTTP cases. A log
 * capture must stand before the call it watches.
 */
#include <gtest/gtest.h>

#include "app/account/GameAssetIconLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotHttpServer.h"
#include "tests/support/StaticFileServer.h"

using namespace lumarok;

namespace {

TEST(GameAssetIconLoader, ReturnsTheIconInBase64OrNothing)
{
    testsupport::StaticFileServer server;
    // The length of 8 is given by hand, and the 100 bytes of 0xFE behind the signature are chosen
    // for the two text checks further down.
    const std::string icon = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\xfe');
    server.serve("/icon.png", icon);
    server.serve("/empty.png", "");
    server.serve("/gone.png", "missing", 404);
    server.serve("/error.png", "oops", 500);
    const GameAssetIconLoader loader(std::make_shared<const vedaziv::http::Session>());

    testsupport::LogCapture log;
    const auto base64 = loader.loadIcon(server.baseUrl() + "/icon.png");
    ASSERT_TRUE(base64.has_value());
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(*base64)).toStdString(), icon);
    // 108 bytes become 144 base64 characters, long enough that an encoder which wraps its lines
    // would have put in a break.
    EXPECT_EQ(base64->find('\n'), std::string::npos);
    // The bytes 1A 0A FE encode to "Ggr+". The plus sign shows the standard alphabet, where the
    // URL variant would write a minus.
    EXPECT_EQ(base64->substr(0, 12), "iVBORw0KGgr+");

    for (const char* path : {"/empty.png", "/gone.png", "/error.png", "/unknown.png"})
        EXPECT_FALSE(loader.loadIcon(server.baseUrl() + path).has_value()) << path;
    testsupport::NotHttpServer notHttp;
    EXPECT_FALSE(loader.loadIcon(notHttp.baseUrl() + "/icon.png").has_value());
    // None of these is a failed transfer: no log line.
    EXPECT_EQ(log.text(), "");
}

TEST(GameAssetIconLoader, AFailedTransferIsOneDebugLine)
{
    std::string refused;
    {
        testsupport::StaticFileServer closed;
        // The address outlives its server: once the block ends nothing listens there, and the
        // connection fails.
        refused = closed.baseUrl() + "/icon.png";
    }
    const GameAssetIconLoader loader(std::make_shared<const vedaziv::http::Session>());
    testsupport::LogCapture log;
    EXPECT_FALSE(loader.loadIcon(refused).has_value());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << log.text();
    EXPECT_EQ(lines.front().rfind("[quillmore.Lumarok/GameAssetIconLoader] debug: Icon-Download fehlgeschlagen: ", 0),
              0u)
        << lines.front();

    // A cancelled download is no failure.
    const auto cancel = vedaziv::CancelToken::make();
    // Cancelled before the download starts, so the outcome does not depend on timing.
    cancel.cancel();
    testsupport::StaticFileServer server;
    server.serve("/icon.png", "png");
    testsupport::LogCapture quiet;
    EXPECT_FALSE(loader.loadIcon(server.baseUrl() + "/icon.png", cancel).has_value());
    EXPECT_EQ(quiet.text(), "");
}

} // namespace

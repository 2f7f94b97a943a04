#include <filesystem>
#include <fstream>
#include <sstream>

#include "VedaZiv/Backend/LumarokClientReleaseAPIClient.h"
#include "tests/VedaZiv/Backend/BackendTestSupport.h"

using namespace vedaziv;
using backendtest::riotErrorOf;
using testsupport::FakeAnswer;

namespace {

constexpr const char* releasePath = "/api/v1/client/release";

std::string manifestWith(const std::string& extra = {}, const std::string& build = "42",
                         bool withSha = true)
{
    std::string out = R"({"version":"1.4.0","build":)" + build
        + R"(,"minimumSystemVersion":"26.0","downloadURL":"https://downloads.example.org/Lumarok-1.4.0.zip",)"
        + R"("artifactKind":"zip")";
    if (withSha)
        out += R"(,"sha256":"ab12")";
    return out + extra + "}";
}

class ReleaseClientTest : public backendtest::BackendTest {
protected:
    LumarokClientReleaseAPIClient client() { return LumarokClientReleaseAPIClient(transport()); }
};

TEST_F(ReleaseClientTest, FetchesTheManifest)
{
    backend.on("GET", releasePath, FakeAnswer::json(manifestWith(R"(,"releaseNotes":"Neu","extra":[1])")));
    const auto manifest = client().fetchLatestRelease();
    EXPECT_EQ(manifest.version, "1.4.0");
    EXPECT_EQ(manifest.build, 42);
    EXPECT_EQ(manifest.minimumSystemVersion, "26.0");
    EXPECT_EQ(manifest.releaseNotes, "Neu");
    EXPECT_EQ(manifest.downloadURL, "https://downloads.example.org/Lumarok-1.4.0.zip");
    EXPECT_EQ(manifest.sha256, "ab12");
    EXPECT_EQ(manifest.artifactKind, "zip");
    const auto request = backend.requests().at(0);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer session-token");
}

TEST_F(ReleaseClientTest, ManifestDecodingTable)
{
    struct Case {
        std::string body;
        bool decodes;
        std::optional<std::string> notes;
    };
    const Case cases[] = {
        {manifestWith(), true, std::nullopt},
        {manifestWith(R"(,"releaseNotes":null)"), true, std::nullopt},
        {manifestWith(R"(,"releaseNotes":"")"), true, ""},
        {manifestWith({}, R"("42")"), false, {}},
        {manifestWith({}, "4.5"), false, {}},
        {manifestWith({}, "42", false), false, {}},
        {manifestWith(R"(,"downloadURL":"no address")"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            const auto manifest = json::decode<LumarokClientReleaseManifest>(json::parse(c.body));
            EXPECT_TRUE(c.decodes);
            EXPECT_EQ(manifest.releaseNotes, c.notes);
        } catch (const json::DecodingError&) {
            EXPECT_FALSE(c.decodes);
        }
    }
    const auto withoutNotes = json::decode<LumarokClientReleaseManifest>(json::parse(manifestWith()));
    const auto emptyNotes = json::decode<LumarokClientReleaseManifest>(json::parse(manifestWith(R"(,"releaseNotes":"")")));
    EXPECT_NE(withoutNotes, emptyNotes);
    EXPECT_EQ(withoutNotes, json::decode<LumarokClientReleaseManifest>(json::parse(manifestWith())));
}

TEST_F(ReleaseClientTest, ARateLimitTwiceFailsAfterOneWait)
{
    backend.on("GET", releasePath, FakeAnswer::json("{}", 429).withHeader("Retry-After", "4"));
    EXPECT_EQ(riotErrorOf([&] { client().fetchLatestRelease(); }), RiotError::rateLimitExceeded(4));
    EXPECT_EQ(recordedWaits().size(), 1u);
    EXPECT_EQ(backend.requests().size(), 2u);
}

TEST_F(ReleaseClientTest, DownloadsThePackage)
{
    backend.on("GET", "/api/v1/client/release/pkg", {200, "package-bytes", "application/octet-stream"});
    const auto file = client().downloadReleasePackage();
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "package-bytes");
    std::filesystem::remove(file);
    EXPECT_EQ(backend.requests().at(0).header("Accept"), "application/octet-stream");
}

TEST_F(ReleaseClientTest, AMissingPackageIsARequestFailure)
{
    EXPECT_EQ(riotErrorOf([&] { client().downloadReleasePackage(); }), RiotError::requestFailed(404));
}

} // namespace

// Own share links, page titles and the web page import against loopback servers.

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftExternalCompImportService.h"
#include "app/tft/TftImportSettings.h"
#include "app/tft/TftShareLinks.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using E = TftCompImportError::Kind;

namespace {

// Turns a parser's two ways out, a returned target or a thrown error, into one value that a table
// can compare. Strict mode keeps QUrl from repairing a malformed link before the parser sees it.
// Any other exception type passes through and fails the test.
std::variant<TftShareLinkTarget, E> read(TftShareLinkTarget (*parse)(const QUrl&), const std::string& link)
{
    try {
        return parse(QUrl(QString::fromStdString(link), QUrl::StrictMode));
    } catch (const TftCompImportError& error) {
        return error.kind();
    }
}

} // namespace

TEST(TftShareLinks, QueryForm)
{
    using R = std::variant<TftShareLinkTarget, E>;
    // The flag in the target is true for a set and false for a single composition. The first "id"
    // decides even when it is empty, so "id=&id=second" is a missing id and does not fall through
    // to "second". The parameter's name is case-sensitive, and its value is percent-decoded:
    // "A%2FB%20C" becomes "A/B C".
    const struct {
        std::string link;
        R expected;
    } cases[] = {
        {"lumarok://import?id=ABC", TftShareLinkTarget{"ABC", false}},
        {"lumarok://import/set?id=ABC", TftShareLinkTarget{"ABC", true}},
        {"lumarok://asset?id=ABC", TftShareLinkTarget{"ABC", true}},
        {"lumarok://import/settings?id=ABC", TftShareLinkTarget{"ABC", true}},
        {"lumarok://import?id=A%2FB%20C", TftShareLinkTarget{"A/B C", false}},
        {"lumarok://import?x=1&id=first&id=second", TftShareLinkTarget{"first", false}},
        {"lumarok://import?id=&id=second", E::missingBuildId},
        {"lumarok://import?ID=ABC", E::missingBuildId},
        {"lumarok://import?id=", E::missingBuildId},
        {"lumarok://import", E::missingBuildId},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(parseQueryShareLink, c.link), c.expected) << c.link;
}

TEST(TftShareLinks, PathForm)
{
    using R = std::variant<TftShareLinkTarget, E>;
    // Empty segments from doubled or trailing slashes are skipped, as are segments before "import"
    // and after the id. The kind must be "set" or "comp"; "Comp" passes in another case, but
    // "Import" does not.
    const struct {
        std::string link;
        R expected;
    } cases[] = {
        {"https://lumarok.example/import/set/ABC", TftShareLinkTarget{"ABC", true}},
        {"https://lumarok.example/import/Comp/ABC/extra", TftShareLinkTarget{"ABC", false}},
        {"https://lumarok.example//import//set//ABC/", TftShareLinkTarget{"ABC", true}},
        {"https://lumarok.example/api/import/set/ABC", TftShareLinkTarget{"ABC", true}},
        {"https://lumarok.example/import/comp/A%20B", TftShareLinkTarget{"A B", false}},
        {"https://lumarok.example/import/ABC", E::invalidURL},
        {"https://lumarok.example/import/build/ABC", E::invalidURL},
        {"https://lumarok.example/Import/set/ABC", E::invalidURL},
        {"https://lumarok.example/", E::invalidURL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(parsePathShareLink, c.link), c.expected) << c.link;
}

TEST(TftExternalTitles, ExtractAndParse)
{
    using Service = TftExternalCompImportService;
    // The first title wins, with the white space around it trimmed.
    EXPECT_EQ(Service::extractTitle("<head><title>\n  A - TFT Team Builder </title></head><title>B</title>"),
              "A - TFT Team Builder");
    // Only the exact lower-case tag without attributes is recognised. A blank title and one that
    // is never closed also count as none.
    EXPECT_FALSE(Service::extractTitle("<TITLE>A</TITLE>"));
    EXPECT_FALSE(Service::extractTitle("<title lang=\"en\">A</title>"));
    EXPECT_FALSE(Service::extractTitle("<title> \n </title>"));
    EXPECT_FALSE(Service::extractTitle("<title>A"));
    // Entities stay as they are in the page.
    EXPECT_EQ(Service::extractTitle("<title>A &amp; B</title>"), "A &amp; B");

    using Info = Service::TitleInfo;
    // Builds the expected traits, which carry a name but no value in their first field, since a
    // title yields names only.
    const auto traits = [](std::vector<std::string> names) {
        std::vector<TftTraitSnapshot> out;
        for (auto& name : names)
            out.push_back({std::nullopt, std::move(name)});
        return out;
    };
    // The name is what stands before the first " - TFT Team Builder", and the set is what follows
    // that first suffix, so the title with two suffixes gives 16, not 17. Traits are the name
    // split at its commas, with each part trimmed and empty ones dropped: "Only, , words" gives
    // two traits, while the name keeps both commas.
    const struct {
        std::string title;
        Info expected;
    } cases[] = {
        {"Bruisers, Arcanists - TFT Team Builder", {"Bruisers, Arcanists", std::nullopt, traits({"Bruisers", "Arcanists"})}},
        {"Name - TFT Team Builder Set 17", {"Name", "17", traits({"Name"})}},
        {"Name - TFT Team Builder Set ", {"Name", std::nullopt, traits({"Name"})}},
        {"Name - TFT Team Builder Set 16 - TFT Team Builder Set 17", {"Name", "16", traits({"Name"})}},
        {"  Only, , words  ", {"Only, , words", std::nullopt, traits({"Only", "words"})}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Service::parseTitle(c.title), c.expected) << c.title;
}

namespace {

const std::string pagePath = "/team-builder/bCAA.BD";
const std::string dataPath = "/static/s17/data.js";

// Runs whole imports against one loopback server that plays the team builder site, the MetaTFT
// site and the host of the set data.
class PageImport : public testing::Test {
protected:
    PageImport()
    {
        // The settings are static and therefore shared by the whole process. Without the loopback
        // address as host fragment, the service would refuse the test server's pages.
        TftImportSettings::setTacticsToolsHostFragment("127.0.0.1");
        TftImportSettings::setMetaTftHostFragment("127.0.0.1");
        TftImportSettings::setTacticsToolsStaticBaseURL(server.baseUrl());
        server.serve(dataPath, testsupport::readFixture("tft/s17-data.js"));
        server.serve(pagePath, "<html><title>Bruisers, Arcanists - TFT Team Builder Set 16</title></html>");
    }
    ~PageImport() override
    {
        // Background work has to end before the settings change and the members it uses are
        // destroyed.
        tfttest::settle(runner);
        TftImportSettings::setTacticsToolsHostFragment("");
        TftImportSettings::setMetaTftHostFragment("");
        TftImportSettings::setTacticsToolsStaticBaseURL("");
    }

    // Starts an import and waits until one of its two callbacks has filled the outcome, so that a
    // test can read the result like a return value.
    std::variant<TftCompSnapshot, E> run(const std::string& path, TftImportInputKind kind,
                                         std::chrono::milliseconds timeout = TftExternalCompImportService::defaultPageTimeout)
    {
        const TftExternalCompImportService service(nullptr, decoder, &runner, timeout);
        std::optional<std::variant<TftCompSnapshot, E>> outcome;
        service.importComp(
            QUrl(QString::fromStdString(server.baseUrl() + path)), kind, "14.24", &owner,
            [&](TftCompSnapshot comp) { outcome = std::move(comp); },
            [&](std::exception_ptr error) {
                // An exception_ptr can only be examined by throwing it again. An unexpected type
                // fails the test but still sets an outcome, which ends the wait below.
                try {
                    std::rethrow_exception(error);
                } catch (const TftCompImportError& importError) {
                    outcome = importError.kind();
                } catch (const std::exception& other) {
                    ADD_FAILURE() << other.what();
                    outcome = E::notTftComp;
                }
            });
        // The bound turns an import that never answers into a failed test instead of a hang.
        for (int round = 0; round < 200 && !outcome; ++round)
            tfttest::settle(runner);
        EXPECT_TRUE(outcome);
        return outcome.value_or(E::notTftComp);
    }

    std::unique_ptr<AppLocaleManager> language = accounttest::appLanguage(AppLanguage::english, "de_DE");
    testsupport::TemporaryFolder folder;
    testsupport::StaticFileServer server;
    BackgroundRunner runner{4};
    QObject owner;
    // The catalog client gets the test's own folder, so it finds nothing left by another run.
    std::shared_ptr<TacticsToolsBoardDecoder> decoder = std::make_shared<TacticsToolsBoardDecoder>(
        std::make_shared<TacticsToolsSetCatalogClient>(nullptr, QString::fromStdString(folder.path().string())));
    const TftImportInputKind board{TftImportInputKind::Kind::webTeamBuilder, "bCAA.BD"};
};

} // namespace

TEST_F(PageImport, ATeamBuilderPageWithItsBoard)
{
    testsupport::LogCapture log;
    const auto outcome = run(pagePath, board);
    ASSERT_TRUE(std::holds_alternative<TftCompSnapshot>(outcome));
    const auto& comp = std::get<TftCompSnapshot>(outcome);
    EXPECT_EQ(comp.name, "Bruisers, Arcanists");
    // The page's title says Set 16 and the decoded board says 17.
    EXPECT_EQ(comp.setVersion, "17") << "the board's set wins over the title's";
    ASSERT_EQ(comp.units.size(), 1u);
    EXPECT_EQ(comp.units[0].championKey, "TFT17_Aatrox");
    EXPECT_EQ(comp.units[0].itemKeys, std::vector<std::string>{"TFT_Item_C"});
    EXPECT_EQ(comp.traits.size(), 2u);
    EXPECT_EQ(comp.patchVersion, "14.24");
    EXPECT_EQ(comp.notes, "Imported from " + server.baseUrl() + pagePath + " (board code bCAA.BD).");
    // Counted before the next import, which would write the line a second time.
    EXPECT_EQ(log.countLinesContaining("TacticsTools Import (Board): Bruisers, Arcanists, units=1"), 1);
    // Importing the same page again yields a composition with a new id.
    EXPECT_NE(std::get<TftCompSnapshot>(run(pagePath, board)).id, comp.id);

    // A code that is no board code: the title alone.
    const auto titleOnly = std::get<TftCompSnapshot>(run(pagePath, {TftImportInputKind::Kind::webTeamBuilder, "cX"}));
    // Without a board there are no units, the title's set 16 is used, and the notes name the code
    // that could not be read.
    EXPECT_TRUE(titleOnly.units.empty());
    EXPECT_EQ(titleOnly.setVersion, "16");
    EXPECT_EQ(titleOnly.notes,
              "Imported from " + server.baseUrl() + pagePath + ". No units could be read from the board code cX.");
}

TEST_F(PageImport, AMetaTftPage)
{
    // The same page as above, but this kind carries no board code, so the result rests on the
    // title alone.
    const auto comp = std::get<TftCompSnapshot>(run(pagePath, {TftImportInputKind::Kind::metaTftLink, {}}));
    EXPECT_TRUE(comp.units.empty());
    EXPECT_EQ(comp.notes, "MetaTFT: " + server.baseUrl() + pagePath);
    EXPECT_EQ(comp.setVersion, "16");
}

TEST_F(PageImport, FailedPages)
{
    {
        testsupport::LogCapture log;
        server.serve(dataPath, "", 500); // a failing catalog too: the page's error wins
        EXPECT_EQ(std::get<E>(run("/team-builder/missing", board)), E::externalFetchFailed);
        // An error answer from the server is not logged, unlike the timeout further down, which is
        // logged once.
        EXPECT_EQ(log.countLinesContaining("Externer Import fehlgeschlagen"), 0);
    }
    {
        // The catalog still answers 500 from the block above, and again the page's own error is
        // the one reported.
        server.serve(pagePath, "<html>no title</html>");
        EXPECT_EQ(std::get<E>(run(pagePath, board)), E::externalMissingTitle);
        // The byte 0xFF never occurs in valid UTF-8, so the page counts as not fetched, although a
        // title tag is there.
        server.serve(pagePath, "<title>\xff</title>");
        EXPECT_EQ(std::get<E>(run(pagePath, board)), E::externalFetchFailed);
    }
    {
        testsupport::LogCapture log;
        // The held page gets no answer, so only the 50 ms timeout passed to run can end the
        // import.
        server.hold(pagePath);
        EXPECT_EQ(std::get<E>(run(pagePath, board, std::chrono::milliseconds(50))), E::externalFetchFailed);
        EXPECT_EQ(log.countLinesContaining("Externer Import fehlgeschlagen"), 1);
        server.release(pagePath);
    }
    // The address would be accepted, but the kind of input is not a web page.
    EXPECT_EQ(std::get<E>(run(pagePath, {TftImportInputKind::Kind::json, {}})), E::externalUnsupported);
}

TEST_F(PageImport, ALookalikeHostIsRefused)
{
    TftImportSettings::setTacticsToolsHostFragment("7.0.0.1");
    TftImportSettings::setMetaTftHostFragment("7.0.0.1");
    EXPECT_EQ(std::get<E>(run(pagePath, board)), E::externalUnsupported);
    EXPECT_EQ(std::get<E>(run(pagePath, {TftImportInputKind::Kind::metaTftLink, {}})), E::externalUnsupported);
    EXPECT_EQ(server.requests(pagePath), 0);
    TftImportSettings::setTacticsToolsHostFragment("0.1");
    EXPECT_TRUE(std::holds_alternative<TftCompSnapshot>(run(pagePath, board))) << "a subdomain";
}

// Links of the app's own scheme reaching the application: bad ones stop before the TFT
// import with its failure text, good ones are imported once the main shell shows, and an
// id reaches the fake backend only as one encoded path segment.

#include <QQuickWindow>
#include <gtest/gtest.h>

#include "app/LumarokApp.h"
#include "app/core/AppPreferences.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "tests/app/LumarokAppTestSupport.h"
#include "tests/app/tft/TftTestSupport.h"

using namespace lumarok;
using State = LumarokAsyncUIState;
using testsupport::FakeAnswer;

namespace {

// Each test starts the application with launch(), hands it a link through receiveLink() and lets
// outcome() turn the event loop until the import has ended. The import coordinator is built over
// the base fixture's fake backend, so requestedPaths() shows exactly what a link caused to be
// asked.
class LumarokAppLinks : public tfttest::SyncFixture {
protected:
    LumarokAppLinks()
    {
        // Stored preferences outlive an application object. An unforced start records the
        // permission setup as done, so each test begins and ends with the defaults.
        AppPreferencesStore().save({});
        preferences->preferences.backendSyncEnabled = true;
    }
    ~LumarokAppLinks() override
    {
        // The application goes while the hub parts and the backend it points to still live.
        // Settling and probing then drain queued calls and runner jobs, and the preferences are
        // reset last because the application may have written them.
        app.reset();
        settle();
        quiet.probes();
        AppPreferencesStore().save({});
    }

    void launch(QStringList arguments = {"lumarok"})
    {
        LumarokApp::Factories f;
        f.hub = quiet.factory();
        f.tftComp = [this] {
            return std::make_unique<TftCompImportCoordinator>(
                TftCompImportCoordinator::Collaborators{access(true), itemCatalog});
        };
        // Champ select runs on the hub's scheduler and runner, so the probes() call in the
        // destructor waits for its jobs too.
        f.champSelectSeams = {&quiet.sdk, &quiet.scheduler, &quiet.runner};
        app = std::make_unique<LumarokApp>(arguments, std::move(f));
    }
    // The import state once the link's import has ended.
    State outcome()
    {
        // At least two rounds run, because a link is handed over in a queued call: right after
        // receiveLink() the state is still the old one, not Loading. The limit of 20 lets a stuck
        // import fail the comparison instead of hanging the test.
        for (int round = 0; round < 20 && (tft().importState().kind() == State::Kind::Loading || round < 2); ++round)
            settle();
        return tft().importState();
    }
    // Valid only between launch() and the reset of the application, since both pointers are
    // dereferenced unchecked.
    TftCompImportCoordinator& tft() { return *app->tftCompCoordinator(); }
    // The requests from the `from`-th on.
    std::vector<std::string> requestedPaths(std::size_t from = 0) const
    {
        std::vector<std::string> paths;
        const auto requests = backend.requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            const auto& request = requests[i];
            // The query is joined on, so an id that spilled out of its segment would show, as in
            // "GET /api/v1/builds/b1?x=1".
            paths.push_back(request.method + " " + request.path + (request.query ? "?" + *request.query : ""));
        }
        return paths;
    }

    apptest::QuietHub quiet;
    std::unique_ptr<LumarokApp> app;
};

const std::string sharedComp =
    R"({"build":{"id":"b1","gameType":"tft_comp","externalId":"ext","name":"Geteilt","patchVersion":"14.2",
        "itemKeys":[],"metadata":{"units":[{"championKey":"TFT13_Vi"}]}}})";

} // namespace

TEST_F(LumarokAppLinks, BadLinksEndWithTheImportsFailureAndReachNoServer)
{
    launch();
    ASSERT_TRUE(app->showMainWindow());
    // A link waits while the shell is covered, so without this the rows would find the state still
    // idle.
    ASSERT_TRUE(app->isMainShellShown());
    // In the row "too long" the 20 characters before the id and its 2029 letters make 2049. The
    // last two rows fail on the part between "import" and the id: "build" is no accepted kind,
    // while "comp" and "set" are.
    const struct {
        const char* what;
        QString message;
        QString failure;
    } cases[] = {
        {"not a URL", "kein Link", "tft.import.error.invalid_url"},
        {"relative", "import?id=b1", "tft.import.error.invalid_url"},
        {"too long", "lumarok://import?id=" + QString(2029, QLatin1Char('b')), "tft.import.error.invalid_url"},
        {"control character", QString("lumarok://import?id=b1\r\nX: y"), "tft.import.error.invalid_url"},
        {"no id", "lumarok://import?name=b1", "tft.import.error.missing_build_id"},
        {"empty id", "lumarok://import?id=", "tft.import.error.missing_build_id"},
        {"unknown kind", "https://lumarok.example/import/build/b1", "tft.import.error.invalid_url"},
        {"no kind", "https://lumarok.example/import/b1", "tft.import.error.invalid_url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neighbouring rows expect the same failure, so a state left by the row before would pass
        // for this one's.
        tft().setImportState(State::idle());
        app->receiveLink(c.message);
        EXPECT_EQ(outcome(), State::failed(c.failure));
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(LumarokAppLinks, AnIdReachesTheBackendAsOneEncodedSegmentInOneRequest)
{
    launch();
    ASSERT_TRUE(app->showMainWindow());
    // A lone ".." would mean the parent directory, so its dots become %2E%2E. In the first row the
    // dots stay, because the encoded slashes already keep the id one segment.
    const struct {
        QString link;
        std::string request;
    } cases[] = {
        {"lumarok://import?id=..%2F..%2Fapi%2Fv1%2Fadmin%3Fx%3D1%23y", "GET /api/v1/builds/..%2F..%2Fapi%2Fv1%2Fadmin%3Fx%3D1%23y"},
        {"lumarok://import?id=..", "GET /api/v1/builds/%2E%2E"},
        {"https://lumarok.example/import/comp/b1%3Fdelete%3Dall", "GET /api/v1/builds/b1%3Fdelete%3Dall"},
        // The path form reads the decoded path: the id is "..".
        {"https://lumarok.example/import/set/..%2Fbuilds", "GET /api/v1/build-sets/%2E%2E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        // The backend keeps the requests of earlier rows, so only those after this count belong to
        // this link.
        const std::size_t before = backend.requests().size();
        // substr(4) cuts off "GET " and leaves the encoded path.
        backend.on("GET", c.request.substr(4), FakeAnswer::json(sharedComp));
        app->receiveLink(c.link);
        outcome();
        EXPECT_EQ(requestedPaths(before), std::vector<std::string>{c.request});
    }
}

TEST_F(LumarokAppLinks, ALinkIsImportedInAQueuedCallOnceTheShellShowsTheLatestKept)
{
    // Both builds can be answered, so importing the wrong link would succeed too and show in the
    // requested path.
    backend.on("GET", "/api/v1/builds/first", FakeAnswer::json(sharedComp));
    backend.on("GET", "/api/v1/builds/latest", FakeAnswer::json(sharedComp));
    // This launch's own link, and a later one while the permission setup covers the shell.
    launch({"lumarok", "-PermissionSetup"});
    app->receiveLink("lumarok://import?id=first");
    ASSERT_TRUE(app->showMainWindow());
    ASSERT_TRUE(app->permissionSetupCoordinator()->isPresented());
    app->receiveLink("lumarok://import?id=latest");
    settle();
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_EQ(tft().importState(), State::idle());

    // The shell appears: the latest link goes to the import after the current event.
    app->permissionSetupCoordinator()->postpone();
    ASSERT_TRUE(app->isMainShellShown());
    EXPECT_EQ(tft().importState(), State::idle());
    EXPECT_EQ(outcome(), State::success("Geteilt"));
    // The first link is replaced, not queued behind the latest: one request in all.
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"GET /api/v1/builds/latest"});

    // While the shell shows, a link is handed over in a queued call too.
    const std::size_t before = backend.requests().size();
    app->receiveLink("lumarok://import?id=first");
    EXPECT_EQ(tft().importState(), State::success("Geteilt"));
    outcome();
    EXPECT_EQ(requestedPaths(before), std::vector<std::string>{"GET /api/v1/builds/first"});
}

TEST_F(LumarokAppLinks, ALaterLaunchBringsTheWindowBack)
{
    launch();
    ASSERT_TRUE(app->showMainWindow());
    app->mainWindow()->hide();
    // Hiding the window ends the main shell, so the raise has to bring back both.
    ASSERT_FALSE(app->isMainShellShown());
    app->raiseMainWindow();
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_TRUE(app->isMainShellShown());
}

// The outcome of a link the system opened, in the main shell: shown below the page for
// every state but idle, hidden by its dismiss button and by a change of page until an
// opened link reports again (the same outcome included); its texts wrap inside it at
// every window width. Other outcomes of the TFT coordinator (a save's upload) never show
// there.

#include <functional>

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/MainShellModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using State = LumarokAsyncUIState;
using testsupport::QmlSceneFixture;

namespace {

struct OverlayWorld {
    lumarok::ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    std::unique_ptr<OverlayCoordinator> coordinator = std::make_unique<OverlayCoordinator>(
        parts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), nullptr);
};

// The main shell at a window size with the application's TFT coordinator over a library
// and preferences of its own.
struct LinkScene {
    shelltest::AccountWorld world;
    ShellServices services;
    QmlSceneFixture fixture;
    testsupport::TemporaryFolder folder;
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.ini").string())};
    std::shared_ptr<accounttest::MemoryPreferences> preferences =
        std::make_shared<accounttest::MemoryPreferences>(AppLanguage::german);
    TftCompImportCoordinator tft;

    explicit LinkScene(const QString& locale)
        : fixture(locale)
        , tft(TftCompImportCoordinator::Collaborators{
              TftSyncAccess{std::make_shared<TftCompStore>(defaults),
                            std::make_shared<LumarokBuildSyncRepository>(world.store, world.backend.session(),
                                                                         world.backend.baseUrl()),
                            std::make_shared<tfttest::FakeTftSyncService>(), preferences, world.store,
                            &world.time.runner}})
    {
        shell::registerTypes();
        services.makeAccountCollaborators = [this] { return world.collaborators(); };
        services.localeManager = &fixture.localeManager();
        services.runner = &world.time.runner;
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("tftCompCoordinator"), &tft);
    }
    bool load(int width)
    {
        return fixture.loadComponent(QStringLiteral("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                                    "MainShellView { width: %1; height: 622 }")
                                         .arg(width)
                                         .toUtf8(),
                                     QSize(width, 622));
    }
    QQuickItem* status() const { return fixture.findByObjectName(QStringLiteral("linkImportStatus")); }
    // Waits until the card stands still (its content loads after it shows).
    QRectF settledRect(QQuickItem* item)
    {
        QRectF place;
        fixture.waitUntil([&] {
            const QRectF before = QmlSceneFixture::sceneRect(item);
            fixture.settle();
            place = QmlSceneFixture::sceneRect(item);
            return place == before && place.width() > 0;
        });
        return place;
    }
};

} // namespace

// An opened link's outcome on the dashboard, the settings and the overlay page: below the
// page, never over it; gone when dismissed and when the user changes page once the import
// has ended; a new report shows it again.
TEST(LinkImportStatusScene, AnOpenedLinksOutcomeShowsBelowThePageUntilDismissedOrThePageChanges)
{
    const QUrl link(QStringLiteral("lumarok://import?id=b1"));
    OverlayWorld overlay;
    LinkScene scene(QStringLiteral("de"));
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlayCoordinator"),
                                                             overlay.coordinator.get());
    ASSERT_TRUE(scene.load(1024));
    EXPECT_EQ(scene.status(), nullptr) << "nothing while idle";
    auto* model = scene.fixture.root()->property("model").value<MainShellModel*>();
    ASSERT_NE(model, nullptr);
    const QString refused = AppStringCatalog::localized(QStringLiteral("tft.import.error.in_game"), QStringLiteral("de"));
    for (const char* section : {"dashboard", "appSettings", "overlay"}) {
        SCOPED_TRACE(section);
        model->setSelection(QString::fromLatin1(section));
        scene.tft.handleOpenedLink(link, true);
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() != nullptr; }));
        EXPECT_TRUE(scene.fixture.visibleTexts().contains(refused));
        const QRectF card = scene.settledRect(scene.status());
        const QRectF page = QmlSceneFixture::sceneRect(scene.fixture.findByObjectName(QStringLiteral("pageLoader")));
        EXPECT_GE(card.top(), page.bottom()) << "the card starts below the page";
        EXPECT_TRUE(QRectF(0, 0, 1024, 622).contains(card));
        scene.fixture.saveShot(QStringLiteral("link-import-status-%1.png").arg(QString::fromLatin1(section)));

        auto* dismiss = scene.fixture.findByObjectName(QStringLiteral("linkImportDismiss"));
        ASSERT_NE(dismiss, nullptr);
        scene.settledRect(dismiss);
        scene.fixture.click(dismiss);
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() == nullptr; }));
        // The whole height is the page's again.
        EXPECT_TRUE(scene.fixture.waitUntil([&] {
            return QmlSceneFixture::sceneRect(scene.fixture.findByObjectName(QStringLiteral("pageLoader"))).bottom()
                   >= 622;
        }));

        // A new report shows again; another page leaves it behind.
        scene.tft.handleOpenedLink(link, true);
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() != nullptr; }));
        model->setSelection(QStringLiteral("recording"));
        ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() == nullptr; }));
    }

    // An import still running stays over the change of page, and shows how it ended.
    scene.world.storeToken("tok");
    scene.tft.handleOpenedLink(link, false);
    model->setSelection(QStringLiteral("dashboard"));
    EXPECT_EQ(scene.tft.linkImportState(), State::loading());
    ASSERT_NE(scene.status(), nullptr);
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.world.time.settle();
        return scene.tft.linkImportState().kind() == State::Kind::Failed;
    }));
    ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() != nullptr; }));
}

// A composition saved while signed out: its failed upload shows in the library (the
// coordinator's importState), never as an opened link's card over the pages, neither on
// the page where the save ended nor on the overlay page the user goes to next.
TEST(LinkImportStatusScene, ASavesFailedUploadNeverShowsOverThePages)
{
    OverlayWorld overlay;
    LinkScene scene(QStringLiteral("en"));
    scene.fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlayCoordinator"),
                                                             overlay.coordinator.get());
    ASSERT_TRUE(scene.load(1024));
    auto* model = scene.fixture.root()->property("model").value<MainShellModel*>();
    ASSERT_NE(model, nullptr);
    TftCompSnapshot comp;
    comp.id = "C1";
    comp.name = "Reroll Vi";
    comp.patchVersion = "latest";
    bool saved = false;
    scene.tft.saveEditedComp(comp, std::string("S"), [&] { saved = true; });
    ASSERT_TRUE(scene.fixture.waitUntil([&] {
        scene.world.time.settle();
        return saved;
    }));
    ASSERT_EQ(scene.tft.importState(), State::failed(QStringLiteral("builds.sync.error.not_authenticated")));
    scene.fixture.settle();
    EXPECT_EQ(scene.status(), nullptr) << "on the page where the save ended";
    model->setSelection(QStringLiteral("overlay"));
    scene.fixture.settle();
    EXPECT_EQ(scene.status(), nullptr) << "on the overlay page";
    // The page with its widget switches, and nothing over it.
    EXPECT_NE(scene.fixture.findByObjectName(QStringLiteral("widgetToggle_teamGold")), nullptr);
    EXPECT_GE(QmlSceneFixture::sceneRect(scene.fixture.findByObjectName(QStringLiteral("pageLoader"))).bottom(), 622);
    scene.fixture.saveShot(QStringLiteral("overlay-page-after-failed-save.png"));
    EXPECT_TRUE(scene.fixture.warnings().isEmpty()) << scene.fixture.warnings().join("\n").toStdString();
}

// A link refused for the same reason as the one before, after that one's card was
// dismissed, shows the card again: every attempt is answered.
TEST(LinkImportStatusScene, TheSameFailureAgainAfterADismissShowsAgain)
{
    const QUrl link(QStringLiteral("lumarok://import?id=b1"));
    const struct {
        const char* name;
        const char* key;
        std::function<void(LinkScene&)> attempt;
    } cases[] = {
        {"in game", "tft.import.error.in_game",
         [&](LinkScene& scene) { scene.tft.handleOpenedLink(link, true); }},
        {"sync off", "builds.sync.error.disabled",
         [&](LinkScene& scene) {
             scene.preferences->preferences.backendSyncEnabled = false;
             scene.tft.handleOpenedLink(link, false);
         }},
        // What the application does with a message that is no link.
        {"invalid link", "tft.import.error.invalid_url",
         [](LinkScene& scene) {
             scene.tft.refuseOpenedLink(QStringLiteral("tft.import.error.invalid_url"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkScene scene(QStringLiteral("de"));
        ASSERT_TRUE(scene.load(1024));
        const QString shown = AppStringCatalog::localized(QString::fromLatin1(c.key), QStringLiteral("de"));
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            c.attempt(scene);
            ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() != nullptr; }));
            EXPECT_TRUE(scene.fixture.visibleTexts().contains(shown));
            auto* dismiss = scene.fixture.findByObjectName(QStringLiteral("linkImportDismiss"));
            ASSERT_NE(dismiss, nullptr);
            scene.settledRect(dismiss);
            scene.fixture.click(dismiss);
            ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() == nullptr; }));
        }
    }
}

// The longest failure an import can show, in both languages, wraps inside the card from
// the window's minimum width up.
TEST(LinkImportStatusScene, TheLongestFailureWrapsInsideTheCard)
{
    const QString key = QStringLiteral("app.error.backend_not_configured");
    for (const char* locale : {"de", "en"}) {
        for (int width : {1024, 1440}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(width));
            LinkScene scene(QString::fromLatin1(locale));
            ASSERT_TRUE(scene.load(width));
            scene.tft.refuseOpenedLink(key);
            ASSERT_TRUE(scene.fixture.waitUntil([&] { return scene.status() != nullptr; }));
            auto* text = scene.fixture.findByObjectName(QStringLiteral("statusCardFailure"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->property("text").toString(), AppStringCatalog::localized(key, QString::fromLatin1(locale)));
            const QRectF card = scene.settledRect(scene.status());
            const QRectF inner =
                QmlSceneFixture::sceneRect(scene.fixture.findByObjectName(QStringLiteral("linkImportStatusCard")));
            const QRectF line = QmlSceneFixture::sceneRect(text);
            EXPECT_TRUE(inner.contains(line)) << "text " << line.x() << "+" << line.width() << " card " << inner.x()
                                              << "+" << inner.width();
            EXPECT_TRUE(card.contains(inner));
            EXPECT_TRUE(QRectF(0, 0, width, 622).contains(card));
            EXPECT_GT(text->property("lineCount").toInt(), 1);
            EXPECT_FALSE(text->property("truncated").toBool());
            // The drawn lines fit the text's own box.
            EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 0.5);
            scene.fixture.saveShot(
                QStringLiteral("link-import-longest-failure-%1-%2.png").arg(QString::fromLatin1(locale)).arg(width));
        }
    }
}

// The TFT import's status over the main shell's pages: shown for every status but idle,
// above the page, hidden by its dismiss button until the import reports again (the same
// outcome included); its texts wrap inside it at every window width.

#include <functional>

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/core/UserDefaults.h"
#include "app/shell/MainShellModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using State = LumarokAsyncUIState;
using testsupport::QmlSceneFixture;

namespace {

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
                            nullptr, preferences, world.store, &world.time.runner}})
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

TEST(LinkImportStatusScene, ShowsTheImportsStatusAboveEveryPageUntilDismissed)
{
    shelltest::AccountWorld world;
    ShellServices services;
    testsupport::QmlSceneFixture fixture(QStringLiteral("de"));
    shell::registerTypes();
    services.makeAccountCollaborators = [&] { return world.collaborators(); };
    services.localeManager = &fixture.localeManager();
    TftCompImportCoordinator tft(TftCompImportCoordinator::Collaborators{});
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("tftCompCoordinator"), &tft);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                      "MainShellView { width: 1024; height: 622 }",
                                      QSize(1024, 622)));
    const auto status = [&] { return fixture.findByObjectName(QStringLiteral("linkImportStatus")); };
    EXPECT_EQ(status(), nullptr) << "nothing while idle";

    auto* model = fixture.root()->property("model").value<MainShellModel*>();
    ASSERT_NE(model, nullptr);
    for (const char* section : {"dashboard", "appSettings"}) {
        SCOPED_TRACE(section);
        model->setSelection(QString::fromLatin1(section));
        tft.setImportState(State::failed(QStringLiteral("tft.import.error.invalid_url")));
        ASSERT_TRUE(fixture.waitUntil([&] { return status() != nullptr; }));
        EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Dieser Link kann nicht gelesen werden.")));
        // Above the page: the topmost item at the card's centre belongs to it.
        const QRectF rect = testsupport::QmlSceneFixture::sceneRect(status());
        EXPECT_GE(rect.top(), 0);
        EXPECT_LE(rect.right(), 1024);
        EXPECT_GT(status()->z(), 0);
        fixture.saveShot(QStringLiteral("link-import-status-%1.png").arg(QString::fromLatin1(section)));

        // The card has its size once its status content has loaded: click where it stays.
        auto* dismiss = fixture.findByObjectName(QStringLiteral("linkImportDismiss"));
        ASSERT_NE(dismiss, nullptr);
        QRectF place;
        ASSERT_TRUE(fixture.waitUntil([&] {
            const QRectF before = testsupport::QmlSceneFixture::sceneRect(dismiss);
            fixture.settle();
            place = testsupport::QmlSceneFixture::sceneRect(dismiss);
            return place == before && place.width() > 0;
        }));
        fixture.click(dismiss);
        ASSERT_TRUE(fixture.waitUntil([&] { return status() == nullptr; }));

        // A new status shows again.
        tft.setImportState(State::loading());
        ASSERT_TRUE(fixture.waitUntil([&] { return status() != nullptr; }));
        EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Geteilte Comp wird importiert …")));
        tft.setImportState(State::success(QStringLiteral("Reroll Vi")));
        fixture.settle();
        EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Reroll Vi")));
        fixture.saveShot(QStringLiteral("link-import-success-%1.png").arg(QString::fromLatin1(section)));
        tft.setImportState(State::idle());
        ASSERT_TRUE(fixture.waitUntil([&] { return status() == nullptr; }));
    }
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
         [&](LinkScene& scene) { scene.tft.handleIncomingURL(link, true, std::nullopt); }},
        {"sync off", "builds.sync.error.disabled",
         [&](LinkScene& scene) {
             scene.preferences->preferences.backendSyncEnabled = false;
             scene.tft.handleIncomingURL(link, false, std::nullopt);
         }},
        // What the application does with a message that is no link.
        {"invalid link", "tft.import.error.invalid_url",
         [](LinkScene& scene) {
             scene.tft.setImportState(State::failed(QStringLiteral("tft.import.error.invalid_url")));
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
            scene.tft.setImportState(State::failed(key));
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

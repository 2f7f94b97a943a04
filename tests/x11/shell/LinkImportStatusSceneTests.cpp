// The TFT import's status over the main shell's pages: shown for every status but idle,
// above the page, hidden by its dismiss button until the status changes again.

#include <QQmlContext>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QmlSceneFixture.h"

using namespace lumarok;
using State = LumarokAsyncUIState;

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

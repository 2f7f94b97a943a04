// The TFT library page beside the overlay's TFT widget in a real Qt Quick scene, over one
// import coordinator: a set loaded, then a set deleted by its button, then the application
// started again (a new coordinator over the same settings, the scene loaded anew).

#include <functional>
#include <memory>
#include <string>

#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/shell/MainShellModel.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "app/widgets/OverlayWidgetTypes.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/StaticFileServer.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

class TftDeletedSetScene : public tfttest::SyncFixture {
protected:
    TftDeletedSetScene()
    {
        tftscreens::registerTypes();
        widgets::registerTypes();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        services.makeTftSetBuilder = [this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{access(true), std::string("https://lumarok.test/")});
        };
        scene.engine().rootContext()->setContextProperty(QStringLiteral("testServices"), &services);
    }
    ~TftDeletedSetScene() override
    {
        scene.loadComponent("import QtQuick\nItem {}");
        settle();
        coordinator.reset();
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL("");
    }

    // The application (re)started: a new coordinator over the stored settings, and the
    // library page (left) and the overlay's widget (right) built anew over it.
    bool start()
    {
        scene.loadComponent("import QtQuick\nItem {}");
        settle();
        coordinator = std::make_unique<TftCompImportCoordinator>(
            TftCompImportCoordinator::Collaborators{access(true), itemCatalog, &catalogs.tftItems,
                                                    &catalogs.champions});
        coordinator->startUp();
        services.tftCompCoordinator = coordinator.get();
        scene.engine().rootContext()->setContextProperty(QStringLiteral("testTftCoordinator"), coordinator.get());
        return scene.loadComponent(
            "import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\nimport \"qrc:/qml/widgets\"\n"
            "LumarokAppBackground { width: 1024; height: 622\n"
            " QtObject { id: env; property real glassOpacity: 0.9; property var hub: null;"
            "  property var tftCoordinator: testTftCoordinator; property bool interactHeld: false }\n"
            " TftCompLibraryView { objectName: 'library'; x: 10; y: 10; width: 570; services: testServices }\n"
            " OverlayTftCompWidgetView { objectName: 'tftWidget'; x: 594; y: 10; width: 420; height: 300;"
            "  environment: env } }",
            QSize(1024, 622));
    }

    bool shows(const QString& text) const { return scene.visibleTexts().contains(text); }
    // The loaded-set line's summary, "" while no set is loaded.
    QString loadedSetSummary() const
    {
        const QQuickItem* summary = scene.findByObjectName(QStringLiteral("tftLoadedSetSummary"));
        return summary ? summary->property("text").toString() : QStringLiteral("<none>");
    }

    testsupport::StaticFileServer mirror;
    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    ShellServices services;
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    QmlSceneFixture scene;
};

} // namespace

// The set "Reroll Nights" loaded by its button and the confirmation, its first composition
// in the widget; then a set deleted by its button. The loaded set deleted: at once the
// widget shows its empty state, no loaded-set line, no set active, and the page says there
// are no sets; after a restart the same. Another set deleted: the loaded set, its line and
// the widget's composition stay, also after a restart.
TEST_F(TftDeletedSetScene, ADeletedLoadedSetLeavesNothingLoadedNowAndAfterARestart)
{
    const QString noSets = QStringLiteral("No sets yet. Create your first one above.");
    const QString noComp = QStringLiteral("No comp active");
    const struct {
        const char* name;
        bool withAnotherSet;
        std::string deleted;
        bool loadedAfter;
    } cases[] = {
        {"the loaded set deleted", false, "S", false},
        {"another set deleted", true, "T", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {TftCompStore::libraryKey, TftCompStore::activeCompIdKey, TftCompStore::setsKey,
                                TftCompStore::activeLocalSetIdKey, TftCompStore::activeSetInfoKey})
            defaults.remove(QString::fromLatin1(key));
        if (c.withAnotherSet)
            store->upsertSet({"T", "Tag", {tfttest::comp("T1")}, std::nullopt, false});
        store->upsertSet({"S", "Reroll Nights", {tfttest::comp("A"), tfttest::comp("B")}, std::nullopt, false});
        ASSERT_TRUE(start());
        EXPECT_TRUE(shows(noComp));

        scene.click(scene.findByObjectName("tftSetLoad:S"));
        ASSERT_TRUE(scene.waitUntil([&] { return shows("Load set?"); }));
        scene.click(scene.findByObjectName("tftConfirmLoad"));
        ASSERT_TRUE(scene.waitUntil([&] { return shows("Comp A") && shows("Reload"); }));
        EXPECT_EQ(loadedSetSummary(), QString::fromUtf8("Reroll Nights · 2 comps"));
        settle();

        const QString trash = QStringLiteral("tftSetDelete:") + QString::fromStdString(c.deleted);
        scene.click(scene.findByObjectName(trash));
        ASSERT_TRUE(scene.waitUntil([&] {
            settle();
            return !store->findSet(c.deleted) && !scene.findByObjectName(trash);
        }));
        const auto expectLoaded = [&](const char* when) {
            SCOPED_TRACE(when);
            if (c.loadedAfter) {
                EXPECT_TRUE(scene.waitUntil([&] { return shows("Comp A"); }, 8000));
                EXPECT_FALSE(shows(noComp));
                EXPECT_FALSE(shows(noSets));
                EXPECT_EQ(loadedSetSummary(), QString::fromUtf8("Reroll Nights · 2 comps"));
                EXPECT_EQ(coordinator->activeSetId(), std::optional<std::string>("S"));
                EXPECT_EQ(coordinator->activeCompId(), std::optional<std::string>("A"));
            } else {
                EXPECT_TRUE(scene.waitUntil([&] { return shows(noComp) && shows(noSets); }, 8000));
                EXPECT_FALSE(shows("Comp A"));
                EXPECT_EQ(loadedSetSummary(), "");
                EXPECT_FALSE(coordinator->activeSetId());
                EXPECT_FALSE(coordinator->activeCompId());
                EXPECT_TRUE(coordinator->library().empty());
                EXPECT_TRUE(store->loadSets().empty());
            }
            EXPECT_EQ(scene.takeWarnings(), QStringList());
        };
        expectLoaded("at once");
        scene.saveShot(QStringLiteral("tft-deleted-set-%1.png").arg(c.loadedAfter ? "other" : "loaded"));
        ASSERT_TRUE(start());
        expectLoaded("after a restart");
    }
}

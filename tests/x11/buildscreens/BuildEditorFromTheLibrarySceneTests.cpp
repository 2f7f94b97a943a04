// The build editor as the build library (My Builds, German, 1024 × 622) opens it, in real
// Qt Quick scenes on the test process's X server: the window's view model over a build
// store in a temporary folder, its saves going through the real facade into a fake League
// client on loopback that keeps what is written, the catalog's champions from the game
// data as the test gives them. With LUMAROK_SCENE_SHOTS set to a folder, the scenes are
// saved there as PNGs for a look.

#include <X11/keysym.h>

#include <algorithm>
#include <map>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "tests/app/builds/LeagueClientWritesFixture.h"
#include "tests/app/buildscreens/BuildLibraryTestSupport.h"
#include "tests/support/DeadProxyEnvironment.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/x11/buildscreens/BuildLibrarySceneLoad.h"

using testsupport::QmlSceneFixture;

namespace {

QQuickItem* descendant(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem* found = descendant(child, name))
            return found;
    }
    return nullptr;
}

// Icons are asked of a loopback port where nothing listens (they end failed), never of
// the public service.
struct DataDragonOnLoopback {
    DataDragonOnLoopback() : previous(vedaziv::StaticDataSettings::dataDragonBaseURL())
    {
        vedaziv::StaticDataSettings::setDataDragonBaseURL(testsupport::closedLoopbackAddress());
    }
    ~DataDragonOnLoopback() { vedaziv::StaticDataSettings::setDataDragonBaseURL(previous); }
    std::string previous;
};

vedaziv::ItemBlock itemBlock(std::string type, std::vector<std::string> ids)
{
    vedaziv::ItemBlock block;
    block.type = std::move(type);
    for (auto& id : ids)
        block.items.push_back({std::move(id), 1});
    return block;
}

std::vector<std::string> dumped(const std::vector<vedaziv::ItemBlock>& blocks)
{
    std::vector<std::string> out;
    for (const auto& block : blocks)
        out.push_back(block.toJson().dump());
    return out;
}

class EditorFromTheLibrary : public buildscreentests::BuildScreensTest {
protected:
    EditorFromTheLibrary() : fixture(QStringLiteral("de"))
    {
        lumarok::buildscreens::registerTypes();
        auto collaborators = buildsCollaborators(sessionStore, stamp.stamp());
        collaborators.repository =
            std::make_shared<const lumarok::LumarokBuildSyncRepository>(sessionStore, nullptr, "https://lumarok.test");
        collaborators.sdk = &client.sdk;
        viewModel = std::make_unique<lumarok::MyBuildsViewModel>(std::move(collaborators));
    }
    // The view model's writes into the client end before the client goes.
    ~EditorFromTheLibrary() override { runner.waitForDone(); }

    bool load()
    {
        const bool loaded =
            buildscreentests::loadBuildLibrary(fixture, viewModel.get(), catalog.get(), QSize(1024, 622));
        settle();
        fixture.settle();
        return loaded;
    }
    lumarok::MyBuildsScreenModel* screen() const
    {
        return fixture.root()->property("screen").value<lumarok::MyBuildsScreenModel*>();
    }
    bool clickAndSettle(const QString& objectName)
    {
        QQuickItem* item = fixture.findByObjectName(objectName);
        if (!item)
            return false;
        fixture.click(item);
        settle();
        fixture.settle();
        return true;
    }
    // The open editor's label under each of its draft's blocks, in order, each block
    // scrolled near the view (the editor makes blocks as they come near it); an empty
    // text for a block not found.
    QStringList kindLabels()
    {
        QStringList labels;
        auto* editor = screen()->editor();
        auto* scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"));
        if (!editor || !scroller)
            return labels;
        const auto& blocks = editor->draft().itemBlocks;
        std::map<std::size_t, QString> found;
        for (double y = 0;; y += scroller->height() / 2) {
            const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
            scroller->setProperty("contentY", std::min(y, most));
            fixture.settle();
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                auto* block = fixture.findByObjectName(QStringLiteral("itemBlock:%1").arg(blocks[i].id));
                if (auto* kind = descendant(block, QStringLiteral("itemBlockKind")); kind && !found.count(i))
                    found[i] = kind->property("text").toString();
            }
            if (y >= most)
                break;
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            labels << (found.count(i) ? found[i] : QString());
        return labels;
    }

    DataDragonOnLoopback dataDragon;
    buildtests::LeagueClientWrites client;
    QmlSceneFixture fixture;
};

} // namespace

// A stored build whose blocks are titled with the editor's own labels of their kinds,
// opened by "Bearbeiten" and saved without a change: each block is labelled with the kind
// its title names, no block is added, the store keeps the same blocks and the League
// client gets the same item set.
TEST_F(EditorFromTheLibrary, BlocksTitledWithTheirKindsLabelsKeepThemThroughASaveWithoutAChange)
{
    auto build = buildtests::build("kern", 103, 100, true, vedaziv::PlayerRole::adc);
    build.championName = "Ahri";
    build.name = "Ahri ADC";
    build.itemSet.title = build.name;
    build.itemSet.blocks = {itemBlock("Start", {"1055", "2003", "2003", "3340"}),
                            itemBlock("Kern", {"3031", "3006", "3047", "3020", "3153", "3072"}),
                            itemBlock("Stiefel", {"3006", "2055"})};
    storeBuild(build);
    loadCatalog();
    ASSERT_TRUE(load());
    ASSERT_TRUE(clickAndSettle(QStringLiteral("edit:kern")));
    ASSERT_TRUE(fixture.waitUntil(
        [&] { return screen()->editor() && fixture.findByObjectName(QStringLiteral("buildEditorView")); }));
    fixture.settle();

    EXPECT_EQ(screen()->editor()->draft().itemBlocks.size(), 3u);
    EXPECT_EQ(kindLabels().join(QStringLiteral(" | ")).toStdString(), "Start | Kern | Stiefel");
    fixture.saveShot(QStringLiteral("build-editor-own-labels-de.png"));

    ASSERT_TRUE(clickAndSettle(QStringLiteral("buildEditorSave")));
    ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
    const auto stored = store->loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(dumped(stored[0].itemSet.blocks), dumped(build.itemSet.blocks));
    // The client's collection: the user's own set and the build's, with the same blocks.
    ASSERT_TRUE(fixture.waitUntil([&] {
        settle();
        return client.collectionSets().size() == 2;
    })) << client.collectionSets().size() << " sets in the client";
    const auto sets = client.collectionSets();
    EXPECT_EQ(sets[1].uid, stored[0].itemSet.uid);
    EXPECT_EQ(dumped(sets[1].blocks), dumped(build.itemSet.blocks));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

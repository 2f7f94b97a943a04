// The champion-select sheet over an ordinary build (6 item blocks of 6 items, "largest"
// 0) and over one as large as a share code may carry (32 item blocks of 64 items, block
// titles of 120 characters; "largest" 1), German, the sheet 472 x 582 as the window of
// 1024 x 622 shows it, offscreen. The item icons' pictures (64 x 64 PNG) come from a
// loopback server through a loader without a disk cache. Two figures, each from the step
// to the frame drawn after the coordinator reached its end:
// - pick: a new pick of the build's champion with automatic application on (pick,
//   recommendation, importing, applied automatically), until the item set's rows in the
//   view have made their icons and every icon shows its picture;
// - import: "Import item set" pressed (importing, success).
// Counter "longest_step_ms": the longest single turn of the GUI thread's event loop on the
// way, what the user feels as the window not answering.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "app/builds/ChampSelectImportCoordinator.h"
#include "app/builds/LeagueBuildStore.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/async/ManualScheduler.h"
#include "app/ui/LumarokKit.h"
#include "app/ui/RemoteImageLoader.h"
#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchLibrary.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/StaticFileServer.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

// Every preference but automatic application stays at its default, and saving drops what it is
// given, so each load returns the same values whatever the coordinator does.
class AutoApplyOn final : public AppPreferencesStoreProtocol {
public:
    AppPreferences load() const override
    {
        AppPreferences preferences;
        preferences.autoApplyChampionBuild = true;
        return preferences;
    }
    void save(const AppPreferences&) override {}
};

// The largest build a share code takes, or an ordinary one, of champion 103.
LeagueChampionBuild benchBuild(bool largest)
{
    // One title for each of the six ordinary blocks. The block index reads straight into this
    // array, so raising the ordinary block count needs as many titles here.
    static const char* const ordinaryTitles[] = {"Start", "Fr\u00FCh", "Kern", "Sp\u00E4t", "Situativ", "Notfall"};
    const int blocks = largest ? 32 : 6;
    const int itemsPerBlock = largest ? 64 : 6;
    LeagueChampionBuild build = bench::defaultBuild(102, 200);
    build.isActiveForChampion = true;
    build.itemSet.blocks.clear();
    for (int block = 0; block < blocks; ++block) {
        vedaziv::ItemBlock items;
        // 119 letters and one digit make exactly 120 characters. The remainder keeps the number to
        // one digit, so block 31 ends in "1" just as blocks 1, 11 and 21 do.
        items.type = largest ? std::string(119, 'W') + std::to_string(block % 10) : std::string(ordinaryTitles[block]);
        // Ids run on from block to block without repeating: 1001 to 1036 for the ordinary build,
        // 1001 to 3048 for the largest (1001 + 31 * 64 + 63). Each item therefore has an icon
        // address of its own.
        for (int item = 0; item < itemsPerBlock; ++item)
            items.items.push_back({std::to_string(1001 + block * itemsPerBlock + item), 1});
        build.itemSet.blocks.push_back(std::move(items));
    }
    return build;
}

// The session's local cell and the only team member's cell are both 1, which makes the pick of 103
// the local player's own. The two must stay equal.
vedaziv::ChampSelectSession pickOf103()
{
    vedaziv::ChampSelectSession session;
    session.localPlayerCellId = 1;
    vedaziv::ChampSelectPlayer local;
    local.cellId = 1;
    local.championId = 103;
    local.assignedPosition = "MIDDLE";
    session.myTeam = {local};
    return session;
}

// Server, store, engine and window are set up once per argument pair, while each iteration gets a
// new coordinator and a new sheet. The time reported is the one handed to SetIterationTime, from
// the step to the frame drawn after its end.
void BM_ChampSelectSheet(benchmark::State& state)
{
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    // The positions follow ArgNames at the registration below: first "import", then "largest".
    const bool importStep = state.range(0) == 1;
    const bool largest = state.range(1) == 1;
    testsupport::TemporaryFolder folder;
    testsupport::FakeRiotGameSDK sdk;
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
        vedaziv::RiotDataDragonSnapshot snapshot;
        // This version is also part of the icon paths the loopback server answers below, so the
        // two have to change together.
        snapshot.version = "14.1.1";
        snapshot.championIndex.keysByID = {{103, "Ahri"}};
        snapshot.championIndex.namesByID = {{103, "Ahri"}};
        return snapshot;
    });
    sdk.set<vedaziv::ChampSelectSession>(sdk.champSelectSession, [] { return pickOf103(); });
    // Both client writes are scripted to do nothing, so the figures hold the application's own
    // work and no waiting on a client.
    sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>([](const vedaziv::RunePage&) {}));
    sdk.setScript(sdk.itemSetWrite, std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                                        [](const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>) {}));
    // The catalog, the queue and the coordinators are given this runner by reference. Declared
    // before them, it is destroyed after them.
    BackgroundRunner runner(4);
    ManualScheduler scheduler;
    const LeagueChampionBuild build = benchBuild(largest);
    auto store = std::make_shared<LeagueBuildStore>(QString::fromStdString(folder.path().string()));
    if (store->upsert(build) != LeagueBuildWriteResult::written) {
        state.SkipWithError("build not written");
        return;
    }
    // Every item's icon, where the item set's rows ask for it.
    testsupport::StaticFileServer server;
    std::vector<std::string> pictures;
    // Thirty pictures go round over all the items: the index runs on across blocks, so the 31st
    // item gets the first picture again.
    for (int i = 0; i < 30; ++i)
        pictures.push_back(bench::iconPicture(i, 30));
    std::size_t pictureIndex = 0;
    for (const auto& block : build.itemSet.blocks)
        for (const auto& item : block.items)
            server.serve("/cdn/14.1.1/img/item/" + item.id + ".png", pictures[pictureIndex++ % pictures.size()]);
    vedaziv::StaticDataSettings::setDataDragonBaseURL(server.baseUrl());
    // The base URL is a process-wide setting. Restoring it in a destructor covers the early
    // returns too, and as this object is declared after the server, the setting is put back before
    // the server goes.
    struct RestoreBase {
        ~RestoreBase()
        {
            vedaziv::StaticDataSettings::setDataDragonBaseURL(vedaziv::StaticDataSettings::defaultDataDragonBaseURL);
        }
    } restoreBase;
    RemoteImageLoader loader{QString()};

    auto catalog = std::make_shared<LeagueItemPriceCatalog>(
        [&sdk](const vedaziv::CancelToken& cancel) { return sdk.loadDataDragonSnapshot(cancel); }, runner);
    auto queue = std::make_shared<LeagueClientWriteQueue>(runner);

    buildscreens::registerTypes();
    AppLocaleManager locales(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("de_DE"); });
    LocalizedTexts texts(&locales);
    QQmlEngine engine;
    kit::install(engine);
    const QString provider = QString::fromLatin1(RemoteImageLoader::providerId);
    // Frees the provider id after the kit's installation, so that image requests under it reach
    // the loader made here. The engine owns the provider added next, and the loader is declared
    // before the engine, so it outlives both.
    engine.removeImageProvider(provider);
    engine.addImageProvider(provider, new RemoteImageProvider(loader));
    engine.rootContext()->setContextProperty(QStringLiteral("L"), &texts);
    engine.rootContext()->setContextProperty(QStringLiteral("localeManager"), &locales);
    engine.rootContext()->setContextProperty(QStringLiteral("benchCatalog"), catalog.get());
    QQuickView view(&engine, nullptr);
    view.resize(472, 582);
    view.show();

    double longestStep = 0;
    // Runs the GUI thread's events and what falls due until `done` holds and a frame was
    // drawn after it.
    const auto runUntilDrawn = [&](const std::function<bool()>& done, QElapsedTimer& clock) {
        bool drawn = false;
        bool reached = false;
        // A frame counts only if it was swapped after the condition held; earlier frames leave
        // `drawn` false.
        const auto swapped = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { drawn = reached; });
        while (!drawn && clock.elapsed() < 300000) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            scheduler.runDue();
            // A turn covers the events and the scheduler's due work, converted from nanoseconds to
            // milliseconds. The check of `done` comes after the reading and is not counted.
            longestStep = std::max(longestStep, static_cast<double>(step.nsecsElapsed()) / 1e6);
            if (!reached && done()) {
                reached = true;
                // Asks for one more frame. The last change may already have been drawn before
                // `done` was checked, and without this request the loop could then run to its time
                // limit.
                view.update();
            }
        }
        QObject::disconnect(swapped);
        return drawn;
    };

    for (auto _ : state) {
        state.PauseTiming();
        ChampSelectImportCoordinator::Collaborators c;
        c.sdk = &sdk;
        c.assets = catalog;
        c.summonerIdProvider = [] { return std::optional<std::string>(); };
        c.buildStore = store;
        c.preferencesStore = std::make_shared<AutoApplyOn>();
        c.writeQueue = queue;
        c.scheduler = &scheduler;
        c.runner = &runner;
        ChampSelectImportCoordinator coordinator(std::move(c));
        // The component's QML refers to this name, so it has to be set before the object is
        // created. The coordinator is declared before the sheet and so outlives it on every way
        // out of the iteration.
        engine.rootContext()->setContextProperty(QStringLiteral("benchCoordinator"), &coordinator);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                          "ChampSelectImportView { width: 472; height: 582; coordinator: benchCoordinator;"
                          " catalog: benchCatalog }",
                          QUrl(QStringLiteral("qrc:/bench/ChampSelectSheet.qml")));
        std::unique_ptr<QObject> sheet(component.create());
        auto* item = qobject_cast<QQuickItem*>(sheet.get());
        if (!item) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            return;
        }
        // Only the visual parent is set, which puts the sheet into the window's scene; the
        // unique_ptr still owns it.
        item->setParentItem(view.contentItem());
        // The item set's rows in the view have made their icons, and each shows its picture.
        const auto rowsMade = [item] {
            // Children with other object names are passed over; a single icon in a phase other
            // than "loaded" makes the row unfinished.
            const auto shown = [](QQuickItem* row) {
                for (QQuickItem* icon : row->childItems())
                    if (icon->objectName().startsWith(QLatin1String("champSelectItem:"))
                        && icon->property("phase").toString() != QLatin1String("loaded"))
                        return false;
                return true;
            };
            // Walks the item tree depth first, taking itself as an argument because a lambda
            // cannot name itself. It does not descend into blocks that are out of view, so their
            // icons are not waited for. A tree with no blocks passes, hence the callers test the
            // import status as well.
            const auto made = [&shown](QQuickItem* under, const auto& self) -> bool {
                for (QQuickItem* child : under->childItems()) {
                    if (!child->objectName().startsWith(QLatin1String("champSelectItemBlock:"))) {
                        if (!self(child, self))
                            return false;
                    } else if (child->property("inView").toBool()) {
                        // The block's first child is taken as its Loader and that one's first
                        // child as the row. Both may be absent while the row is being made, which
                        // counts as not done yet.
                        const auto loader = child->childItems();
                        QQuickItem* row = loader.isEmpty() ? nullptr : loader.front()->childItems().value(0);
                        if (!row || loader.front()->property("status").toInt() != 1 || !shown(row)) // 1: Loader.Ready
                            return false;
                    }
                }
                return true;
            };
            return made(item, made);
        };
        // The status is compared first, so the tree is walked only once the coordinator reports
        // the application.
        const auto applied = [&] {
            return coordinator.importStatus() == ChampSelectImportStatus::autoApplied(1) && rowsMade();
        };
        QElapsedTimer clock;
        // The import is measured on a sheet that has already settled after a pick, so that pick
        // runs here, before the timed part.
        if (importStep) {
            clock.start();
            coordinator.startPolling();
            if (!runUntilDrawn(applied, clock)) {
                state.SkipWithError("the pick did not settle within 300 s");
                return;
            }
        }
        // Drops the turns of the preparatory pick, which went through the same lambda.
        longestStep = 0;
        state.ResumeTiming();

        // Restarts the clock, so the time limit also counts anew from the measured step.
        clock.start();
        bool drawn = false;
        if (importStep) {
            // Before this call the status is the automatic application's, so success can only come
            // from this import.
            coordinator.importItemSet();
            drawn = runUntilDrawn(
                [&] { return coordinator.importStatus() == ChampSelectImportStatus::success() && rowsMade(); }, clock);
        } else {
            coordinator.startPolling();
            drawn = runUntilDrawn(applied, clock);
        }
        // Read before any teardown. SetIterationTime takes seconds: 250,000,000 ns become 0.25,
        // shown as 250 ms.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!drawn) {
            state.SkipWithError("no frame of the end within 300 s");
            return;
        }

        state.PauseTiming();
        // The order matters: polling ends first, then the sheet that uses the coordinator goes,
        // then background jobs finish and the events they posted are delivered while the
        // coordinator still exists. Garbage collection and the deferred deletions follow, so that
        // these leftovers do not fall into the next iteration's time.
        coordinator.stopPolling();
        sheet.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longestStep;
    // Lets remaining background work end before the locals it may use are destroyed.
    runner.waitForDone();
    QCoreApplication::processEvents();
}
// The product gives four runs, pick and import each over the ordinary and the largest build, with
// two iterations per run.
BENCHMARK(BM_ChampSelectSheet)
    ->ArgNames({"import", "largest"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

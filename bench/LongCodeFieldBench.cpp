// A share code of about 1 MiB in the build library's code field, German, the page 804 x 622
// on the offscreen platform: the GUI thread's time for one step, from the input event to
// the next frame drawn (the window grabbed). "paste": Ctrl+V of the code into the empty
// field; "key": Left pressed and released while the field holds the code; "import_click":
// a click on "Importieren" with the code in the field (the import itself then runs on the
// runner, outside the measurement, and the library is emptied again). The counter
// "code_chars" is the code's length.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "app/builds/LeagueBuildShareCode.h"
#include "app/builds/MyBuildsViewModel.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/ui/LumarokKit.h"
#include "bench/BenchGuiApplication.h"
#include "bench/BenchSignedOut.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FakeRiotGameSDK.h"
#include "tests/support/LongShareCode.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace lumarok;

// What the timed loop does; it also decides whether the field is filled before the loop starts.
enum class Step { paste, key, importClick };

// Sends a press and a release. With the focus on the field they go through the window, as real
// input does; otherwise they go straight to the field. The focus is checked again before the
// release, since the press may have moved it.
void sendKey(QQuickView& view, QQuickItem* field, int key, Qt::KeyboardModifiers modifiers)
{
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers);
        if (field->hasActiveFocus())
            QCoreApplication::sendEvent(&view, &event);
        else
            QCoreApplication::sendEvent(field, &event);
    }
}

// Clicks the item's centre, converted to scene coordinates because the event is sent to the
// window. The release carries no held buttons: that argument is the state after the event.
void click(QQuickView& view, QQuickItem* item)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, at, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(&view, &event);
    }
}

// Sets up one page and times the chosen step on it. The three steps share the setup, so their
// figures differ by the step alone.
void BM_LongCodeField(benchmark::State& state, Step step)
{
    // Has to come before any other Qt object here: a process can have only one application object,
    // and clipboard and window need the GUI kind.
    if (!benchsupport::guiApplication()) {
        state.SkipWithError("another benchmark made a QCoreApplication first");
        return;
    }
    buildscreens::registerTypes();
    // The longest code the share format admits, so the field is measured at its upper limit.
    const QString code = QString::fromStdString(testsupport::longShareCode(LeagueBuildShareCode::maximumCodeLength));

    testsupport::TemporaryFolder folder;
    // An empty JSON array is a library without builds; the import step writes the same text to get
    // back to this state.
    folder.write(LeagueBuildStore::fileName, "[]");
    testsupport::FakeRiotGameSDK sdk;
    // Declared ahead of the model, so it is destroyed after it.
    BackgroundRunner runner(4);
    MyBuildsViewModel model(benchsupport::signedOutLibrary(folder.path(), runner, sdk));

    AppLocaleManager locales(std::make_shared<testsupport::MemoryPreferences>(), [] { return QStringLiteral("de_DE"); });
    locales.setResolvedLocale(QStringLiteral("de"));
    LocalizedTexts texts(&locales);
    // Context properties do not take ownership. The texts, the locales and the model are declared
    // before the engine and therefore outlive it.
    QQmlEngine engine;
    kit::install(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("L"), &texts);
    engine.rootContext()->setContextProperty(QStringLiteral("localeManager"), &locales);
    engine.rootContext()->setContextProperty(QStringLiteral("benchViewModel"), &model);

    QQuickView view(&engine, nullptr);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                      "MyBuildsView { width: 804; height: 622; viewModel: benchViewModel }\n",
                      QUrl(QStringLiteral("file:///bench/Scene.qml")));
    // The cast gives null both when creation fails and when the root is not an item, so the one
    // check below covers both. The pointer owns the page; setParentItem only places it in the
    // scene.
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    if (!root) {
        const std::string error = "the page did not load: " + component.errorString().toStdString();
        state.SkipWithError(error.c_str());
        return;
    }
    view.resize(804, 622);
    root->setParentItem(view.contentItem());
    view.show();
    // Finished background work can queue events for this thread, and handling those can start new
    // background work, hence several rounds. The closing grab draws the result, so that frame does
    // not fall into the next measurement.
    const auto settle = [&] {
        for (int round = 0; round < 5; ++round) {
            runner.waitForDone();
            QCoreApplication::processEvents();
        }
        view.grabWindow();
    };
    settle();
    auto* screen = root->property("screen").value<MyBuildsScreenModel*>();
    auto* field = root->findChild<QQuickItem*>(QStringLiteral("buildsImportField"));
    auto* button = root->findChild<QQuickItem*>(QStringLiteral("buildsImportButton"));
    if (!screen || !field || !button) {
        state.SkipWithError("the code field is not on the page");
        return;
    }
    QGuiApplication::clipboard()->setText(code);
    field->forceActiveFocus();
    // The timed paste, also used untimed to fill the field. The grab renders in the calling
    // thread, so the time includes the frame.
    const auto paste = [&] {
        sendKey(view, field, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        view.grabWindow();
    };
    // The other two steps need the code in the field beforehand. The check keeps a lost paste from
    // passing as a fast key press on an empty field.
    if (step != Step::paste) {
        paste();
        if (screen->importCodeText() != code) {
            state.SkipWithError("the paste did not reach the page");
            return;
        }
    }

    for (auto _ : state) {
        switch (step) {
        case Step::paste:
            paste();
            // Checking and clearing are kept off the clock. The field must be empty and focused
            // again, or the next Ctrl+V would not be a paste into an empty field.
            state.PauseTiming();
            if (screen->importCodeText() != code)
                state.SkipWithError("the paste did not reach the page");
            screen->setImportCodeText(QString());
            field->forceActiveFocus();
            settle();
            state.ResumeTiming();
            break;
        case Step::key:
            // Left moves the cursor and leaves the text alone, so nothing has to be restored
            // between iterations.
            sendKey(view, field, Qt::Key_Left, Qt::NoModifier);
            QCoreApplication::processEvents();
            view.grabWindow();
            break;
        case Step::importClick:
            click(view, button);
            QCoreApplication::processEvents();
            view.grabWindow();
            state.PauseTiming();
            // Waiting for the runner alone is not enough: what it posts to this thread is only
            // handled by processEvents, so the two alternate until the model reports the end.
            while (model.isImporting()) {
                runner.waitForDone();
                QCoreApplication::processEvents();
            }
            if (model.syncState().kind() != LumarokAsyncUIState::Kind::Success)
                state.SkipWithError("the import failed");
            // Puts the empty library back on disk, has the model read it, then refills and focuses
            // the field, so each click imports the same code into the same state.
            folder.write(LeagueBuildStore::fileName, "[]");
            model.reload();
            settle();
            field->forceActiveFocus();
            paste();
            settle();
            state.ResumeTiming();
            break;
        }
    }
    state.counters["code_chars"] = static_cast<double>(code.size());
    // The page goes first, then the runner and the event queue are drained while the objects they
    // may refer to still exist.
    root.reset();
    runner.waitForDone();
    QCoreApplication::processEvents();
}

// The variable exists only so that its initialiser runs at program start and registers
// "BM_LongCodeField/paste" and its siblings. Wall-clock time is reported, and the count is fixed
// at five because each iteration has a costly untimed reset.
const bool registered = [] {
    const std::pair<const char*, Step> steps[] = {
        {"paste", Step::paste}, {"key", Step::key}, {"import_click", Step::importClick}};
    for (const auto& [name, step] : steps)
        benchmark::RegisterBenchmark(("BM_LongCodeField/" + std::string(name)).c_str(), BM_LongCodeField, step)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5)
            ->UseRealTime();
    return true;
}();

} // namespace

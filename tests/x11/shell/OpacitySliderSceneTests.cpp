// The overlay page's opacity slider in a real Qt Quick scene, over the real layout store
// and a settings file of the test's own whose every write is counted: a drag (XTest)
// moves the overlay's opacity with the slider and writes the file once, at the release,
// both display modes in that one write; an arrow key held down writes once, after its
// last repeat, also when it went down again before the wait after a release ended; and
// SIGTERM in the middle of a drag, which ends the application as a window close does
// (the coordinator goes first), leaves the value dragged to on disk.

#include <X11/keysym.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <memory>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/platform/linux/QuitSignals.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/XTestKeyboard.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;
using M = OverlayDisplayMode;

namespace {

class OpacitySliderScene : public ::testing::Test {
protected:
    OpacitySliderScene()
    {
        shell::registerTypes();
        // Both modes stored before, as after any earlier start (a mode never stored is
        // written in its normalised form at its first load).
        for (const M mode : {M::fullscreen, M::borderless})
            OverlayLayoutStore(defaults).save(OverlayConfiguration::defaultFor(mode).normalized(mode));
        writes = 0;
        auto collaborators = parts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>());
        collaborators.layoutStore = std::make_shared<OverlayLayoutStore>(defaults);
        coordinator = std::make_unique<OverlayCoordinator>(std::move(collaborators), nullptr);
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlay"), coordinator.get());
        loaded = fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                       "OverlaySettingsView { coordinator: overlay; width: 1024; height: 1700 }",
                                       QSize(1024, 1700));
        fixture.settle();
        slider = fixture.findByObjectName(QStringLiteral("opacitySlider"));
    }
    ~OpacitySliderScene() override { coordinator.reset(); }

    // What a fresh reading of the file holds for the mode (read as it is: a store's load
    // may write a normalised entry back).
    double storedOpacity(M mode) const
    {
        const UserDefaults onDisk(file);
        const auto name = toString(mode);
        const auto entry =
            onDisk.data(QStringLiteral("lumarok.overlay.layout.") + QString::fromLatin1(name.data(), name.size()));
        return entry ? OverlayConfigurationReading::read(*entry, mode).configuration.glassOpacity
                     : OverlayConfiguration::defaultGlassOpacity;
    }
    // The slider's handle, in the slider's coordinates.
    QPointF handle() const
    {
        const double position = slider->property("visualPosition").toDouble();
        const double left = slider->property("leftPadding").toDouble();
        const double width = slider->property("availableWidth").toDouble();
        return {left + 8 + position * (width - 16), slider->height() / 2};
    }

    testsupport::TemporaryFolder folder;
    const QString file = QString::fromStdString((folder.path() / "preferences.ini").string());
    int writes = 0;
    UserDefaults defaults{file, vedaziv::files::FileWriteCalls{{}, [this](int handle) {
                                                                   ++writes;
                                                                   return ::fsync(handle);
                                                               },
                                                               {}}};
    lumarok::ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    std::unique_ptr<OverlayCoordinator> coordinator;
    QmlSceneFixture fixture;
    bool loaded = false;
    QQuickItem* slider = nullptr;
};

} // namespace

TEST_F(OpacitySliderScene, ADragWritesTheFileOnceAtItsRelease)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(coordinator->glassOpacity(), OverlayConfiguration::defaultGlassOpacity);

    double previewed = 0;
    fixture.drag(slider, handle(), QPointF(slider->width() * 0.3, slider->height() / 2), 16, [&] {
        fixture.settle();
        previewed = coordinator->glassOpacity();
        // The overlay follows the slider; nothing is written while it is held.
        EXPECT_LT(previewed, 0.7);
        EXPECT_EQ(previewed, slider->property("value").toDouble());
        EXPECT_EQ(writes, 0);
    });
    ASSERT_TRUE(fixture.waitUntil([&] { return writes > 0; }));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(coordinator->glassOpacity(), previewed);
    EXPECT_EQ(storedOpacity(M::fullscreen), previewed);
    EXPECT_EQ(storedOpacity(M::borderless), previewed);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("opacityValue"))->property("text").toString(),
              QString::number(std::lround(previewed * 100)) + QLatin1Char('%'));

    // An arrow key held down moves the focused slider with every repeat and writes once,
    // after the last.
    slider->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fixture.waitUntil([&] { return slider->hasActiveFocus(); }));
    testsupport::XTestKeyboard keyboard;
    keyboard.press(XK_Right);
    keyboard.sync();
    EXPECT_TRUE(fixture.waitUntil([&] { return coordinator->glassOpacity() >= previewed + 0.025; }))
        << "no repeats of the held key: " << coordinator->glassOpacity();
    EXPECT_EQ(writes, 1);
    keyboard.release(XK_Right);
    keyboard.sync();
    ASSERT_TRUE(fixture.waitUntil([&] { return writes > 1; }));
    fixture.settle();
    EXPECT_EQ(writes, 2);
    EXPECT_GT(coordinator->glassOpacity(), previewed);
    EXPECT_EQ(storedOpacity(M::fullscreen), coordinator->glassOpacity());
    EXPECT_EQ(storedOpacity(M::borderless), coordinator->glassOpacity());

    // A click on the handle that moves nothing writes nothing.
    fixture.click(slider, handle());
    fixture.settle();
    EXPECT_EQ(writes, 2);
}

// A key released and pressed again before the wait ends (a held key's repeat that X11
// reports as a release, or a quick second press) writes nothing while it is down: the
// wait starts again at its last release, after which one write follows.
TEST_F(OpacitySliderScene, AKeyDownAgainBeforeTheWaitEndsWritesOnceAfterItsLastRelease)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(slider, nullptr);
    auto* wait = slider->findChild<QObject*>(QStringLiteral("opacityStoreAfterKeys"));
    ASSERT_NE(wait, nullptr);
    slider->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fixture.waitUntil([&] { return slider->hasActiveFocus(); }));
    const auto send = [this](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), false);
        QCoreApplication::sendEvent(fixture.window(), &event);
    };
    // No event loop between the three.
    send(QEvent::KeyPress);
    send(QEvent::KeyRelease);
    send(QEvent::KeyPress);
    EXPECT_EQ(writes, 0) << "written while the key is down";
    fixture.settle();
    EXPECT_GT(coordinator->glassOpacity(), OverlayConfiguration::defaultGlassOpacity) << "the presses moved nothing";
    EXPECT_EQ(writes, 0) << "written while the key is down";
    EXPECT_FALSE(wait->property("running").toBool()) << "a write waits while the key is down";

    send(QEvent::KeyRelease);
    EXPECT_EQ(writes, 0) << "written before the wait";
    ASSERT_TRUE(fixture.waitUntil([&] { return writes > 0; }));
    fixture.settle();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(wait->property("running").toBool());
    EXPECT_EQ(storedOpacity(M::fullscreen), coordinator->glassOpacity());
    EXPECT_EQ(storedOpacity(M::borderless), coordinator->glassOpacity());
}

TEST_F(OpacitySliderScene, SigtermInTheMiddleOfADragKeepsTheValueOnDisk)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(slider, nullptr);
    // The application's quit: the event loop ends and the coordinator goes before the views.
    QuitSignals quitSignals([this] { coordinator.reset(); });
    double previewed = 0;
    fixture.drag(slider, handle(), QPointF(slider->width() * 0.25, slider->height() / 2), 12, [&] {
        fixture.settle();
        previewed = coordinator->glassOpacity();
        ASSERT_LT(previewed, 0.7);
        EXPECT_EQ(writes, 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(fixture.waitUntil([&] { return !coordinator; }));
    });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(storedOpacity(M::fullscreen), previewed);
    EXPECT_EQ(storedOpacity(M::borderless), previewed);
}

// The capture buttons of the Overlay and Recording pages while the application's own hot
// keys are really in use: the real recording and overlay hot-key services on the system
// registrar (the display's key grabs and raw key watch of this process), recording on and
// the overlay running, on the test process's X server. Each held combination is pressed
// through the server (XTest) into each page's capture: the capture gets it and refuses it
// naming its holder (or takes the function's own key unchanged), and the function does
// not act: a sentinel key pressed afterwards, seen by the key watch and by the page's
// window, shows that by then no recording started, edit mode did not change and no hold
// began. Escape alone cancels a capture: pressed into each capture while a sheet is open
// over the page, and as a grabbed key kept from older settings, it leaves the key as it
// was and closes no sheet. Once the capture has ended (a key taken or refused, the
// capture cancelled, or the application losing the focus), the same press serves its
// function again. With LUMAROK_SCENE_SHOTS set to a folder, the German refusal and the
// cancelled capture on the Overlay page are saved there.

#include <X11/keysym.h>

#include <algorithm>
#include <memory>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayHotkeyService.h"
#include "app/platform/HotkeyRegistrar.h"
#include "app/platform/KeyStateMonitor.h"
#include "app/platform/StoredKeyCodes.h"
#include "app/recording/RecordingHotkeyService.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

constexpr std::uint16_t keyQ = 12;

// The four functions that hold a combination; each page's capture buttons capture one.
// And Escape, which closes the sheet open over the page unless a hot key holds it.
enum class Function { recordingStart, recordingStop, overlayEdit, overlayHold, sheet };

const char* nameOf(Function function)
{
    switch (function) {
    case Function::recordingStart: return "recording start";
    case Function::recordingStop: return "recording stop";
    case Function::overlayEdit: return "overlay edit";
    case Function::overlayHold: return "overlay hold";
    case Function::sheet: return "sheet";
    }
    return "";
}

// The default combinations, as the settings and the overlay configuration hold them.
QList<unsigned long> defaultChordOf(Function function)
{
    switch (function) {
    case Function::recordingStart: return {XK_Super_L, XK_Shift_L, XK_r};
    case Function::recordingStop: return {XK_Super_L, XK_Shift_L, XK_x};
    case Function::overlayEdit: return {XK_Super_L, XK_Shift_L, XK_e};
    case Function::overlayHold: return {XK_Tab};
    case Function::sheet: return {XK_Escape};
    }
    return {};
}

bool onOverlayPage(Function captured)
{
    return captured == Function::overlayEdit || captured == Function::overlayHold;
}

QString buttonOf(Function captured)
{
    switch (captured) {
    case Function::recordingStart: return QStringLiteral("startHotkeyButton");
    case Function::recordingStop: return QStringLiteral("stopHotkeyButton");
    case Function::overlayEdit: return QStringLiteral("editHotkeyButton");
    case Function::overlayHold: return QStringLiteral("visibilityHotkeyButton");
    case Function::sheet: break;
    }
    return {};
}

enum class Ending { keyPressed, focusLost };

struct Row {
    const char* name;
    // The capture button clicked.
    Function captured;
    // The function whose combination is pressed.
    Function pressed;
    Ending ending;
    // The page's notice once the capture has the press: the refusal naming the holder;
    // empty when the capture takes the key or Tab leaves it.
    const char* notice;
    // The label of the capture button afterwards.
    const char* labelAfter;
    // What the same press does once the capture has ended.
    Function servesAfter;
    // Who holds Escape: the open sheet, or a grabbed hot key whose stored combination
    // (from older settings) is Escape alone.
    Function escapeHolder = Function::sheet;
};

QList<unsigned long> chordOf(Function function, const Row& row)
{
    return function == row.escapeHolder ? QList<unsigned long>{XK_Escape} : defaultChordOf(function);
}

// Escape alone: it cancels the capture.
bool cancels(const Row& row)
{
    return chordOf(row.pressed, row) == QList<unsigned long>{XK_Escape};
}

// Tab alone, the hold key, into a capture of a key taken from every program: Tab types and
// moves there, so it leaves the capture, saying nothing and storing nothing.
bool leaves(const Row& row)
{
    return row.captured != Function::overlayHold && chordOf(row.pressed, row) == QList<unsigned long>{XK_Tab};
}

const char* const takenByRecordingStart =
    "This combination already belongs to “Recording: start”. Nothing was changed; choose another one.";
const char* const takenByRecordingStop =
    "This combination already belongs to “Recording: stop”. Nothing was changed; choose another one.";
const char* const takenByOverlayEdit =
    "This combination already belongs to “Overlay: edit mode”. Nothing was changed; choose another one.";

using F = Function;
const Row rows[] = {
    // The Overlay page's edit key.
    {"EditCaptureRefusesRecordingStart", F::overlayEdit, F::recordingStart, Ending::keyPressed, takenByRecordingStart,
     "Shift+Super+E", F::recordingStart},
    {"EditCaptureRefusesRecordingStop", F::overlayEdit, F::recordingStop, Ending::keyPressed, takenByRecordingStop,
     "Shift+Super+E", F::recordingStop},
    {"EditCaptureTakesItsOwnKeyUnchanged", F::overlayEdit, F::overlayEdit, Ending::keyPressed, "", "Shift+Super+E",
     F::overlayEdit},
    // Edit and hold may share a key, but not Tab alone: it leaves the capture (it types
    // and moves in every program, so it is never looked up), and it goes on being the
    // hold key.
    {"EditCaptureRefusesTheHoldKeyTab", F::overlayEdit, F::overlayHold, Ending::keyPressed, "",
     "Shift+Super+E", F::overlayHold},
    // The Overlay page's hold key.
    {"HoldCaptureRefusesRecordingStart", F::overlayHold, F::recordingStart, Ending::keyPressed, takenByRecordingStart,
     "Tab", F::recordingStart},
    {"HoldCaptureRefusesRecordingStop", F::overlayHold, F::recordingStop, Ending::keyPressed, takenByRecordingStop,
     "Tab", F::recordingStop},
    {"HoldCaptureTakesItsOwnKeyUnchanged", F::overlayHold, F::overlayHold, Ending::keyPressed, "", "Tab",
     F::overlayHold},
    {"HoldCaptureTakesTheEditKeyToShare", F::overlayHold, F::overlayEdit, Ending::keyPressed, "", "Shift+Super+E",
     F::overlayEdit},
    // The Recording page's start key.
    {"StartCaptureRefusesTheEditKey", F::recordingStart, F::overlayEdit, Ending::keyPressed, takenByOverlayEdit,
     "Shift+Super+R", F::overlayEdit},
    {"StartCaptureRefusesTheHoldKey", F::recordingStart, F::overlayHold, Ending::keyPressed, "",
     "Shift+Super+R", F::overlayHold},
    {"StartCaptureRefusesRecordingStop", F::recordingStart, F::recordingStop, Ending::keyPressed, takenByRecordingStop,
     "Shift+Super+R", F::recordingStop},
    {"StartCaptureTakesItsOwnKeyUnchanged", F::recordingStart, F::recordingStart, Ending::keyPressed, "",
     "Shift+Super+R", F::recordingStart},
    // The Recording page's stop key.
    {"StopCaptureRefusesTheEditKey", F::recordingStop, F::overlayEdit, Ending::keyPressed, takenByOverlayEdit,
     "Shift+Super+X", F::overlayEdit},
    {"StopCaptureRefusesTheHoldKey", F::recordingStop, F::overlayHold, Ending::keyPressed, "",
     "Shift+Super+X", F::overlayHold},
    {"StopCaptureRefusesRecordingStart", F::recordingStop, F::recordingStart, Ending::keyPressed, takenByRecordingStart,
     "Shift+Super+X", F::recordingStart},
    {"StopCaptureTakesItsOwnKeyUnchanged", F::recordingStop, F::recordingStop, Ending::keyPressed, "",
     "Shift+Super+X", F::recordingStop},
    // The application loses the focus while a capture waits: the capture ends with
    // nothing recorded, and every key acts again.
    {"EditCaptureEndsWithTheFocusAndRecordingStartActs", F::overlayEdit, F::recordingStart, Ending::focusLost, "",
     "Shift+Super+E", F::recordingStart},
    {"StartCaptureEndsWithTheFocusAndTheEditKeyActs", F::recordingStart, F::overlayEdit, Ending::focusLost, "",
     "Shift+Super+R", F::overlayEdit},
    {"StopCaptureEndsWithTheFocusAndTheHoldKeyActs", F::recordingStop, F::overlayHold, Ending::focusLost, "",
     "Shift+Super+X", F::overlayHold},
    // Escape alone cancels each capture: the key stays, and the open sheet with it; the
    // next Escape closes the sheet.
    {"EditCaptureCancelledByEscape", F::overlayEdit, F::sheet, Ending::keyPressed, "", "Shift+Super+E", F::sheet},
    {"HoldCaptureCancelledByEscape", F::overlayHold, F::sheet, Ending::keyPressed, "", "Tab", F::sheet},
    {"StartCaptureCancelledByEscape", F::recordingStart, F::sheet, Ending::keyPressed, "", "Shift+Super+R", F::sheet},
    {"StopCaptureCancelledByEscape", F::recordingStop, F::sheet, Ending::keyPressed, "", "Shift+Super+X", F::sheet},
    // Escape kept from older settings as a grabbed key: its press comes from the capture
    // gate and cancels too, instead of being refused as that key's.
    {"StartCaptureCancelledByEscapeHeldByTheEditKey", F::recordingStart, F::overlayEdit, Ending::keyPressed, "",
     "Shift+Super+R", F::overlayEdit, F::overlayEdit},
    {"HoldCaptureCancelledByEscapeHeldByRecordingStop", F::overlayHold, F::recordingStop, Ending::keyPressed, "",
     "Tab", F::recordingStop, F::recordingStop},
};

// Counts the presses of Q that reach a window.
class QPressCounter final : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Q
            && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// The Overlay page is taller than the screen: its window moves up until the hot-key
// group is on the screen, where the pointer can reach it.
bool bringOnScreen(QmlSceneFixture& fixture, QQuickItem* item)
{
    QQuickWindow* window = fixture.window();
    const QRect screen = window->screen()->geometry();
    const int bottom = window->y() + static_cast<int>(QmlSceneFixture::sceneRect(item).bottom());
    if (bottom + 150 > screen.bottom()) {
        const int y = window->y() - (bottom + 400 - screen.bottom());
        window->setY(y);
        if (!fixture.waitUntil([&] { return window->y() == y; }))
            return false;
        fixture.settle();
    }
    return item->mapToGlobal(QPointF(item->width(), item->height())).y() < screen.bottom();
}

// Recording on and the overlay running, both over the real hot-key services on the system
// registrar and key watch; the rest stands in (the recorded game, the overlay's panel).
// Escape alone is the stored key of `escapeHolder` when that is a hot key.
struct World {
    explicit World(Function escapeHolder = Function::sheet)
    {
        auto settingsStore = std::make_unique<recordingtest::FakeSettingsStore>();
        if (escapeHolder == Function::recordingStop)
            settingsStore->stored = RecordingSettings{.stopKeyCode = StoredKeyCodes::escape, .stopModifiers = 0};
        recording = std::make_unique<RecordingCoordinator>(
            std::move(settingsStore), makeRecordingService(),
            std::make_shared<RecordingHotkeyService>(HotkeyRegistrar::system()));
        OverlayCoordinator::Collaborators collaborators =
            overlayParts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>());
        collaborators.hotkeyService = std::make_shared<OverlayHotkeyService>(
            HotkeyRegistrar::system(), KeyStateMonitor::system(), Scheduler::main());
        overlay = std::make_unique<OverlayCoordinator>(std::move(collaborators), nullptr);
        // Stored in every mode's configuration while the overlay is hidden: nothing is registered yet.
        if (escapeHolder == Function::overlayEdit)
            overlay->setEditHotkey(StoredKeyCodes::escape, 0);
        // As the composition root: recording leaves the overlay's combinations alone.
        const OverlayConfiguration& configuration = overlay->configuration();
        recording->setReservedHotkeys({{configuration.hotkeyKeyCode, configuration.hotkeyModifiers},
                                       {configuration.visibilityHotkeyKeyCode,
                                        configuration.visibilityHotkeyModifiers}});
        overlay->launchOverlay(OverlayDisplayMode::borderless);
        sentinel = KeyStateMonitor::system().observe({keyQ}, [this](const ObservedKeyEvent& key) {
            sentinelPresses += key.isDown;
        });
    }

    ~World()
    {
        recording->stopRecording();
        settleRecording();
    }

    std::unique_ptr<GameRecordingService> makeRecordingService()
    {
        GameRecordingService::Platform platform;
        platform.applications = std::make_shared<recordingtest::GameOnly>();
        platform.windows = std::make_shared<recordingtest::GameWindowOnly>();
        platform.capturer = std::make_shared<recordingtest::PlainCapturer>();
        platform.scheduler = &scheduler;
        platform.runner = &runner;
        platform.folder = folder.path() / "Lumarok";
        return std::make_unique<GameRecordingService>(std::move(platform));
    }

    void settleRecording()
    {
        QElapsedTimer waited;
        waited.start();
        do {
            runner.waitForDone();
            QCoreApplication::processEvents();
        } while (recording->recordingService().isBusy() && waited.elapsed() < 20000);
    }

    int lines(const char* text) const { return log.countLinesContaining(text); }
    int recordingStarts() const { return lines("info: Aufnahme-Start-Hotkey ausgelöst"); }
    int recordingStops() const { return lines("info: Aufnahme-Stop-Hotkey ausgelöst"); }
    int editPresses() const { return lines("info: Edit-Hotkey ausgelöst"); }
    int holds() const
    {
        const auto& calls = overlayParts.windows->calls;
        return static_cast<int>(std::count(calls.begin(), calls.end(), std::string("held")));
    }
    bool inEditMode() const { return overlay->interactionMode() == OverlayInteractionMode::edit; }

    testsupport::LogCapture log;
    testsupport::TemporaryFolder folder;
    ManualScheduler scheduler;
    BackgroundRunner runner{2};
    testsupport::FakeOverlayParts overlayParts;
    std::unique_ptr<RecordingCoordinator> recording;
    std::unique_ptr<OverlayCoordinator> overlay;
    InputSubscription sentinel;
    int sentinelPresses = 0;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class HotkeyCaptureOverGrabbedKeys : public testing::TestWithParam<Row> {};

} // namespace

TEST_P(HotkeyCaptureOverGrabbedKeys, ThePressGoesToTheCaptureAndActsAgainOnceItEnds)
{
    const Row& row = GetParam();
    SCOPED_TRACE(testing::Message() << "capture " << nameOf(row.captured) << ", press " << nameOf(row.pressed));
    shell::registerTypes();
    World world(row.escapeHolder);
    ASSERT_TRUE(testsupport::waitFor([&] { return world.overlay->isOverlayVisible(); }));
    // Every key really held: the recording keys and the edit key grabbed, both overlay
    // keys watched.
    ASSERT_EQ(world.recording->hotkeyGrabs(),
              (RecordingHotkeyGrabs{RecordingHotkeyGrab::grabbed, RecordingHotkeyGrab::grabbed}));
    ASSERT_EQ(world.lines("Hotkeys aktiv: rawKeys, grab"), 1);

    QmlSceneFixture fixture;
    QQmlContext* context = fixture.engine().rootContext();
    context->setContextProperty(QStringLiteral("overlay"), world.overlay.get());
    context->setContextProperty(QStringLiteral("recorder"), world.recording.get());
    const bool overlayPage = onOverlayPage(row.captured);
    // The page, and a sheet open over it that has the keyboard and closes on Escape (as
    // the update alert does), away from the capture buttons.
    const QSize size = overlayPage ? QSize(1024, 1700) : QSize(1024, 900);
    const QByteArray page = overlayPage ? "OverlaySettingsView { coordinator: overlay; recordingCoordinator: recorder;"
                                          " anchors.fill: parent }"
                                        : "RecordingSettingsView { coordinator: recorder; overlayCoordinator: overlay;"
                                          " anchors.fill: parent }";
    const QByteArray sheet = "Popup { objectName: \"sheet\"; x: 760; y: 8; width: 240; height: 48; visible: true;"
                             " focus: true; closePolicy: Popup.CloseOnEscape }";
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport QtQuick.Controls.Basic\nimport \"qrc:/qml/shell\"\n"
                                      "Item { width: " + QByteArray::number(size.width()) + "; height: "
                                          + QByteArray::number(size.height()) + "\n" + page + "\n" + sheet + "\n}",
                                      size));
    fixture.window()->requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }));
    fixture.settle();
    const QObject* openSheet = fixture.root()->findChild<QObject*>(QStringLiteral("sheet"));
    ASSERT_NE(openSheet, nullptr);
    const auto sheetOpen = [&] { return openSheet->property("visible").toBool(); };
    ASSERT_TRUE(sheetOpen());
    QPressCounter windowQ;
    fixture.window()->installEventFilter(&windowQ);
    QQuickItem* button = fixture.findByObjectName(buttonOf(row.captured));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(bringOnScreen(fixture, button));
    const QString noticeName = overlayPage ? QStringLiteral("overlayHotkeyNotice") : QStringLiteral("recordingHotkeyNotice");
    const auto capturing = [&] { return button->property("isCapturing").toBool(); };
    const auto label = [&] { return button->property("text").toString().toStdString(); };
    // The page's notice, while it shows.
    const auto noticeText = [&] {
        const QQuickItem* notice = fixture.findByObjectName(noticeName);
        return notice ? notice->property("text").toString().toStdString() : std::string();
    };
    const OverlayConfiguration overlayBefore = world.overlay->configuration();
    const RecordingSettings recordingBefore = world.recording->settings();

    // Q tapped after everything else: once the key watch and the page's window (while it
    // has the keyboard) both have it, whatever was pressed before has reached every reader
    // of keys.
    bool windowHasKeys = true;
    const auto sentinel = [&] {
        const int watched = world.sentinelPresses;
        const int windowed = windowQ.presses;
        fixture.pressChord({XK_q});
        ASSERT_TRUE(fixture.waitUntil([&] {
            return world.sentinelPresses > watched && (!windowHasKeys || windowQ.presses > windowed);
        }));
        world.settleRecording();
        fixture.settle();
    };
    const auto nothingActed = [&] {
        EXPECT_EQ(world.recordingStarts(), 0) << "a recording key acted";
        EXPECT_EQ(world.recordingStops(), 0) << "a recording key acted";
        EXPECT_FALSE(world.recording->isRecording());
        EXPECT_EQ(world.editPresses(), 0) << "the edit key acted";
        EXPECT_FALSE(world.inEditMode());
        EXPECT_EQ(world.holds(), 0) << "a hold began";
        EXPECT_FALSE(world.overlay->isInteractHeld());
    };

    // Another program's window, to take the keyboard from the application.
    testsupport::TestWindows others;
    fixture.click(button);
    ASSERT_TRUE(capturing());
    if (row.ending == Ending::focusLost) {
        others.focus(others.create({0, 0, 200, 200}));
        windowHasKeys = false;
        EXPECT_TRUE(fixture.waitUntil([&] { return !capturing(); })) << "the capture still waits without the focus";
    } else {
        fixture.pressChord(chordOf(row.pressed, row));
        if (*row.notice) {
            EXPECT_TRUE(fixture.waitUntil([&] { return noticeText() == row.notice; })) << "notice: " << noticeText();
        } else {
            EXPECT_TRUE(fixture.waitUntil([&] { return !capturing(); })) << "the capture got nothing";
        }
    }
    sentinel();
    nothingActed();
    EXPECT_FALSE(capturing());
    EXPECT_EQ(noticeText(), row.notice);
    EXPECT_EQ(label(), row.labelAfter);
    EXPECT_TRUE(sheetOpen()) << "the press into the capture closed the sheet";
    if (row.ending == Ending::focusLost || row.captured == row.pressed || *row.notice || cancels(row) || leaves(row)) {
        // Nothing recorded, refused, cancelled, left, or taken unchanged: nothing is stored
        // or registered anew.
        EXPECT_TRUE(world.overlay->configuration() == overlayBefore) << "the overlay's keys changed";
        EXPECT_TRUE(world.recording->settings() == recordingBefore) << "the recording keys changed";
        EXPECT_EQ(world.lines("Hotkeys aktiv:"), 1) << "the overlay's keys were registered anew";
    }

    // From now on the press serves its function.
    fixture.pressChord(chordOf(row.pressed, row));
    sentinel();
    switch (row.servesAfter) {
    case Function::recordingStart:
        EXPECT_EQ(world.recordingStarts(), 1);
        EXPECT_TRUE(fixture.waitUntil([&] {
            world.settleRecording();
            return world.recording->isRecording();
        })) << "no recording started";
        break;
    case Function::recordingStop:
        EXPECT_EQ(world.recordingStops(), 1);
        EXPECT_EQ(world.recordingStarts(), 0);
        break;
    case Function::overlayEdit:
        EXPECT_TRUE(fixture.waitUntil([&] { return world.inEditMode(); })) << "edit mode did not come";
        EXPECT_EQ(world.holds(), 0);
        break;
    case Function::overlayHold:
        EXPECT_EQ(world.holds(), 1);
        EXPECT_FALSE(world.overlay->isInteractHeld()) << "released again";
        EXPECT_FALSE(world.inEditMode());
        break;
    case Function::sheet:
        EXPECT_TRUE(fixture.waitUntil([&] { return !sheetOpen(); })) << "the sheet stays open";
        nothingActed();
        break;
    }
    if (row.servesAfter != Function::sheet)
        EXPECT_TRUE(sheetOpen()) << "the hot key closed the sheet";
    if (row.servesAfter != Function::recordingStart) {
        EXPECT_EQ(world.recordingStarts(), 0);
        EXPECT_FALSE(world.recording->isRecording());
    }
    fixture.window()->removeEventFilter(&windowQ);
}

INSTANTIATE_TEST_SUITE_P(PageAndHeldFunction, HotkeyCaptureOverGrabbedKeys, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A German user on the Overlay page, with the overlay running and the recording keys
// grabbed, presses the recording start key into the edit key's capture: the page refuses
// it in German, naming the recording, and no recording starts.
TEST(HotkeyCaptureOverGrabbedKeysScene, TheOverlayPageRefusesTheGrabbedRecordingKeyInGerman)
{
    shell::registerTypes();
    World world;
    ASSERT_TRUE(testsupport::waitFor([&] { return world.overlay->isOverlayVisible(); }));
    ASSERT_EQ(world.recording->hotkeyGrabs(),
              (RecordingHotkeyGrabs{RecordingHotkeyGrab::grabbed, RecordingHotkeyGrab::grabbed}));
    QmlSceneFixture fixture{QStringLiteral("de")};
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("overlay"), world.overlay.get());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("recorder"), world.recording.get());
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                      "OverlaySettingsView { coordinator: overlay; recordingCoordinator: recorder;"
                                      " width: 1024; height: 1700 }",
                                      QSize(1024, 1700)));
    fixture.window()->requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }));
    fixture.settle();
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("overlayHotkeyNotice")), nullptr);
    QQuickItem* button = fixture.findByObjectName(QStringLiteral("editHotkeyButton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(bringOnScreen(fixture, button));
    const OverlayConfiguration before = world.overlay->configuration();

    // Escape cancels: the old key stays, nothing is refused.
    fixture.click(button);
    EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Tastenkombination drücken …")));
    fixture.pressChord({XK_Escape});
    EXPECT_TRUE(fixture.waitUntil([&] { return !button->property("isCapturing").toBool(); }));
    EXPECT_EQ(button->property("text").toString().toStdString(), "Umschalt+Super+E");
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("overlayHotkeyNotice")), nullptr);
    EXPECT_TRUE(world.overlay->configuration() == before) << "the edit key changed";
    fixture.saveShot(QStringLiteral("overlay-capture-cancelled-by-escape-de.png"));

    fixture.click(button);
    fixture.pressChord(defaultChordOf(Function::recordingStart));
    const QString refusal = QStringLiteral("Diese Tastenkombination gehört schon zu „Aufnahme: starten“. "
                                           "Nichts wurde geändert; wähle eine andere.");
    QQuickItem* notice = nullptr;
    EXPECT_TRUE(fixture.waitUntil([&] {
        notice = fixture.findByObjectName(QStringLiteral("overlayHotkeyNotice"));
        return notice && notice->property("text").toString() == refusal;
    })) << (notice ? notice->property("text").toString().toStdString() : std::string("no notice"));
    world.settleRecording();
    fixture.settle();
    EXPECT_EQ(world.recordingStarts(), 0);
    EXPECT_FALSE(world.recording->isRecording());
    EXPECT_EQ(world.editPresses(), 0);
    EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Aktiv"))) << "the overlay runs";
    EXPECT_TRUE(fixture.visibleTexts().contains(QStringLiteral("Umschalt+Super+E"))) << "the old key stays";
    fixture.saveShot(QStringLiteral("overlay-capture-refuses-recording-key-de.png"));
}

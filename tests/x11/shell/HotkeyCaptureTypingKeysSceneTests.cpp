// The captures of the keys taken from every program (the overlay's edit key, the recording
// start and stop keys) on their real pages, by keys alone on the test process's X server:
// a key that types or moves without Ctrl, Alt or Super is refused with the page's line and
// nothing is stored; Tab and Shift+Tab end the capture without that line and move the
// focus on as always, and any other such key leaves the capture waiting until Tab moves on. The hold key's
// capture still takes plain Tab. A key of that kind kept from older settings is shown with
// a line that asks for another.

#include <X11/keysym.h>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/ShellQmlTypes.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

const char* const needsModifier = "This key types or moves in every program, so it needs Ctrl, Alt or Super (a "
                                  "function key also works alone). Nothing was changed; choose another one.";

struct OverlayWorld {
    ManualScheduler scheduler;
    testsupport::FakeOverlayParts parts;
    std::unique_ptr<OverlayCoordinator> coordinator = std::make_unique<OverlayCoordinator>(
        parts.collaborators(scheduler, std::make_shared<testsupport::MemoryPreferences>()), nullptr);
};

// Both pages over their coordinators with stand-in collaborators; the Overlay page in a
// window tall enough for all of it.
struct Pages {
    Pages()
    {
        shell::registerTypes();
        recordingCoordinator = recording.makeCoordinator();
    }
    ~Pages() { recording.settle(*recordingCoordinator); }

    bool load(QmlSceneFixture& fixture, bool overlayPage)
    {
        QQmlContext* context = fixture.engine().rootContext();
        context->setContextProperty(QStringLiteral("overlay"), overlay.coordinator.get());
        context->setContextProperty(QStringLiteral("recorder"), recordingCoordinator.get());
        const QSize size = overlayPage ? QSize(1024, 1700) : QSize(1024, 900);
        const QByteArray page = overlayPage ? "OverlaySettingsView { coordinator: overlay; recordingCoordinator: recorder;"
                                            : "RecordingSettingsView { coordinator: recorder; overlayCoordinator: overlay;";
        if (!fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/shell\"\n" + page + " width: "
                                       + QByteArray::number(size.width()) + "; height: "
                                       + QByteArray::number(size.height()) + " }",
                                   size))
            return false;
        fixture.window()->requestActivate();
        return fixture.waitUntil([&] { return fixture.window()->isActive(); });
    }

    recordingtest::RecordingWorld recording;
    std::unique_ptr<RecordingCoordinator> recordingCoordinator;
    OverlayWorld overlay;
};

QString textOf(const QmlSceneFixture& fixture, const QString& name)
{
    const QQuickItem* item = fixture.findByObjectName(name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

TEST(HotkeyCaptureTypingKeysScene, TypingAndMovingKeysAreRefusedAndTabMovesTheFocusOn)
{
    const struct Key {
        const char* name;
        QList<unsigned long> chord;
        bool movesFocus;
    } keys[] = {
        {"Tab", {XK_Tab}, true},
        {"Shift+Tab", {XK_Shift_L, XK_Tab}, true},
        {"Return", {XK_Return}, false},
        {"Space", {XK_space}, false},
        {"a letter", {XK_a}, false},
    };
    const struct Capture {
        const char* name;
        bool overlayPage;
        const char* button;
        const char* notice;
    } captures[] = {
        {"edit key", true, "editHotkeyButton", "overlayHotkeyNotice"},
        {"recording start", false, "startHotkeyButton", "recordingHotkeyNotice"},
        {"recording stop", false, "stopHotkeyButton", "recordingHotkeyNotice"},
    };
    for (const Capture& capture : captures) {
        Pages pages;
        QmlSceneFixture fixture;
        ASSERT_TRUE(pages.load(fixture, capture.overlayPage));
        QQuickItem* button = fixture.findByObjectName(QString::fromLatin1(capture.button));
        ASSERT_NE(button, nullptr);
        const QString label = button->property("text").toString();
        const OverlayConfiguration overlayBefore = pages.overlay.coordinator->configuration();
        const RecordingSettings recordingBefore = pages.recordingCoordinator->settings();
        const QObject* model = fixture.rootItem()->property("viewModel").value<QObject*>();
        ASSERT_NE(model, nullptr);
        const auto copyKeys = [&] {
            return capture.overlayPage ? QVariantList{model->property("editKeyCode"), model->property("editModifiers")}
                                       : QVariantList{model->property("startKeyCode"), model->property("startModifiers"),
                                                      model->property("stopKeyCode"), model->property("stopModifiers")};
        };
        const QVariantList keysBefore = copyKeys();
        for (const Key& key : keys) {
            SCOPED_TRACE(testing::Message() << capture.name << ", " << key.name);
            button->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(fixture.waitUntil([&] { return button->hasActiveFocus(); }));
            fixture.pressChord({XK_space});
            ASSERT_TRUE(fixture.waitUntil([&] { return button->property("isCapturing").toBool(); }));
            QQuickItem* forward = button->nextItemInFocusChain(true);
            QQuickItem* back = button->nextItemInFocusChain(false);

            // The keys that leave come first, before any line stands. The key is pressed
            // into the capture on purpose, after a user's pause: Space again within a
            // double click's time would be the press that started it, swallowed.
            const QString line = key.movesFocus ? QString() : QString::fromLatin1(needsModifier);
            fixture.pausePastADoubleClick();
            fixture.pressChord(key.chord);
            if (!key.movesFocus)
                ASSERT_TRUE(fixture.waitUntil([&] { return textOf(fixture, QString::fromLatin1(capture.notice)) == line; }))
                    << textOf(fixture, QString::fromLatin1(capture.notice)).toStdString();
            if (!key.movesFocus) {
                // The capture waits on, saying why; Tab then moves on.
                EXPECT_TRUE(button->property("isCapturing").toBool());
                EXPECT_EQ(button->property("text").toString(), "Needs Ctrl, Alt or Super");
                EXPECT_TRUE(button->hasActiveFocus());
                fixture.pressChord({XK_Tab});
            }
            QQuickItem* expected = key.chord.contains(XK_Shift_L) ? back : forward;
            ASSERT_TRUE(fixture.waitUntil([&] { return expected->hasActiveFocus(); }))
                << "focus on " << fixture.window()->activeFocusItem();
            EXPECT_FALSE(button->property("isCapturing").toBool());
            EXPECT_EQ(button->property("text").toString(), label);
            EXPECT_EQ(copyKeys(), keysBefore);
            EXPECT_TRUE(pages.overlay.coordinator->configuration() == overlayBefore);
            EXPECT_EQ(pages.recordingCoordinator->settings(), recordingBefore);
            EXPECT_EQ(textOf(fixture, QString::fromLatin1(capture.notice)), line);
        }
        fixture.saveShot(QStringLiteral("hotkey-capture-needs-modifier-%1.png").arg(QString::fromLatin1(capture.button)));
    }
}

TEST(HotkeyCaptureTypingKeysScene, TheHoldKeyStillTakesPlainTab)
{
    Pages pages;
    QmlSceneFixture fixture;
    // The hold key away from its default first, so that Tab is a change.
    pages.overlay.coordinator->setVisibilityHotkey(96, 0);
    ASSERT_TRUE(pages.load(fixture, true));
    QQuickItem* button = fixture.findByObjectName(QStringLiteral("visibilityHotkeyButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), "F5");
    button->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fixture.waitUntil([&] { return button->hasActiveFocus(); }));
    fixture.pressChord({XK_space});
    ASSERT_TRUE(fixture.waitUntil([&] { return button->property("isCapturing").toBool(); }));
    fixture.pressChord({XK_Tab});
    ASSERT_TRUE(fixture.waitUntil([&] { return pages.overlay.coordinator->configuration().visibilityHotkeyKeyCode == 48; }));
    EXPECT_EQ(pages.overlay.coordinator->configuration().visibilityHotkeyModifiers, 0u);
    EXPECT_EQ(button->property("text").toString(), "Tab");
    EXPECT_TRUE(button->hasActiveFocus()) << "the Tab was the capture's";
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("overlayHotkeyNotice")), nullptr);
}

// A Tab or a letter kept as a key from older settings: each page shows the key and a line
// that asks for another, in both languages; the other keys stay as they are.
TEST(HotkeyCaptureTypingKeysScene, AStoredTypingKeyIsShownWithALineThatAsksForAnother)
{
    const struct {
        const char* locale;
        const char* overlayLine;
        const char* recordingLine;
        // The recording's stop key as the page names it.
        const char* stopKey;
    } cases[] = {
        {"en",
         "The key of “Overlay: edit mode” types or moves in every program and needs Ctrl, Alt or Super, so it is "
         "not taken. Choose another one.",
         "The key of “Recording: start” types or moves in every program and needs Ctrl, Alt or Super, so it is not "
         "taken. Choose another one.",
         "Shift+Super+X"},
        {"de",
         "Die Taste von „Overlay: Bearbeitungsmodus“ tippt oder bewegt in jedem Programm und braucht Strg, Alt oder "
         "Super; sie wird deshalb nicht belegt. Wähle eine andere.",
         "Die Taste von „Aufnahme: starten“ tippt oder bewegt in jedem Programm und braucht Strg, Alt oder Super; sie "
         "wird deshalb nicht belegt. Wähle eine andere.",
         "Umschalt+Super+X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Pages pages;
        pages.overlay.coordinator->setEditHotkey(48, 0);
        RecordingSettings settings = pages.recordingCoordinator->settings();
        settings.startKeyCode = 15; // R alone
        settings.startModifiers = 0;
        pages.recordingCoordinator->updateSettings(settings);
        for (const bool overlayPage : {true, false}) {
            QmlSceneFixture fixture{QString::fromLatin1(c.locale)};
            ASSERT_TRUE(pages.load(fixture, overlayPage));
            fixture.settle();
            const QString warning = overlayPage ? QStringLiteral("overlayHotkeyWarning") : QStringLiteral("recordingHotkeyWarning");
            EXPECT_EQ(textOf(fixture, warning), QString::fromUtf8(overlayPage ? c.overlayLine : c.recordingLine));
            EXPECT_TRUE(fixture.visibleTexts().contains(overlayPage ? QStringLiteral("Tab") : QStringLiteral("R")));
            EXPECT_TRUE(fixture.visibleTexts().contains(overlayPage ? QStringLiteral("Tab") : QString::fromLatin1(c.stopKey)));
            fixture.saveShot(QStringLiteral("hotkey-stored-typing-key-%1-%2.png")
                                 .arg(overlayPage ? QStringLiteral("overlay") : QStringLiteral("recording"),
                                      QString::fromLatin1(c.locale)));
        }
    }
}

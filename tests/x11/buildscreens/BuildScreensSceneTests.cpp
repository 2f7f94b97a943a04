// The build library and the champion-select sheet in real Qt Quick scenes on the test
// process's X server, over the window's view model on a temporary build store and the
// coordinator on the scripted facade: they load without QML warnings, show their texts,
// and react to real clicks and keys. With LUMAROK_SCENE_SHOTS set to a folder, the scenes
// are saved there as PNGs for a look.

#include <atomic>
#include <cctype>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <stdexcept>
#include <tuple>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QThread>

#include <xcb/xcb.h>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "VedaZiv/Support/Json.h"
#include "app/builds/LeagueBuildLimits.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/builds/LeagueBuildLimits.h"
#include "app/buildscreens/ChampSelectImportViewModel.h"
#include "app/core/UserPerceivedText.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/ui/LumarokLongText.h"
#include "tests/app/buildscreens/BuildLibraryTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/CallGate.h"
#include "tests/x11/buildscreens/BuildLibrarySceneLoad.h"
#include "tests/x11/shell/ShellPages.h"
#include "tests/support/DiskTroubles.h"
#include "tests/support/FocusWalk.h"
#include "tests/x11/PointerStill.h"
#include "tests/support/KitClock.h"
#include "tests/support/LongShareCode.h"
#include "tests/support/PasteWays.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/WideTexts.h"

using namespace buildscreentests;
using testsupport::QmlSceneFixture;

namespace {

// What another X client gets when it asks for the CLIPBOARD selection as UTF8_STRING;
// the scene's events run meanwhile, so the owner (this process) can answer.
std::optional<std::string> xClipboardText(QmlSceneFixture& fixture)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    const auto atom = [&](const char* name) {
        auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return value;
    };
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t target = atom("LUMAROK_TEST_CLIPBOARD");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(connection, window, clipboard, utf8, target, XCB_CURRENT_TIME);
    xcb_flush(connection);

    std::optional<std::string> text;
    bool answered = false;
    fixture.waitUntil([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                answered = true;
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                if (notify->property != XCB_ATOM_NONE) {
                    auto* reply = xcb_get_property_reply(
                        connection, xcb_get_property(connection, 1, window, target, XCB_ATOM_ANY, 0, 1 << 20), nullptr);
                    if (reply)
                        text = std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                                           static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                    std::free(reply);
                }
            }
            std::free(event);
        }
        return answered;
    });
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
    return text;
}

class BuildLibraryScene : public BuildScreensTest {
protected:
    explicit BuildLibraryScene(const QString& locale = QStringLiteral("en"))
        : fixture(locale)
    {
        lumarok::buildscreens::registerTypes();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testViewModel"), &makeViewModel());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
    }
    bool load(QSize size = QSize(804, 622))
    {
        const bool loaded = loadBuildLibrary(fixture, viewModel.get(), catalog.get(), size);
        settle();
        fixture.settle();
        return loaded;
    }
    // 300 builds of 30 champions (330 rows), far longer than the page.
    lumarok::LeagueBuildWriteResult storeLongLibrary()
    {
        std::vector<lumarok::LeagueChampionBuild> builds;
        for (int i = 0; i < 300; ++i) {
            const int champion = 1 + i % 30;
            builds.push_back(named("b" + std::to_string(i), champion, "Champion " + std::to_string(champion),
                                   "Build " + std::to_string(i), 1000 + i));
        }
        return store->save(builds);
    }
    lumarok::MyBuildsScreenModel* screen() const
    {
        return fixture.root()->property("screen").value<lumarok::MyBuildsScreenModel*>();
    }
    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    // Real clicks go through the event loop; the view model's work then through the runner.
    void clickAndSettle(const QString& objectName)
    {
        auto* item = fixture.findByObjectName(objectName);
        ASSERT_NE(item, nullptr) << objectName.toStdString();
        fixture.click(item);
        settle();
        fixture.settle();
    }

    QmlSceneFixture fixture;
};

} // namespace

TEST_F(BuildLibraryScene, TheEmptyLibraryAndItsTabs)
{
    ASSERT_TRUE(load());
    for (const char* text : {"My Builds", "League builds", "TFT comps", "YOUR BUILDS",
                             "Sign in to sync your builds with the cloud.",
                             "No builds of your own yet. Create one or import a code.", "Import", "New build"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("buildsImportButton"))->isEnabled());
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildsLocalGroup")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildsOnlineGroup")), nullptr);
    fixture.saveShot(QStringLiteral("builds-empty.png"));

    clickAndSettle(QStringLiteral("tab:TFT comps"));
    EXPECT_EQ(screen()->selectedTab(), lumarok::BuildLibraryTab::tft);
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("buildsTftLibrary")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildsCustomSection")), nullptr);

    clickAndSettle(QStringLiteral("tab:League builds"));
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("buildsCustomSection")), nullptr);

    // New build: the editor's sheet; Escape dismisses it and stores nothing.
    clickAndSettle(QStringLiteral("buildsCreateButton"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("buildEditorView")); }));
    EXPECT_TRUE(screen()->isEditorPresented());
    fixture.saveShot(QStringLiteral("builds-editor-sheet.png"));
    fixture.pressChord({XK_Escape});
    ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
    EXPECT_TRUE(store->loadAll().empty());

    // Again, and saved: the sheet goes and the build is in the store.
    clickAndSettle(QStringLiteral("buildsCreateButton"));
    ASSERT_TRUE(fixture.waitUntil([&] {
        auto* save = fixture.findByObjectName(QStringLiteral("buildEditorSave"));
        return save && save->isVisible() && save->isEnabled();
    }));
    fixture.settle();
    clickAndSettle(QStringLiteral("buildEditorSave"));
    ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
    const auto stored = store->loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].championId, 103);
}

// A click-opened build editor's first focus is the build's name, marked, its default name
// selected: a name typed there with its spaces takes the default name's place, and the
// sheet stays open.
TEST_F(BuildLibraryScene, TypingANameInAClickOpenedEditorNeverCancelsIt)
{
    ASSERT_TRUE(load());
    clickAndSettle(QStringLiteral("buildsCreateButton"));
    QQuickItem* name = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] {
        return (name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"))) && name->hasActiveFocus();
    })) << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
    EXPECT_TRUE(testsupport::focusLandsMarked(fixture, name));
    EXPECT_FALSE(name->property("text").toString().isEmpty());
    EXPECT_EQ(name->property("selectedText"), name->property("text"));
    fixture.typeText(QStringLiteral(" Mid Lane "));
    EXPECT_TRUE(fixture.waitUntil([&] { return name->property("text").toString() == QStringLiteral(" Mid Lane "); }))
        << name->property("text").toString().toStdString();
    EXPECT_TRUE(screen()->isEditorPresented());
    EXPECT_TRUE(store->loadAll().empty());
}

// The build editor's sheet, opened from "New build" by keys and by a click, owns the
// keyboard: the focus is inside, on the name with the default name selected, Tab and
// Shift+Tab stay inside, Escape cancels it and the button has the focus again; nothing is
// stored. Each build opens at the editor's top,
// wherever the last one was left.
TEST_F(BuildLibraryScene, TheEditorSheetOwnsTheKeysAndOpensAtItsTop)
{
    ASSERT_TRUE(load());
    for (const auto by : {testsupport::OpenedBy::keys, testsupport::OpenedBy::click}) {
        SCOPED_TRACE(testsupport::nameOf(by));
        QQuickItem* create = fixture.findByObjectName(QStringLiteral("buildsCreateButton"));
        testsupport::openFrom(fixture, create, by);
        settle();
        QQuickItem* scroller = nullptr;
        ASSERT_TRUE(fixture.waitUntil([&] { return (scroller = fixture.findByObjectName(QStringLiteral("buildEditorScroll"))); }));
        fixture.settle();
        // Its first focus, the name, with the default name selected.
        QQuickItem* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
        ASSERT_TRUE(fixture.waitUntil([&] { return name->hasActiveFocus(); }));
        EXPECT_FALSE(name->property("text").toString().isEmpty());
        EXPECT_EQ(name->property("selectedText"), name->property("text"));
        EXPECT_EQ(scroller->property("contentY").toDouble(), 0.0) << "opened where the last build was left, the focus on "
            << testsupport::describeItem(fixture.window()->activeFocusItem());
        // Left scrolled to its end.
        scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
        fixture.settle();
        ASSERT_GT(scroller->property("contentY").toDouble(), 100.0);
        testsupport::expectPopupOwnsTheKeys(fixture, QStringLiteral("buildEditorSheet"), create);
        EXPECT_FALSE(screen()->isEditorPresented());
    }
    EXPECT_TRUE(store->loadAll().empty());
}

// A new build opens on champion 103 whatever the catalog holds; while the catalog's
// champions are not there, its empty picker says why, in the screen's language, and the
// champions come into the open editor once they have loaded.
TEST_F(BuildLibraryScene, ANewBuildsEmptyChampionPickerSaysWhetherTheListLoadsOrFailed)
{
    const QString loading[] = {QStringLiteral("Loading the champion list\u2026"),
                               QStringLiteral("Die Champion-Liste wird geladen \u2026")};
    const QString unavailable[] = {
        QStringLiteral("The champion list could not be loaded. The champions appear here as soon as it has loaded."),
        QString::fromUtf8("Die Champion-Liste konnte nicht geladen werden. Die Champions erscheinen hier, sobald sie "
                          "geladen ist.")};
    // The first load waits at the gate and fails; the next one brings the champions.
    testsupport::CallGate gate;
    gate.close();
    std::atomic<int> loads{0};
    const auto champions = sdk.dataDragonSnapshot;
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [&, champions] {
        if (loads++ == 0) {
            gate.pass();
            throw std::runtime_error("Data Dragon nicht erreichbar");
        }
        return champions();
    });
    ASSERT_TRUE(load());
    catalog->load();
    ASSERT_TRUE(fixture.waitUntil([&] { return gate.waiting() == 1; }));
    fixture.click(fixture.findByObjectName(QStringLiteral("buildsCreateButton")));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("buildEditorView")); }));
    EXPECT_EQ(screen()->editorDraft()->championId, 103);
    auto* picker = fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("count").toInt(), 0);
    const auto note = [&] {
        auto* item = fixture.findByObjectName(QStringLiteral("buildEditorChampionListNote"));
        return item ? item->property("text").toString() : QStringLiteral("(no note)");
    };
    const auto expectNote = [&](const QString& text) {
        fixture.waitUntil([&] { return note() == text; });
        EXPECT_EQ(note().toStdString(), text.toStdString());
    };
    for (int german = 0; german < 2; ++german) {
        fixture.setLocale(german ? QStringLiteral("de") : QStringLiteral("en"));
        expectNote(loading[german]);
    }

    gate.open();
    settle();
    for (int german = 1; german >= 0; --german) {
        fixture.setLocale(german ? QStringLiteral("de") : QStringLiteral("en"));
        expectNote(unavailable[german]);
        auto* noteItem = fixture.findByObjectName(QStringLiteral("buildEditorChampionListNote"));
        ASSERT_NE(noteItem, nullptr);
        auto* editor = fixture.findByObjectName(QStringLiteral("buildEditorView"));
        EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(noteItem, QmlSceneFixture::sceneRect(editor)), QStringList());
        fixture.saveShot(QStringLiteral("builds-editor-no-champions-%1.png").arg(german ? "de" : "en"));
    }

    // The catalog's next load brings the champions into the open editor.
    catalog->load();
    settle();
    fixture.waitUntil([&] { return picker->property("count").toInt() == 2; });
    EXPECT_EQ(picker->property("count").toInt(), 2);
    EXPECT_EQ(note().toStdString(), "(no note)");
    EXPECT_EQ(picker->property("displayText").toString().toStdString(), "Ahri");
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

namespace {

// What the champion picker, the title and the name field of the open editor show.
struct EditorShows {
    QString picker;
    QString title;
    QString nameField;
};

} // namespace

// A new build opened while the champions load: once they have come, the picker shows
// champion 103, and the title and the name field follow it unless the user typed a name
// meanwhile. Save (the picker untouched) stores what the screen showed: the champion's
// key and that name, in the screen's language and what goes to the League client.
class NewBuildWhileTheChampionsLoadScene : public BuildLibraryScene {
protected:
    explicit NewBuildWhileTheChampionsLoadScene(const QString& locale) : BuildLibraryScene(locale) {}

    // Opens the editor while the catalog's load waits at the gate, types `typedName` (if
    // any) into the emptied name field key by key, lets the load finish and saves; what
    // the editor showed just before the save.
    EditorShows saveWithTheListArrivedMeanwhile(const QString& typedName, const QString& shot)
    {
        gate->close();
        const auto champions = sdk.dataDragonSnapshot;
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [held = gate, champions] {
            held->pass();
            return champions();
        });
        EditorShows shown;
        if (!load())
            return shown;
        catalog->load();
        EXPECT_TRUE(fixture.waitUntil([&] { return gate->waiting() == 1; }));
        fixture.click(fixture.findByObjectName(QStringLiteral("buildsCreateButton")));
        EXPECT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("buildEditorNameField")); }));
        auto* picker = fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"));
        auto* nameField = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
        auto* title = fixture.findByObjectName(QStringLiteral("buildEditorTitle"));
        if (!picker || !nameField || !title) {
            ADD_FAILURE() << "the editor lacks its picker, name field or title";
            return shown;
        }
        EXPECT_EQ(picker->property("count").toInt(), 0);
        if (!typedName.isEmpty()) {
            fixture.click(nameField);
            fixture.pressChord({XK_Control_L, XK_a});
            fixture.pressChord({XK_BackSpace});
            fixture.typeText(typedName);
            EXPECT_TRUE(fixture.waitUntil([&] { return nameField->property("text").toString() == typedName; }))
                << nameField->property("text").toString().toStdString();
        }

        gate->open();
        settle();
        EXPECT_TRUE(fixture.waitUntil([&] { return picker->property("count").toInt() == 2; }));
        fixture.settle();
        shown = {picker->property("displayText").toString(), title->property("text").toString(),
                 nameField->property("text").toString()};
        fixture.saveShot(shot);
        clickAndSettle(QStringLiteral("buildEditorSave"));
        EXPECT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
        return shown;
    }

    ~NewBuildWhileTheChampionsLoadScene() override { gate->open(); }

    // Shared with the fake's script, which a load may still run when a test ends early.
    std::shared_ptr<testsupport::CallGate> gate = std::make_shared<testsupport::CallGate>();
};

class NewBuildWhileTheChampionsLoadGermanScene : public NewBuildWhileTheChampionsLoadScene {
protected:
    NewBuildWhileTheChampionsLoadGermanScene() : NewBuildWhileTheChampionsLoadScene(QStringLiteral("de")) {}
};

class NewBuildWhileTheChampionsLoadEnglishScene : public NewBuildWhileTheChampionsLoadScene {
protected:
    NewBuildWhileTheChampionsLoadEnglishScene() : NewBuildWhileTheChampionsLoadScene(QStringLiteral("en")) {}
};

TEST_F(NewBuildWhileTheChampionsLoadGermanScene, SavedAsTheChampionAndNameItShows)
{
    const auto shown = saveWithTheListArrivedMeanwhile(QString(), QStringLiteral("builds-editor-new-after-list-de.png"));
    EXPECT_EQ(shown.picker.toStdString(), "Ahri");
    EXPECT_EQ(shown.title.toStdString(), "Lumarok \u2013 Ahri");
    EXPECT_EQ(shown.nameField.toStdString(), "Lumarok \u2013 Ahri");
    const auto stored = store->loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].championId, 103);
    EXPECT_EQ(stored[0].championName, "Ahri");
    EXPECT_EQ(stored[0].name, "Lumarok \u2013 Ahri");
    settle();
    ASSERT_EQ(runePageWrites.size(), 1u);
    EXPECT_EQ(runePageWrites[0].name, "Lumarok \u2013 Ahri");
    // The library files it under the champion, not under "Unbekannt".
    fixture.settle();
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("championCard:103")), nullptr);
    EXPECT_FALSE(shows(QStringLiteral("Unbekannt")));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

TEST_F(NewBuildWhileTheChampionsLoadEnglishScene, ATypedNameStaysAndTheChampionFollowsThePicker)
{
    const auto shown = saveWithTheListArrivedMeanwhile(QStringLiteral("Mid poke"),
                                                       QStringLiteral("builds-editor-new-typed-after-list-en.png"));
    EXPECT_EQ(shown.picker.toStdString(), "Ahri");
    EXPECT_EQ(shown.title.toStdString(), "Mid poke");
    EXPECT_EQ(shown.nameField.toStdString(), "Mid poke");
    const auto stored = store->loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].championId, 103);
    EXPECT_EQ(stored[0].championName, "Ahri");
    EXPECT_EQ(stored[0].name, "Mid poke");
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

// A new build while the game data is not loaded is of champion 103 named "Unknown", and
// keeps that name in what is stored and goes to the League client; the editor's title,
// name field and champion, and the library's card, read in the screen's language, each
// way of a switch.
TEST_F(BuildLibraryScene, TheUnknownChampionReadsInTheScreensLanguageBothWays)
{
    ASSERT_TRUE(load());
    clickAndSettle(QStringLiteral("buildsCreateButton"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("buildEditorView")); }));
    const struct {
        const char* locale;
        const char* word;
        const char* otherWord;
    } steps[] = {{"de", "Unbekannt", "Unknown"}, {"en", "Unknown", "Unbekannt"}, {"de", "Unbekannt", "Unknown"}};
    const auto noTextWith = [&](const char* word) {
        QStringList found;
        for (const QString& text : fixture.visibleTexts())
            if (text.contains(QString::fromLatin1(word)))
                found << text;
        return found;
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.locale);
        fixture.setLocale(QString::fromLatin1(step.locale));
        fixture.settle();
        const QString name = QStringLiteral("Lumarok \u2013 ") + QString::fromLatin1(step.word);
        EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildEditorTitle"))->property("text").toString(), name);
        EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildEditorNameField"))->property("text").toString(), name);
        EXPECT_EQ(noTextWith(step.otherWord), QStringList());
        if (std::string_view(step.locale) == "de")
            fixture.saveShot(QStringLiteral("builds-editor-unknown-champion-de.png"));
    }
    clickAndSettle(QStringLiteral("buildEditorSave"));
    ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));
    const auto stored = store->loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].championName, "Unknown");
    EXPECT_EQ(stored[0].name, "Lumarok \u2013 Unknown");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.locale);
        fixture.setLocale(QString::fromLatin1(step.locale));
        fixture.settle();
        EXPECT_TRUE(shows(QString::fromLatin1(step.word)));
        EXPECT_EQ(noTextWith(step.otherWord), QStringList());
    }
}

TEST_F(BuildLibraryScene, ImportingATwoBuildCodeClearsTheFieldAndShowsBothCards)
{
    ASSERT_TRUE(load());
    // A screen reader names the field in the application's language.
    for (const auto& [locale, name] : {std::pair{"de", "Build-Code"}, std::pair{"en", "Build code"}}) {
        fixture.setLocale(QString::fromUtf8(locale));
        fixture.settle();
        auto* field = QAccessible::queryAccessibleInterface(fixture.findByObjectName(QStringLiteral("buildsImportField")));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), QString::fromUtf8(name)) << locale;
    }
    const std::string code = lumarok::LeagueBuildShareCode::encode(
        {named("x", 103, "Ahri", "Burst", 1), named("y", 62, "MonkeyKing", "Bruiser", 2)}, "LMKC1.");
    QGuiApplication::clipboard()->setText(QString::fromStdString(code));

    fixture.click(fixture.findByObjectName(QStringLiteral("buildsImportField")));
    fixture.pressChord({XK_Control_L, XK_v});
    ASSERT_TRUE(fixture.waitUntil([&] { return screen()->importCodeText() == QString::fromStdString(code); }));
    EXPECT_TRUE(fixture.findByObjectName(QStringLiteral("buildsImportButton"))->isEnabled());

    clickAndSettle(QStringLiteral("buildsImportButton"));
    ASSERT_TRUE(fixture.waitUntil([&] { return screen()->importCodeText().isEmpty(); }));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildsImportField"))->property("text"), QString());
    for (const char* text : {"Ahri", "MonkeyKing", "Burst", "Bruiser", "Builds imported: 2."})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildsCustomEmpty")), nullptr);
    fixture.saveShot(QStringLiteral("builds-imported.png"));
}

// A share code of about 1 MiB, pasted with Ctrl+V, Shift+Insert or the middle button,
// goes to the screen model whole: the field's own text stays empty and the field names the
// code's length in the application's language instead. Backspace, a typed key and the
// field's clear button, reached by Tab after "Import", each take the code out; "Import" imports all of
// it. Typing stops at the field's bound. A text one character beyond a code's limit is
// refused with a line that names the limit, and the field keeps what it had.
TEST_F(BuildLibraryScene, APastedCodeOfOneMebibyteStaysOutOfTheFieldAndImportsWhole)
{
    ASSERT_TRUE(load());
    const QString code = QString::fromStdString(testsupport::longShareCode(lumarok::MyBuildsScreenModel::importCodeLimit()));
    const auto builds = lumarok::LeagueBuildShareCode::decode(code.toStdString()).size();
    ASSERT_GT(code.size(), lumarok::MyBuildsScreenModel::importCodeLimit() - 4096);
    QQuickItem* field = fixture.findByObjectName(QStringLiteral("buildsImportField"));
    auto* summary = field->findChild<QQuickItem*>(QStringLiteral("longTextSummary"));
    auto* clear = field->findChild<QQuickItem*>(QStringLiteral("longTextClear"));
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(clear, nullptr);
    const auto grouped = [&](QChar separator) {
        QString digits = QString::number(code.size());
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, separator);
        return digits;
    };
    const QString named = QStringLiteral("Code pasted: %1 characters").arg(grouped(u','));
    const auto pastes = testsupport::pasteWays(fixture, field, /*replacing=*/false);
    const auto pasteIntoEmptyField = [&](const testsupport::PasteWay& paste) {
        screen()->setImportCodeText(QString());
        fixture.settle();
        paste.paste(code);
        return fixture.waitUntil([&] { return screen()->importCodeText() == code && summary->isVisible(); });
    };
    for (const auto& paste : pastes) {
        SCOPED_TRACE(paste.way);
        ASSERT_TRUE(pasteIntoEmptyField(paste)) << screen()->importCodeText().size();
        fixture.settle();
        EXPECT_EQ(field->property("text").toString(), QString());
        EXPECT_EQ(summary->property("text").toString(), named);
        EXPECT_TRUE(fixture.findByObjectName(QStringLiteral("buildsImportButton"))->isEnabled());
    }
    fixture.saveShot(QStringLiteral("builds-code-pasted.png"));
    fixture.setLocale(QStringLiteral("de"));
    fixture.settle();
    EXPECT_EQ(summary->property("text").toString(), QStringLiteral("Code eingefügt: %1 Zeichen").arg(grouped(u'.')));
    fixture.setLocale(QStringLiteral("en"));
    fixture.settle();

    // Out again by keys: the clear button after "Import" (Tab and Space after a paste
    // import), Backspace, a typed key.
    ASSERT_TRUE(field->hasActiveFocus());
    QQuickItem* importButton = fixture.findByObjectName(QStringLiteral("buildsImportButton"));
    for (const auto& [keys, next] : {std::pair{QList<unsigned long>{XK_Tab}, importButton},
                                     std::pair{QList<unsigned long>{XK_Tab}, clear},
                                     std::pair{QList<unsigned long>{XK_Shift_L, XK_Tab}, importButton},
                                     std::pair{QList<unsigned long>{XK_Shift_L, XK_Tab}, field},
                                     std::pair{QList<unsigned long>{XK_Tab}, importButton},
                                     std::pair{QList<unsigned long>{XK_Tab}, clear}}) {
        fixture.pressChord(keys);
        ASSERT_TRUE(fixture.waitUntil([&, next = next] { return next->hasActiveFocus(); }))
            << "the focus is on " << testsupport::describeItem(fixture.window()->activeFocusItem());
    }
    EXPECT_TRUE(testsupport::focusMarkPainted(fixture, clear));
    fixture.pressChord({XK_space});
    ASSERT_TRUE(fixture.waitUntil([&] { return screen()->importCodeText().isEmpty() && field->hasActiveFocus(); }));
    EXPECT_FALSE(summary->isVisible());
    for (const auto& [way, key, left] : {std::tuple{"Backspace", XK_BackSpace, ""}, std::tuple{"a typed key", XK_x, "x"}}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(pasteIntoEmptyField(pastes[0]));
        fixture.pressChord({static_cast<unsigned long>(key)});
        ASSERT_TRUE(fixture.waitUntil([&] { return screen()->importCodeText() == QString::fromLatin1(left); }));
        EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(left));
    }

    // Typing stops at the field's bound.
    screen()->setImportCodeText(QString(lumarok::LumarokLongText::typingLimit() - 1, u'A'));
    fixture.settle();
    fixture.pressChord({XK_End});
    fixture.typeText(QStringLiteral("BC"));
    ASSERT_TRUE(fixture.waitUntil([&] { return screen()->importCodeText().endsWith(u'B'); }));
    fixture.pressChord({XK_Shift_L, XK_Tab}); // a sentinel: the keys before it were handled
    ASSERT_TRUE(fixture.waitUntil([&] { return !field->hasActiveFocus(); }));
    EXPECT_EQ(screen()->importCodeText().size(), lumarok::LumarokLongText::typingLimit());
    // Back into the field by Tab.
    fixture.pressChord({XK_Tab});
    ASSERT_TRUE(fixture.waitUntil([&] { return field->hasActiveFocus(); }));

    ASSERT_TRUE(pasteIntoEmptyField(pastes[0]));
    clickAndSettle(QStringLiteral("buildsImportButton"));
    const QString imported = QStringLiteral("Builds imported: %1.").arg(builds);
    ASSERT_TRUE(fixture.waitUntil([&] { return shows(imported); }));
    EXPECT_EQ(store->loadAll().size(), builds);
    EXPECT_TRUE(screen()->importCodeText().isEmpty());

    const QString refusal = QStringLiteral("The text is longer than a build code can be (at most 1,048,576 characters, "
                                           "1 MiB) and was not put into the field.");
    const QString tooLong = QStringLiteral("LMKC1.") + QString(lumarok::MyBuildsScreenModel::importCodeLimit() - 8, u'A');
    const QString kept = QStringLiteral("LMK");
    for (const auto& paste : {pastes[0], pastes[2]}) {
        SCOPED_TRACE(paste.way);
        screen()->setImportCodeText(kept);
        screen()->viewModel()->reportFailure({});
        fixture.settle();
        ASSERT_FALSE(shows(refusal));
        paste.paste(tooLong);
        ASSERT_TRUE(fixture.waitUntil([&] { return shows(refusal); }))
            << fixture.visibleTexts().filter("longer").join("|").toStdString();
        fixture.settle();
        EXPECT_EQ(field->property("text").toString(), kept);
        EXPECT_EQ(screen()->importCodeText(), kept);
        // A text the field takes afterwards ends the line.
        paste.paste(QStringLiteral("C1."));
        ASSERT_TRUE(fixture.waitUntil([&] { return screen()->importCodeText().contains("C1.") && !shows(refusal); }))
            << screen()->importCodeText().toStdString();
    }
}

// The page keeps its status across a change of language, and the status reads in the new
// language: a refused code shown in English reads in German after the switch.
TEST_F(BuildLibraryScene, ARefusedCodeOnScreenFollowsASwitchToGerman)
{
    ASSERT_TRUE(load());
    screen()->setImportCodeText(QStringLiteral("LMKC1.no-build-code"));
    fixture.settle();
    clickAndSettle(QStringLiteral("buildsImportButton"));
    const QString english = QStringLiteral("This is not a valid build code.");
    ASSERT_TRUE(fixture.waitUntil([&] { return shows(english); }));

    fixture.setLocale(QStringLiteral("de"));
    fixture.settle();
    const QString german = QStringLiteral("Das ist kein gültiger Build-Code.");
    EXPECT_TRUE(shows(german));
    EXPECT_FALSE(shows(english));
    auto* failure = fixture.findByObjectName(QStringLiteral("statusCardFailure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->property("text").toString(), german);
    // The German text (longer than the English) is painted whole inside the card.
    auto* card = fixture.findByObjectName(QStringLiteral("buildsSyncStatusCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(card, QmlSceneFixture::sceneRect(card)), QStringList());
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
    EXPECT_EQ(screen()->importCodeText(), QStringLiteral("LMKC1.no-build-code"));
    EXPECT_TRUE(store->loadAll().empty());
    fixture.saveShot(QStringLiteral("builds-refused-code-de-after-switch.png"));
}

class GermanBuildLibraryScene : public BuildLibraryScene {
protected:
    GermanBuildLibraryScene() : BuildLibraryScene(QStringLiteral("de")) {}
};

// An import by a click over a library of 40 builds: with the list scrolled down to the
// import field, the imported build (whose champion's card sorts last) comes into view, and
// the line "Builds importiert: 1." either shows whole below the page's tab band or not at
// all; a second import, of a build whose card sorts first, with the list at its top,
// brings that build into view with the line whole above it. The focus stays where the
// click put it.
TEST_F(GermanBuildLibraryScene, AnImportByAClickBringsTheImportedBuildIntoView)
{
    std::vector<lumarok::LeagueChampionBuild> library;
    for (int i = 0; i < 40; ++i) {
        const int champion = 1 + i % 7;
        library.push_back(named("b" + std::to_string(i), champion, "Champion " + std::to_string(champion),
                                "Build " + std::to_string(i), 1000 + i));
    }
    ASSERT_EQ(store->save(library), lumarok::LeagueBuildWriteResult::written);
    ASSERT_TRUE(load(QSize(1024, 622)));
    QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
    QQuickItem* button = fixture.findByObjectName(QStringLiteral("buildsImportButton"));
    ASSERT_TRUE(list && button);
    const auto listTop = [&] { return list->property("originY").toDouble() - list->property("topMargin").toDouble(); };
    // The status line lies whole in the list's view, or not at all.
    const auto lineWholeOrAway = [&]() -> std::string {
        QQuickItem* line = fixture.findByObjectName(QStringLiteral("buildsSyncStatusCard"));
        if (!line)
            return {};
        const QRectF at = QmlSceneFixture::sceneRect(line);
        if (!at.intersects(QmlSceneFixture::sceneRect(list)))
            return {};
        return testsupport::hiddenPart(line).toStdString();
    };
    const struct {
        const char* champion;
        std::int64_t championId;
        bool fromTheTop;   // else scrolled down to the import field
        bool lineShowsToo;
    } imports[] = {{"Zyra", 143, false, false}, {"Aatrox", 266, true, true}};
    for (const auto& import : imports) {
        SCOPED_TRACE(import.champion);
        const double below = QmlSceneFixture::sceneRect(button).top() - QmlSceneFixture::sceneRect(list).top();
        list->setProperty("contentY", import.fromTheTop ? listTop() : list->property("contentY").toDouble() + below - 8);
        fixture.settle();
        screen()->setImportCodeText(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(
            {named("x", import.championId, import.champion, std::string(import.champion) + " Burst", 1)}, "LMKB1.")));
        ASSERT_TRUE(fixture.waitUntil([&] { return button->isEnabled(); }));
        ASSERT_TRUE(testsupport::liesInView(button));
        const std::size_t before = store->loadAll().size();
        fixture.click(button);
        ASSERT_TRUE(fixture.waitUntil([&] {
            settle();
            return store->loadAll().size() == before + 1 && screen()->importCodeText().isEmpty();
        })) << store->loadAll().size() << " builds, field: " << screen()->importCodeText().size()
            << ", status: " << fixture.visibleTexts().join(QStringLiteral(" | ")).toStdString().substr(0, 600);
        QString id;
        for (const auto& build : store->loadAll())
            if (build.championId == import.championId)
                id = QString::fromStdString(build.id);
        ASSERT_FALSE(id.isEmpty());
        QQuickItem* row = nullptr;
        EXPECT_TRUE(fixture.waitUntil([&] {
            row = fixture.findByObjectName(QStringLiteral("buildRow:") + id);
            return row && testsupport::hiddenPart(row).isEmpty();
        })) << (row ? testsupport::hiddenPart(row).toStdString() : std::string("the row is not made"));
        fixture.settle();
        EXPECT_EQ(lineWholeOrAway(), std::string());
        if (import.lineShowsToo) {
            QQuickItem* line = fixture.findByObjectName(QStringLiteral("buildsSyncStatusCard"));
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(testsupport::liesInView(line));
            EXPECT_TRUE(shows(QStringLiteral("Builds importiert: 1.")));
        }
        const QQuickItem* focus = fixture.window()->activeFocusItem();
        EXPECT_FALSE(focus && focus->objectName().endsWith(QLatin1Char(':') + id))
            << "a click moved the focus to " << testsupport::describeItem(focus);
        fixture.saveShot(QStringLiteral("builds-imported-by-click-%1-de.png").arg(QString::fromLatin1(import.champion)));
    }
}

// Nothing moves under the pointer as an import by a click says how many builds it made: the
// first import into an empty library at 1024 x 622, then a second after a switch to English.
// "Importieren" keeps its place while "Builds werden importiert …" and "Builds importiert:
// 1." come, and the list does not scroll.
TEST_F(GermanBuildLibraryScene, TheImportsLineMovesNothingUnderThePointer)
{
    ASSERT_TRUE(load(QSize(1024, 622)));
    QQuickItem* button = fixture.findByObjectName(QStringLiteral("buildsImportButton"));
    ASSERT_NE(button, nullptr);
    const struct {
        const char* language;
        const char* champion;
        std::int64_t championId;
        const char* line;
    } imports[] = {{"de", "Aatrox", 266, "Builds importiert: 1."}, {"en", "Ahri", 103, "Builds imported: 1."}};
    for (const auto& import : imports) {
        SCOPED_TRACE(import.language);
        fixture.setLocale(QString::fromLatin1(import.language));
        fixture.settle();
        screen()->setImportCodeText(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(
            {named("x", import.championId, import.champion, std::string(import.champion) + " Burst", 1)}, "LMKB1.")));
        ASSERT_TRUE(fixture.waitUntil([&] { return button->isEnabled(); }));
        fixture.settle();
        const std::size_t before = store->loadAll().size();
        pointerstill::Watch watch(fixture, button);
        fixture.click(button);
        ASSERT_TRUE(watch.until([&] {
            settle();
            return store->loadAll().size() == before + 1 && shows(QString::fromUtf8(import.line));
        }));
        EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
        fixture.saveShot(QStringLiteral("builds-imported-line-%1.png").arg(QString::fromLatin1(import.language)));
        fixture.pausePastADoubleClick();
    }
}

TEST_F(GermanBuildLibraryScene, AnUnreadableLibraryAndATooLargeCodeAreToldInFull)
{
    folder.write(lumarok::LeagueBuildStore::fileName, "[{\"id\":");
    ASSERT_TRUE(load());
    // Nothing loaded: the card names the copy and does not claim that anything was.
    auto* damage = fixture.findByObjectName(QStringLiteral("buildsLibraryDamageText"));
    ASSERT_NE(damage, nullptr);
    const QString text = damage->property("text").toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Deine Build-Bibliothek ist beschädigt, kein Build darin war lesbar."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("league_champion_builds.damaged-"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Alles Lesbare")));
    EXPECT_TRUE(shows(text));
    // Painted whole inside the card's padding, with the long file name of the copy.
    auto* damageCard = fixture.findByObjectName(QStringLiteral("buildsLibraryDamage"));
    ASSERT_NE(damageCard, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(damageCard,
                                                   QmlSceneFixture::sceneRect(damageCard).adjusted(16, 16, -16, -16)),
              QStringList());

    // A code beyond the bounds: refused in the app's language, nothing stored.
    std::vector<lumarok::LeagueChampionBuild> many(lumarok::LeagueBuildShareCode::maximumBuilds + 1,
                                                   named("x", 103, "Ahri", "Burst", 1));
    for (auto& build : many) {
        build.runePage.selectedPerkIds.clear();
        build.itemSet.blocks.resize(1);
    }
    screen()->setImportCodeText(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(many, "LMKC1.")));
    fixture.settle();
    clickAndSettle(QStringLiteral("buildsImportButton"));
    const QString refusal = lumarok::LeagueBuildShareCode::ShareCodeError(
                                lumarok::LeagueBuildShareCode::ShareCodeError::tooLarge)
                                .description(QStringLiteral("de"));
    ASSERT_TRUE(fixture.waitUntil([&] { return shows(refusal); })) << refusal.toStdString();
    // Painted whole inside the padding of the card that tells it.
    QQuickItem* refusalCard = fixture.findByText(refusal);
    while (refusalCard && !QString::fromLatin1(refusalCard->metaObject()->className()).startsWith("AppGlassCard"))
        refusalCard = refusalCard->parentItem();
    ASSERT_NE(refusalCard, nullptr);
    EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(refusalCard,
                                                   QmlSceneFixture::sceneRect(refusalCard).adjusted(16, 16, -16, -16)),
              QStringList());
    EXPECT_FALSE(screen()->importCodeText().isEmpty());
    EXPECT_TRUE(store->loadAll().empty());
    fixture.saveShot(QStringLiteral("builds-damaged-too-large-de.png"));
}

// While a code imports with sync switched off, the status card says that builds are
// imported, not that they are synced; then how many were.
TEST_F(GermanBuildLibraryScene, WhileACodeImportsTheCardSaysSo)
{
    preferences->value.backendSyncEnabled = false;
    // The decoder takes a new id per build: on the runner it waits at the gate, so the
    // import is held in the middle. The gate and the count are shared with the stamp,
    // which the view model (and its import on the runner) keeps past this test's body; the
    // gate opens when the body ends, whatever failed, and lets a held import go at its
    // limit anyway.
    struct Held {
        testsupport::CallGate gate;
        std::atomic<int> next{0};
    };
    const auto held = std::make_shared<Held>();
    held->gate.close(std::chrono::seconds(10));
    const std::shared_ptr<void> opened(nullptr, [held](void*) { held->gate.open(); });
    lumarok::NewBuildStamp heldStamp{[held] {
                                         held->gate.pass();
                                         return "0A1B2C3D-0000-4000-8000-00000000000" + std::to_string(++held->next);
                                     },
                                     [] { return lumarok::Instant{755555123.25}; }};
    viewModel = std::make_unique<lumarok::MyBuildsViewModel>(buildsCollaborators(sessionStore, heldStamp));
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testViewModel"), viewModel.get());
    ASSERT_TRUE(load());
    screen()->setImportCodeText(QString::fromStdString(lumarok::LeagueBuildShareCode::encode(
        {named("x", 103, "Ahri", "Burst", 1), named("y", 62, "MonkeyKing", "Bruiser", 2)}, "LMKC1.")));
    fixture.settle();
    fixture.click(fixture.findByObjectName(QStringLiteral("buildsImportButton")));
    ASSERT_TRUE(fixture.waitUntil([&] { return held->gate.waiting() == 1; }));
    // The card's loading title, whichever it is, once the card shows one.
    const auto loadingTitle = [&]() -> QString {
        for (const char* title : {"Builds werden importiert …", "Builds werden synchronisiert …"})
            if (shows(QString::fromUtf8(title)))
                return QString::fromUtf8(title);
        return {};
    };
    ASSERT_TRUE(fixture.waitUntil([&] { return !loadingTitle().isEmpty(); }));
    EXPECT_EQ(loadingTitle().toStdString(), "Builds werden importiert …");
    fixture.saveShot(QStringLiteral("builds-importing-de.png"));
    held->gate.open();
    ASSERT_TRUE(fixture.waitUntil([&] {
        settle();
        return shows(QStringLiteral("Builds importiert: 2."));
    }));
    EXPECT_FALSE(shows(QStringLiteral("Builds werden importiert …")));
}

// The library on a full disk, in German: "Aktivieren" and an imported code each show the
// page's failure text and no success line, and the file keeps both builds byte for byte.
TEST_F(GermanBuildLibraryScene, OnAFullDiskEveryWriteSaysItFailedAndTheLibraryStays)
{
    storeBuild(named("core", 103, "Ahri", "Core", 100, true));
    storeBuild(named("poke", 103, "Ahri", "Poke", 200));
    const auto file = folder.path() / lumarok::LeagueBuildStore::fileName;
    const std::string before = testsupport::readFile(file);
    store = std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(folder.path().string()),
                                                        lumarok::Instant::now, testsupport::fullDiskCalls());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testViewModel"), &makeViewModel());
    ASSERT_TRUE(load());
    const QString failed = QStringLiteral(
        "Die Builds konnten nicht gespeichert werden; die gespeicherten Builds sind unverändert.");

    clickAndSettle(QStringLiteral("setActive:poke"));
    ASSERT_TRUE(fixture.waitUntil([&] { return shows(failed); })) << failed.toStdString();
    EXPECT_EQ(testsupport::readFile(file), before);
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("setActive:core"))->isEnabled());
    fixture.saveShot(QStringLiteral("builds-full-disk-activate-de.png"));

    screen()->setImportCodeText(QString::fromStdString(
        lumarok::LeagueBuildShareCode::encode({named("x", 62, "MonkeyKing", "Bruiser", 3)}, "LMKB1.")));
    fixture.settle();
    clickAndSettle(QStringLiteral("buildsImportButton"));
    ASSERT_TRUE(fixture.waitUntil([&] { return !viewModel->isImporting(); }));
    fixture.settle();
    EXPECT_TRUE(shows(failed));
    for (const QString& text : fixture.visibleTexts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("Builds importiert"))) << text.toStdString();
    // The code stays in the field for another try.
    EXPECT_FALSE(screen()->importCodeText().isEmpty());
    EXPECT_EQ(testsupport::readFile(file), before);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildRow:x")), nullptr);
    fixture.saveShot(QStringLiteral("builds-full-disk-import-de.png"));
}

// At the window's least size (1024 x 622), a long library on a full disk: "Löschen",
// "Duplizieren" and "Aktivieren" of a build far down the list, its row at the list's
// bottom edge, each say that they failed beside that row, and the line comes into view;
// so does a second failure with the same text after the line was scrolled out of view.
TEST_F(GermanBuildLibraryScene, ARowFarDownThatFailsSaysSoBesideItInView)
{
    ASSERT_EQ(storeLongLibrary(), lumarok::LeagueBuildWriteResult::written);
    const auto file = folder.path() / lumarok::LeagueBuildStore::fileName;
    const std::string before = testsupport::readFile(file);
    store = std::make_shared<lumarok::LeagueBuildStore>(QString::fromStdString(folder.path().string()),
                                                        lumarok::Instant::now, testsupport::fullDiskCalls());
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testViewModel"), &makeViewModel());
    ASSERT_TRUE(load(QSize(1024, 622)));
    QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
    ASSERT_NE(list, nullptr);
    const auto rows = screen()->customRows();
    const QString last = rows.back().value(QStringLiteral("buildId")).toString();
    const QString lastRow = QStringLiteral("build:") + last;
    const QString failed = QStringLiteral(
        "Die Builds konnten nicht gespeichert werden; die gespeicherten Builds sind unverändert.");
    // The row's line, when it shows the failure.
    const auto failureLine = [&]() -> QQuickItem* {
        QQuickItem* line = fixture.findByObjectName(QStringLiteral("rowFailure:") + lastRow);
        return line && line->isVisible() && line->property("text").toString() == failed ? line : nullptr;
    };
    const struct {
        const char* action;
        const char* control;
        bool scrolledAway; // the line of the failure before lies out of view first
    } actions[] = {
        {"Löschen", "delete:", false},
        {"Löschen again, the same text", "delete:", true},
        {"Duplizieren", "duplicate:", true},
        {"Aktivieren", "setActive:", true},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.action);
        // The row at the list's bottom edge: what appears below it lies out of view.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, screen()->rowOfKey(lastRow)),
                                  Q_ARG(int, 2 /* ListView.End */));
        fixture.settle();
        QQuickItem* control = fixture.findByObjectName(QString::fromLatin1(action.control) + last);
        ASSERT_NE(control, nullptr);
        if (action.scrolledAway) {
            // The button at the list's bottom edge, the line of the failure before below it.
            QQuickItem* line = failureLine();
            ASSERT_NE(line, nullptr);
            const double bottom = control->mapToItem(list, QPointF(0, control->height())).y();
            list->setProperty("contentY", list->property("contentY").toDouble() - (list->height() - 2 - bottom));
            fixture.settle();
            ASSERT_FALSE(testsupport::liesInView(line));
        }
        ASSERT_TRUE(control->isEnabled());
        ASSERT_TRUE(testsupport::liesInView(control));
        const int failuresBefore = screen()->rowFailureCount();
        fixture.click(control);
        ASSERT_TRUE(fixture.waitUntil([&] { return screen()->rowFailureCount() > failuresBefore && failureLine(); }));
        ASSERT_TRUE(testsupport::comesIntoView(fixture, failureLine()));
        EXPECT_TRUE(testsupport::liesInView(control));
        fixture.saveShot(QStringLiteral("builds-row-failure-%1.png").arg(QString::fromLatin1(action.control).chopped(1)));
    }
    settle();
    EXPECT_EQ(testsupport::readFile(file), before);
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

TEST_F(BuildLibraryScene, TheFilledLibraryCopiesACodeToTheXClipboardAndDeletesAtOnce)
{
    storeBuild(named("core", 103, "Ahri", "Core", 100, true));
    storeBuild(named("poke", 103, "Ahri", "Poke", 200));
    folder.write("ItemSets.json", R"({"itemSets":[
        {"title":"Poke","uid":"local-poke","associatedChampions":[103],"associatedMaps":[],"blocks":[],"sortrank":0},
        {"title":"Rush boots","uid":"local-boots","associatedChampions":[],"associatedMaps":[],"sortrank":0,
         "blocks":[{"type":"Start","items":[{"id":"1055","count":1},{"id":"3006","count":1}]}]}]})");
    loadCatalog();
    ASSERT_TRUE(load());
    for (const char* text : {"Ahri", "Builds: 2", "Core", "Active", "Poke", "Share all", "Set active", "Edit",
                             "Duplicate", "Copy code", "Delete", "ITEM SETS IN THE CLIENT", "Rush boots",
                             "1055 \u00B7 3006"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    // The client's set named like one of the user's builds of that champion is not listed again.
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("localBuild:local-poke")), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("buildsOnlineGroup")), nullptr);
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("setActive:core"))->isEnabled());
    EXPECT_TRUE(fixture.findByObjectName(QStringLiteral("setActive:poke"))->isEnabled());
    fixture.saveShot(QStringLiteral("builds-filled.png"));

    clickAndSettle(QStringLiteral("copyCode:poke"));
    const auto copied = xClipboardText(fixture);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->rfind("LMKB1.", 0), 0u) << *copied;
    const auto decoded = lumarok::LeagueBuildShareCode::decode(*copied, stamp.stamp());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].name, "Poke");

    clickAndSettle(QStringLiteral("edit:poke"));
    ASSERT_TRUE(fixture.waitUntil([&] { return screen()->isEditorPresented(); }));
    EXPECT_EQ(screen()->editorDraftId(), QStringLiteral("poke"));
    clickAndSettle(QStringLiteral("buildEditorCancel"));
    ASSERT_TRUE(fixture.waitUntil([&] { return !screen()->isEditorPresented(); }));

    clickAndSettle(QStringLiteral("delete:poke"));
    ASSERT_TRUE(fixture.waitUntil([&] { return !fixture.findByObjectName(QStringLiteral("buildRow:poke")); }));
    // The client's set of that name is no longer one of the user's builds: it is listed.
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("localBuild:local-poke")); }));
    clickAndSettle(QStringLiteral("delete:core"));
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("buildsCustomEmpty")); }));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("championCard:103")), nullptr);
    EXPECT_TRUE(store->loadAll().empty());
}

// Each action of a build's row done by keys (the control focused as Tab gives it, then
// Space, or Return in the editor's name field) leaves the focus where the user acted,
// marked: the same button of a row that stays, the same button of the row found again by
// its build, the next enabled one of the row where that one is disabled now ("Bearbeiten"
// after "Aktivieren"). After a deletion the list itself holds the focus with its ring, the
// next build of the card in view (the previous one after the card's last; a champion's
// last build gone with its card, the build before it), and Tab goes on to that build's
// "Bearbeiten": never its "Löschen", which the same key again would press. The library is
// longer than the page, so rows come and go as the list scrolls.
TEST_F(GermanBuildLibraryScene, AfterAnActionByKeysTheFocusStandsWhereTheUserActedMarked)
{
    storeBuild(named("core", 103, "Ahri", "Core", 100, true));
    storeBuild(named("burst", 103, "Ahri", "Burst", 300));
    storeBuild(named("poke", 103, "Ahri", "Poke", 200));
    storeBuild(named("old", 103, "Ahri", "Old", 50));
    for (int i = 0; i < 12; ++i)
        storeBuild(named("annie" + std::to_string(i), 1, "Annie", "Annie " + std::to_string(i), 1000 + i));
    storeBuild(named("bruiser", 62, "Wukong", "Bruiser", 150));
    loadCatalog();
    ASSERT_TRUE(load());

    const auto focus = [&] { return fixture.window()->activeFocusItem(); };
    const auto focusName = [&] { return focus() ? focus()->objectName() : QString(); };
    // Brings the control into view and gives it the focus as Tab does.
    const auto focusByKeys = [&](const QString& name) {
        QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
        ASSERT_NE(list, nullptr);
        const int row = screen()->rowOfKey(QStringLiteral("build:") + name.section(QLatin1Char(':'), 1));
        ASSERT_GE(row, 0) << name.toStdString();
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 2 /* ListView.Contain */));
        fixture.settle();
        QQuickItem* control = fixture.findByObjectName(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        ASSERT_TRUE(testsupport::focusForKeys(fixture, control));
        // Let go and taken again, so the focus has come as by Tab.
        control->setFocus(false);
        QQuickItem* holder = fixture.window()->activeFocusItem();
        if (holder && holder->inherits("QQuickItemView"))
            holder->setFocus(false);
        ASSERT_TRUE(fixture.waitUntil([&] { return !control->hasActiveFocus(); }));
        control->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fixture.waitUntil([&] { return control->property("visualFocus").toBool(); }));
    };
    const struct {
        const char* action;
        const char* control;
        std::function<void()> keys; // after the control has the focus
        const char* focusAfter;     // the list itself: "buildsLeagueTab", with Tab to `tabTo`
        std::function<bool()> done;
        const char* tabTo = nullptr;
    } actions[] = {
        {"Duplizieren", "duplicate:poke", [&] { fixture.pressChord({XK_space}); }, "duplicate:poke",
         [&] { return shows(QStringLiteral("Poke (2)")); }},
        {"Löschen inside the card", "delete:poke", [&] { fixture.pressChord({XK_space}); }, "buildsLeagueTab",
         [&] { return screen()->rowOfKey(QStringLiteral("build:poke")) < 0; }, "edit:old"},
        {"Löschen of the card's last build", "delete:old", [&] { fixture.pressChord({XK_space}); }, "buildsLeagueTab",
         [&] { return screen()->rowOfKey(QStringLiteral("build:old")) < 0; }, "edit:burst"},
        {"Aktivieren", "setActive:burst", [&] { fixture.pressChord({XK_Return}); }, "edit:burst",
         [&] { return !fixture.findByObjectName(QStringLiteral("setActive:burst"))->isEnabled(); }},
        {"Löschen of a champion's only build", "delete:bruiser", [&] { fixture.pressChord({XK_space}); },
         "buildsLeagueTab", [&] { return screen()->rowOfKey(QStringLiteral("champion:62")) < 0; }, "edit:annie0"},
        {"Bearbeiten, saved by Return", "edit:burst",
         [&] {
             fixture.pressChord({XK_space});
             QQuickItem* name = nullptr;
             ASSERT_TRUE(fixture.waitUntil([&] {
                 name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
                 return name && name->isVisible();
             }));
             fixture.settle();
             name->forceActiveFocus(Qt::TabFocusReason);
             ASSERT_TRUE(fixture.waitUntil([&] { return name->hasActiveFocus(); }));
             fixture.pressChord({XK_End});
             fixture.typeText(QStringLiteral(" neu"));
             ASSERT_TRUE(fixture.waitUntil([&] { return name->property("text").toString() == QStringLiteral("Burst neu"); }));
             fixture.pressChord({XK_Return});
         },
         "edit:burst", [&] { return shows(QStringLiteral("Burst neu")); }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.action);
        focusByKeys(QString::fromUtf8(action.control));
        action.keys();
        // The change, and what the view model does after it (the client's write, the
        // lists read again), has come.
        ASSERT_TRUE(fixture.waitUntil([&] {
            settle();
            return action.done();
        }));
        settle();
        fixture.settle();
        const QString expected = QString::fromUtf8(action.focusAfter);
        // Each action is told apart: one whose focus is elsewhere does not stop the next.
        if (!fixture.waitUntil([&] { return focusName() == expected; })) {
            ADD_FAILURE() << "the focus is on " << testsupport::describeItem(focus()) << ", not on "
                          << expected.toStdString();
            continue;
        }
        fixture.saveShot(QStringLiteral("builds-focus-after-%1.png").arg(QString::fromLatin1(action.control).replace(':', '-')));
        if (action.tabTo) {
            // The list holds it, marked, with the build Tab goes on to in view.
            QQuickItem* ring = fixture.findByObjectName(QStringLiteral("buildsListFocusRing"));
            EXPECT_TRUE(ring && ring->isVisible()) << "the list holds the focus unmarked";
            const QString next = QString::fromUtf8(action.tabTo);
            QQuickItem* nextControl = fixture.findByObjectName(next);
            EXPECT_TRUE(nextControl && testsupport::liesInView(nextControl)) << next.toStdString();
            fixture.pressChord({XK_Tab});
            if (!fixture.waitUntil([&] { return focusName() == next; })) {
                ADD_FAILURE() << "Tab took the focus to " << testsupport::describeItem(focus()) << ", not to "
                              << next.toStdString();
                continue;
            }
        }
        EXPECT_TRUE(focus()->property("visualFocus").toBool()) << focusName().toStdString();
        EXPECT_TRUE(testsupport::comesIntoView(fixture, focus()));
        EXPECT_TRUE(testsupport::focusMarkPainted(fixture, focus()));
    }
    EXPECT_FALSE(screen()->isEditorPresented());
}

// A library far longer than the page makes only the rows around the view: 300 builds of
// 30 champions (330 rows) open with a few dozen rows made, and the last build, scrolled
// to by Page Down and Ctrl+End from the tab picker, is made and shown while the first has gone again.
TEST_F(BuildLibraryScene, ALongLibraryMakesOnlyTheRowsAroundTheViewAndScrollsByPageKeys)
{
    ASSERT_EQ(storeLongLibrary(), lumarok::LeagueBuildWriteResult::written);
    ASSERT_TRUE(load());
    QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->property("count").toInt(), 330);
    // The rows the list has made: the children of its content item that are rows.
    const auto madeRows = [&] {
        int made = 0;
        for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
            if (child->property("kind").isValid() && child->property("key").isValid())
                ++made;
        return made;
    };
    EXPECT_GT(madeRows(), 0);
    EXPECT_LT(madeRows(), 60);

    // The first build, in view, and the last, far below it.
    const auto rows = screen()->customRows();
    ASSERT_EQ(rows.size(), 330);
    const QString first = rows[1].value(QStringLiteral("buildId")).toString();
    const QString last = rows.back().value(QStringLiteral("buildId")).toString();
    EXPECT_NE(fixture.findByObjectName(QStringLiteral("delete:") + first), nullptr);
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("delete:") + last), nullptr);
    // By keys, from the page's tab picker: Page Down scrolls the list by a page, Ctrl+End
    // to its end.
    QQuickItem* tab = fixture.findByObjectName(QStringLiteral("tab:League builds"));
    ASSERT_NE(tab, nullptr);
    fixture.window()->requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }));
    tab->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fixture.waitUntil([&] { return tab->hasActiveFocus(); }));
    const double top = list->property("contentY").toDouble();
    fixture.pressChord({XK_Next});
    ASSERT_TRUE(fixture.waitUntil([&] { return list->property("contentY").toDouble() > top + list->height() / 2; }))
        << top << " -> " << list->property("contentY").toDouble();
    fixture.pressChord({XK_Control_L, XK_End});
    QQuickItem* lastDelete = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] {
        lastDelete = fixture.findByObjectName(QStringLiteral("delete:") + last);
        return lastDelete != nullptr;
    }));
    EXPECT_TRUE(testsupport::comesIntoView(fixture, lastDelete));
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("delete:") + first), nullptr);
    EXPECT_LT(madeRows(), 60);
}

// A build row chooses by the natural widths of its name and its buttons: beside the name
// while both fit, under it while they do not, at every width the page goes through: a
// little narrower and back (the sidebar folded and opened), much narrower and back.
TEST_F(BuildLibraryScene, ABuildRowsButtonsReturnBesideItsNameWhenThePageWidensAgain)
{
    const QString longName = QStringLiteral("Lumarok \u2013 Ahri burst with electrocute and early boots");
    storeBuild(named("core", 103, "Ahri", "Core", 100, true));
    storeBuild(named("poke", 103, "Ahri", longName.toStdString(), 200));
    loadCatalog();
    ASSERT_TRUE(load());
    QQuickItem* page = fixture.rootItem();
    const double wide = page->width();
    const struct {
        const char* id;
        QString name;
        QString badge; // empty: none
    } rows[] = {{"core", QStringLiteral("Core"), QStringLiteral("Active")}, {"poke", longName, QString()}};
    const auto rowItem = [&](const char* id) {
        return fixture.findByObjectName(QStringLiteral("buildRow:") + QString::fromLatin1(id));
    };
    // The row is side by side exactly while its width takes the name (or the badge, if
    // wider) and the buttons at their natural widths; then its buttons sit on the name's
    // line, ending at the row's right edge. The name is painted whole either way.
    const auto expectRowsChooseByNaturalWidths = [&](const std::string& when) {
        for (const auto& row : rows) {
            SCOPED_TRACE(when + ": " + row.id);
            QQuickItem* item = rowItem(row.id);
            QQuickItem* name = fixture.findByText(row.name);
            QQuickItem* remove = fixture.findByObjectName(QStringLiteral("delete:") + QString::fromLatin1(row.id));
            ASSERT_TRUE(item && name && remove);
            double info = name->implicitWidth();
            if (!row.badge.isEmpty())
                info = std::max(info, fixture.findByText(row.badge)->implicitWidth());
            const double natural = info + 8 + item->property("actionsWidth").toDouble();
            const bool stacked = item->property("stacked").toBool();
            EXPECT_EQ(stacked, item->width() < natural) << "row " << item->width() << ", natural " << natural;
            const QRectF rowRect = QmlSceneFixture::sceneRect(item);
            const QRectF removeRect = QmlSceneFixture::sceneRect(remove);
            if (!stacked) {
                EXPECT_NEAR(removeRect.right(), rowRect.right(), 0.5);
                EXPECT_LT(removeRect.top(), QmlSceneFixture::sceneRect(name).bottom());
            }
            EXPECT_EQ(QmlSceneFixture::textsPaintedOutside(name, rowRect), QStringList());
        }
    };
    expectRowsChooseByNaturalWidths("at first");
    for (const auto& row : rows)
        EXPECT_FALSE(rowItem(row.id)->property("stacked").toBool()) << row.id;

    // The long name's row a little narrower than its natural width: it stacks, the short
    // one stays side by side.
    QQuickItem* pokeRow = rowItem("poke");
    const double rowInset = wide - pokeRow->width();
    const double pokeNatural = fixture.findByText(longName)->implicitWidth() + 8
                               + pokeRow->property("actionsWidth").toDouble();
    const double pokeJustTooNarrow = pokeNatural - 20 + rowInset;
    const struct {
        double width;
        const char* shot; // nullptr: none
    } steps[] = {{pokeJustTooNarrow, "builds-rows-one-stacked.png"}, {wide, nullptr},
                 {wide - 150, nullptr},  {wide, nullptr},
                 {420, "builds-rows-narrow.png"}, {wide, nullptr},
                 {wide - 150, nullptr},  {wide, "builds-rows-wide-again.png"}};
    for (const auto& step : steps) {
        page->setWidth(step.width);
        fixture.settle();
        expectRowsChooseByNaturalWidths("page " + std::to_string(static_cast<int>(step.width)));
        if (step.shot)
            fixture.saveShot(QString::fromLatin1(step.shot));
    }
    // Both arrangements were met on the way.
    page->setWidth(pokeJustTooNarrow);
    fixture.settle();
    EXPECT_TRUE(pokeRow->property("stacked").toBool());
    EXPECT_FALSE(rowItem("core")->property("stacked").toBool());
    page->setWidth(420);
    fixture.settle();
    EXPECT_TRUE(rowItem("core")->property("stacked").toBool());
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

namespace {

class GermanWideTextLibraryScene : public BuildLibraryScene,
                                   public testing::WithParamInterface<testsupport::WideTextKind> {
protected:
    GermanWideTextLibraryScene() : BuildLibraryScene(QStringLiteral("de")) {}
};

} // namespace

// My Builds in the page of a 1024 x 622 window, in German, with a champion's card whose
// champion name and build name stand at their bounds in wide characters: the names are
// elided inside the card, "Share all" and the build's buttons lie inside the window, and
// no text paints past its box or its holder.
TEST_P(GermanWideTextLibraryScene, ACardAtItsBoundsKeepsItsTextsAndButtonsInside)
{
    const auto kind = GetParam();
    storeBuild(named("wide", 103, testsupport::wideText(kind, lumarok::LeagueBuildLimits::championName),
                     testsupport::wideText(kind, lumarok::LeagueBuildLimits::name), 100, true));
    loadCatalog();
    ASSERT_TRUE(load());
    QQuickItem* champion = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] {
        champion = fixture.findByObjectName(QStringLiteral("championCardName:103"));
        return champion != nullptr && fixture.findByObjectName(QStringLiteral("shareAll:103")) != nullptr;
    }));
    fixture.settle();
    EXPECT_EQ(champion->property("text").toString(),
              lumarok::shownChampionName(
                  QString::fromStdString(testsupport::wideText(kind, lumarok::LeagueBuildLimits::championName)),
                  QStringLiteral("de")));
    // "W" is wider than any glyph of the other rows: it cannot fit.
    if (kind == testsupport::WideTextKind::latin) {
        EXPECT_TRUE(champion->property("truncated").toBool());
    }
    EXPECT_TRUE(QmlSceneFixture::partsPastTheirEdges(fixture.rootItem()).isEmpty())
        << QmlSceneFixture::partsPastTheirEdges(fixture.rootItem()).join(QLatin1Char('\n')).toStdString();
    fixture.saveShot(QStringLiteral("builds-wide-%1.png").arg(QString::fromStdString(testsupport::wideTextKindName(kind))));
}

INSTANTIATE_TEST_SUITE_P(WideTexts, GermanWideTextLibraryScene, testing::ValuesIn(testsupport::wideTextKinds()),
                         [](const auto& info) { return testsupport::wideTextKindName(info.param); });

namespace {

class ChampSelectSheetScene : public BuildScreensTest {
protected:
    ChampSelectSheetScene()
    {
        lumarok::buildscreens::registerTypes();
        answer(buildtests::pickSession(103, "MIDDLE"));
        build();
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCoordinator"), coordinator.get());
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog.get());
    }
    bool shows(const QString& text) const { return fixture.visibleTexts().contains(text); }
    // Lets the coordinator's work and the scene run.
    void run()
    {
        settle();
        fixture.settle();
    }

    // The main shell at the window's least size, with this scene's coordinator as its
    // champion select.
    bool loadShell(QSize size = QSize(1024, 622))
    {
        lumarok::shell::registerTypes();
        services.makeAccountCollaborators = [&] { return world.collaborators(); };
        services.localeManager = &fixture.localeManager();
        services.runner = &world.time.runner;
        services.champSelectCoordinator = coordinator.get();
        services.makeBuildsCollaborators = [this] {
            auto collaborators = buildsCollaborators(sessionStore, stamp.stamp());
            collaborators.repository = std::make_shared<const lumarok::LumarokBuildSyncRepository>(
                sessionStore, nullptr, "https://lumarok.test");
            return collaborators;
        };
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("shellServices"), &services);
        return shelltest::loadMainShell(fixture, size);
    }

    // For the shell's scene; the update coordinator outlives it.
    std::unique_ptr<updatetest::ScriptedUpdates> updates;
    shelltest::AccountWorld world;
    lumarok::ShellServices services;
    QmlSceneFixture fixture;
};

} // namespace

TEST_F(ChampSelectSheetScene, WaitingThenTheRecommendationAndEveryStatus)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                      "ChampSelectImportView { width: 480; height: 600; coordinator: testCoordinator;"
                                      " catalog: testCatalog }",
                                      QSize(480, 600)));
    for (const char* text : {"Champion select", "Waiting for your champion pick …"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("champSelectSubtitle")));
    fixture.saveShot(QStringLiteral("champ-select-waiting.png"));

    coordinator->startPolling();
    run();
    ASSERT_TRUE(coordinator->recommendation());
    for (const char* text : {"Ahri \u00B7 Mid", "SUMMONER SPELLS", "ULTIMATE COOLDOWNS", "130 / 105 / 80 s", "RUNES",
                             "ITEM SET", "Import runes", "Import item set", "Lumarok – Ahri"})
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(shows(QStringLiteral("Waiting for your champion pick …")));
    const std::string firstItem = coordinator->recommendation()->itemSet.blocks.at(0).items.at(0).id;
    auto* itemIcon = fixture.findByObjectName(QString::fromStdString("champSelectItem:" + firstItem));
    ASSERT_NE(itemIcon, nullptr);
    EXPECT_TRUE(itemIcon->property("url").toUrl().toString().endsWith(QString::fromStdString("/item/" + firstItem + ".png")));
    EXPECT_FALSE(fixture.findByObjectName(QStringLiteral("champSelectStatus"))->property("item").value<QObject*>());

    // The item-set import shows its progress while the write is held, then its outcome.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    sdk.setScript(sdk.itemSetWrite, std::function<void(const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>)>(
                                        [released](const std::vector<vedaziv::ItemSet>&, std::optional<std::int64_t>) {
                                            released.wait();
                                        }));
    fixture.click(fixture.findByObjectName(QStringLiteral("champSelectImportItemSet")));
    ASSERT_TRUE(fixture.waitUntil([&] { return shows(QStringLiteral("Writing into the client …")); }));
    EXPECT_EQ(coordinator->importStatus(), lumarok::ChampSelectImportStatus::importingItemSet());
    release.set_value();
    run();
    EXPECT_EQ(coordinator->importStatus(), lumarok::ChampSelectImportStatus::success());
    EXPECT_TRUE(shows(QStringLiteral("Written into the client.")));
    fixture.saveShot(QStringLiteral("champ-select-success.png"));

    sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>(
                                         [](const vedaziv::RunePage&) { throw vedaziv::RiotError::requestFailed(500); }));
    fixture.click(fixture.findByObjectName(QStringLiteral("champSelectImportRunes")));
    run();
    ASSERT_EQ(coordinator->importStatus().kind(), lumarok::ChampSelectImportStatus::Kind::failed);
    // In the sheet's language, not the library's German description.
    EXPECT_TRUE(shows(QStringLiteral("The League client ran into an error. Try again in a moment.")));
    EXPECT_FALSE(shows(QStringLiteral("Written into the client.")));
    fixture.saveShot(QStringLiteral("champ-select-failed.png"));

    // A new pick of a champion with builds, applied by itself.
    coordinator->stopPolling();
    sdk.setScript(sdk.runePageWrite, std::function<void(const vedaziv::RunePage&)>([](const vedaziv::RunePage&) {}));
    storeBuild(named("a", 62, "MonkeyKing", "One", 1));
    storeBuild(named("b", 62, "MonkeyKing", "Two", 2));
    answer(buildtests::pickSession(62, "JUNGLE"));
    coordinator->startPolling();
    run();
    EXPECT_EQ(coordinator->importStatus(), lumarok::ChampSelectImportStatus::autoApplied(2));
    EXPECT_TRUE(shows(QStringLiteral("Applied automatically (builds: 2).")));
    EXPECT_TRUE(shows(QStringLiteral("MonkeyKing \u00B7 Jungle")));
    fixture.saveShot(QStringLiteral("champ-select-auto-applied.png"));
}

// In a window lower than the sheet, Tab and Shift+Tab reach the import buttons below the
// visible part: each comes into view as it takes the focus.
TEST_F(ChampSelectSheetScene, TabAndShiftTabBringTheImportButtonsIntoView)
{
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                      "ChampSelectImportView { width: 480; height: 360; coordinator: testCoordinator;"
                                      " catalog: testCatalog }",
                                      QSize(480, 360)));
    coordinator->startPolling();
    run();
    ASSERT_TRUE(coordinator->recommendation());
    auto* scroller = fixture.findByObjectName(QStringLiteral("champSelectScroll"));
    ASSERT_NE(scroller, nullptr);
    const QStringList buttons = {"champSelectImportRunes", "champSelectImportItemSet"};
    ASSERT_FALSE(testsupport::liesInView(fixture.findByObjectName(buttons[0]))) << "below the visible part at first";
    const struct {
        const char* key;
        QList<unsigned long> chord;
        QStringList reached;
    } walks[] = {{"Tab", {XK_Tab}, QStringList{"champSelectCloseButton"} + buttons},
                 {"Shift+Tab", {XK_Shift_L, XK_Tab}, {buttons[1], buttons[0], "champSelectCloseButton"}}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.key);
        scroller->setProperty("contentY", 0);
        ASSERT_TRUE(testsupport::focusForKeys(fixture, fixture.rootItem()));
        QStringList names;
        testsupport::walkFocus(fixture, scroller, fixture.rootItem(), walk.chord, 4,
                               [&](QQuickItem* item) { names.append(item->objectName()); });
        EXPECT_EQ(names.join(", ").toStdString(), walk.reached.join(", ").toStdString());
    }
    fixture.saveShot(QStringLiteral("champ-select-import-button-focused.png"));
    coordinator->stopPolling();
    run();
}

// Champion select's sheet, presented by the shell at the window's least size in German,
// walked by keys alone: it opens with the focus on itself, marked, Tab goes on to its
// first control and round
// every control of the sheet (each in view with its focus mark painted) until the focus
// comes back, and Shift+Tab walks the same stops back.
TEST_F(ChampSelectSheetScene, EveryControlOfTheSheetIsATabStopInViewAndMarked)
{
    fixture.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadShell());
    fixture.window()->requestActivate();
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive(); }));
    coordinator->startPolling();
    run();
    ASSERT_TRUE(coordinator->isPresented());
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("champSelectImportView")); }));
    fixture.settle();
    testsupport::expectRoundOfAPopupOpenedByItself(fixture, QStringLiteral("champSelectSheet"));
    fixture.saveShot(QStringLiteral("keyboard-walk-ChampSelect-de.png"));
    coordinator->stopPolling();
    run();
}

TEST_F(ChampSelectSheetScene, TheShellPresentsTheSheetAndItsCloseButtonAndEscapeDismissIt)
{
    ASSERT_TRUE(loadShell());
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("champSelectImportView")), nullptr);

    coordinator->startPolling();
    run();
    ASSERT_TRUE(coordinator->isPresented());
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("champSelectImportView")); }));
    EXPECT_TRUE(shows(QStringLiteral("Ahri \u00B7 Mid")));
    fixture.saveShot(QStringLiteral("shell-champ-select-sheet.png"));
    EXPECT_TRUE(QmlSceneFixture::textsOverlapping(fixture.window()->contentItem()).isEmpty())
        << QmlSceneFixture::textsOverlapping(fixture.window()->contentItem()).join(QLatin1Char('\n')).toStdString();

    auto* close = fixture.findByObjectName(QStringLiteral("champSelectCloseButton"));
    ASSERT_NE(close, nullptr);
    fixture.click(close);
    ASSERT_TRUE(fixture.waitUntil([&] { return !coordinator->isPresented(); }));
    ASSERT_TRUE(fixture.waitUntil([&] { return !fixture.findByObjectName(QStringLiteral("champSelectImportView")); }));
    EXPECT_TRUE(coordinator->recommendation()); // closing only hides the sheet

    // Presented again while a page's button has the keys: the sheet owns them (Tab and
    // Shift+Tab stay inside, Escape dismisses it) and gives them back to that button.
    QQuickItem* before = fixture.findByObjectName(QStringLiteral("shellAccountBar"));
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(testsupport::focusForKeys(fixture, before));
    coordinator->setIsPresented(true);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("champSelectImportView")); }));
    testsupport::expectPopupOwnsTheKeys(fixture, QStringLiteral("champSelectSheet"), before);
    ASSERT_TRUE(fixture.waitUntil([&] { return !coordinator->isPresented(); }));
    coordinator->stopPolling();
    run();
}

namespace {

// An outside text of the sheet at its bound: the champion's key (the pick's name, from the
// game data) and the build's rune page name, each as the row gives it.
struct BoundRow {
    const char* name;
    QString text;
};

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

const BoundRow boundRows[] = {
    {"W", repeated(QStringLiteral("W"), 120)},
    {"Cyrillic", repeated(QStringLiteral("\u0428"), 120)},
    {"CJK", repeated(QStringLiteral("\u6F22"), 120)},
    {"one character of 500,000 combining marks", QStringLiteral("W") + QString(500000, QChar(0x0301))},
};

class ChampSelectSheetAtItsBounds : public ChampSelectSheetScene, public testing::WithParamInterface<BoundRow> {};

// The visible items below `item` that pass `keep`.
void collectItems(QQuickItem* item, const std::function<bool(QQuickItem*)>& keep, QList<QQuickItem*>& into)
{
    if (!item->isVisible())
        return;
    if (keep(item))
        into.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, keep, into);
}

// The indexes of the champion-select sheet's item rows below `item` that have made their
// icons.
QStringList rowsWithIcons(QQuickItem* item)
{
    QList<QQuickItem*> rows;
    collectItems(item, [](QQuickItem* row) { return row->objectName().startsWith(QStringLiteral("champSelectItemBlock:")); },
                 rows);
    QStringList made;
    for (QQuickItem* row : rows) {
        QList<QQuickItem*> icons;
        collectItems(row, [](QQuickItem* icon) { return icon->objectName().startsWith(QStringLiteral("champSelectItem:")); },
                     icons);
        if (!icons.isEmpty())
            made << row->objectName().section(QLatin1Char(':'), 1);
    }
    return made;
}

// The indexes of the sheet's item rows that lie, wholly or in part, in its scroll's view.
QStringList rowsInView(QQuickItem* sheet)
{
    QList<QQuickItem*> found;
    collectItems(sheet, [](QQuickItem* item) { return item->objectName() == QStringLiteral("champSelectScroll"); }, found);
    if (found.isEmpty())
        return {};
    const QRectF view = QmlSceneFixture::sceneRect(found.front());
    QList<QQuickItem*> rows;
    collectItems(sheet, [](QQuickItem* row) { return row->objectName().startsWith(QStringLiteral("champSelectItemBlock:")); },
                 rows);
    QStringList inView;
    for (QQuickItem* row : rows)
        if (QmlSceneFixture::sceneRect(row).intersects(view))
            inView << row->objectName().section(QLatin1Char(':'), 1);
    return inView;
}

// Every visible text below `container` whose painted text leaves its parent's box.
QStringList textsPastTheirParent(QQuickItem* container)
{
    QList<QQuickItem*> texts;
    collectItems(container, [](QQuickItem* item) {
        return item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
    }, texts);
    QStringList problems;
    for (QQuickItem* text : texts) {
        const QRectF painted = QmlSceneFixture::paintedRect(text);
        const QRectF parent = QmlSceneFixture::sceneRect(text->parentItem());
        if (painted.left() < parent.left() - 0.5 || painted.right() > parent.right() + 0.5 ||
            painted.top() < parent.top() - 0.5 || painted.bottom() > parent.bottom() + 0.5)
            problems << QStringLiteral("%1 (\"%2\") paints x %3..%4, y %5..%6 in a parent of x %7..%8, y %9..%10")
                            .arg(text->objectName(), text->property("text").toString().left(24))
                            .arg(painted.left()).arg(painted.right()).arg(painted.top()).arg(painted.bottom())
                            .arg(parent.left()).arg(parent.right()).arg(parent.top()).arg(parent.bottom());
    }
    return problems;
}

} // namespace

// Champion select's sheet as the shell shows it, in German at the window's least size,
// over the largest build a share code carries (32 blocks of 64 items, block titles of 120
// characters) with the champion's name and the rune page's name at their bound: the sheet
// makes only the item icons it draws (of each block's row as many as it holds and a "+N",
// the rows in its view, each made once), and a status step (applied automatically,
// importing, success) makes none of them anew; the outside texts elide inside their
// place, every button lies inside the window and no text paints past its parent's edge.
TEST_P(ChampSelectSheetAtItsBounds, TheLargestBuildIsDrawnInsideTheSheet)
{
    const BoundRow& row = GetParam();
    sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [name = row.text.toStdString()] {
        vedaziv::RiotDataDragonSnapshot snapshot;
        snapshot.version = "14.1.1";
        snapshot.championIndex.keysByID = {{103, name}};
        snapshot.championIndex.namesByID = {{103, name}};
        return snapshot;
    });
    auto largest = buildtests::build("largest", 103, 100, true, vedaziv::PlayerRole::mid);
    largest.runePage.name = row.text.toStdString();
    largest.itemSet.blocks.clear();
    for (int b = 0; b < 32; ++b) {
        vedaziv::ItemBlock block{repeated(QStringLiteral("W"), 120).toStdString(), {}};
        for (int i = 0; i < 64; ++i)
            block.items.push_back({std::to_string(1001 + b * 64 + i), 1});
        largest.itemSet.blocks.push_back(std::move(block));
    }
    storeBuild(largest);

    fixture.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadShell());
    coordinator->startPolling();
    run();
    ASSERT_EQ(coordinator->importStatus(), lumarok::ChampSelectImportStatus::autoApplied(1));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] { return (sheet = fixture.findByObjectName(QStringLiteral("champSelectImportView"))); }));
    fixture.settle();
    auto* model = sheet->property("model").value<lumarok::ChampSelectImportViewModel*>();
    ASSERT_NE(model, nullptr);

    const auto itemIcons = [&] {
        QList<QQuickItem*> icons;
        collectItems(sheet, [](QQuickItem* item) { return item->objectName().startsWith(QStringLiteral("champSelectItem:")); },
                     icons);
        return icons;
    };
    // The sheet is 520 wide at this window, 472 inside: 12 icons' room, 11 and "+53", in
    // every block's row; the rows are made as they come into the sheet's view.
    ASSERT_EQ(model->itemBlocks().size(), 32);
    QStringList madeRows;
    QStringList drawn;
    for (qsizetype b = 0; b < model->itemBlocks().size(); ++b) {
        const auto block = model->itemBlocks()[b].toMap();
        const auto items = block.value(QStringLiteral("items")).toList();
        EXPECT_EQ(items.size(), 11) << b;
        EXPECT_EQ(block.value(QStringLiteral("moreText")).toString(), QStringLiteral("+53")) << b;
        auto* row = fixture.findByObjectName(QStringLiteral("champSelectItemBlock:%1").arg(b));
        ASSERT_NE(row, nullptr) << b;
        QList<QQuickItem*> icons;
        collectItems(row, [](QQuickItem* item) { return item->objectName().startsWith(QStringLiteral("champSelectItem:")); },
                     icons);
        if (icons.isEmpty())
            continue;
        madeRows << QString::number(b);
        for (const auto& item : items)
            drawn << QStringLiteral("champSelectItem:") + item.toMap().value(QStringLiteral("id")).toString();
    }
    EXPECT_GE(madeRows.size(), 1);
    EXPECT_LT(madeRows.size(), 32) << "every row was made: " << madeRows.join(' ').toStdString();
    // Made where they stand: the rows in the sheet's view, no other.
    EXPECT_EQ(madeRows.join(' ').toStdString(), rowsInView(sheet).join(' ').toStdString());
    QList<QPointer<QQuickItem>> made;
    QStringList names;
    for (QQuickItem* icon : itemIcons()) {
        made.append(icon);
        names << icon->objectName();
    }
    EXPECT_EQ(names, drawn);
    QStringList moreTexts;
    for (const QString& text : fixture.visibleTexts())
        if (text.startsWith(QLatin1Char('+')))
            moreTexts << text;
    EXPECT_EQ(moreTexts, QStringList(madeRows.size(), QStringLiteral("+53")));

    // Status steps (importing, then success): the icons stay the ones made.
    std::vector<lumarok::ChampSelectImportStatus> statuses;
    QObject listening;
    QObject::connect(coordinator.get(), &lumarok::ChampSelectImportCoordinator::importStatusChanged, &listening,
                     [&] { statuses.push_back(coordinator->importStatus()); });
    const struct {
        const char* button;
        lumarok::ChampSelectImportStatus importing;
    } steps[] = {{"champSelectImportItemSet", lumarok::ChampSelectImportStatus::importingItemSet()},
                 {"champSelectImportRunes", lumarok::ChampSelectImportStatus::importingRunes()}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        statuses.clear();
        auto* button = fixture.findByObjectName(QString::fromLatin1(step.button));
        ASSERT_NE(button, nullptr);
        // Below the 32 rows: the focus brings the button into view.
        button->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::comesIntoView(fixture, button));
        fixture.settle();
        // The icons of the rows in the view now: the status steps keep them.
        made.clear();
        for (QQuickItem* icon : itemIcons())
            made.append(icon);
        EXPECT_FALSE(made.isEmpty());
        fixture.click(button);
        ASSERT_TRUE(fixture.waitUntil([&] {
            run();
            return statuses.size() == 2;
        }));
        EXPECT_EQ(statuses, (std::vector{step.importing, lumarok::ChampSelectImportStatus::success()}));
        fixture.settle();
        for (const auto& icon : made)
            EXPECT_FALSE(icon.isNull()) << "an icon was made anew";
    }

    // The outside texts elide inside the sheet; no text leaves its parent, no button the window.
    for (const char* name : {"champSelectSubtitle", "champSelectRunePageName"}) {
        auto* text = fixture.findByObjectName(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr) << name;
        // Bounded in code units too, so no layout of a megabyte (the subtitle adds the role).
        EXPECT_LE(static_cast<std::size_t>(text->property("text").toString().size()),
                  lumarok::codeUnitCeiling(lumarok::LeagueBuildLimits::name) + 32)
            << name << ": cut in the model";
    }
    EXPECT_EQ(textsPastTheirParent(sheet), QStringList());
    QList<QQuickItem*> buttons;
    collectItems(sheet, [](QQuickItem* item) { return item->inherits("QQuickAbstractButton"); }, buttons);
    EXPECT_EQ(buttons.size(), 3);
    const QRectF window(QPointF(0, 0), QSizeF(fixture.window()->size()));
    for (QQuickItem* button : buttons) {
        button->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::comesIntoView(fixture, button)) << button->objectName().toStdString();
        EXPECT_TRUE(window.contains(QmlSceneFixture::sceneRect(button))) << button->objectName().toStdString();
    }
    fixture.saveShot(QStringLiteral("champ-select-bounds-%1.png").arg(QString::fromLatin1(row.name).left(8).remove(QLatin1Char(' '))));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
    coordinator->stopPolling();
    run();
}

INSTANTIATE_TEST_SUITE_P(TextsAtTheirBound, ChampSelectSheetAtItsBounds, testing::ValuesIn(boundRows),
                         [](const testing::TestParamInfo<BoundRow>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// The sheet up and waiting when the recommendation of a build of 32 blocks of 64 items
// comes, and with it the sections above the item rows: the rows are made once, those
// that stand in the sheet's view, none for the places the sections held before the frame
// laid them out.
TEST_F(ChampSelectSheetScene, TheRowsOfALateRecommendationAreMadeOnceWhereTheyStand)
{
    auto largest = buildtests::build("largest", 103, 100, true, vedaziv::PlayerRole::mid);
    largest.itemSet.blocks.clear();
    for (int b = 0; b < 32; ++b) {
        vedaziv::ItemBlock block{"Block", {}};
        for (int i = 0; i < 64; ++i)
            block.items.push_back({std::to_string(1001 + b * 64 + i), 1});
        largest.itemSet.blocks.push_back(std::move(block));
    }
    storeBuild(largest);
    ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                      "ChampSelectImportView { width: 472; height: 582; coordinator: testCoordinator;"
                                      " catalog: testCatalog }",
                                      QSize(472, 582)));
    fixture.settle();
    // Every row that makes its icons, as it makes them: a row's icons come in its loader.
    const auto named = [](QQuickItem* item, const QString& name, const auto& self) -> QQuickItem* {
        if (item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = self(child, name, self))
                return found;
        return nullptr;
    };
    QQuickItem* column = named(fixture.rootItem(), QStringLiteral("champSelectItemBlocks"), named);
    ASSERT_NE(column, nullptr);
    QSet<QString> seen;
    QObject watch;
    QObject::connect(column, &QQuickItem::childrenChanged, &watch, [&] {
        for (QQuickItem* row : column->childItems()) {
            if (!row->objectName().startsWith(QStringLiteral("champSelectItemBlock:")) || row->property("watched").toBool())
                continue;
            row->setProperty("watched", true);
            for (QQuickItem* loader : row->childItems()) {
                const auto note = [&seen, row, loader] {
                    if (!loader->childItems().isEmpty())
                        seen.insert(row->objectName().section(QLatin1Char(':'), 1));
                };
                note();
                QObject::connect(loader, &QQuickItem::childrenChanged, &watch, note);
            }
        }
    });
    coordinator->startPolling();
    run();
    ASSERT_TRUE(coordinator->recommendation());
    ASSERT_EQ(coordinator->recommendation()->itemSet.blocks.size(), 32u);
    fixture.settle();
    watch.disconnect();

    const QStringList standing = rowsWithIcons(fixture.rootItem());
    EXPECT_FALSE(standing.isEmpty());
    EXPECT_EQ(standing.join(' ').toStdString(), rowsInView(fixture.rootItem()).join(' ').toStdString());
    QStringList made(seen.begin(), seen.end());
    std::sort(made.begin(), made.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(made.join(' ').toStdString(), standing.join(' ').toStdString()) << "rows made on the way";
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
    coordinator->stopPolling();
    run();
}

namespace {

// An ordinary build's item set, as its blocks' item counts, in a window of the shell.
struct OrdinarySheetRow {
    const char* name;
    QSize window;
    std::vector<int> blockSizes;
};

const OrdinarySheetRow ordinarySheetRows[] = {
    {"ThreeOfThreeAt1024x622", QSize(1024, 622), {3, 3, 3}},
    {"SixOfSixAt1024x622", QSize(1024, 622), {6, 6, 6, 6, 6, 6}},
    {"FiveOfFourSixTwoSixThreeAt1024x622", QSize(1024, 622), {4, 6, 2, 6, 3}},
    {"ThreeOfThreeAt1600x1000", QSize(1600, 1000), {3, 3, 3}},
    {"SixOfSixAt1600x1000", QSize(1600, 1000), {6, 6, 6, 6, 6, 6}},
    {"FiveOfFourSixTwoSixThreeAt1600x1000", QSize(1600, 1000), {4, 6, 2, 6, 3}},
};

class ChampSelectSheetOverAnOrdinaryBuild : public ChampSelectSheetScene,
                                            public testing::WithParamInterface<OrdinarySheetRow> {};

} // namespace

// Champion select's sheet as the shell shows it, in German, over an ordinary build: every
// block's row, scrolled into the sheet's view, draws every item icon of its block inside
// the sheet and the window, and no "+N" stands anywhere.
TEST_P(ChampSelectSheetOverAnOrdinaryBuild, EveryBlockIsDrawnWithAllItsItems)
{
    const OrdinarySheetRow& row = GetParam();
    const char* const titles[] = {"Start", "Fr\u00FCh", "Kern", "Sp\u00E4t", "Situativ", "Notfall"};
    auto ordinary = buildtests::build("ordinary", 103, 100, true, vedaziv::PlayerRole::mid);
    ordinary.itemSet.blocks.clear();
    int id = 1001;
    for (std::size_t b = 0; b < row.blockSizes.size(); ++b) {
        vedaziv::ItemBlock block{titles[b], {}};
        for (int i = 0; i < row.blockSizes[b]; ++i)
            block.items.push_back({std::to_string(id++), 1});
        ordinary.itemSet.blocks.push_back(std::move(block));
    }
    storeBuild(ordinary);

    fixture.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadShell(row.window));
    coordinator->startPolling();
    run();
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] { return (sheet = fixture.findByObjectName(QStringLiteral("champSelectImportView"))); }));
    fixture.settle();
    auto* scroller = fixture.findByObjectName(QStringLiteral("champSelectScroll"));
    ASSERT_NE(scroller, nullptr);
    auto* content = scroller->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    const QRectF window(QPointF(0, 0), QSizeF(fixture.window()->size()));
    id = 1001;
    for (std::size_t b = 0; b < row.blockSizes.size(); ++b) {
        SCOPED_TRACE(titles[b]);
        auto* blockRow = fixture.findByObjectName(QStringLiteral("champSelectItemBlock:%1").arg(b));
        ASSERT_NE(blockRow, nullptr);
        // The row scrolled into the sheet's view, as far as the sheet scrolls.
        const double top = blockRow->mapToItem(content, QPointF(0, 0)).y();
        const double lowest = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
        scroller->setProperty("contentY", std::clamp(top - 8, 0.0, lowest));
        QStringList expected;
        for (int i = 0; i < row.blockSizes[b]; ++i)
            expected << QStringLiteral("champSelectItem:%1").arg(id++);
        QList<QQuickItem*> icons;
        const auto iconNames = [&] {
            icons.clear();
            collectItems(blockRow, [](QQuickItem* item) {
                return item->objectName().startsWith(QStringLiteral("champSelectItem:"));
            }, icons);
            QStringList names;
            for (QQuickItem* icon : icons)
                names << icon->objectName();
            return names;
        };
        EXPECT_TRUE(fixture.waitUntil([&] { return iconNames() == expected; }))
            << iconNames().join(' ').toStdString();
        fixture.settle();
        const QRectF view = QmlSceneFixture::sceneRect(scroller);
        for (QQuickItem* icon : icons) {
            const QRectF drawn = QmlSceneFixture::sceneRect(icon);
            EXPECT_TRUE(view.contains(drawn) && window.contains(drawn)) << icon->objectName().toStdString();
            EXPECT_TRUE(testsupport::liesInView(icon)) << icon->objectName().toStdString();
        }
        for (const QString& text : fixture.visibleTexts())
            EXPECT_FALSE(text.startsWith(QLatin1Char('+'))) << text.toStdString();
    }
    fixture.saveShot(QStringLiteral("champ-select-ordinary-%1.png").arg(QString::fromLatin1(row.name)));
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
    coordinator->stopPolling();
    run();
}

INSTANTIATE_TEST_SUITE_P(OrdinaryBuilds, ChampSelectSheetOverAnOrdinaryBuild, testing::ValuesIn(ordinarySheetRows),
                         [](const testing::TestParamInfo<OrdinarySheetRow>& info) { return std::string(info.param.name); });

// A popup the application opens by itself comes while the user types into a field of the
// page: champion select's sheet and the update alert. It waits until the typing pauses (a
// second without a key, by the kit's clock), so every character typed meanwhile lands in
// the field, reached by Tab. Then it opens with the focus on itself, marked, where Space,
// a letter and Return do nothing (it stays, the field keeps its text); Escape closes it
// and the field has the keys again, marked, its caret where it was and nothing selected,
// so a typed key adds to the text.
TEST_F(ChampSelectSheetScene, APopupOpeningWhileTheUserTypesLosesNoCharacterAndNoKeyActs)
{
    testsupport::KitClock kit;
    updates = std::make_unique<updatetest::ScriptedUpdates>();
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("updateCoordinator"), updates->coordinator.get());
    ASSERT_TRUE(loadShell());
    auto* shellModel = fixture.root()->property("model").value<lumarok::MainShellModel*>();
    ASSERT_NE(shellModel, nullptr);
    shellModel->select(lumarok::AppSection::myBuilds);
    QQuickItem* field = nullptr;
    ASSERT_TRUE(fixture.waitUntil([&] { return (field = fixture.findByObjectName(QStringLiteral("buildsImportField"))); }));
    const auto text = [&] { return field->property("text").toString(); };
    const auto caret = [&] { return field->property("cursorPosition").toInt(); };
    const struct {
        const char* popup;
        std::function<void()> comes;
        std::function<bool()> presented;
    } cases[] = {
        {"champSelectSheet", [&] { coordinator->setIsPresented(true); }, [&] { return coordinator->isPresented(); }},
        {"updateAlert",
         [&] {
             updates->coordinator->checkOnLaunch();
             ASSERT_TRUE(fixture.waitUntil([&] {
                 updates->runner.waitForDone();
                 return updates->coordinator->showUpdateAlert();
             }));
         },
         [&] { return updates->coordinator->showUpdateAlert(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        const QString name = QString::fromLatin1(c.popup);
        QObject* popupObject = fixture.root()->findChild<QObject*>(name);
        ASSERT_NE(popupObject, nullptr);
        field->setProperty("text", QString());
        ASSERT_TRUE(testsupport::focusForKeys(fixture, field->nextItemInFocusChain(false)));
        fixture.pressChord({XK_Tab});
        ASSERT_TRUE(fixture.waitUntil([&] { return field->hasActiveFocus(); }));
        fixture.typeText(QStringLiteral("xy"));
        ASSERT_TRUE(fixture.waitUntil([&] { return text() == QStringLiteral("xy"); })) << text().toStdString();

        c.comes();
        ASSERT_TRUE(fixture.waitUntil([&] { return popupObject->property("presenting").toBool(); }));
        kit.clock.advance(std::chrono::milliseconds(600));
        fixture.typeText(QStringLiteral("z"));
        fixture.pressChord({XK_Left});
        ASSERT_TRUE(fixture.waitUntil([&] { return text() == QStringLiteral("xyz") && caret() == 2; }))
            << text().toStdString();
        EXPECT_EQ(testsupport::openPopupItem(fixture, name), nullptr) << "opened while the user typed";
        // A second after the first keys, but not after the last one.
        kit.clock.advance(std::chrono::milliseconds(500));
        fixture.settle();
        EXPECT_EQ(testsupport::openPopupItem(fixture, name), nullptr) << "opened before the typing paused";
        EXPECT_TRUE(field->hasActiveFocus());
        kit.clock.advance(std::chrono::milliseconds(500));
        QQuickItem* popup = testsupport::awaitOpenPopup(fixture, name);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, popup)) << "its first focus";

        testsupport::KeyArrivals keys(fixture.window());
        for (const auto key : {XK_space, XK_a, XK_Return}) {
            testsupport::pressAndAwait(fixture, keys, {key});
            EXPECT_NE(testsupport::openPopupItem(fixture, name), nullptr) << "a key closed it";
            EXPECT_TRUE(c.presented());
        }
        EXPECT_EQ(text(), QStringLiteral("xyz"));
        fixture.pressChord({XK_Escape});
        ASSERT_TRUE(fixture.waitUntil([&] { return !testsupport::openPopupItem(fixture, name); }));
        EXPECT_TRUE(fixture.waitUntil([&] { return field->hasActiveFocus(); }));
        EXPECT_FALSE(c.presented());
        EXPECT_EQ(text(), QStringLiteral("xyz"));
        EXPECT_TRUE(testsupport::focusLandsMarked(fixture, field));
        EXPECT_EQ(caret(), 2);
        EXPECT_EQ(field->property("selectedText").toString(), QString());
        fixture.typeText(QStringLiteral("s"));
        EXPECT_TRUE(fixture.waitUntil([&] { return text() == QStringLiteral("xysz"); })) << text().toStdString();
    }
}

// The shell's keyboard walk over My Builds filled with a library of builds, in German at
// the window's least size: from the first sidebar row, Tab goes through the sidebar, the
// header and every control of the page and of each build's row until the focus comes
// back, every stop in view with its mark painted, no control missed; Shift+Tab walks as
// many stops back.
TEST_F(ChampSelectSheetScene, TheShellsKeyboardWalkOverALibraryOfBuilds)
{
    storeBuild(named("a", 103, "Ahri", "Lumarok – Core Build", 1, true));
    storeBuild(named("b", 62, "MonkeyKing", "Jungle Tempo", 2));
    storeBuild(named("c", 103, "Ahri", "Poke", 3));
    fixture.setLocale(QStringLiteral("de"));
    ASSERT_TRUE(loadShell());
    auto* shellModel = fixture.root()->property("model").value<lumarok::MainShellModel*>();
    ASSERT_NE(shellModel, nullptr);
    shellModel->select(lumarok::AppSection::myBuilds);
    ASSERT_TRUE(fixture.waitUntil([&] {
        run();
        return fixture.visibleTexts().contains(QStringLiteral("Jungle Tempo"));
    }));
    fixture.settle();
    const auto stops = testsupport::expectKeyboardRound(fixture, fixture.rootItem(),
                                                        fixture.findByObjectName(QStringLiteral("sidebarRow_dashboard")),
                                                        {}, 160);
    EXPECT_GT(stops.size(), 20);
    fixture.saveShot(QStringLiteral("keyboard-walk-MyBuildsFilled-de.png"));
}

// An online build of My Builds with its item icons in a card 440 wide: 64 icons (as many
// as a row keeps) are cut to the card's width with "+N" of the rest and nothing drawn
// past the card; 6 are drawn whole without a "+N".
TEST(MyBuildsOnlineRowScene, TheItemIconsAreCutToTheCardWithACountOfTheRest)
{
    for (const int count : {64, 6}) {
        SCOPED_TRACE(count);
        std::string items;
        for (int i = 0; i < count; ++i)
            items += std::string(i ? "," : "") + R"({"id":"a","type":"item","key":"3006","patchVersion":"1","url":"http://127.0.0.1:9/)"
                     + std::to_string(i) + R"(.png"})";
        const auto remote = vedaziv::LumarokRemoteBuild::fromJson(vedaziv::json::parse(
            R"({"id":"r","externalId":"e","name":"Online","patchVersion":"1","itemKeys":[],"items":[)" + items + "]}"));
        QmlSceneFixture fixture;
        fixture.setLocale(QStringLiteral("de"));
        fixture.engine().rootContext()->setContextProperty(QStringLiteral("testRow"),
                                                           lumarok::MyBuildsScreenModel::remoteBuildRow(remote));
        ASSERT_TRUE(fixture.loadComponent("import QtQuick\nimport QtQuick.Layouts\nimport \"qrc:/qml/buildscreens\"\n"
                                          "Item { width: 520; height: 200\n"
                                          "  ColumnLayout { objectName: \"card\"; x: 20; y: 20; width: 440\n"
                                          "    MyBuildsOnlineRow { Layout.fillWidth: true; modelData: testRow } } }",
                                          QSize(520, 200)));
        fixture.settle();
        const QRectF card = QmlSceneFixture::sceneRect(fixture.findByObjectName(QStringLiteral("card")));
        QList<QQuickItem*> icons;
        collectItems(fixture.rootItem(), [](QQuickItem* item) {
            return item->objectName().startsWith(QStringLiteral("onlineBuildItem:"));
        }, icons);
        auto* more = fixture.rootItem()->findChild<QQuickItem*>(QStringLiteral("onlineBuildMoreItems"));
        ASSERT_NE(more, nullptr) << fixture.warnings().join('\n').toStdString();
        for (QQuickItem* icon : icons)
            EXPECT_TRUE(card.contains(QmlSceneFixture::sceneRect(icon))) << icon->objectName().toStdString();
        if (count == 6) {
            EXPECT_EQ(icons.size(), 6);
            EXPECT_FALSE(more->isVisible());
        } else {
            // 440 px hold 13 icons of 28 px 6 px apart: 12 and "+52".
            EXPECT_EQ(icons.size(), 12);
            EXPECT_TRUE(more->isVisible());
            EXPECT_EQ(more->property("text").toString(), QStringLiteral("+52"));
            EXPECT_TRUE(card.contains(QmlSceneFixture::paintedRect(more)));
        }
        fixture.saveShot(QStringLiteral("my-builds-online-row-%1.png").arg(count));
        EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
    }
}

// A press made twice on the build library and its editor (German, 1024 × 622, real X
// input): a double click on "Löschen" and on "Aktivieren", and Return twice in an item
// slot (of a stored build and of a new one) and on the editor's "Speichern", and a double
// click on a suggestion of a slot's item list (Return twice
// on the library's own buttons is `SecondKeyScene`'s table). The second press, once the first one's work has landed and within the
// double-click interval, changes nothing: the build file, the League client's writes, the
// settings and what the page has open stay as the first left them.

#include <X11/keysym.h>

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/buildscreens/BuildScreensQmlTypes.h"
#include "app/buildscreens/MyBuildsScreenModel.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "tests/app/builds/LeagueClientWritesFixture.h"
#include "tests/app/buildscreens/BuildLibraryTestSupport.h"
#include "tests/app/buildscreens/BuildScreensTestSupport.h"
#include "tests/support/DeadProxyEnvironment.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/SceneItems.h"
#include "tests/x11/PressTwice.h"
#include "tests/x11/buildscreens/BuildLibrarySceneLoad.h"

using testsupport::descendant;
using testsupport::QmlSceneFixture;

namespace {

class PressTwiceOnBuilds : public buildscreentests::BuildScreensTest, public testing::WithParamInterface<int> {
protected:
    PressTwiceOnBuilds() : fixture(QStringLiteral("de"))
    {
        lumarok::buildscreens::registerTypes();
        vedaziv::StaticDataSettings::setDataDragonBaseURL(testsupport::closedLoopbackAddress());
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot, [] {
            vedaziv::RiotDataDragonSnapshot snapshot;
            snapshot.version = "14.1.1";
            snapshot.championIndex.keysByID = {{103, "Ahri"}, {62, "MonkeyKing"}};
            snapshot.championIndex.namesByID = {{103, "Ahri"}, {62, "Wukong"}};
            for (const auto& entry : buildscreentests::sampleItems())
                snapshot.itemCatalog.entriesByID[entry.id] = entry;
            return snapshot;
        });
        auto collaborators = buildsCollaborators(sessionStore, stamp.stamp());
        collaborators.repository =
            std::make_shared<const lumarok::LumarokBuildSyncRepository>(sessionStore, nullptr, "https://lumarok.test");
        collaborators.sdk = &client.sdk;
        viewModel = std::make_unique<lumarok::MyBuildsViewModel>(std::move(collaborators));
    }
    ~PressTwiceOnBuilds() override
    {
        runner.waitForDone();
        vedaziv::StaticDataSettings::setDataDragonBaseURL("");
    }

    lumarok::MyBuildsScreenModel* screen() const
    {
        return fixture.root()->property("screen").value<lumarok::MyBuildsScreenModel*>();
    }
    void work()
    {
        settle();
        fixture.settle();
    }
    // The library over Ahri's only build and Wukong's four, the first of each active.
    bool load()
    {
        for (const auto& build : {named("solo", 103, "Ahri", "Solo", 10, true), named("core", 62, "MonkeyKing", "Core", 100, true),
                                  named("burst", 62, "MonkeyKing", "Burst", 300), named("poke", 62, "MonkeyKing", "Poke", 200),
                                  named("old", 62, "MonkeyKing", "Old", 50)})
            storeBuild(build);
        loadCatalog();
        const bool loaded = buildscreentests::loadBuildLibrary(fixture, viewModel.get(), catalog.get(), QSize(1024, 622));
        work();
        return loaded;
    }
    // The row's control, its row in view.
    QQuickItem* inView(const QString& name)
    {
        QQuickItem* list = fixture.findByObjectName(QStringLiteral("buildsLeagueTab"));
        const int row = screen()->rowOfKey(QStringLiteral("build:") + name.section(':', 1));
        if (list && row >= 0) {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 2 /* Contain */));
            fixture.settle();
        }
        return fixture.findByObjectName(name);
    }
    // The editor of a stored build, opened by Return on its "Bearbeiten", or of a new one
    // (where the focus comes back when it closes).
    bool openEditor(const QString& opener)
    {
        QQuickItem* button = inView(opener);
        if (!button || !testsupport::focusAsByTab(fixture, button))
            return false;
        fixture.pressChord({XK_Return});
        return fixture.waitUntil([&] {
            work();
            QQuickItem* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
            return screen()->isEditorPresented() && name && name->hasActiveFocus();
        });
    }
    // The first item slot's field in the open editor, "Boo" typed into it over its item, with
    // Boots listed: Return chooses it.
    QQuickItem* bootsTypedIntoTheFirstSlot()
    {
        QQuickItem* items = fixture.findByObjectName(QStringLiteral("buildEditorItems"));
        QQuickItem* slot = descendant(items, QStringLiteral("itemSlot:0"));
        QQuickItem* face = descendant(slot, QStringLiteral("itemSlotFace"));
        if (!face)
            return nullptr;
        fixture.window()->requestActivate();
        face->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem* field = nullptr;
        if (!fixture.waitUntil([&] {
                field = descendant(slot, QStringLiteral("itemSearchField"));
                return field && field->hasActiveFocus();
            }))
            return nullptr;
        fixture.pressChord({XK_Control_L, XK_a});
        fixture.typeText(QStringLiteral("Boo"));
        if (!fixture.waitUntil([&] { return descendant(slot, QStringLiteral("itemSearchRow:1001")) != nullptr; }))
            return nullptr;
        chosenIn = slot;
        return field;
    }
    bool bootsChosen() const
    {
        QQuickItem* field = descendant(chosenIn, QStringLiteral("itemSearchField"));
        return chosenIn && field && field->property("text").toString() == QLatin1String("Boots")
               && !descendant(chosenIn, QStringLiteral("itemSearchList"));
    }

    // The build file, the League client's writes, the settings and what the page has open.
    std::string state()
    {
        const std::string file = testsupport::readFile(folder.path() / lumarok::LeagueBuildStore::fileName);
        std::string out = "build file: " + std::to_string(file.size()) + " bytes, hash "
                          + std::to_string(std::hash<std::string>{}(file)) + "\nbuilds:";
        for (const auto& build : store->loadAll())
            out += " " + build.id + (build.isActiveForChampion ? " (active)" : "");
        out += "\nLeague client: " + testing::PrintToString(client.writeRequests());
        out += "\nsettings: " + preferences->value.toJson().toStdString();
        out += "\neditor: " + std::string(screen()->isEditorPresented() ? "open" : "closed");
        if (screen()->isEditorPresented())
            out += " on " + screen()->editorDraftId().toStdString();
        if (QQuickItem* field = chosenIn ? descendant(chosenIn, QStringLiteral("itemSearchField")) : nullptr)
            out += "\nthe slot: " + field->property("text").toString().toStdString();
        // Which slots have their item list open, and what has the keyboard focus: a click
        // on what a closed list uncovers opens another slot's list or takes the focus.
        if (QQuickItem* items = fixture.findByObjectName(QStringLiteral("buildEditorItems"))) {
            out += "\nlists open in slots:";
            for (int index = 0; QQuickItem* slot = descendant(items, QStringLiteral("itemSlot:%1").arg(index)); ++index)
                if (descendant(slot, QStringLiteral("itemSearchList")))
                    out += " " + std::to_string(index);
        }
        if (QQuickItem* focused = fixture.window()->activeFocusItem())
            out += "\nfocus: " + focused->objectName().toStdString() + " in "
                   + (focused->parentItem() ? focused->parentItem()->objectName().toStdString() : std::string());
        return out;
    }

    buildtests::LeagueClientWrites client;
    QmlSceneFixture fixture;
    QPointer<QQuickItem> chosenIn;
};

} // namespace

TEST_P(PressTwiceOnBuilds, TheSecondPressWithinTheDoubleClickIntervalChangesNothing)
{
    using presstwice::Press;
    ASSERT_TRUE(load());
    const auto gone = [&](const char* id) {
        return [this, id] { return screen()->rowOfKey(QStringLiteral("build:") + QLatin1String(id)) < 0; };
    };
    const auto activeAndWritten = [&](const char* id) {
        return [this, id] {
            QQuickItem* button = fixture.findByObjectName(QStringLiteral("setActive:") + QLatin1String(id));
            return button && !button->isEnabled() && !client.writeRequests().empty();
        };
    };
    const auto savedAndClosed = [&] {
        return !screen()->isEditorPresented() && !testsupport::openPopupItem(fixture, QStringLiteral("buildEditorSheet"));
    };
    const presstwice::Row rows[] = {
        {"Löschen inside a card", Press::doubleClick, [&] { return inView(QStringLiteral("delete:burst")); }, gone("burst")},
        {"Aktivieren", Press::doubleClick, [&] { return inView(QStringLiteral("setActive:poke")); },
         activeAndWritten("poke")},
        {"an item chosen in a stored build's slot", Press::returnTwice,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("edit:poke")))
                 return nullptr;
             return bootsTypedIntoTheFirstSlot();
         },
         [&] { return bootsChosen(); }},
        {"an item chosen in a new build's slot", Press::returnTwice,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("buildsCreateButton")))
                 return nullptr;
             return bootsTypedIntoTheFirstSlot();
         },
         [&] { return bootsChosen(); }},
        {"a suggestion in a slot's item list", Press::doubleClick,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("edit:poke")) || !bootsTypedIntoTheFirstSlot())
                 return nullptr;
             return descendant(chosenIn, QStringLiteral("itemSearchRow:1001"));
         },
         [&] { return bootsChosen(); }},
        {"Speichern of a changed build", Press::returnTwice,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("edit:poke")))
                 return nullptr;
             fixture.typeText(QStringLiteral("x"));
             fixture.settle();
             return fixture.findByObjectName(QStringLiteral("buildEditorSave"));
         },
         savedAndClosed},
    };
    ASSERT_LT(GetParam(), int(std::size(rows)));
    auto row = rows[GetParam()];
    row.state = [&] { return state(); };
    presstwice::pressTwice(fixture, row, [&] { work(); });
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachAction, PressTwiceOnBuilds, testing::Range(0, 6));

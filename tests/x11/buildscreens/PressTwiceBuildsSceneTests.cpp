// A press made twice on the build library and its editor (German, 1024 × 622, real X
// input): a double click on "Löschen" and on "Aktivieren", and Return twice in an item
// slot (of a stored build and of a new one) and on the editor's "Speichern", a double
// click on a suggestion of a slot's item list, Space twice on "Bearbeiten" (the editor
// opens with its name selected), a double click on an entry of the champion list over
// the role tabs and of a stat shard list over the secondary path's tabs, on the closed
// champion box, and on an entry of the "Block hinzufügen" menu, and Return twice on an
// entry of the champion list and of that menu (Return twice on the library's own buttons
// is `SecondKeyScene`'s table). The second press, once the first one's work has landed
// and within the double-click interval, changes nothing: the build file, the League
// client's writes, the settings, the open editor's draft and name, and what the page has
// open stay as the first left them.

#include <X11/keysym.h>

#include <QJsonDocument>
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
            snapshot.championIndex.keysByID = {{103, "Ahri"}, {62, "MonkeyKing"}, {86, "Garen"}, {238, "Zed"}};
            snapshot.championIndex.namesByID = {{103, "Ahri"}, {62, "Wukong"}, {86, "Garen"}, {238, "Zed"}};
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
    // The open list of the drop-down (`popup`'s list), or null while it is closed.
    static QQuickItem* openListOf(QQuickItem* box)
    {
        auto* popup = box ? box->property("popup").value<QObject*>() : nullptr;
        return popup && popup->property("visible").toBool() ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    }
    // The drop-down's list opened by a click on the box.
    bool openList(QQuickItem* box)
    {
        if (!box)
            return false;
        fixture.click(box);
        return fixture.waitUntil([&] {
            QQuickItem* list = openListOf(box);
            return list && list->property("count").toInt() > 0 && !entries(box).empty();
        });
    }
    // The entries of the drop-down's open list, as drawn.
    static std::vector<QQuickItem*> entries(QQuickItem* box)
    {
        std::vector<QQuickItem*> found;
        QQuickItem* list = openListOf(box);
        auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
        for (QQuickItem* entry : content ? content->childItems() : QList<QQuickItem*>())
            if (entry->isVisible() && entry->property("modelData").isValid())
                found.push_back(entry);
        return found;
    }
    // The button inside `item` at the point of the scene.
    static QQuickItem* buttonAt(QQuickItem* item, QPointF scenePoint)
    {
        if (!covers(item, scenePoint))
            return nullptr;
        if (item->inherits("QQuickAbstractButton"))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* button = buttonAt(child, scenePoint))
                return button;
        return nullptr;
    }
    static bool covers(QQuickItem* under, QPointF scenePoint)
    {
        return under && under->isVisible() && QmlSceneFixture::sceneRect(under).contains(scenePoint);
    }
    // The entry of the open list other than the box's value whose middle lies over a
    // control of `under` (a tab picker) other than its selected one: what a second click
    // there would press once the list has closed.
    QQuickItem* entryOver(QQuickItem* box, QQuickItem* under)
    {
        for (QQuickItem* entry : entries(box)) {
            const QPointF middle = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
            if (entry->property("modelData").toMap().value(QStringLiteral("id")) == box->property("value")
                || !covers(under, middle))
                continue;
            if (QQuickItem* tab = buttonAt(under, middle); tab && !tab->property("selected").toBool())
                return entry;
        }
        return nullptr;
    }
    // The editor's sheet scrolled so that the item stands `fromTop` below its top, or (a
    // negative `fromTop`) its bottom that far above the sheet's bottom.
    void placeInEditor(QQuickItem* item, double fromTop)
    {
        for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable"))
                continue;
            auto* content = up->property("contentItem").value<QQuickItem*>();
            const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
            const double top = item->mapToItem(content, QPointF(0, 0)).y();
            const double y = fromTop >= 0 ? top - fromTop : top + item->height() - up->height() - fromTop;
            up->setProperty("contentY", std::clamp(y, 0.0, most));
            work();
            return;
        }
    }
    // "Block hinzufügen" of the open editor, in the sheet's upper half.
    QQuickItem* addBlockButton()
    {
        QQuickItem* button = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
        placeInEditor(button, 120);
        blocksBefore = screen()->editor() ? screen()->editor()->blockCount() : -1;
        return button;
    }
    bool blockAdded() const
    {
        auto* menu = fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"));
        return screen()->editor() && screen()->editor()->blockCount() == blocksBefore + 1 && !addBlockMenuOpen(menu);
    }
    static bool addBlockMenuOpen(QQuickItem* button)
    {
        for (QObject* child : button ? button->children() : QObjectList())
            if (child->inherits("QQuickMenu") && child->property("visible").toBool())
                return true;
        return false;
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
        if (const lumarok::LeagueBuildEditorModel* editor = screen()->isEditorPresented() ? screen()->editor() : nullptr) {
            const auto print = [](const char* name, const QVariant& value) {
                return std::string("\n") + name + ": "
                       + QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString();
            };
            out += "\nchampion: " + std::to_string(editor->championId()) + ", role: " + editor->role().toStdString()
                   + ", styles: " + std::to_string(editor->primaryStyleId()) + " " + std::to_string(editor->subStyleId())
                   + ", blocks: " + std::to_string(editor->blockCount());
            out += print("runes", editor->primaryRuneSelections()) + print("secondary", editor->subRuneSelections())
                   + print("shards", editor->shardSelections());
            if (QQuickItem* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField")))
                out += "\nname field: " + name->property("text").toString().toStdString();
            out += "\nlists open:";
            for (const char* box : {"buildEditorChampionPicker", "buildEditorShard:0", "buildEditorShard:1", "buildEditorShard:2"})
                if (openListOf(fixture.findByObjectName(QString::fromLatin1(box))))
                    out += std::string(" ") + box;
            if (addBlockMenuOpen(fixture.findByObjectName(QStringLiteral("buildEditorAddBlock"))))
                out += " the add-block menu";
        }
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
    int blocksBefore = -1;
    QVariant shardChosen;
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
        {"Bearbeiten, the editor opening with its name selected", Press::spaceTwice,
         [&] { return inView(QStringLiteral("edit:poke")); },
         [&] {
             QQuickItem* name = fixture.findByObjectName(QStringLiteral("buildEditorNameField"));
             return screen()->isEditorPresented() && name && name->hasActiveFocus()
                    && !name->property("selectedText").toString().isEmpty();
         }},
        {"Garen in the champion list over the role tabs", Press::doubleClick,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("buildsCreateButton")))
                 return nullptr;
             // Another role than Ahri's "Mitte", which lies under Garen.
             screen()->editor()->selectRole(QStringLiteral("top"));
             QQuickItem* box = fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"));
             if (!openList(box))
                 return nullptr;
             chosenIn = box;
             fixture.saveShot(QStringLiteral("build-editor-champion-list-open.png"));
             QQuickItem* entry = entryOver(box, fixture.findByObjectName(QStringLiteral("buildEditorRolePicker")));
             EXPECT_TRUE(entry && entry->property("modelData").toMap().value(QStringLiteral("name")) == QLatin1String("Garen"))
                 << "the role tabs lie under " << (entry ? entry->property("text").toString().toStdString() : "no entry");
             return entry;
         },
         [&] { return screen()->editor()->championId() == 86 && !openListOf(chosenIn); }},
        {"the closed champion box", Press::doubleClick,
         [&]() -> QQuickItem* {
             return openEditor(QStringLiteral("buildsCreateButton"))
                        ? fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"))
                        : nullptr;
         },
         [&] { return openListOf(fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"))) != nullptr; }},
        {"an entry of the champion list", Press::returnTwice,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("buildsCreateButton")))
                 return nullptr;
             QQuickItem* box = fixture.findByObjectName(QStringLiteral("buildEditorChampionPicker"));
             if (!box || !testsupport::focusAsByTab(fixture, box))
                 return nullptr;
             chosenIn = box;
             // Return opens the list, Down marks an entry below the box's own.
             fixture.pressChord({XK_Return});
             if (!fixture.waitUntil([&] { return openListOf(box) != nullptr; }))
                 return nullptr;
             fixture.pressChord({XK_Down});
             return box;
         },
         [&] { return screen()->editor()->championId() != 0 && !openListOf(chosenIn); }},
        {"a stat shard entry over the secondary path's tabs", Press::doubleClick,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("edit:poke")))
                 return nullptr;
             QQuickItem* box = fixture.findByObjectName(QStringLiteral("buildEditorShard:0"));
             if (!box)
                 return nullptr;
             // At the sheet's bottom: its list opens above it, over the secondary path.
             placeInEditor(box, -4);
             if (!openList(box))
                 return nullptr;
             chosenIn = box;
             fixture.saveShot(QStringLiteral("build-editor-shard-list-open.png"));
             QQuickItem* entry = entryOver(box, fixture.findByObjectName(QStringLiteral("buildEditorSubStyle")));
             EXPECT_NE(entry, nullptr) << "no entry lies over the secondary path's tabs";
             shardChosen = entry ? entry->property("modelData").toMap().value(QStringLiteral("id")) : QVariant();
             return entry;
         },
         [&] {
             return screen()->editor()->shardSelections().value(0) == shardChosen && !openListOf(chosenIn);
         }},
        {"an entry of the Block hinzufügen menu", Press::doubleClick,
         [&]() -> QQuickItem* {
             QQuickItem* button = openEditor(QStringLiteral("edit:poke")) ? addBlockButton() : nullptr;
             if (!button)
                 return nullptr;
             fixture.click(button);
             QQuickItem* entry = nullptr;
             fixture.waitUntil([&] {
                 entry = addBlockMenuOpen(button) ? fixture.findByObjectName(QStringLiteral("addBlock:core")) : nullptr;
                 return entry && entry->isVisible();
             });
             fixture.settle();
             return entry;
         },
         [&] { return blockAdded(); }},
        {"an entry of the Block hinzufügen menu", Press::returnTwice,
         [&]() -> QQuickItem* {
             QQuickItem* button = openEditor(QStringLiteral("edit:poke")) ? addBlockButton() : nullptr;
             if (!button || !testsupport::focusAsByTab(fixture, button))
                 return nullptr;
             fixture.pressChord({XK_Return});
             if (!fixture.waitUntil([&] { return addBlockMenuOpen(button); }))
                 return nullptr;
             // Down marks the first entry.
             fixture.pressChord({XK_Down});
             QQuickItem* entry = fixture.window()->activeFocusItem();
             return entry && entry->objectName().startsWith(QStringLiteral("addBlock:")) ? entry : nullptr;
         },
         [&] { return blockAdded(); }},
    };
    ASSERT_LT(GetParam(), int(std::size(rows)));
    auto row = rows[GetParam()];
    row.state = [&] { return state(); };
    presstwice::pressTwice(fixture, row, [&] { work(); });
    EXPECT_TRUE(fixture.warnings().isEmpty()) << fixture.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachAction, PressTwiceOnBuilds, testing::Range(0, 13));

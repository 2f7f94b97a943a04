// A press made twice on the TFT library and its composition editor (German, 1024 × 622,
// real X input, the League client a loopback fake with its team planner): a double click
// on a composition's "Entfernen", on a set's delete, on "Laden" and on "Neu laden"; Return
// twice on "Entfernen", "Aktivieren", the confirmation's "Laden", the editor's "Speichern"
// and in an item slot; a double click on the loaded set's title (folding it) and on a
// suggestion of an item slot's list; Space twice on a composition's "Bearbeiten" (the
// editor opens with its name selected). The second press, once the first one's work has landed and within
// the double-click interval, changes nothing: the sets, the settings file, the team
// planner's writes and what the page has open stay as the first left them. Over the same
// library, clicks in the composition editor move nothing under the pointer.

#include <X11/keysym.h>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "app/shell/MainShellModel.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/tft/TftPlannerFixture.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/app/tftscreens/TftScreensTestSupport.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/x11/PointerStill.h"
#include "tests/x11/PressTwice.h"
#include "tests/x11/tftscreens/TwoSetLibrary.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

// Sets "Spät" (compositions D and E), the loaded one, and "Früh" (A, B, C).
class PressTwiceOnTft : public tfttest::SyncFixture,
                        protected tfttest::PlannerWorld,
                        public testing::WithParamInterface<int> {
protected:
    // Composition D holds these units (a player's composition has eight).
    explicit PressTwiceOnTft(const std::vector<std::string>& unitsOfD = {"TFT13_Vi"})
    {
        coordinator = tftscreenstest::startTwoSetLibrary(*this, *this, catalogs, unitsOfD);
        tftscreenstest::serveTwoSetLibrary(services, *this, coordinator.get());
        scene.engine().rootContext()->setContextProperty(QStringLiteral("testServices"), &services);
    }
    ~PressTwiceOnTft() override { settle(); }

    void work()
    {
        settle();
        scene.settle();
    }
    // The library page 20 inside a window of 1024 x 622: the loaded set first, unfolded,
    // the other one below it.
    bool load()
    {
        if (!scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nimport \"qrc:/qml/tftscreens\"\n"
                                 "LumarokAppBackground { width: 1024; height: 622\n"
                                 " TftCompLibraryView { objectName: 'library'; x: 20; y: 20; width: parent.width - 40;"
                                 "  services: testServices } }",
                                 QSize(1024, 622)))
            return false;
        // One set unfolds at a time.
        scene.click(scene.findByObjectName("tftSetExpand:T"));
        const bool unfolded = scene.waitUntil([&] {
            settle();
            return scene.findByObjectName("tftCompRemove:E") != nullptr;
        });
        // The start's uploads answered first.
        work();
        return unfolded;
    }
    // The control in view: the library scrolled so that it stands 120 px below the top.
    QQuickItem* inView(const QString& name)
    {
        QQuickItem* item = scene.findByObjectName(name);
        if (!item)
            return nullptr;
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable") || !up->property("interactive").toBool())
                continue;
            auto* content = up->property("contentItem").value<QQuickItem*>();
            const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
            up->setProperty("contentY", std::clamp(item->mapToItem(content, QPointF(0, 0)).y() - 120, 0.0, most));
            scene.settle();
            break;
        }
        return item;
    }
    bool open(const char* popup) const { return testsupport::openPopupItem(scene, QString::fromLatin1(popup)); }
    // The editor of composition D, opened by Return on its "Bearbeiten", or of a new
    // composition by Return on "Neue Comp" (where the focus comes back when it closes).
    bool openEditor(const QString& opener = QStringLiteral("tftCompEdit:D"))
    {
        QQuickItem* edit = inView(opener);
        if (!edit || !testsupport::focusAsByTab(scene, edit))
            return false;
        scene.pressChord({XK_Return});
        return scene.waitUntil([&] {
            work();
            QQuickItem* name = scene.findByObjectName("tftEditorNameField");
            return open("tftEditorSheet") && name && name->hasActiveFocus();
        });
    }
    // The editor of composition D open, its first unit's first item field focused by keys,
    // "dag" typed and the Dagger offered in the field's list.
    bool daggerOffered()
    {
        if (!openEditor())
            return false;
        QQuickItem* field = fieldOf(QStringLiteral("tftItemPicker:0:0"));
        if (!field || !testsupport::focusForKeys(scene, field)
            || !scene.waitUntil([&] { return scene.findByObjectName("tftItemSuggestions") != nullptr; }))
            return false;
        scene.typeText(QStringLiteral("dag"));
        return scene.waitUntil([&] { return scene.findByObjectName("tftItemRow:TFT_Item_Dagger") != nullptr; });
    }
    QQuickItem* fieldOf(const QString& pickerName) const
    {
        QQuickItem* picker = scene.findByObjectName(pickerName);
        return picker ? picker->property("field").value<QQuickItem*>() : nullptr;
    }

    // The sets, the settings file, the planner's writes and what the page has open.
    std::string state()
    {
        std::string out = "sets:";
        for (const auto& set : store->loadSets()) {
            out += " " + set.id + " " + set.name + " (";
            for (const auto& comp : set.comps)
                out += " " + comp.id + " " + comp.name + " " + testing::PrintToString(comp.units.size())
                       + (comp.units.empty() ? "" : testing::PrintToString(comp.units[0].itemKeys));
            out += " )";
        }
        const std::string settings = testsupport::readFile(folder.path() / "defaults.ini");
        out += "\nsettings file: " + std::to_string(settings.size()) + " bytes, hash "
               + std::to_string(std::hash<std::string>{}(settings));
        out += "\nactive: " + coordinator->activeSetId().value_or("none") + " "
               + coordinator->activeCompId().value_or("none");
        out += "\nteam planner: " + testing::PrintToString(plannerWrites());
        out += "\nunfolded:";
        for (const char* set : {"T", "S"})
            if (scene.findByObjectName(QStringLiteral("tftSetBody:") + QLatin1String(set)))
                out += std::string(" ") + set;
        out += "\nopen:";
        for (const char* popup : {"tftLoadConfirmation", "tftEditorSheet"})
            if (open(popup))
                out += std::string(" ") + popup;
        if (QQuickItem* field = open("tftEditorSheet") ? fieldOf(QStringLiteral("tftItemPicker:0:0")) : nullptr)
            out += "\nfirst item slot: " + field->property("text").toString().toStdString();
        if (QQuickItem* name = open("tftEditorSheet") ? scene.findByObjectName("tftEditorNameField") : nullptr)
            out += "\nname: " + name->property("text").toString().toStdString();
        if (QQuickItem* focused = scene.window()->activeFocusItem())
            out += "\nfocus: " + focused->objectName().toStdString();
        return out;
    }

    tfttest::LibraryCatalogs catalogs{folder.path(), runner};
    std::unique_ptr<TftCompImportCoordinator> coordinator;
    ShellServices services;
    QmlSceneFixture scene{QStringLiteral("de")};
};

// The same library for clicks one at a time, composition D of eight units.
class PointerStillOnTft : public PressTwiceOnTft {
protected:
    PointerStillOnTft()
        : PressTwiceOnTft({"TFT13_Vi", "TFT13_Jinx", "TFT13_Ekko", "TFT13_Silco", "TFT13_Powder", "TFT13_Sevika",
                           "TFT13_Vander", "TFT13_Mel"})
    {
    }
};

} // namespace

TEST_P(PressTwiceOnTft, TheSecondPressWithinTheDoubleClickIntervalChangesNothing)
{
    using presstwice::Press;
    ASSERT_TRUE(load());
    const auto compGone = [&](const char* id) {
        return [this, id] {
            for (const auto& set : store->loadSets())
                for (const auto& comp : set.comps)
                    if (comp.id == id)
                        return false;
            return !scene.findByObjectName(QStringLiteral("tftCompRemove:") + QLatin1String(id));
        };
    };
    const auto asksToLoad = [&] {
        QQuickItem* cancel = scene.findByObjectName("tftConfirmCancel");
        return open("tftLoadConfirmation") && cancel && cancel->hasActiveFocus();
    };
    const auto loaded = [&] {
        return coordinator->activeSetId() == std::optional<std::string>("S") && !open("tftLoadConfirmation")
               && scene.findByObjectName("tftSetReload:S") && !plannerWrites().empty();
    };
    const presstwice::Row rows[] = {
        {"Entfernen of a composition", Press::doubleClick, [&] { return inView(QStringLiteral("tftCompRemove:D")); },
         compGone("D")},
        {"the delete of the loaded set", Press::doubleClick, [&] { return inView(QStringLiteral("tftSetDelete:T")); },
         [&] { return !store->findSet("T") && !scene.findByObjectName("tftSetDelete:T"); }},
        {"Laden", Press::doubleClick, [&] { return inView(QStringLiteral("tftSetLoad:S")); }, asksToLoad},
        {"Neu laden", Press::doubleClick, [&] { return inView(QStringLiteral("tftSetReload:T")); }, asksToLoad},
        {"Entfernen of a composition", Press::returnTwice, [&] { return inView(QStringLiteral("tftCompRemove:E")); },
         compGone("E")},
        {"Aktivieren of a composition", Press::returnTwice, [&] { return inView(QStringLiteral("tftCompActivate:E")); },
         [&] {
             QQuickItem* button = scene.findByObjectName("tftCompActivate:E");
             return coordinator->activeCompId() == std::optional<std::string>("E") && button && !button->isEnabled();
         }},
        {"Laden in the confirmation", Press::returnTwice,
         [&]() -> QQuickItem* {
             scene.click(inView(QStringLiteral("tftSetLoad:S")));
             if (!scene.waitUntil(asksToLoad))
                 return nullptr;
             return scene.findByObjectName("tftConfirmLoad");
         },
         loaded},
        {"Speichern of a new composition", Press::returnTwice,
         [&]() -> QQuickItem* {
             if (!openEditor(QStringLiteral("tftSetNewComp:T")))
                 return nullptr;
             scene.typeText(QStringLiteral("Neu"));
             scene.settle();
             return scene.findByObjectName("tftEditorSave");
         },
         [&] {
             const auto set = store->findSet("T");
             return set && set->comps.size() == 3 && !open("tftEditorSheet") && !coordinator->isEditorPresented();
         }},
        {"an item chosen in a composition's slot", Press::returnTwice,
         [&]() -> QQuickItem* {
             return daggerOffered() ? fieldOf(QStringLiteral("tftItemPicker:0:0")) : nullptr;
         },
         [&] {
             QQuickItem* field = fieldOf(QStringLiteral("tftItemPicker:0:0"));
             return field && field->property("text").toString() == QLatin1String("Dagger")
                    && !scene.findByObjectName("tftItemSuggestions");
         }},
        {"the loaded set's title, folding it", Press::doubleClick, [&] { return inView(QStringLiteral("tftSetExpand:T")); },
         [&] { return !scene.findByObjectName("tftSetBody:T") && !scene.findByObjectName("tftSetBody:S"); }},
        {"a suggestion in a composition's item list", Press::doubleClick,
         [&]() -> QQuickItem* {
             return daggerOffered() ? scene.findByObjectName("tftItemRow:TFT_Item_Dagger") : nullptr;
         },
         [&] {
             QQuickItem* field = fieldOf(QStringLiteral("tftItemPicker:0:0"));
             return field && field->property("text").toString() == QLatin1String("Dagger")
                    && !scene.findByObjectName("tftItemSuggestions");
         }},
        {"Bearbeiten of a composition, the editor opening with its name selected", Press::spaceTwice,
         [&] { return inView(QStringLiteral("tftCompEdit:D")); },
         [&] {
             QQuickItem* name = scene.findByObjectName("tftEditorNameField");
             return open("tftEditorSheet") && name && name->hasActiveFocus()
                    && !name->property("selectedText").toString().isEmpty();
         }},
    };
    ASSERT_LT(GetParam(), int(std::size(rows)));
    auto row = rows[GetParam()];
    row.state = [&] { return state(); };
    presstwice::pressTwice(scene, row, [&] { work(); });
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachAction, PressTwiceOnTft, testing::Range(0, 12));

// Nothing moves under the pointer in composition D's editor (German, 1024 × 622), one click
// after another as a user makes them: the Dagger chosen from Vi's first item slot's list by a
// click, the field at the sheet's top (the list closes and lets the field's focus go), then
// Vi's "+" above it, and at the sheet's bottom "+" to the last star (which disables the "+"
// clicked) and "−". From each click until its work has landed and is drawn, the sheet does
// not scroll but for a clamp where the closed list shortened it, and the clicked control
// keeps its place.
TEST_F(PointerStillOnTft, NothingMovesUnderThePointerInTheEditor)
{
    ASSERT_TRUE(load());
    ASSERT_TRUE(openEditor());
    auto* editor = scene.findByObjectName("tftCompEditor")->property("editor").value<TftCompEditorModel*>();
    ASSERT_NE(editor, nullptr);
    QQuickItem* sheet = scene.findByObjectName("tftEditorScroll");
    ASSERT_NE(sheet, nullptr);
    const auto stars = [&](int unit) { return editor->comp().units.at(unit).starLevel; };
    // Scrolls the sheet (as far as it goes) so that the item's top stands `fromTop` px below
    // the sheet's top; negative: its bottom that far above the sheet's bottom.
    const auto place = [&](QQuickItem* item, double fromTop) {
        auto* content = sheet->property("contentItem").value<QQuickItem*>();
        const double top = item->mapToItem(content, QPointF(0, 0)).y();
        const double at = fromTop >= 0 ? fromTop : sheet->height() + fromTop - item->height();
        const double most = sheet->property("contentHeight").toDouble() - sheet->height();
        sheet->setProperty("contentY", std::clamp(top - at, 0.0, std::max(0.0, most)));
        scene.settle();
        return item;
    };
    const QString dagger = QStringLiteral("TFT_Item_Dagger");
    const struct {
        const char* name;
        std::function<QQuickItem*()> ready;
        std::function<bool()> landed;
    } rows[] = {
        {"an item chosen from a slot's list, the field at the sheet's top",
         [&]() -> QQuickItem* {
             QQuickItem* field = place(fieldOf(QStringLiteral("tftItemPicker:1:0")), 10);
             scene.click(field);
             scene.typeText(QStringLiteral("dag"));
             scene.waitUntil([&] { return scene.findByObjectName("tftItemRow:" + dagger) != nullptr; });
             scene.settle();
             return scene.findByObjectName("tftItemRow:" + dagger);
         },
         [&] {
             return editor->itemKeyAt(1, 0) == dagger && !scene.findByObjectName("tftItemSuggestions")
                 && !fieldOf(QStringLiteral("tftItemPicker:1:0"))->hasActiveFocus();
         }},
        {"the next unit's \"+\" next", [&] { return scene.findByObjectName("tftEditorStarStep:2:1"); },
         [&] { return stars(2) == 2; }},
        {"\"+\" to the last star at the sheet's bottom",
         [&] { return place(scene.findByObjectName("tftEditorStarStep:2:1"), -12); }, [&] { return stars(2) == 3; }},
        {"\"−\" at the sheet's bottom", [&] { return place(scene.findByObjectName("tftEditorStarStep:2:-1"), -12); },
         [&] { return stars(2) == 2; }},
        {"\"−\" to the first star at the sheet's bottom",
         [&] { return place(scene.findByObjectName("tftEditorStarStep:2:-1"), -12); }, [&] { return stars(2) == 1; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QQuickItem* control = row.ready();
        ASSERT_NE(control, nullptr);
        scene.pausePastADoubleClick();
        pointerstill::Watch watch(scene, control);
        scene.click(control);
        ASSERT_TRUE(watch.until([&] {
            work();
            return row.landed();
        }));
        EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
    }
}

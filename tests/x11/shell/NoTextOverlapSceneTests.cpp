// No text is drawn over another, on every page, tab and sheet of the shell: the whole main
// shell over a user's data (a loaded TFT set of six compositions, a build library longer
// than the page, a match history), in German and in English, at the window's least size
// and at 1600 x 1000, in the states users reach it in: the page first shown after the
// start, each tab shown after another, the language switched while the page was hidden,
// and each sheet opened from its page. The sections come from the shell's own list, the
// tabs from each page's tab pickers, and every popup the shell holds must have a way to
// open it below. With LUMAROK_SCENE_SHOTS set to a folder, each state is saved there.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/core/AppLocaleManager.h"
#include "app/dashboard/DashboardQmlTypes.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/AppSection.h"
#include "app/shell/MainShellModel.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tftscreens/TftScreensQmlTypes.h"
#include "tests/app/dashboard/DashboardTestSupport.h"
#include "tests/app/recording/RecordingTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/tft/TftTestSupport.h"
#include "tests/app/update/UpdateTestSupport.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/StaticFileServer.h"
#include "tests/x11/shell/FilledBuildLibrary.h"
#include "tests/x11/shell/ShellPages.h"

using namespace lumarok;
using testsupport::QmlSceneFixture;

namespace {

// A sheet of the shell and how a user opens it: on its section's page (and tab, counted
// from 0), a click on the opener, scrolled into view first; or, for a popup the
// application opens by itself, what opens it (`opensByItself`, the page shown).
struct Sheet {
    const char* popup;
    AppSection section;
    int tab = 0;
    const char* opener = nullptr;
    // Clicked before the opener (a set card folded open).
    const char* unfold = nullptr;
};

const Sheet sheets[] = {
    {"tftLoadConfirmation", AppSection::myBuilds, 1, "tftSetReload:evening"},
    {"tftEditorSheet", AppSection::myBuilds, 1, "tftCompEdit:c1", "tftSetExpand:evening"},
    {"buildEditorSheet", AppSection::myBuilds, 0, "edit:build-0"},
    {"matchDetailSheet", AppSection::dashboard, 1, "matchRow:EUW1_7412598631"},
    {"diagnosticsSaveSheet", AppSection::account, 0, "diagnosticsExportButton"},
    {"updateAlert", AppSection::appSettings, 0},
};

// A test's entry: a section (or a sheet of it) in a language and a window size.
struct Entry {
    AppSection section;
    const char* locale;
    QSize size;
    const Sheet* sheet = nullptr;
    // The screen's scale the test runs at (XServerTestMain.cpp).
    qreal scale = 1;
};

void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << rawValue(entry.section).toStdString() << " " << entry.locale << " " << entry.size.width() << " x "
         << entry.size.height() << (entry.sheet ? " " : "") << (entry.sheet ? entry.sheet->popup : "");
}

// Every section of the shell in each language and size.
std::vector<Entry> entriesOf(std::initializer_list<const char*> locales, std::initializer_list<QSize> sizes)
{
    std::vector<Entry> all;
    for (const AppSection section : allAppSections)
        for (const char* locale : locales)
            for (const QSize size : sizes)
                all.push_back({section, locale, size});
    return all;
}

// Each sheet in each language and size.
std::vector<Entry> sheetEntries()
{
    std::vector<Entry> all;
    for (const Sheet& sheet : sheets)
        for (const char* locale : {"de", "en"})
            for (const QSize size : {QSize(1024, 622), QSize(1600, 1000)})
                all.push_back({sheet.section, locale, size, &sheet});
    return all;
}

std::string nameOf(const testing::TestParamInfo<Entry>& info)
{
    return (info.param.sheet ? std::string(info.param.sheet->popup) : rawValue(info.param.section).toStdString()) +
           "_" + info.param.locale + "_" + std::to_string(info.param.size.width()) + "x" +
           std::to_string(info.param.size.height());
}

// Every popup the window's items hold (open or not; `openOnly`: those open), tool tips
// apart, which a hover opens and which are no sheet.
std::vector<QObject*> popupsOf(QQuickWindow* window, bool openOnly = false)
{
    std::vector<QObject*> popups;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        for (QObject* object : item->findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
            if (object->inherits("QQuickPopup") && !object->inherits("QQuickToolTip") &&
                (!openOnly || object->property("opened").toBool()) &&
                std::find(popups.begin(), popups.end(), object) == popups.end())
                popups.push_back(object);
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(window->contentItem());
    return popups;
}

bool isOpen(QQuickWindow* window, const QString& name)
{
    const auto open = popupsOf(window, true);
    return std::any_of(open.begin(), open.end(), [&](QObject* popup) { return popup->objectName() == name; });
}

// Scrolls each scroll area around the item, as the wheel would, until it lies in view.
void bringIntoView(QmlSceneFixture& fixture, QQuickItem* item)
{
    for (QQuickItem* area = item->parentItem(); area; area = area->parentItem()) {
        if (!area->inherits("QQuickFlickable"))
            continue;
        const QRectF inArea = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        const qreal contentY = area->property("contentY").toReal();
        const qreal most = std::max<qreal>(0, area->property("contentHeight").toReal() - area->height());
        qreal to = contentY;
        if (inArea.top() < 0)
            to = contentY + inArea.top() - 20;
        else if (inArea.bottom() > area->height())
            to = contentY + inArea.bottom() - area->height() + 20;
        area->setProperty("contentY", std::clamp<qreal>(to, 0, most));
    }
    fixture.settle();
    EXPECT_TRUE(testsupport::comesIntoView(fixture, item));
}

class NoTextOverlap : public dashboardtest::DashboardHubTest, public testing::WithParamInterface<Entry> {
protected:
    NoTextOverlap()
        : fixture(QString::fromLatin1(GetParam().locale))
    {
        shell::registerTypes();
        dashboard::registerTypes();
        tftscreens::registerTypes();
        build();
        // The loaded set: six compositions.
        TftLocalSet set;
        set.id = "evening";
        set.name = "Abendrunde";
        for (int i = 1; i <= 6; ++i)
            set.comps.push_back(tfttest::comp("c" + std::to_string(i), "Comp " + std::to_string(i)));
        set.comps[0].traits = {{std::nullopt, "Duelist"}, {std::nullopt, "Mage"}};
        tft.storeActiveSet(set);
        tft.store->saveActiveSetInfo(TftActiveSetInfo{set.id, set.name, static_cast<std::int64_t>(set.comps.size())});
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(mirror.baseUrl());
        tftCoordinator = std::make_unique<TftCompImportCoordinator>(TftCompImportCoordinator::Collaborators{
            tft.access(true), tft.itemCatalog, &catalogs.tftItems, &catalogs.champions});
        tftCoordinator->startUp();

        services.makeAccountCollaborators = [this] { return account.collaborators(); };
        services.localeManager = &fixture.localeManager();
        services.makeLogExporter = [this] { return diagnostics.makeExporter(); };
        services.runner = &account.time.runner;
        services.exportFolder = QString::fromStdString(diagnostics.root.path().string());
        services.makeBuildsCollaborators = [this] { return library.collaborators(account.time.runner); };
        services.tftCompCoordinator = tftCoordinator.get();
        services.makeTftSetBuilder = [this] {
            return std::make_unique<TftSetBuilderCoordinator>(
                TftSetBuilderCoordinator::Collaborators{tft.access(true), std::string("https://lumarok.test/")});
        };
        auto* context = fixture.engine().rootContext();
        context->setContextProperty(QStringLiteral("shellServices"), &services);
        context->setContextProperty(QStringLiteral("overlayCoordinator"), &overlay);
        context->setContextProperty(QStringLiteral("updateCoordinator"), updates.coordinator.get());
        context->setContextProperty(QStringLiteral("recordingCoordinator"), recording.get());
        context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), hub.get());
    }

    ~NoTextOverlap() override { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }
    void SetUp() override { signInWithHistory(); }

    // The main shell at the entry's size, started with the data in place.
    bool load()
    {
        const QSize size = GetParam().size;
        EXPECT_EQ(qGuiApp->devicePixelRatio(), GetParam().scale);
        return shelltest::loadMainShell(fixture, size);
    }
    MainShellModel* model() const { return fixture.root()->property("model").value<MainShellModel*>(); }
    QQuickItem* page() const { return fixture.findByObjectName(QStringLiteral("pageLoader")); }

    // The work every part of the shell started has landed and the scene drew it.
    void land()
    {
        for (int round = 0; round < 2; ++round) {
            tft.runner.waitForDone();
            account.time.runner.waitForDone();
            runner.waitForDone();
            scheduler.runDue();
            fixture.settle();
        }
    }

    // Shows the section's page (built anew, as a click in the sidebar does) and its tab.
    void show(AppSection section, int tab)
    {
        model()->select(section);
        ASSERT_TRUE(fixture.waitUntil([&] { return page() && page()->childItems().size() > 0; }));
        land();
        if (tab > 0)
            showTab(tab);
    }
    void showTab(int tab)
    {
        const auto tabs = shelltest::tabsOf(page());
        ASSERT_GT(tabs.size(), tab);
        if (GetParam().scale == 1) {
            fixture.click(tabs[tab]);
        } else {
            // By keys: the fixture's pointer moves in the screen's own pixels, which a
            // scaled screen no longer shares with the scene.
            ASSERT_TRUE(testsupport::focusAsByTab(fixture, tabs[tab]));
            fixture.pressChord({XK_space});
        }
        land();
    }
    void switchLanguage()
    {
        const QString other = fixture.localeManager().resolvedLocale() == QLatin1String("de") ? QStringLiteral("en")
                                                                                             : QStringLiteral("de");
        fixture.setLocale(other);
        land();
    }

    // No text over another anywhere in the window, in the state described.
    void expectNothingOverlaps(const QString& state)
    {
        const QString name = QStringLiteral("overlap-%1-%2-%3x%4-%5.png")
                                 .arg(rawValue(GetParam().section), fixture.localeManager().resolvedLocale())
                                 .arg(GetParam().size.width())
                                 .arg(GetParam().size.height())
                                 .arg(QString(state).replace(QLatin1Char(' '), QLatin1Char('-')));
        fixture.saveShot(name);
        const QStringList overlaps = QmlSceneFixture::textsOverlapping(fixture.window()->contentItem());
        EXPECT_TRUE(overlaps.isEmpty()) << state.toStdString() << " ("
                                        << fixture.localeManager().resolvedLocale().toStdString() << "):\n"
                                        << overlaps.join(QLatin1Char('\n')).toStdString();
    }

    // The TFT catalogs' source, which has nothing.
    testsupport::StaticFileServer mirror;
    tfttest::SyncWorld tft;
    tfttest::LibraryCatalogs catalogs{tft.folder.path(), tft.runner};
    std::unique_ptr<TftCompImportCoordinator> tftCoordinator;
    shelltest::FilledBuildLibrary library;
    shelltest::AccountWorld account;
    shelltest::DiagnosticsWorld diagnostics;
    testsupport::FakeOverlayParts overlayParts;
    ManualScheduler overlayTime;
    OverlayCoordinator overlay{
        overlayParts.collaborators(overlayTime, std::make_shared<testsupport::MemoryPreferences>()), nullptr};
    updatetest::ScriptedUpdates updates;
    recordingtest::RecordingWorld recordingWorld;
    std::unique_ptr<RecordingCoordinator> recording = recordingWorld.makeCoordinator();
    ShellServices services;
    // Last, so the scene goes first.
    QmlSceneFixture fixture;
};

} // namespace

// The section's page as first shown after the start, and each tab shown after the one
// before it (and the first after the last).
TEST_P(NoTextOverlap, OnThePageAndEachTabShownAfterAnother)
{
    const AppSection section = GetParam().section;
    ASSERT_TRUE(load());
    show(section, 0);
    const int tabCount = std::max<int>(1, shelltest::tabsOf(page()).size());
    expectNothingOverlaps(QStringLiteral("started"));
    for (int tab = 1; tab < tabCount; ++tab) {
        showTab(tab);
        expectNothingOverlaps(QStringLiteral("tab %1 after %2").arg(tab).arg(tab - 1));
    }
    if (tabCount > 1) {
        showTab(0);
        expectNothingOverlaps(QStringLiteral("tab 0 after %1").arg(tabCount - 1));
    }
}

// Each tab of the section's page shown after the language was switched while it was hidden:
// on another tab of the page, or (a page of one tab) on another section.
TEST_P(NoTextOverlap, OnEachTabAfterALanguageSwitchWhileItWasHidden)
{
    const AppSection section = GetParam().section;
    ASSERT_TRUE(load());
    show(section, 0);
    const int tabCount = std::max<int>(1, shelltest::tabsOf(page()).size());
    for (int tab = 0; tab < tabCount; ++tab) {
        if (tabCount > 1)
            showTab((tab + 1) % tabCount);
        else
            show(section == AppSection::dashboard ? AppSection::appSettings : AppSection::dashboard, 0);
        switchLanguage();
        show(section, tab);
        expectNothingOverlaps(QStringLiteral("tab %1 after a language switch while hidden").arg(tab));
    }
}

class InTheSheet : public NoTextOverlap {};

// The sheet, opened from its page as its user opens it.
TEST_P(InTheSheet, NothingOverlaps)
{
    const Sheet& sheet = *GetParam().sheet;
    ASSERT_TRUE(load());
    show(sheet.section, sheet.tab);
    if (sheet.unfold) {
        QQuickItem* unfold = fixture.findByObjectName(QString::fromLatin1(sheet.unfold));
        ASSERT_NE(unfold, nullptr) << sheet.unfold;
        bringIntoView(fixture, unfold);
        fixture.click(unfold);
        land();
    }
    const QString popup = QString::fromLatin1(sheet.popup);
    if (sheet.opener) {
        QQuickItem* opener = nullptr;
        ASSERT_TRUE(fixture.waitUntil(
            [&] { return (opener = fixture.findByObjectName(QString::fromLatin1(sheet.opener))) != nullptr; }))
            << sheet.opener;
        bringIntoView(fixture, opener);
        fixture.click(opener);
    } else {
        updates.coordinator->checkOnLaunch();
    }
    ASSERT_TRUE(fixture.waitUntil([&] {
        updates.runner.waitForDone();
        return isOpen(fixture.window(), popup);
    })) << popup.toStdString();
    land();
    expectNothingOverlaps(QStringLiteral("sheet %1").arg(popup));
    // Each other tab of the sheet's own tab bar (its buttons named "…Tab:<tab>"), chosen by
    // a click as its user chooses it.
    QQuickItem* sheetItem = testsupport::openPopupItem(fixture, popup);
    ASSERT_NE(sheetItem, nullptr);
    QStringList tabs;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        const QString name = item->objectName();
        const int colon = name.indexOf(QLatin1Char(':'));
        if (colon > 0 && name.left(colon).endsWith(QLatin1String("Tab")) && item->isVisible())
            tabs.append(name);
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(sheetItem);
    for (const QString& name : tabs) {
        QQuickItem* tab = fixture.findByObjectName(name);
        ASSERT_NE(tab, nullptr) << name.toStdString();
        if (tab->property("selected").toBool())
            continue;
        ASSERT_TRUE(testsupport::focusAsByTab(fixture, tab));
        fixture.click(tab);
        ASSERT_TRUE(fixture.waitUntil([&] { return tab->property("selected").toBool(); })) << name.toStdString();
        land();
        expectNothingOverlaps(QStringLiteral("sheet %1 on %2").arg(popup, name));
    }
}

INSTANTIATE_TEST_SUITE_P(EverySheet, InTheSheet, testing::ValuesIn(sheetEntries()), nameOf);

class EveryPopup : public NoTextOverlap {};

// Every popup the shell and its pages hold (on each tab) has a row above: a new sheet joins
// the sweep by a row, or this fails.
TEST_P(EveryPopup, HasASheetRow)
{
    const AppSection section = GetParam().section;
    ASSERT_TRUE(load());
    show(section, 0);
    // Champion select's sheet, which the League client's champion select opens, is checked
    // in its own scene over the shell (BuildScreensSceneTests.cpp).
    std::set<QString> rows{QStringLiteral("champSelectSheet")};
    for (const Sheet& sheet : sheets)
        rows.insert(QString::fromLatin1(sheet.popup));
    const int tabCount = std::max<int>(1, shelltest::tabsOf(page()).size());
    for (int tab = 0; tab < tabCount; ++tab) {
        show(section, tab);
        for (QObject* popup : popupsOf(fixture.window()))
            EXPECT_TRUE(rows.count(popup->objectName()))
                << "tab " << tab << ": the popup \"" << popup->objectName().toStdString() << "\" ("
                << popup->metaObject()->className() << ") has no row among the sheets";
    }
}

INSTANTIATE_TEST_SUITE_P(EverySection, EveryPopup, testing::ValuesIn(entriesOf({"de"}, {QSize(1024, 622)})),
                         nameOf);

INSTANTIATE_TEST_SUITE_P(EverySection, NoTextOverlap,
                         testing::ValuesIn(entriesOf({"de", "en"}, {QSize(1024, 622), QSize(1600, 1000)})), nameOf);
// The TFT tab on a screen scaled by 1.5 (XServerTestMain.cpp), its window as large as a
// 1920 x 1080 screen holds at that scale; its tabs are shown by keys.
INSTANTIATE_TEST_SUITE_P(AtScale1_5, NoTextOverlap,
                         testing::Values(Entry{AppSection::myBuilds, "de", QSize(1200, 680), nullptr, 1.5},
                                         Entry{AppSection::myBuilds, "en", QSize(1200, 680), nullptr, 1.5}),
                         nameOf);

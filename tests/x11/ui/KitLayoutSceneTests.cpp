// The kit's page scaffold, responsive rows and sheet frame in real Qt Quick scenes on the
// test process's X server: when the page scrolls, where the content stands, when rows
// stack, how large a sheet is. With LUMAROK_SCENE_SHOTS set to a folder, the scenes are
// saved there as PNGs for a look.

#include <cmath>

#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/support/QtPrinting.h"

using testsupport::QmlSceneFixture;

namespace {

// Puts the imports the scenes share in front of a QML body. The last import ends in a newline, so
// the body can start straight with its root object; QML allows just one, so a test that needs
// several items wraps them in a layout or an Item.
QByteArray scene(const QByteArray& body)
{
    return "import QtQuick\nimport QtQuick.Layouts\nimport QtQuick.Controls.Basic\nimport Lumarok.Kit\n" + body;
}

QRectF sceneRect(QQuickItem* item)
{
    return QmlSceneFixture::sceneRect(item);
}

// Builds the page source as text, so the flag goes in as the QML word true or false; wrapping it
// in a QByteArray is what lets the neighbouring literals be joined with +. The 2000 px rectangle
// is taller than every area the tests set up (700 px at most), so a page that may scroll has
// somewhere to go.
QByteArray featurePage(bool scrolls)
{
    return scene(
        "LumarokFeaturePage { width: 1000; height: 800; titleKey: \"dashboard.match_detail.section.overview\"\n"
        "  subtitleKey: \"dashboard.match_history.lcu_only_hint\"; scrolls: " + QByteArray(scrolls ? "true" : "false") + "\n"
        "  tabs: Component { LumarokTabPicker { options: [\"a\", \"b\"]; selection: \"a\" } }\n"
        "  trailing: Component { LumarokToolbarIconButton { text: \"+\" } }\n"
        "  Rectangle { objectName: \"tall\"; width: parent.width; height: 2000; color: \"#20c8aa6e\" } }");
}

} // namespace

// Runs the same sizes twice: with `scrolls` false the size of the area decides, with true the page
// has to scroll at each of them, even at 1000 x 700.
TEST(KitLayoutScene, FeaturePageScrollsOnlyBelow840By560UnlessAskedAlways)
{
    for (const bool scrolls : {false, true}) {
        SCOPED_TRACE(scrolls);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(featurePage(scrolls), QSize(1000, 800)));
        QQuickItem* page = fixture.rootItem();
        QQuickItem* area = fixture.findByObjectName(QStringLiteral("featurePageContent"));
        QQuickItem* header = fixture.findByObjectName(QStringLiteral("featurePageHeader"));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(header, nullptr);
        // Only the first two texts are compared, so the tab labels may follow. The title has to
        // appear as its translated text, not as its key.
        EXPECT_EQ(fixture.visibleTexts().mid(0, 2), (QStringList{"Overview", "+"}));

        // The page sized so that the area below the header has exactly that size.
        // (The header's height follows the width: the ornament keeps its proportions.)
        const auto resizeArea = [&](double width, double height) {
            page->setWidth(width);
            fixture.settle();
            // The header's height is read only after the new width has settled. Setting both sizes
            // in one go would add the height that belonged to the old width, and the area would
            // miss its target.
            page->setHeight(header->height() + height);
            fixture.settle();
            // Exact on purpose: the sizes below differ from the limits by a single pixel, so an
            // area that is one pixel off would test the wrong side of a limit.
            EXPECT_EQ(area->width(), width);
            EXPECT_EQ(area->height(), height);
        };
        // 840 x 560 lies on both limits and does not scroll yet. 839 x 700 and 1000 x 559 each
        // fall one pixel short in one direction only, so either one alone is enough. The last size
        // repeats the first to show that the page also switches back.
        const struct {
            double width;
            double height;
            bool scrolling;
        } sizes[] = {{1000, 700, false}, {840, 560, false}, {839, 700, true}, {1000, 559, true}, {1000, 700, false}};
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
            resizeArea(s.width, s.height);
            const bool expected = scrolls || s.scrolling;
            EXPECT_EQ(page->property("usesScrolling").toBool(), expected);
            // The wheel moves the content only while the page scrolls. scrollWheel returns
            // once the window has had the turns and drawn two frames: a page that follows
            // them has begun to move by then.
            fixture.scrollWheel(area, 3);
            // Movement takes time to show, so the scrolling case waits for it. The other case is
            // checked at once and also asks for `moving`, so that a motion that has begun while
            // contentY still reads 0 fails too.
            if (expected)
                EXPECT_TRUE(fixture.waitUntil([&] { return area->property("contentY").toDouble() > 0; }));
            else
                EXPECT_TRUE(!area->property("moving").toBool() && area->property("contentY").toDouble() == 0)
                    << "contentY " << area->property("contentY").toDouble();
            // The flick is stopped before the position is reset, since a running one would carry
            // the content away from 0 again. The next size may be one that does not scroll, and
            // its check needs contentY to start at 0.
            QMetaObject::invokeMethod(area, "cancelFlick");
            area->setProperty("contentY", 0);
        }
    }
}

// Measures everything from the header's real height instead of a fixed number, so the test holds
// whatever height the header takes at this width.
TEST(KitLayoutScene, FeaturePageContentStandsInsideItsMarginsBelowTheHeaderBand)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(featurePage(false), QSize(1000, 800)));
    QQuickItem* area = fixture.findByObjectName(QStringLiteral("featurePageContent"));
    QQuickItem* header = fixture.findByObjectName(QStringLiteral("featurePageHeader"));
    QQuickItem* tall = fixture.findByObjectName(QStringLiteral("tall"));
    QQuickItem* rule = fixture.findByObjectName(QStringLiteral("featureHeaderRule"));
    ASSERT_TRUE(area && header && tall && rule);
    EXPECT_EQ(sceneRect(header), QRectF(0, 0, 1000, header->height()));
    EXPECT_EQ(sceneRect(area).top(), header->height());
    // The margins are 20 px at each side, which leaves 1000 - 2 * 20 = 960, and 12 px above. The
    // height stays 2000 although the area is far lower: content is cut off, not squeezed, when the
    // page does not scroll.
    EXPECT_EQ(sceneRect(tall), QRectF(20, header->height() + 12, 960, 2000));
    // The title stands 20 px in and 10 px down; the band's rule is 1 px at its bottom.
    EXPECT_EQ(sceneRect(fixture.findByText(QStringLiteral("Overview"))).left(), 20);
    EXPECT_EQ(sceneRect(rule), QRectF(0, header->height() - 1, 1000, 1));
    fixture.saveShot(QStringLiteral("kit-feature-page.png"));
}

// Takes the width at which the row must stack from the buttons as they are laid out, then tries
// widths on both sides of it.
TEST(KitLayoutScene, FormRowStacksItsButtonsUnderTheFieldWhenNarrowed)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "ColumnLayout { width: 600\n"
        "  LumarokResponsiveFormRow { objectName: \"row\"; spacing: 10\n"
        "    field: TextField { objectName: \"field\"; implicitWidth: 200; placeholderText: \"Name\" }\n"
        "    actions: [ LumarokGoldButton { objectName: \"save\"; text: \"Save\" }, LumarokGhostButton { objectName: \"reset\"; text: \"Reset\" } ] } }")));
    QQuickItem* root = fixture.rootItem();
    QQuickItem* row = fixture.findByObjectName(QStringLiteral("row"));
    QQuickItem* field = fixture.findByObjectName(QStringLiteral("field"));
    QQuickItem* save = fixture.findByObjectName(QStringLiteral("save"));
    QQuickItem* reset = fixture.findByObjectName(QStringLiteral("reset"));
    ASSERT_TRUE(row && field && save && reset);
    // Button widths depend on the font, so they are measured while the row is still wide. With
    // buttons of 80 and 70 px the actions take 80 + 10 + 70 = 160, and the row needs 200 + 10 +
    // 160 = 370, where 200 is the field's implicit width.
    const double actionsWidth = save->width() + 10 + reset->width();
    const double sideBySide = 200 + 10 + actionsWidth;

    // Side by side: the field takes the spare width, the buttons end at the right edge.
    EXPECT_FALSE(row->property("stacked").toBool());
    // With the same example the field grows from its implicit 200 px to 600 - 10 - 160 = 430.
    EXPECT_EQ(sceneRect(field).width(), 600 - 10 - actionsWidth);
    EXPECT_EQ(sceneRect(reset).right(), 600);
    EXPECT_NEAR(sceneRect(save).center().y(), sceneRect(field).center().y(), 1);

    // Rounding up gives the first whole width that fits; rounding down and taking one off is sure
    // to be too narrow even when the sum is a whole number: 370 gives 370 and 369, 370.4 gives 371
    // and 369. At 150 the row is narrower than the field's implicit width, so the field has to
    // shrink as well.
    for (const double width : {std::ceil(sideBySide), std::floor(sideBySide) - 1, 150.0}) {
        SCOPED_TRACE(width);
        root->setWidth(width);
        fixture.settle();
        const bool stacked = width < sideBySide;
        EXPECT_EQ(row->property("stacked").toBool(), stacked);
        // The places of the items side by side were already checked at 600, so a row that is not
        // stacked needs no more than its flag.
        if (!stacked)
            continue;
        // Stacked: the field spans the row, the buttons 8 px under it at the leading edge.
        EXPECT_EQ(sceneRect(field), QRectF(0, 0, width, field->height()));
        // (The gold button itself rests 1 px higher.)
        EXPECT_EQ(sceneRect(fixture.findByObjectName(QStringLiteral("formRowActions"))).topLeft(),
                  QPointF(0, field->height() + 8));
        EXPECT_EQ(sceneRect(reset).left(), save->width() + 10);
        // The row has to grow with its second line; if it kept the height of one line, whatever
        // follows it in a column would overlap the buttons.
        EXPECT_EQ(row->height(), field->height() + 8 + save->height());
    }
    // Typing still reaches the field after it moved.
    fixture.click(field);
    // The row is still 150 px wide and stacked from the last turn of the loop. The field started
    // empty, so the text must be exactly what is typed.
    fixture.typeText(QStringLiteral("abc"));
    EXPECT_EQ(field->property("text").toString(), "abc");
}

// Goes from wide to narrow and back with the same button items, so the pointers looked up at the
// start are used in all three states.
TEST(KitLayoutScene, ActionRowMovesItsButtonsIntoAScrollingStripWhenNarrow)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "ColumnLayout { width: 700\n"
        "  LumarokResponsiveActionRow { objectName: \"row\"; spacing: 12\n"
        "    info: Text { objectName: \"info\"; text: \"Import the recommended build\"; color: \"white\" }\n"
        "    actions: [ LumarokGoldButton { objectName: \"one\"; text: \"Import runes\" },\n"
        "               LumarokGhostButton { objectName: \"two\"; text: \"Import items\" },\n"
        "               LumarokGhostButton { objectName: \"three\"; text: \"Copy\" } ] } }")));
    QQuickItem* root = fixture.rootItem();
    QQuickItem* row = fixture.findByObjectName(QStringLiteral("row"));
    QQuickItem* info = fixture.findByObjectName(QStringLiteral("info"));
    QQuickItem* one = fixture.findByObjectName(QStringLiteral("one"));
    QQuickItem* three = fixture.findByObjectName(QStringLiteral("three"));
    ASSERT_TRUE(row && info && one && three);
    // Kept from the wide state, to show later that the strip does not shrink the buttons to fit.
    const double naturalOne = one->width();
    EXPECT_FALSE(row->property("stacked").toBool());
    EXPECT_EQ(sceneRect(three).right(), 700);
    // The lookup also gives null for an item that exists but is hidden, so this holds whether the
    // strip is not built yet or merely not shown.
    EXPECT_EQ(fixture.findByObjectName(QStringLiteral("actionRowStrip")), nullptr);

    root->setWidth(220);
    fixture.settle();
    EXPECT_TRUE(row->property("stacked").toBool());
    QQuickItem* strip = fixture.findByObjectName(QStringLiteral("actionRowStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(sceneRect(info).width(), 220);
    // The buttons stand 12 px under the block (the strip keeps room for their rings
    // around them); where the layout puts the gold one (it sits a pixel higher while
    // enabled, by a transform of its own).
    EXPECT_EQ(one->parentItem()->mapToScene(one->position()).y(), info->height() + 12);
    EXPECT_EQ(sceneRect(one).left(), 0);
    EXPECT_EQ(one->width(), naturalOne);
    // The buttons keep their width and scroll into view instead.
    EXPECT_GT(sceneRect(three).right(), 220);
    // A negative horizontal velocity moves the content to the left and so brings the right end
    // into view. Both arguments must be given as qreal to match the signature of Flickable's
    // `flick`.
    QMetaObject::invokeMethod(strip, "flick", Q_ARG(qreal, -4000), Q_ARG(qreal, 0));
    // The flick runs over several frames, hence the wait; the half pixel allows for a resting
    // place that is not on a whole pixel.
    EXPECT_TRUE(fixture.waitUntil([&] { return sceneRect(three).right() <= 220.5; }));
    // The strip must show no scroll bar or indicator. The check goes by class name, which also
    // matches types derived from these, such as those a Controls style defines.
    for (QQuickItem* item : strip->findChildren<QQuickItem*>())
        EXPECT_FALSE(item->inherits("QQuickScrollBar") || item->inherits("QQuickScrollIndicator"));

    // The strip was left scrolled to its end. Back at 700 px the last button must end at the row's
    // edge again, with nothing left of that offset.
    root->setWidth(700);
    fixture.settle();
    EXPECT_FALSE(row->property("stacked").toBool());
    EXPECT_EQ(sceneRect(three).right(), 700);
}

// A hidden button takes no room: the last shown one ends at the row's right edge, and
// the row stacks only when the shown buttons do not fit.
TEST(KitLayoutScene, ActionRowLeavesNoRoomForHiddenButtons)
{
    // `shown` is the text of a QML array that is pasted into the scene and also counted below;
    // `last` names the rightmost button that remains, the one that has to reach the row's edge.
    const struct {
        const char* name;
        QByteArray shown; // of the buttons one, two and three
        const char* last;
    } cases[] = {
        {"all shown", "[true, true, true]", "three"},
        {"the first hidden", "[false, true, true]", "three"},
        {"the middle hidden", "[true, false, true]", "three"},
        {"the last hidden", "[true, true, false]", "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(scene(
            "ColumnLayout { id: page; width: 700; property var shown: " + c.shown + "\n"
            "  LumarokResponsiveActionRow { objectName: \"row\"; spacing: 12\n"
            "    info: Text { objectName: \"info\"; text: \"Import the recommended build\"; color: \"white\" }\n"
            "    actions: [ LumarokGoldButton { objectName: \"one\"; text: \"Import runes\"; visible: page.shown[0] },\n"
            "               LumarokGhostButton { objectName: \"two\"; text: \"Import items\"; visible: page.shown[1] },\n"
            "               LumarokGhostButton { objectName: \"three\"; text: \"Copy\"; visible: page.shown[2] } ] } }")));
        QQuickItem* root = fixture.rootItem();
        QQuickItem* row = fixture.findByObjectName(QStringLiteral("row"));
        QQuickItem* info = fixture.findByObjectName(QStringLiteral("info"));
        QQuickItem* last = fixture.findByObjectName(QString::fromLatin1(c.last));
        ASSERT_TRUE(row && info && last);
        // Starts one gap below zero because n buttons have only n - 1 gaps while each adds one:
        // widths of 100 and 80 give -12 + 112 + 92 = 192, which is 100 + 12 + 80.
        double shownWidth = -12;
        int shownCount = 0;
        for (const char* name : {"one", "two", "three"}) {
            // The lookup returns null for a hidden button, so only the shown ones are added up.
            if (QQuickItem* button = fixture.findByObjectName(QString::fromLatin1(name))) {
                shownWidth += button->width() + 12;
                ++shownCount;
            }
        }
        // Guards the sum above: a shown button that the lookup missed would make `shownWidth` too
        // small, and the checks that build on it would be wrong.
        EXPECT_EQ(shownCount, QByteArray(c.shown).count("true"));
        EXPECT_FALSE(row->property("stacked").toBool());
        EXPECT_EQ(row->property("actionsWidth").toDouble(), shownWidth);
        EXPECT_EQ(sceneRect(last).right(), 700);
        // The block takes the rest.
        EXPECT_EQ(info->width(), 700 - 12 - shownWidth);

        // Just wide enough for the shown buttons: still side by side.
        const double sideBySide = info->implicitWidth() + 12 + shownWidth;
        // The limit counts the block's implicit width, not its current one, which has been
        // stretched to fill the row. With a block of 200 px and buttons of 192 the limit is 404:
        // the row stays side by side at 404 and stacks at 403.
        root->setWidth(std::ceil(sideBySide));
        fixture.settle();
        EXPECT_FALSE(row->property("stacked").toBool());
        EXPECT_EQ(sceneRect(last).right(), std::ceil(sideBySide));
        root->setWidth(std::floor(sideBySide) - 1);
        fixture.settle();
        EXPECT_TRUE(row->property("stacked").toBool());

        // Every button shown again: the row makes room for all.
        root->setWidth(700);
        // Replaces the whole list, because bindings on a `var` property are told of an assignment
        // to it, not of a change to one of its elements.
        fixture.root()->setProperty("shown", QVariantList{true, true, true});
        fixture.settle();
        EXPECT_EQ(sceneRect(fixture.findByObjectName(QStringLiteral("three"))).right(), 700);
        // `actionsWidth` is read afresh here; `shownWidth` still holds the sum for the buttons
        // shown at first.
        EXPECT_EQ(sceneRect(fixture.findByObjectName(QStringLiteral("one"))).left(),
                  700 - row->property("actionsWidth").toDouble());
    }
}

// A row built hidden (a collapsed card) measures its buttons when it is shown.
TEST(KitLayoutScene, ActionRowBuiltHiddenPlacesItsShownButtonsWhenShown)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "Item { width: 600; height: 100\n"
        "  ColumnLayout { objectName: \"body\"; width: 600; visible: false\n"
        "    LumarokResponsiveActionRow { objectName: \"row\"; spacing: 10\n"
        "      info: Text { text: \"Reroll Nights\"; color: \"white\" }\n"
        "      actions: [ LumarokGoldButton { text: \"Load\"; visible: false },\n"
        "                 LumarokGhostButton { text: \"Reload\" },\n"
        "                 LumarokGhostButton { objectName: \"trash\"; text: \"\"; implicitWidth: 34 } ] } } }")));
    QQuickItem* body = fixture.findByObjectName(QStringLiteral("body"));
    ASSERT_EQ(body, nullptr); // hidden
    // `findChild` walks the QObject tree regardless of visibility, so it reaches the body that the
    // fixture's lookup has just failed to find.
    fixture.root()->findChild<QQuickItem*>(QStringLiteral("body"))->setVisible(true);
    fixture.settle();
    QQuickItem* row = fixture.findByObjectName(QStringLiteral("row"));
    QQuickItem* trash = fixture.findByObjectName(QStringLiteral("trash"));
    ASSERT_TRUE(row && trash);
    EXPECT_FALSE(row->property("stacked").toBool());
    EXPECT_EQ(sceneRect(trash).right(), 600);
    // A row that ends up in the right place but raises QML warnings while it measures its buttons
    // still fails.
    EXPECT_EQ(fixture.takeWarnings(), QStringList());
}

// The card fills the frame, so its rectangle stands for the frame's size and place.
TEST(KitLayoutScene, SheetFrameTakesItsIdealSizeOrWhatTheMarginsLeaveCentred)
{
    // At 1000 x 800 the margins leave 952 x 752, more than the ideal size, so the sheet takes 720
    // x 560. At 600 x 500 they leave 600 - 48 = 552 and 500 - 48 = 452. At 40 x 40 they would
    // leave -8, so the ideal size is used and the sheet reaches past the window on all sides, from
    // -340 to 380 across.
    const struct {
        QSize area;
        QSizeF sheet;
    } cases[] = {
        {{1000, 800}, {720, 560}},
        {{600, 500}, {552, 452}},
        {{40, 40}, {720, 560}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << " x " << c.area.height());
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(scene(
            "Item { width: " + QByteArray::number(c.area.width()) + "; height: " + QByteArray::number(c.area.height()) + "\n"
            "  LumarokResponsiveSheetFrame { minimumWidth: 480; idealWidth: 720; minimumHeight: 360; idealHeight: 560; margin: 24\n"
            "    AppGlassCard { objectName: \"sheet\"; anchors.fill: parent } } }"),
            c.area));
        QQuickItem* sheet = fixture.findByObjectName(QStringLiteral("sheet"));
        ASSERT_NE(sheet, nullptr);
        const QRectF rect = sceneRect(sheet);
        EXPECT_EQ(rect.size(), c.sheet);
        EXPECT_EQ(rect.center(), QPointF(c.area.width() / 2.0, c.area.height() / 2.0));
    }
}

// Mainly a picture to look at: no positions are compared, but the scene has to load and a failed
// image has to show up.
TEST(KitLayoutScene, GalleryOfAPageWithRowsAndImages)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "LumarokFeaturePage { width: 900; height: 600; titleKey: \"dashboard.match_detail.section.overview\"\n"
        "  subtitleKey: \"dashboard.match_history.lcu_only_hint\"\n"
        "  tabs: Component { LumarokTabPicker { options: [\"Overview\", \"Builds\", \"Runes\"]; selection: \"Builds\" } }\n"
        "  trailing: Component { LumarokToolbarIconButton { text: \"+\" } }\n"
        "  ColumnLayout { width: parent.width; spacing: 16\n"
        "    SettingsGroup { titleKey: \"league.map.summoners_rift\"\n"
        "      LumarokResponsiveFormRow { spacing: 8\n"
        "        field: TextField { placeholderText: \"Build name\" }\n"
        "        actions: [ LumarokGoldButton { text: \"Save\" }, LumarokGhostButton { text: \"Reset\" } ] }\n"
        "      LumarokResponsiveActionRow { spacing: 12\n"
        "        info: Text { text: \"Import the recommended runes and items into the League client.\"; color: LumarokPalette.textSecondary; wrapMode: Text.Wrap }\n"
        "        actions: [ LumarokGhostButton { text: \"Import runes\" }, LumarokGhostButton { text: \"Import items\" } ] }\n"
        "      RowLayout { spacing: 10\n"
        "        DashboardRemoteImage { Layout.preferredWidth: 36; Layout.preferredHeight: 36; cornerRadius: 8 }\n"
        "        DashboardRemoteImage { Layout.preferredWidth: 36; Layout.preferredHeight: 36; cornerRadius: 8; url: \"http://127.0.0.1:1/none.png\" }\n"
        "        SettingsStatusPill { titleText: \"League client\"; isActive: true } } } } }"),
        QSize(900, 600)));
    // Loading fails in its own time, so the picture waits until an image shows its failed state;
    // taken earlier it could catch the image still loading.
    EXPECT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("remoteImageFailed")) != nullptr; }));
    fixture.settle();
    fixture.saveShot(QStringLiteral("kit-page-gallery.png"));
}

// The kit's controls and settings views in real Qt Quick scenes on the test process's X
// server: the buttons' disabled and hover looks, the tab picker, the sidebar toggle, the
// settings group, pill and rows, each with the interaction a page relies on. With LUMAROK_SCENE_SHOTS set to a folder, the
// gallery is saved there as a PNG for a look.

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"
#include "tests/support/ColourContrast.h"
#include "tests/support/QtPrinting.h"

using testsupport::QmlSceneFixture;

using testsupport::contrast;

namespace {

QByteArray scene(const QByteArray& body)
{
    return "import QtQuick\nimport QtQuick.Layouts\nimport Lumarok.Kit\n" + body;
}

// Depth-first walk that adds a match before its descendants, which gives tabs in the order in
// which the picker holds them. It follows childItems(), the visual tree, because items made by a
// Repeater are visual children of the item around it and need not be its QObject children.
void collectVisible(QQuickItem* item, const QString& prefix, QList<QQuickItem*>& found)
{
    // isVisible() is the effective visibility: below a hidden item nothing is visible either, so
    // the whole branch can be left out.
    if (!item->isVisible())
        return;
    if (item->objectName().startsWith(prefix))
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collectVisible(child, prefix, found);
}

// The visible items whose objectName starts so, in tree order.
QList<QQuickItem*> itemsNamedPrefix(QmlSceneFixture& fixture, const QString& prefix)
{
    QList<QQuickItem*> found;
    collectVisible(fixture.rootItem(), prefix, found);
    return found;
}

// The text item that shows a button's text.
QQuickItem* labelOf(QQuickItem* button)
{
    // A control's label is its contentItem. Null in gives null out, and so does an item without
    // such a property, since an invalid QVariant converts to a null pointer.
    return button ? button->property("contentItem").value<QQuickItem*>() : nullptr;
}

// Scene coordinates, so that items with different parents can be measured against each other.
QRectF sceneRect(QQuickItem* item)
{
    return QmlSceneFixture::sceneRect(item);
}

// An owner that keeps the selection and writes the picker's choice back.
const QByteArray tabPickerScene = scene(
    "Item { id: page; width: 400; height: 60\n"
    "  property var tab: \"none\"; property int activations: 0\n"
    "  LumarokTabPicker { objectName: \"picker\"; x: 10; y: 10; width: 380; options: [\"builds\", \"runes\", \"items\"]\n"
    "    title: function(option) { return \"Tab \" + option }\n"
    "    selection: page.tab; onActivated: function(option) { page.tab = option; page.activations++ } } }");

} // namespace

// The picker holds no choice of its own here: a click reaches onActivated, the page stores the
// option in `tab`, and the selection binding brings it back. The page starts at "none", which is
// not among the options, so no tab may be marked.
TEST(KitControlsScene, TabPickerShowsNoneSelectedForAForeignValueAndAClickSelects)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(tabPickerScene));
    QObject* page = fixture.root();
    // Reads the tabs afresh at each call, so the same lambda serves before and after a change. It
    // returns a list, not one text, so that two tabs marked at once would show up as a failure.
    const auto selectedTabs = [&] {
        QStringList selected;
        for (QQuickItem* tab : itemsNamedPrefix(fixture, QStringLiteral("tab:"))) {
            // Tabs are found by the text they show, not by the option's value: with the title
            // function, "runes" becomes "tab:Tab runes"; without one, as in the next test, the
            // name is "tab:" and the bare option.
            if (tab->property("selected").toBool())
                selected.append(tab->property("text").toString());
        }
        return selected;
    };
    // Exactly one text per option, in the order of the options, each passed through the title
    // function.
    EXPECT_EQ(fixture.visibleTexts(), (QStringList{"Tab builds", "Tab runes", "Tab items"}));
    EXPECT_EQ(selectedTabs(), QStringList());

    fixture.click(fixture.findByObjectName(QStringLiteral("tab:Tab runes")));
    // The owner receives the option itself, "runes", not the title "Tab runes".
    EXPECT_EQ(page->property("tab").toString(), "runes");
    EXPECT_EQ(selectedTabs(), QStringList{"Tab runes"});
    // The selected tab's text is ink on gold.
    EXPECT_EQ(labelOf(fixture.findByObjectName(QStringLiteral("tab:Tab runes")))->property("color").value<QColor>(),
              QColor(10, 10, 24));
    // A tab that is not selected keeps the grey text, so the gold look's dark ink has not spread
    // to its neighbours.
    EXPECT_EQ(labelOf(fixture.findByObjectName(QStringLiteral("tab:Tab items")))->property("color").value<QColor>(),
              QColor(138, 138, 154));

    // Choosing it again sets the same value again.
    fixture.click(fixture.findByObjectName(QStringLiteral("tab:Tab runes")));
    // One activation from the first click and one from the second make 2: the picker reports a
    // choice even if it is already selected, and a second click does not take the selection off.
    EXPECT_EQ(page->property("activations").toInt(), 2);
    EXPECT_EQ(selectedTabs(), QStringList{"Tab runes"});

    // The owner changes the value itself: the picker follows.
    page->setProperty("tab", QStringLiteral("items"));
    // This change comes after two clicks on purpose. Had the picker assigned its own selection
    // while handling a click, that would have replaced the binding to page.tab, and the owner's
    // new value would no longer arrive.
    fixture.settle();
    EXPECT_EQ(selectedTabs(), QStringList{"Tab items"});
}

TEST(KitControlsScene, TabPickerWithMoreTabsThanFitScrollsSidewaysWithoutABar)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "LumarokTabPicker { objectName: \"picker\"; width: 200\n"
        "  options: [\"first\", \"second\", \"third\", \"fourth\", \"fifth\"]; selection: \"first\" }")));
    QQuickItem* picker = fixture.findByObjectName(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    // The content is wider than the 200 px view; otherwise there would be nothing to scroll and
    // the rest of the test would prove nothing.
    EXPECT_GT(picker->property("contentWidth").toDouble(), 200);
    // Without clipping, the tabs beyond the view would be painted over whatever stands beside the
    // picker.
    EXPECT_TRUE(picker->property("clip").toBool());
    // inherits() compares class names along the meta-object chain, so Qt's private headers for
    // these two types are not needed.
    for (QQuickItem* item : picker->findChildren<QQuickItem*>())
        EXPECT_FALSE(item->inherits("QQuickScrollBar") || item->inherits("QQuickScrollIndicator"));
    // A drag to the left brings the last tab into view.
    QQuickItem* last = fixture.findByObjectName(QStringLiteral("tab:fifth"));
    ASSERT_NE(last, nullptr);
    // The last tab has to start outside the view, or the wait below would succeed before anything
    // moved. The picker is the scene's root, so its right edge is at 200 in scene coordinates as
    // well.
    EXPECT_GT(sceneRect(last).right(), 200);
    // A negative horizontal velocity moves the content to the left. The flick runs as an animation
    // over several frames, hence the wait; the half pixel allows for a resting place between whole
    // pixels.
    QMetaObject::invokeMethod(picker, "flick", Q_ARG(qreal, -3000), Q_ARG(qreal, 0));
    EXPECT_TRUE(fixture.waitUntil([&] { return sceneRect(last).right() <= 200.5; }));
}

TEST(KitControlsScene, SidebarToggleGlyphAndHintFollowTheStateAndTheWholeSquareClicks)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "Item { id: page; width: 120; height: 60; property bool shown: true\n"
        "  LumarokSidebarToggleButton { objectName: \"toggle\"; x: 20; y: 20\n"
        "    isSidebarVisible: page.shown; onClicked: page.shown = !page.shown } }")));
    QQuickItem* toggle = fixture.findByObjectName(QStringLiteral("toggle"));
    QQuickItem* chevron = fixture.findByObjectName(QStringLiteral("sidebarToggleChevron"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(toggle->width(), 24);
    EXPECT_EQ(toggle->height(), 24);

    // The three states the button passes through, with one click between each and the next. The
    // last repeats the first, which shows that the way back works too.
    const struct {
        bool shown;
        bool pointsLeft;
        const char* hint;
    } states[] = {{true, true, "Hide sidebar"}, {false, false, "Show sidebar"}, {true, true, "Hide sidebar"}};
    // Clicks near the corners, away from the glyph.
    const QPointF clickPoints[] = {{1, 1}, {23, 23}};
    // Step 0 finds the sidebar shown and clicks at (1, 1), step 1 finds it hidden and clicks at
    // (23, 23), step 2 finds it shown again and only checks. The bound on the click also keeps the
    // index within the two click points.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const auto& s = states[step];
        EXPECT_EQ(fixture.root()->property("shown").toBool(), s.shown);
        EXPECT_EQ(chevron->property("pointsLeft").toBool(), s.pointsLeft);
        EXPECT_EQ(toggle->property("helpText").toString(), s.hint);
        if (step < 2)
            fixture.click(toggle, clickPoints[step]);
    }
    // Hovering shows the hint as a tooltip.
    fixture.moveTo(toggle, QPointF(12, 12));
    // The tooltip comes after a delay, so its text is polled for. Two clicks have left the sidebar
    // shown, which is why the hint offers to hide it.
    EXPECT_TRUE(fixture.waitUntil([&] { return fixture.findByText(QStringLiteral("Hide sidebar")) != nullptr; }));
}

TEST(KitControlsScene, HintsAreTheKitsDarkToolTipAboveTheControl)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "Rectangle { width: 260; height: 120; color: LumarokPalette.background\n"
        "  LumarokSidebarToggleButton { objectName: \"toggle\"; x: 118; y: 70 } }"),
        QSize(260, 120)));
    QQuickItem* toggle = fixture.findByObjectName(QStringLiteral("toggle"));
    ASSERT_NE(toggle, nullptr);
    fixture.moveTo(toggle, QPointF(12, 12));
    // Existing is not yet being in place: the wait ends as soon as the item is found, and the
    // settling after it lets the popup take its final position and look before it is measured and
    // grabbed.
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.findByObjectName(QStringLiteral("toolTipText")) != nullptr; }));
    fixture.settle();
    QQuickItem* text = fixture.findByObjectName(QStringLiteral("toolTipText"));
    QQuickItem* background = fixture.findByObjectName(QStringLiteral("toolTipBackground"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(text->property("text").toString(), "Hide sidebar");
    EXPECT_EQ(background->property("color").value<QColor>(), QColor(24, 24, 56));
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(240, 240, 240));
    // Above the control, and drawn dark: the middle of its ground is the panel colour.
    const QRectF tip = QmlSceneFixture::sceneRect(background);
    // y grows downwards, so the tooltip is above the button when its bottom edge is not greater
    // than the button's top edge.
    EXPECT_LE(tip.bottom(), QmlSceneFixture::sceneRect(toggle).top());
    const QImage shot = fixture.grab();
    // Three pixels in from the left edge at mid-height lies on the ground beside the text. Scene
    // coordinates serve as image coordinates here, which holds while one scene unit is one image
    // pixel.
    const QColor ground = shot.pixelColor(int(tip.left()) + 3, int(tip.center().y()));
    // The expected colour (24, 24, 56) has the HSL lightness (56 + 24) / 2 / 255, about 0.16, so
    // it passes below 0.2, while a light tooltip would be far above. This checks what was really
    // drawn; the colour property above says only what was asked for.
    EXPECT_LT(ground.lightnessF(), 0.2) << ground.name().toStdString();
    fixture.saveShot(QStringLiteral("kit-tooltip.png"));
}

TEST(KitControlsScene, SettingsGroupShowsItsTitleUpperCasedAboveRows14Apart)
{
    // The German title begins with an umlaut, so the upper-casing is also tried on a letter
    // outside ASCII.
    for (const auto& [locale, title] : {std::pair{"en", "OVERVIEW"}, std::pair{"de", "ÜBERBLICK"}}) {
        SCOPED_TRACE(locale);
        QmlSceneFixture fixture(QString::fromLatin1(locale));
        ASSERT_TRUE(fixture.loadComponent(scene(
            "ColumnLayout { width: 500\n"
            "  SettingsGroup { titleKey: \"dashboard.match_detail.section.overview\"\n"
            "    SettingsStatusRow { objectName: \"row1\"; label: \"One\"; value: \"1\" }\n"
            "    SettingsStatusRow { objectName: \"row2\"; label: \"Two\"; value: \"2\" }\n"
            "    SettingsStatusRow { objectName: \"row3\"; label: \"Three\"; value: \"3\" } } }")));
        QQuickItem* titleItem = fixture.findByObjectName(QStringLiteral("settingsGroupTitle"));
        ASSERT_NE(titleItem, nullptr);
        EXPECT_EQ(titleItem->property("text").toString(), QString::fromUtf8(title));
        // Compared with a tolerance because the font stores the spacing in steps of 1/64 px: 2.8
        // becomes 179/64, about 2.797.
        EXPECT_NEAR(titleItem->property("font").value<QFont>().letterSpacing(), 2.8, 0.01);
        EXPECT_EQ(titleItem->property("color").value<QColor>(), QColor(200, 170, 110));

        QQuickItem* rows[3] = {fixture.findByObjectName("row1"), fixture.findByObjectName("row2"),
                               fixture.findByObjectName("row3")};
        // The measurements below dereference all three rows, so a missing one has to end the test
        // here.
        for (QQuickItem* row : rows)
            ASSERT_NE(row, nullptr);
        EXPECT_EQ(sceneRect(rows[1]).top() - sceneRect(rows[0]).bottom(), 14);
        EXPECT_EQ(sceneRect(rows[2]).top() - sceneRect(rows[1]).bottom(), 14);
        // The rows span the card less its 16 px padding; the card stands 10 px under the title.
        EXPECT_EQ(sceneRect(rows[0]).left(), 16);
        // The column is 500 wide and the padding takes 16 on each side, which leaves 468 for a
        // row.
        EXPECT_EQ(sceneRect(rows[0]).width(), 500 - 32);
        // The card itself is not looked up. Its top edge is worked out as the first row's top less
        // the 16 px padding, and the distance from the title's bottom to that edge must be 10.
        EXPECT_EQ(sceneRect(rows[0]).top() - 16 - sceneRect(titleItem).bottom(), 10);
    }
}

// The dot's colour follows isActive alone, whatever the caption. For the caption, a key is
// translated and wins over a given text, a text is shown as it stands even if it looks like a key,
// and with neither there is no caption at all.
TEST(KitControlsScene, StatusPillShowsItsDotAndTheRightCaption)
{
    const QColor green(52, 199, 89);
    QColor orange(255, 149, 0);
    orange.setAlphaF(0.85);
    const struct {
        const char* name;
        QByteArray properties;
        QColor dot;
        QStringList texts;
    } cases[] = {
        {"active with a key", "isActive: true; titleKey: \"common.loading\"", green, {"Loading …"}},
        {"inactive with a key and a text", "isActive: false; titleKey: \"common.loading\"; titleText: \"Given\"", orange,
         {"Loading …"}},
        {"text only", "isActive: false; titleText: \"common.loading\"", orange, {"common.loading"}},
        {"neither", "isActive: true", green, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(scene("SettingsStatusPill { " + c.properties + " }")));
        QQuickItem* dot = fixture.findByObjectName(QStringLiteral("statusPillDot"));
        ASSERT_NE(dot, nullptr);
        const QColor dotColour = dot->property("color").value<QColor>();
        // rgb() leaves the alpha out, so the two are compared apart: the colour exactly, the alpha
        // with a small tolerance, since 0.85 need not survive storing unchanged.
        EXPECT_EQ(dotColour.rgb(), c.dot.rgb());
        EXPECT_NEAR(dotColour.alphaF(), c.dot.alphaF(), 0.01);
        EXPECT_EQ(fixture.visibleTexts(), c.texts);
        // The capsule: 12 px either side, 8 above and below; the caption 6 px after the dot.
        QSizeF content(8, 8);
        if (!c.texts.isEmpty()) {
            QQuickItem* caption = fixture.findByText(c.texts.first());
            EXPECT_EQ(caption->property("color").value<QColor>(), QColor(138, 138, 154));
            // A caption w wide makes the content 14 + w and the pill 38 + w wide. The height is
            // that of the caption unless the dot is taller.
            content = QSizeF(8 + 6 + caption->implicitWidth(), std::max(8.0, caption->implicitHeight()));
        }
        EXPECT_EQ(QSizeF(fixture.rootItem()->width(), fixture.rootItem()->height()), content + QSizeF(24, 16));
    }
}

// One row where both texts fit and one where they cannot: the label has to keep its natural width,
// and the value is the one that gives way.
TEST(KitControlsScene, StatusRowKeepsLabelLeadingAndValueTrailing)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "ColumnLayout { width: 300\n"
        "  SettingsStatusRow { objectName: \"short\"; label: \"Region\"; value: \"EUW\"; valueColor: \"#34c759\" }\n"
        "  SettingsStatusRow { objectName: \"long\"; label: \"Account\"; value: \"A very long value that cannot fit into the row at all\" } }")));
    for (const char* name : {"short", "long"}) {
        SCOPED_TRACE(name);
        QQuickItem* row = fixture.findByObjectName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr);
        QQuickItem* label = nullptr;
        QQuickItem* value = nullptr;
        // Both rows use the same object names for their texts, so a search through the whole scene
        // could return the other row's item. Only the direct visual children of this row are
        // looked at.
        for (QQuickItem* child : row->childItems()) {
            if (child->objectName() == "statusRowLabel")
                label = child;
            if (child->objectName() == "statusRowValue")
                value = child;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(label->x(), 0);
        EXPECT_NEAR(label->width(), label->implicitWidth(), 1);
        // The value ends at the row's right edge, 300, whether it is short or cut off.
        EXPECT_EQ(value->x() + value->width(), 300);
        // The label starts at 0, so its width is also its right edge: the value must not begin
        // before it.
        EXPECT_GE(value->x(), label->width());
    }
    QQuickItem* longValue = fixture.findByText(QStringLiteral("A very long value that cannot fit into the row at all"));
    // The long value fits its space by being shortened, not by running out of the row; Text
    // reports this as truncated.
    EXPECT_TRUE(longValue->property("truncated").toBool());
    EXPECT_EQ(fixture.findByText(QStringLiteral("EUW"))->property("color").value<QColor>(), QColor(0x34, 0xc7, 0x59));
}

// The row reports a click through onToggled and shows isOn; whether a click has an effect is up to
// the page. With `locked` set, the page counts the report but keeps its flag, which stands for an
// owner that turns a change down.
TEST(KitControlsScene, ToggleRowSwitchWritesThroughAndShowsTheOwnersValue)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "ColumnLayout { id: page; width: 420; property bool flag: false; property bool locked: false; property int writes: 0\n"
        "  SettingsToggleRow { objectName: \"row\"; titleKey: \"common.retry\"; subtitleKey: \"common.loading\"\n"
        "    icon: \"qrc:/resources/images/checkmark.circle.fill.svg\"\n"
        "    isOn: page.flag; onToggled: function(on) { page.writes++; if (!page.locked) page.flag = on } } }")));
    QQuickItem* toggle = fixture.findByObjectName(QStringLiteral("toggleRowSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(fixture.visibleTexts(), (QStringList{"Try again", "Loading …"}));
    EXPECT_FALSE(toggle->property("checked").toBool());

    fixture.click(toggle);
    EXPECT_TRUE(fixture.root()->property("flag").toBool());
    EXPECT_TRUE(toggle->property("checked").toBool());
    fixture.click(toggle);
    EXPECT_FALSE(fixture.root()->property("flag").toBool());
    EXPECT_FALSE(toggle->property("checked").toBool());

    // The owner changes the flag: the switch follows.
    fixture.root()->setProperty("flag", true);
    fixture.settle();
    // Clicking a switch flips its own checked state. That state has to go on following isOn after
    // two clicks, not only before the first.
    EXPECT_TRUE(toggle->property("checked").toBool());

    // An owner that keeps its value: the switch goes back to it.
    fixture.root()->setProperty("locked", true);
    fixture.click(toggle);
    // Two clicks before and this one make 3; the flag set from outside in between does not count,
    // so showing the owner's value is not reported back as a toggle.
    EXPECT_EQ(fixture.root()->property("writes").toInt(), 3);
    EXPECT_TRUE(fixture.root()->property("flag").toBool());
    // The flag stayed true all along, so no change signal of isOn pulls the switch back after the
    // click flipped it. The row itself has to restore the owner's value.
    EXPECT_TRUE(toggle->property("checked").toBool());
    // `locked` holds back only the handler, not this direct write. It shows that the switch still
    // follows the owner after it had to be put back.
    fixture.root()->setProperty("flag", false);
    fixture.settle();
    EXPECT_FALSE(toggle->property("checked").toBool());
}

TEST(KitControlsScene, ToggleRowWithoutIconOrSubtitleLosesTheirSpace)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "ColumnLayout { width: 420\n"
        "  SettingsToggleRow { objectName: \"plain\"; titleKey: \"kit.no_such_key\" }\n"
        "  SettingsToggleRow { objectName: \"withIcon\"; titleKey: \"common.retry\"; icon: \"qrc:/resources/images/checkmark.circle.fill.svg\" } }")));
    // Looks inside one row, since both rows use the same names inside, and passes over hidden
    // items: an icon that exists but is not shown counts as absent. The return type is written out
    // because the two returns, a pointer and nullptr, would not agree on a deduced one.
    const auto child = [&](const char* row, const char* name) -> QQuickItem* {
        for (QQuickItem* item : fixture.findByObjectName(QString::fromLatin1(row))->findChildren<QQuickItem*>()) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                return item;
        }
        return nullptr;
    };
    // A key the catalog lacks shows the key itself.
    EXPECT_EQ(fixture.visibleTexts(), (QStringList{"kit.no_such_key", "Try again"}));
    ASSERT_NE(child("plain", "toggleRowTexts"), nullptr);
    EXPECT_EQ(child("plain", "toggleRowTexts")->x(), 0);
    EXPECT_EQ(child("plain", "toggleRowIcon"), nullptr);
    // With an icon the texts begin at 40, without one at 0: the room for the icon and the gap
    // after it go together.
    EXPECT_EQ(child("withIcon", "toggleRowTexts")->x(), 28 + 12);
    // The title alone is centred against the switch.
    const QRectF title = sceneRect(fixture.findByText(QStringLiteral("kit.no_such_key")));
    const QRectF toggle = sceneRect(child("plain", "toggleRowSwitch"));
    EXPECT_NEAR(title.center().y(), toggle.center().y(), 1);
    // The switch stays at the right edge of the 420 px column even though the title is short.
    EXPECT_EQ(toggle.right(), 420);
}

namespace {

// The button's pixels in a shot of the scene.
QImage pixelsOf(const QImage& shot, QQuickItem* item)
{
    // toAlignedRect() rounds outwards to whole pixels, so an item at a fractional position is
    // copied complete, perhaps with a thin strip of the ground around it.
    return shot.copy(sceneRect(item).toAlignedRect());
}

// Compares pixels exactly, without tolerance, so a result of 0 means that the two pictures are
// identical.
int differingPixels(const QImage& a, const QImage& b)
{
    // Pictures of different sizes cannot be compared pixel by pixel. They count as different
    // everywhere, with the pixel count of the larger one, so a button that changed its size does
    // not pass as unchanged.
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

// The strongest contrast between the button's fill (a point inside its left edge, away
// from the label) and any pixel of its label: how well the label reads.
double labelContrast(const QImage& pixels)
{
    // The fill is sampled at mid-height, 5 px from the left, which relies on the label starting
    // further in.
    const QColor fill = pixels.pixelColor(5, pixels.height() / 2);
    double best = 1;
    // Leaves out 3 px above and below and 8 px at either side, so that a border does not pass for
    // the label. A picture at most 16 px wide or 6 px high has nothing left to scan and gives 1.
    for (int y = 3; y < pixels.height() - 3; ++y) {
        for (int x = 8; x < pixels.width() - 8; ++x)
            best = std::max(best, contrast(fill, pixels.pixelColor(x, y)));
    }
    return best;
}

} // namespace

// Each kit button, enabled and disabled, on the window's background: disabled it is drawn
// otherwise (dimmed) yet its label still reads, and the pointer over it changes neither
// its pixels nor the arrow cursor; enabled, the hover lights it under the pointing hand.
TEST(KitControlsScene, EveryKitButtonLooksDimmedWhileDisabledAndIgnoresTheHover)
{
    // Each snippet leaves its brace open on purpose: the scene below appends the name, the
    // position and, for the second copy, enabled: false, and closes it there.
    const struct {
        const char* name;
        QByteArray button;
    } kinds[] = {
        {"gold", "LumarokGoldButton { text: \"Create set\""},
        {"ghost", "LumarokGhostButton { text: \"Import\""},
        {"toolbar icon", "LumarokToolbarIconButton { symbol: \"qrc:/resources/images/arrow.clockwise.svg\""},
        {"toolbar text", "LumarokToolbarIconButton { text: \"+\""},
        {"header account", "LumarokHeaderAccountButton { text: \"Summoner#EUW\""},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QmlSceneFixture fixture;
        ASSERT_TRUE(fixture.loadComponent(scene(
            "LumarokAppBackground { width: 400; height: 100\n"
            "  " + kind.button + "; objectName: \"enabledButton\"; x: 40; y: 34 }\n"
            "  " + kind.button + "; objectName: \"disabledButton\"; x: 220; y: 34; enabled: false } }"),
            QSize(400, 100)));
        QQuickItem* live = fixture.findByObjectName(QStringLiteral("enabledButton"));
        QQuickItem* dead = fixture.findByObjectName(QStringLiteral("disabledButton"));
        ASSERT_TRUE(live && dead);
        // Needed for the comparison by pixel: with different sizes, every pixel would count as
        // different and the check on the dimming would pass for the wrong reason.
        ASSERT_EQ(live->size(), dead->size());
        // Away from both (the pointer may still be where the last kind's button was). The
        // pointer helpers return once the window has had the move and drawn its frames.
        fixture.moveTo(fixture.rootItem(), QPointF(10, 10));
        // The pictures at rest are the baseline for both hover checks, so the enabled button must
        // have lost any hover before they are taken.
        ASSERT_TRUE(fixture.waitUntil([&] { return !live->property("hovered").toBool(); }));
        const QImage rest = fixture.grab();
        const QImage liveAtRest = pixelsOf(rest, live);
        const QImage deadAtRest = pixelsOf(rest, dead);
        // More than a quarter of the pixels must differ, so a changed label alone is unlikely to
        // be enough; for a button of 100 by 32 that means over 800.
        EXPECT_GT(differingPixels(liveAtRest, deadAtRest), liveAtRest.width() * liveAtRest.height() / 4);
        // Dimming has a limit in both directions: the label must keep a contrast of at least 3,
        // yet, by the next check, less than the enabled button has.
        EXPECT_GE(labelContrast(deadAtRest), 3.0);
        EXPECT_LT(labelContrast(deadAtRest), labelContrast(liveAtRest));

        // The window has had the move over it when moveTo returns (its sentinel): a hover
        // would be there now.
        fixture.moveTo(dead, QPointF(dead->width() / 2, dead->height() / 2));
        EXPECT_FALSE(dead->property("hovered").toBool());
        // Not one pixel may change. Both pictures come from the same place in the scene, so the
        // ground around the button is the same too.
        EXPECT_EQ(differingPixels(pixelsOf(fixture.grab(), dead), deadAtRest), 0);
        EXPECT_EQ(fixture.window()->cursor().shape(), Qt::ArrowCursor);

        fixture.moveTo(live, QPointF(live->width() / 2, live->height() / 2));
        ASSERT_TRUE(fixture.waitUntil([&] { return live->property("hovered").toBool(); }));
        // The hovered property turns true before its look need have been drawn, so the scene
        // settles before it is grabbed and the cursor is read.
        fixture.settle();
        EXPECT_GT(differingPixels(pixelsOf(fixture.grab(), live), liveAtRest), 0);
        EXPECT_EQ(fixture.window()->cursor().shape(), Qt::PointingHandCursor);
        // Spaces in the name become hyphens: "toolbar icon" is saved as
        // kit-button-toolbar-icon.png.
        fixture.saveShot(QStringLiteral("kit-button-%1.png").arg(QString::fromLatin1(kind.name).replace(' ', '-')));
    }
}

// Puts the settings views together on one page, mostly to be looked at. What it checks is that
// they load side by side and that the group's title is shown.
TEST(KitControlsScene, GalleryOfSettingsViews)
{
    QmlSceneFixture fixture;
    ASSERT_TRUE(fixture.loadComponent(scene(
        "LumarokAppBackground { id: page; width: 760; height: 560; property bool flag: true; property var tab: \"runes\"\n"
        "  ColumnLayout { x: 24; y: 20; width: 712; spacing: 18\n"
        "    RowLayout { spacing: 12\n"
        "      LumarokSidebarToggleButton { isSidebarVisible: true }\n"
        "      LumarokSidebarToggleButton { isSidebarVisible: false }\n"
        "      LumarokTabPicker { Layout.fillWidth: true; options: [\"builds\", \"runes\", \"items\", \"skills\"]\n"
        "        title: function(o) { return o.charAt(0).toUpperCase() + o.slice(1) }\n"
        "        selection: page.tab; onActivated: function(o) { page.tab = o } } }\n"
        "    LumarokEyebrowLabel { caption: L.t(\"league.map.summoners_rift\") }\n"
        "    SettingsGroup { titleKey: \"dashboard.match_detail.section.overview\"\n"
        "      SettingsToggleRow { titleKey: \"common.retry\"; subtitleKey: \"dashboard.match_history.lcu_only_hint\";\n"
        "        icon: \"qrc:/resources/images/checkmark.circle.fill.svg\"; isOn: page.flag; onToggled: function(on) { page.flag = on } }\n"
        "      SettingsToggleRow { titleKey: \"league.queue.ranked_solo\"; isOn: false }\n"
        "      SettingsStatusRow { label: \"Region\"; value: \"EUW\"; valueColor: LumarokPalette.gold }\n"
        "      RowLayout { spacing: 8\n"
        "        HotkeyCaptureButton { keyCode: 15; modifiers: 0x120000 }\n"
        "        HotkeyCaptureButton { keyCode: 48; modifiers: 0 } }\n"
        "      RowLayout { spacing: 8\n"
        "        SettingsStatusPill { titleText: \"League client\"; isActive: true }\n"
        "        SettingsStatusPill { titleKey: \"common.loading\"; isActive: false }\n"
        "        SettingsStatusPill { isActive: true } } } } }"),
        QSize(760, 560)));
    EXPECT_NE(fixture.findByText(QStringLiteral("OVERVIEW")), nullptr);
    fixture.saveShot(QStringLiteral("kit-settings.png"));
}

TEST(KitControlsScene, EyebrowLabelStyle)
{
    // German is chosen for the sharp s: the caption's 14 characters become 15 in upper case, so a
    // conversion letter by letter would not give the expected text.
    QmlSceneFixture fixture(QStringLiteral("de"));
    ASSERT_TRUE(fixture.loadComponent(scene("Column { width: 300; height: 80\n"
                                            "  LumarokEyebrowLabel { objectName: \"street\"; caption: \"Straßenbau Mix\" } }"),
                                      QSize(300, 80)));
    auto* label = fixture.findByObjectName(QStringLiteral("street"));
    ASSERT_NE(label, nullptr);
    // Upper case grows the sharp s into two letters.
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("STRASSENBAU MIX"));
    const QFont font = label->property("font").value<QFont>();
    EXPECT_NEAR(font.letterSpacing(), 2.8, 0.01); // the font keeps 1/64 px
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(200, 170, 110));
}

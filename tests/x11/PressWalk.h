#pragma once

// The press walk: every control of a screen pressed twice, as a user presses who thinks
// the first press did not take, checked against the one-press rule (LumarokPressRule)
// without a row written by hand; and pressed twice by the right and by the middle button,
// which press no control.
//
// An entry of a walk is a screen state a user reaches (a page, a tab, a sheet or a tab of
// a sheet opened from them), made by a `Scene` the entry builds anew whenever a press left
// something behind. Its stops are the focus chain inside the entry's area (Qt's own,
// `nextItemInFocusChain`), so a control added to a page joins the walk by itself; they fold
// only where one delegate made the same control doing the same thing (`kindOf`: the rows
// of a list, the rune tiles of one row, the slots of one block), never a switch, a tab, a
// drop-down or the "+" and "−" of one stepper. Each stop, from the entry's start state, is
// pressed twice one of five ways: Return twice 150 ms apart, Space twice 150 ms apart (the
// stop focused as Tab focuses it), or a double click (two left clicks 90 ms apart) at its
// centre where it is the topmost item that takes a press there (a hit test, the tool tips
// hidden first: a tool tip takes no press); a right or a middle double click the same way.
// A stop that cannot be pressed fails its shard unless the walk's list of unpressable
// stops names it with its reason. The second press comes once the first one's work has
// landed, and within the double-click interval, which the walk widens for its run (4 s). A
// run that says nothing of its stop on a loaded machine (a gap past the interval by the X
// server's time stamps, a press that did not land within the limit) is run again, up to
// three runs (`rowTwice`). After the second press the
// state (`settledSnapshot`: every text shown, every check, what is open, the data) is the
// one after the first; after a right or middle double click it is the one before, the
// pointer resting on the stop both times, but for what `opensByDesign` names (a field's
// edit menu, closed by Escape first); a middle press finds the X selection empty.
//
// A popup, list or menu that the first press opens is walked one level deep: each of its
// stops (its focus chain, and the rows of its lists), from the state the opener's one press
// left, is pressed twice the same way (for a right or middle way, the list or menu a stop
// holds is opened by a left click).
//
// Exempt by kind from the left ways: text areas, sliders and scroll bars (their repeated
// presses type, step or page as always); a one-line field is pressed by Return only, where
// Return acts (Space types, a double click selects a word).
//
// `pointerHook()`, when set, is called for every pointer press of the walk (every way but
// the keys': left, right and middle), with the fixture, the pressed item, the press and the walk's "landed": it
// sends the press itself (`PointerPress::send`, once), runs until the press's work has
// landed (it checks frame by frame what the press moves) and returns; unset, the walk
// sends the press and waits for the landing itself. The shell's walk sets it to the
// pointer check (tests/x11/PressWalkPointerCheck.h).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <gtest/gtest.h>

#include "app/ui/LumarokPressRule.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/XTestKeyboard.h"
#include "tests/x11/PressTwice.h"

namespace presswalk {

enum class Way { returnTwice, spaceTwice, doubleClick, rightDoubleClick, middleDoubleClick };

inline const char* nameOf(Way way)
{
    switch (way) {
    case Way::returnTwice:
        return "ReturnTwice";
    case Way::spaceTwice:
        return "SpaceTwice";
    case Way::doubleClick:
        return "DoubleClick";
    case Way::rightDoubleClick:
        return "RightDoubleClick";
    case Way::middleDoubleClick:
        return "MiddleDoubleClick";
    }
    return "";
}

inline constexpr Way allWays[] = {Way::returnTwice, Way::spaceTwice, Way::doubleClick, Way::rightDoubleClick,
                                  Way::middleDoubleClick};

// A press of the pointer (a left, right or middle click), not of a key.
inline bool byPointer(Way way)
{
    return way == Way::doubleClick || way == Way::rightDoubleClick || way == Way::middleDoubleClick;
}

// A press of a button that presses no control: the state after both presses is the one
// before them, but for what `opensByDesign` names.
inline bool byAnotherButton(Way way)
{
    return way == Way::rightDoubleClick || way == Way::middleDoubleClick;
}

// The X button of a pointer way.
inline std::uint8_t buttonOf(Way way)
{
    return way == Way::rightDoubleClick ? 3 : way == Way::middleDoubleClick ? 2 : 1;
}

// What a right or middle press may open, and only that: the one list of the walk's
// exceptions to "another button acts on nothing" (the kit's own list of the presses of
// another button that act is in app/ui/LumarokPressRule.h). What it opened is closed by
// Escape, as its user closes it, before the state is compared with the one before the
// presses. A middle press's paste into a field is met by an empty X selection instead.
struct OpenedByDesign {
    Way way;
    const char* popup; // the popup's objectName
    const char* what;
};
inline constexpr OpenedByDesign opensByDesign[] = {
    {Way::rightDoubleClick, "lumarokEditMenu", "a text field's edit menu"},
    {Way::rightDoubleClick, "tftBoardCellMenu", "the board's menu of a unit's cell"},
};

// One pointer press of the walk, as the pointer hook sees it.
struct PointerPress {
    QPointF at;     // in the scene
    int number = 1; // the first or the second of its pair
    // Sends the press and waits until a window had it; false when none did.
    std::function<bool()> send;
    // A left press, which acts; a right or middle one presses no control, so nothing
    // moves by design after it.
    bool acts = true;
};

// A way of the pointer (every way but the keys').
inline bool byThePointer(Way way)
{
    return way != Way::returnTwice && way != Way::spaceTwice;
}

using Landed = std::function<bool()>;
using PointerHook = std::function<void(testsupport::QmlSceneFixture&, QQuickItem* pressed, const PointerPress&,
                                       const Landed& landed)>;

// The hook for every pointer press (see above); empty: none.
inline PointerHook& pointerHook()
{
    static PointerHook hook;
    return hook;
}

// A screen state the walk starts each press from, built anew by its entry.
class Scene {
public:
    virtual ~Scene() = default;
    virtual testsupport::QmlSceneFixture& fixture() = 0;
    // Lets the application's work (its runners, its peers) go on and land.
    virtual void work() = 0;
    // Whether that work has come to rest (nothing under way that a press began).
    virtual bool idle() { return true; }
    // What the user's data is now, in words: the data folders, the settings, the League
    // client's writes, and whatever else the entry's world keeps (a recording under way).
    virtual std::string data() = 0;
    // The page and tab shown.
    virtual std::string where() = 0;
    // The item whose focus chain the walk follows: a page, or an open popup's own item.
    virtual QQuickItem* area() = 0;
    // An item of the area the walk leaves out, with what lies below it (the page inside
    // the shell's frame when the frame is the area); null: none.
    virtual QQuickItem* leftOut() { return nullptr; }
    // Brings the screen back to the entry's state without building it anew, where the
    // user's data is as it was (the popups closed, the page and tab shown again); false
    // where it cannot. The walk checks the state it comes to.
    virtual bool restore() { return false; }
    // Where `restore` did not bring it back: the entry's sheet closed as a user closes it
    // and opened again through the control a user opens it by, where the data is as it
    // was; false where the sheet has no such control (one the application opens by
    // itself). The walk checks the state it comes to (the sheet's first focus landed where
    // it landed at the first opening); where it differs, the entry is built anew.
    virtual bool reopen() { return false; }
};

using MakeScene = std::function<std::unique_ptr<Scene>()>;

// The walk's limits: the double-click interval it widens to for its presses (the latest a
// second press may come after the first, by the X server's clock) and how long a press's
// arrival and landing are awaited (one a loaded machine keeps). A test of the walk itself
// narrows them (`NarrowedLimits`), so that its late and unlanded runs cost little.
struct Limits {
    int intervalMs = presstwice::intervalMs;
    int landingMs = presstwice::landingLimitMs;
};
inline Limits& limits()
{
    static Limits current;
    return current;
}
class NarrowedLimits {
public:
    explicit NarrowedLimits(const Limits& narrowed) : was_(limits()) { limits() = narrowed; }
    ~NarrowedLimits() { limits() = was_; }
    NarrowedLimits(const NarrowedLimits&) = delete;
    NarrowedLimits& operator=(const NarrowedLimits&) = delete;

private:
    Limits was_;
};

// ---- What a state is --------------------------------------------------------------

// Time stamps (a moment, or a date and a time of day apart, as the file log writes them:
// "[2026-12-18] [09:01:16.399]"), fresh ids and counters of the moment, made alike: a scene
// built again at another moment holds the same data.
inline QByteArray normalised(QByteArray bytes)
{
    static const QRegularExpression moments(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\d[T ]\\d\\d:\\d\\d(:\\d\\d(\\.\\d+)?)?(Z|[+-]\\d\\d:?\\d\\d)?"
                       "|\\b\\d{4}-\\d\\d-\\d\\d\\b|\\b\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?\\b"
                       "|[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"
                       "|\\b\\d{10,}\\b|\\d{8}-\\d{4}"));
    return QString::fromUtf8(bytes).replace(moments, QStringLiteral("#")).toUtf8();
}

// Every file below the folder, by its path there, with a hash of its normalised content
// (names, too, made alike: an archive named by its time).
inline std::string folderState(const QString& folder)
{
    std::vector<std::string> lines;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QByteArray content;
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
        lines.push_back(normalised(QDir(folder).relativeFilePath(path).toUtf8()).toStdString() + " "
                        + QCryptographicHash::hash(normalised(content), QCryptographicHash::Sha1).toHex().left(12).toStdString());
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines)
        out += "  " + line + "\n";
    return out;
}

inline QString popupName(const QObject* popup)
{
    if (!popup->objectName().isEmpty())
        return popup->objectName();
    QString name = QString::fromLatin1(popup->metaObject()->className());
    return name.left(name.indexOf(QLatin1Char('_')) > 0 ? name.indexOf(QLatin1Char('_')) : name.size());
}

// The popups, lists and menus shown in the window: their own items (in the overlay).
inline QList<QQuickItem*> shownPopupItems(const testsupport::QmlSceneFixture& fixture)
{
    QList<QQuickItem*> items;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            const QObject* owner = child->parent();
            // A tool tip comes with the pointer's rest, not with a press.
            if (owner && owner->inherits("QQuickPopup") && !owner->inherits("QQuickToolTip")
                && child->inherits("QQuickPopupItem") && child->isVisible())
                items.append(child);
            visit(child);
        }
    };
    if (fixture.window())
        visit(fixture.window()->contentItem());
    return items;
}

// Whether a popup is opening or closing (shown, not yet or no longer opened).
inline bool popupInTransition(const testsupport::QmlSceneFixture& fixture)
{
    for (QQuickItem* item : shownPopupItems(fixture))
        if (!item->parent()->property("opened").toBool())
            return true;
    return false;
}

inline QString describe(const QQuickItem* item)
{
    if (!item)
        return QStringLiteral("nothing");
    QString name = QString::fromLatin1(item->metaObject()->className());
    name = name.left(name.indexOf(QLatin1Char('_')) > 0 ? name.indexOf(QLatin1Char('_')) : name.size());
    if (!item->objectName().isEmpty())
        name += QLatin1Char(' ') + item->objectName();
    // A field's text is its content, not its name.
    const QString text = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")
        ? QString()
        : item->property("text").toString();
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text.left(40) + QLatin1Char('"');
    return name;
}

// A text as the screen shows it, with what the clock alone changes made alike: a time
// of day or a duration ("04:12", "1:02:33") and a time ago ("vor 5 Min.", "5 min ago").
inline QString normalisedText(const QString& text)
{
    static const QRegularExpression clock(QStringLiteral(
        "\\b\\d{1,2}:\\d\\d(:\\d\\d)?\\b|\\bvor \\d+ \\S+|\\b\\d+ \\S+ ago\\b"));
    return QString::fromUtf8(normalised(text.toUtf8())).replace(clock, QStringLiteral("#"));
}

// Whether the item is a tool tip's own (which comes with the pointer's rest, not a press).
inline bool isToolTipItem(const QQuickItem* item)
{
    return item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip");
}

// Where an item stands, for a line of the state: its own description under the nearest
// named item above it (a control without a name is told by what holds it).
inline QString placeOf(const QQuickItem* item)
{
    QString place = describe(item);
    if (!item->objectName().isEmpty())
        return place;
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem())
        if (!above->objectName().isEmpty())
            return above->objectName() + QStringLiteral(" > ") + place;
    return place;
}

// What the screen shows a user: the popups, lists and menus shown, each tab picker's
// choice, every checkable control's check (named or not), a hot key being captured, every
// text shown in the window and its popups (tool tips left out; a field's as it shows it,
// the clock made alike), and the focused field's text. Positions and animations do not
// count; `settledSnapshot` takes it once they have settled.
inline std::string screenState(const testsupport::QmlSceneFixture& fixture, bool withField = true)
{
    std::vector<std::string> lines;
    for (QQuickItem* item : shownPopupItems(fixture))
        lines.push_back("open: " + popupName(item->parent()).toStdString());
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        // What is hidden, or drawn fully transparent, a user does not see.
        if (!item->isVisible() || item->opacity() <= 0 || isToolTipItem(item))
            return;
        const QString kind = QString::fromLatin1(item->metaObject()->className());
        if (kind.startsWith(QLatin1String("LumarokTabPicker")))
            lines.push_back("tab " + item->objectName().toStdString() + ": "
                            + item->property("selection").toString().toStdString());
        if (item->inherits("QQuickAbstractButton") && item->property("checkable").toBool())
            lines.push_back("checked " + placeOf(item).toStdString() + ": "
                            + (item->property("checked").toBool() ? "yes" : "no"));
        if (item->property("isCapturing").toBool())
            lines.push_back("capturing: " + describe(item).toStdString());
        if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
            lines.push_back("text: " + normalisedText(item->property("text").toString()).toStdString());
        else if (item->inherits("QQuickTextInput"))
            lines.push_back("text: " + normalisedText(item->property("displayText").toString()).toStdString());
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    if (fixture.window())
        visit(fixture.window()->contentItem());
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    const QQuickItem* focus = fixture.window() && withField ? fixture.window()->activeFocusItem() : nullptr;
    if (focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit")))
        out += "field " + focus->objectName().toStdString() + ": \"" + focus->property("text").toString().toStdString()
               + "\"\n";
    return out;
}

// The state a press is judged by; `withField` false leaves out the focused field's text
// (the walk's own Tab moves the focus off a field, which is no change of the start state).
inline std::string snapshot(Scene& scene, bool withField = true)
{
    return scene.data() + "where: " + scene.where() + "\n" + screenState(scene.fixture(), withField);
}

// Where each shown item stands and how opaque it is: what an animation changes, never
// compared, only watched until it stands still. The opacity is taken whole: the state
// counts a text as shown down to the last trace of a fade, and a fade's slow tail must not
// look like rest (a busy line fading out, 0.01 one frame pair and 0.002 the next).
// `withOpacity` false: where each stands alone.
inline std::string motionOf(const testsupport::QmlSceneFixture& fixture, bool withOpacity = true)
{
    std::string out;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        const QPointF at = item->mapToScene(QPointF(0, 0));
        out += std::to_string(qRound(at.x())) + "," + std::to_string(qRound(at.y())) + ","
               + std::to_string(qRound(item->width())) + "," + std::to_string(qRound(item->height())) + ","
               + (withOpacity ? QByteArray::number(item->opacity(), 'g', 17).toStdString() : std::string()) + ";";
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    if (fixture.window())
        visit(fixture.window()->contentItem());
    return out;
}

// How long the screen must stay as it is to count as at rest: an animation moves on at
// its own timer's ticks (every 16 ms), not at every frame, so two frames alike may lie
// between two ticks of a fade still under way.
constexpr qint64 restMs = 50;

// Waits until nothing of the window moves for `restMs` (a sidebar sliding back in), within
// a limit a busy machine keeps. A fade is not waited for: a press finds its stop by where
// it stands, and what fades in over it takes the press from its first frame on (which
// `notTopmostAtItsCentre` tells); icons fading in as they load would cost every row.
inline void settleMotion(testsupport::QmlSceneFixture& fixture)
{
    std::string last = motionOf(fixture, false);
    QElapsedTimer waited;
    waited.start();
    qint64 stillSince = 0;
    while (waited.elapsed() < 3000) {
        fixture.settle();
        std::string now = motionOf(fixture, false);
        if (now != last) {
            last = std::move(now);
            stillSince = waited.elapsed();
        } else if (waited.elapsed() - stillSince >= restMs) {
            return;
        }
    }
}

// Whether a busy line is shown: a spinner running where it can be seen (a refresh under
// way, whose line goes once the work ends).
inline bool spinnerShown(const testsupport::QmlSceneFixture& fixture)
{
    if (!fixture.window())
        return false;
    const auto seen = [](const QQuickItem* item) {
        qreal opacity = 1;
        for (; item; item = item->parentItem()) {
            if (!item->isVisible())
                return false;
            opacity *= item->opacity();
        }
        return opacity > 0;
    };
    for (const QQuickItem* item : fixture.window()->contentItem()->findChildren<QQuickItem*>())
        if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool() && seen(item))
            return true;
    return false;
}

// The snapshot once what moves by itself has settled: taken again a frame pair later until
// nothing moved, faded or changed for `restMs` (a sidebar sliding away, a fade, a busy
// line going, rows made as they come into view), within a limit a busy machine keeps;
// past it, the last one taken.
inline std::string settledSnapshot(Scene& scene, bool withField = true)
{
    std::string last = snapshot(scene, withField);
    std::string lastMotion = motionOf(scene.fixture());
    QElapsedTimer waited;
    waited.start();
    qint64 stillSince = 0;
    // A busy line is waited out for longer: its work (a refresh from a loopback peer) may
    // take a while on a loaded machine, and the state it leaves is the one to judge.
    while (waited.elapsed() < 3000 || (spinnerShown(scene.fixture()) && waited.elapsed() < limits().landingMs)) {
        scene.fixture().settle();
        scene.work();
        std::string now = snapshot(scene, withField);
        std::string motion = motionOf(scene.fixture());
        if (now != last || motion != lastMotion) {
            last = std::move(now);
            lastMotion = std::move(motion);
            stillSince = waited.elapsed();
        } else if (waited.elapsed() - stillSince >= restMs && !spinnerShown(scene.fixture())) {
            break;
        }
    }
    return last;
}

// The lines of the two states that differ, each marked by the state it is in.
inline std::string differenceOf(const std::string& before, const std::string& after)
{
    const auto linesOf = [](const std::string& text) {
        std::multiset<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        return lines;
    };
    const std::multiset<std::string> a = linesOf(before);
    const std::multiset<std::string> b = linesOf(after);
    std::vector<std::string> gone;
    std::vector<std::string> come;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(come));
    // A page shown instead of another differs in every line: its first lines tell.
    constexpr std::size_t shown = 24;
    std::string out;
    for (std::size_t i = 0; i < gone.size() && i < shown; ++i)
        out += "  - " + gone[i] + "\n";
    for (std::size_t i = 0; i < come.size() && i < shown; ++i)
        out += "  + " + come[i] + "\n";
    if (gone.size() > shown || come.size() > shown)
        out += "  (and " + std::to_string(gone.size() + come.size() - std::min(gone.size(), shown) - std::min(come.size(), shown))
               + " lines more)\n";
    return out;
}

// The scene's work landed: runners and fakes settled, no popup opening or closing, drawn.
inline bool landed(Scene& scene)
{
    scene.work();
    if (!scene.idle() || popupInTransition(scene.fixture()))
        return false;
    scene.fixture().settle();
    scene.work();
    return !popupInTransition(scene.fixture());
}

// ---- Stops ----------------------------------------------------------------------------

inline bool isTextArea(const QQuickItem* item)
{
    return item->inherits("QQuickTextEdit");
}
inline bool isField(const QQuickItem* item)
{
    return item->inherits("QQuickTextInput");
}
inline bool isSliderOrScrollBar(const QQuickItem* item)
{
    return item->inherits("QQuickSlider") || item->inherits("QQuickRangeSlider") || item->inherits("QQuickScrollBar")
        || item->inherits("QQuickDial");
}

// Why the stop is not pressed this way (empty: it is).
inline QString exemptBecause(const QQuickItem* item, Way way)
{
    // Another button presses nothing, whatever the control.
    if (byAnotherButton(way))
        return {};
    if (isTextArea(item))
        return QStringLiteral("a text area");
    if (isSliderOrScrollBar(item))
        return QStringLiteral("a slider or scroll bar");
    if (isField(item) && way != Way::returnTwice)
        return QStringLiteral("a one-line field");
    return {};
}

inline bool isStop(const QQuickItem* item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->width() > 0 && item->height() > 0;
}

// The item one delegate made that holds the item (the innermost: a list's row, a
// repeater's tile), with what made it (the list or the repeater); null: none holds it.
inline QQuickItem* delegateOf(const QQuickItem* item, QObject** maker)
{
    for (const QQuickItem* at = item; at && at->parentItem(); at = at->parentItem()) {
        QQuickItem* holder = at->parentItem();
        // A list's rows lie in its content item.
        if (holder->parentItem() && holder->parentItem()->inherits("QQuickItemView")
            && holder->parentItem()->property("contentItem").value<QQuickItem*>() == holder) {
            *maker = holder->parentItem();
            return const_cast<QQuickItem*>(at);
        }
        // A repeater's items lie beside it, in its parent.
        for (QQuickItem* sibling : holder->childItems()) {
            if (!sibling->inherits("QQuickRepeater"))
                continue;
            const int count = sibling->property("count").toInt();
            for (int index = 0; index < count; ++index) {
                QQuickItem* made = nullptr;
                QMetaObject::invokeMethod(sibling, "itemAt", Q_RETURN_ARG(QQuickItem*, made), Q_ARG(int, index));
                if (made == at) {
                    *maker = sibling;
                    return const_cast<QQuickItem*>(at);
                }
            }
        }
    }
    return nullptr;
}

inline bool holdsAPopup(const QQuickItem* stop);

// Controls that do different things whatever made them: a switch, a tab, a drop-down (its
// list is its own: the shards of each row).
inline bool neverFolds(const QQuickItem* item)
{
    const QString name = item->objectName();
    return item->inherits("QQuickSwitch") || name.startsWith(QLatin1String("tab:")) || name.contains(QLatin1String("Tab:"))
        || holdsAPopup(item);
}

// What a stop stands for. The same control of each item one delegate made, doing the same
// thing for its own item, folds into one stop (the rows of a list, the rune tiles of one
// row, the slots of one block): the one list or repeater; the control's place inside the
// item it made (its line of parts, each by its kind and its place among its siblings); its
// name, a row's by its kind ("edit" of "edit:build-3"), so that controls named for
// themselves ("sidebarRow_overlay") stay apart; and, but for a list's rows, what it says
// it does (its text: "+" and "−" of one stepper). Any other control stands for itself, and
// so do a switch and a tab wherever they are made: controls that do different things never
// fold.
inline QString kindOf(const QQuickItem* item)
{
    QObject* maker = nullptr;
    const QQuickItem* made = neverFolds(item) ? nullptr : delegateOf(item, &maker);
    if (!made)
        return QStringLiteral("itself %1").arg(quintptr(item), 0, 16);
    QString path;
    for (const QQuickItem* at = item; at != made; at = at->parentItem())
        path.prepend(QStringLiteral("/%1#%2").arg(QString::fromLatin1(at->metaObject()->className()))
                         .arg(at->parentItem()->childItems().indexOf(const_cast<QQuickItem*>(at))));
    const QString name = item->objectName();
    const QString named = name.contains(QLatin1Char(':')) ? name.left(name.indexOf(QLatin1Char(':'))) : name;
    const bool aListsRow = maker->inherits("QQuickItemView");
    return QStringLiteral("made by %1 at %2 named %3 saying \"%4\"")
        .arg(quintptr(maker), 0, 16)
        .arg(path, named, aListsRow ? QString() : item->property("text").toString());
}

// The area's stops in the order of its focus chain (Tab's order), the first of each kind.
inline QList<QQuickItem*> stopsOf(QQuickItem* area, QQuickItem* leftOut = nullptr)
{
    QList<QQuickItem*> stops;
    if (!area)
        return stops;
    std::set<QQuickItem*> seen;
    QSet<QString> kinds;
    QQuickItem* item = area;
    for (int step = 0; step < 1000; ++step) {
        item = item->nextItemInFocusChain(true);
        if (!item || !seen.insert(item).second)
            break;
        if (testsupport::isInside(item, area) && item != area && !(leftOut && testsupport::isInside(item, leftOut))
            && isStop(item)) {
            const QString kind = kindOf(item);
            if (!kinds.contains(kind)) {
                kinds.insert(kind);
                stops.append(item);
            }
        }
    }
    return stops;
}

// The rows of the lists inside a popup that are no Tab stops of their own (a drop-down's
// entries, a menu's items): visible, enabled, taking a press.
inline QList<QQuickItem*> listRowsOf(QQuickItem* popup)
{
    QList<QQuickItem*> rows;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || !item->isEnabled())
            return;
        if (item->inherits("QQuickItemView")) {
            auto* content = item->property("contentItem").value<QQuickItem*>();
            if (content) {
                QList<QQuickItem*> here;
                for (QQuickItem* row : content->childItems())
                    if (row->isVisible() && row->isEnabled() && row->width() > 0 && row->height() > 0
                        && (row->inherits("QQuickAbstractButton") || row->acceptedMouseButtons() & Qt::LeftButton))
                        here.append(row);
                std::sort(here.begin(), here.end(), [](QQuickItem* a, QQuickItem* b) {
                    return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
                });
                // Each row lies over something else of the screen: a double click's second
                // click lands there. A long list's first rows stand for the rest.
                rows += here.mid(0, 8);
            }
            return;
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(popup);
    return rows;
}

inline QList<QQuickItem*> stopsOfPopup(QQuickItem* popup)
{
    QList<QQuickItem*> stops = stopsOf(popup);
    for (QQuickItem* row : listRowsOf(popup))
        if (!stops.contains(row))
            stops.append(row);
    return stops;
}

// ---- The hit test -------------------------------------------------------------------

// Whether the item takes a left press itself (a control, a mouse area, a tap handler).
inline bool takesPresses(const QQuickItem* item)
{
    if (item->acceptedMouseButtons() & Qt::LeftButton)
        return true;
    for (const QObject* child : item->children())
        if (child->inherits("QQuickPointerHandler") && child->property("enabled").toBool())
            return true;
    return false;
}

// Whether a popup other than a tool tip shows in the window (the overlay layer then takes
// the presses around it).
inline bool aPopupShows(const QQuickItem* overlay)
{
    for (const QQuickItem* child : overlay->childItems())
        if (child->isVisible() && child->inherits("QQuickPopupItem") && !isToolTipItem(child))
            return true;
    return false;
}

// The topmost item under the scene point that takes a press there (children over their
// parent, later siblings over earlier ones at equal z, clips respected), as the window
// hands a press out. A tool tip takes no press, and the overlay layer takes one only while
// a popup other than a tool tip shows.
inline QQuickItem* topmostAt(QQuickItem* item, const QPointF& scenePoint)
{
    if (!item->isVisible() || !item->isEnabled() || isToolTipItem(item))
        return nullptr;
    const QPointF local = item->mapFromScene(scenePoint);
    const bool inside = item->contains(local);
    if (item->clip() && !inside)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (QQuickItem* hit = topmostAt(*child, scenePoint))
            return hit;
    if (item->inherits("QQuickOverlay") && !aPopupShows(item))
        return nullptr;
    return inside && takesPresses(item) ? item : nullptr;
}

// Hides the tool tips shown (a pointer's rest on the stop before left one), as moving the
// pointer off does; true once none shows.
inline bool hideToolTips(testsupport::QmlSceneFixture& fixture)
{
    // A shown tool tip's own item lies in the window's overlay layer.
    const auto shown = [&] {
        QList<QQuickItem*> tips;
        const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (isToolTipItem(child) && child->isVisible())
                    tips.append(child);
                visit(child);
            }
        };
        if (fixture.window())
            visit(fixture.window()->contentItem());
        return tips;
    };
    for (QQuickItem* tip : shown())
        QMetaObject::invokeMethod(tip->parent(), "hide");
    return fixture.waitUntil([&] { return shown().isEmpty(); }, 3000);
}

// Empty when the item is what a press at its centre reaches (it or one of its own parts),
// else what is.
inline QString notTopmostAtItsCentre(const testsupport::QmlSceneFixture& fixture, QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (!QRectF(QPointF(0, 0), fixture.window()->size()).contains(centre))
        return QStringLiteral("its centre lies outside the window");
    QQuickItem* hit = topmostAt(fixture.window()->contentItem(), centre);
    if (hit && (hit == item || item->isAncestorOf(hit)))
        return {};
    return QStringLiteral("under ") + describe(hit);
}

// ---- Pressing -----------------------------------------------------------------------

// Counts the presses of Return, Space and the pointer's buttons that reach a window of
// the process, with the X server's time stamp of the last, before any filter of the
// application sees them (the filter installed last runs first), so a swallowed press
// still counts as come.
class Arrivals : public QObject {
public:
    Arrivals() { QCoreApplication::instance()->installEventFilter(this); }
    ~Arrivals() override { QCoreApplication::instance()->removeEventFilter(this); }
    int presses = 0;
    // The releases that end them (a press's work begins with its release, a click's too).
    int releases = 0;
    quint64 lastTime = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<QWindow*>(watched))
            return false;
        const auto type = event->type();
        const auto isOurKey = [&] {
            const auto* key = static_cast<QKeyEvent*>(event);
            return !key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Space);
        };
        const bool key = type == QEvent::KeyPress && isOurKey();
        const bool button = type == QEvent::MouseButtonPress;
        if (key || button) {
            ++presses;
            lastTime = static_cast<QInputEvent*>(event)->timestamp();
        }
        if ((type == QEvent::KeyRelease && isOurKey()) || type == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
};

class Input {
public:
    Input() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Input() { xcb_disconnect(connection_); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    bool ok() const { return raw_.ok() && !xcb_connection_has_error(connection_); }
    // One press of the way: the key tapped, or a click of its button where the pointer
    // stands.
    void press(Way way)
    {
        if (way == Way::doubleClick) {
            raw_.click();
            return;
        }
        if (byAnotherButton(way)) {
            xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, buttonOf(way), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, buttonOf(way), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            // A round trip: the server has handled both.
            free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            return;
        }
        keyboard_.tap({way == Way::returnTwice ? std::uint32_t(XK_Return) : std::uint32_t(XK_space)});
        keyboard_.sync();
    }
    // Escape, as a user closes a menu.
    void escape()
    {
        keyboard_.tap({std::uint32_t(XK_Escape)});
        keyboard_.sync();
    }

private:
    presstwice::RawInput raw_;
    testsupport::XTestKeyboard keyboard_;
    xcb_connection_t* connection_;
};

// Gives the stop the focus as Tab gives it (its `visualFocus` set), in the window with the
// X server's keyboard focus: whether it holds it once the frames it changed are drawn. Only
// the window's activation is waited for (with the fixture's limit, which a loaded machine
// keeps); a stop takes the focus at once or not at all (a face that hands it on to a field
// it makes), so no limit decides that.
inline bool takesTheFocusAsByTab(testsupport::QmlSceneFixture& fixture, QQuickItem* stop)
{
    lumarok::LumarokPressRule::forget();
    QQuickWindow* window = fixture.window();
    window->requestActivate();
    if (!fixture.waitUntil([&] { return window->isActive(); }))
        return false;
    // A control that has the focus already keeps its reason: it lets it go first.
    if (stop->hasActiveFocus()) {
        stop->setFocus(false);
        fixture.settle();
    }
    stop->forceActiveFocus(Qt::TabFocusReason);
    fixture.settle();
    return stop->hasActiveFocus();
}

// Empty once the stop lies in view; else why not, once it has stood still for two settles
// (four frames) where it does not: a scroll that brings it there ends by frames, however
// slowly a loaded machine draws them. The fixture's limit bounds the whole.
inline QString inViewOnceStill(testsupport::QmlSceneFixture& fixture, QQuickItem* stop)
{
    QElapsedTimer waited;
    waited.start();
    QRectF was;
    int still = 0;
    for (;;) {
        const QString hidden = testsupport::hiddenPart(stop);
        if (hidden.isEmpty())
            return {};
        const QRectF now = testsupport::QmlSceneFixture::sceneRect(stop);
        still = now == was ? still + 1 : 0;
        if (still >= 2 || waited.elapsed() > 20000)
            return hidden;
        was = now;
        fixture.settle();
    }
}

// Scrolls each scroll area around the item, as the wheel would, until it lies in view (a
// drop-down's row above the chosen one, which the list opens scrolled past).
inline void scrollIntoView(testsupport::QmlSceneFixture& fixture, QQuickItem* item)
{
    for (QQuickItem* area = item->parentItem(); area; area = area->parentItem()) {
        if (!area->inherits("QQuickFlickable"))
            continue;
        const QRectF inArea = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        const qreal contentY = area->property("contentY").toReal();
        const qreal top = -area->property("topMargin").toReal() + area->property("originY").toReal();
        const qreal bottom = area->property("originY").toReal() + area->property("contentHeight").toReal()
                             + area->property("bottomMargin").toReal() - area->height();
        qreal to = contentY;
        if (inArea.top() < 0)
            to = contentY + inArea.top();
        else if (inArea.bottom() > area->height())
            to = contentY + inArea.bottom() - area->height();
        if (to != contentY)
            area->setProperty("contentY", std::clamp<qreal>(to, top, std::max(top, bottom)));
    }
    fixture.settle();
}

// How long a stop is given to take the focus: it takes it at once or not at all (a face
// that hands the focus on to a field it makes), which the fixture's own limit would wait
// out in full.
inline constexpr int focusLimitMs = 3000;

// Readies the stop for the way's press: the focus as Tab gives it for keys, the pointer at
// its centre for a click. False (with the reason) when that cannot be.
inline bool readyFor(testsupport::QmlSceneFixture& fixture, QQuickItem* stop, Way way, QString* why)
{
    // Keys: Tab to it, as a user does (it scrolls into view). A click: where it lies out of
    // view, the same brings it there, as the user's wheel would; the pointer's own way there
    // ends the one-press rule's armed state as the focus does for keys.
    const bool byKeys = !byPointer(way);
    // The pointer's user scrolls first (a face that turns into a field when it takes the
    // focus is clicked as a face).
    if (!byKeys && !testsupport::hiddenPart(stop).isEmpty())
        scrollIntoView(fixture, stop);
    const auto focused = [&] {
        if (stop->hasActiveFocus() || takesTheFocusAsByTab(fixture, stop))
            return true;
        // A list that follows the pointer (a menu's rows) gives the focus to the row under
        // it, frame by frame: for keys the pointer rests beside the window, as a keyboard
        // user's may.
        QQuickItem* root = fixture.rootItem();
        if (!byKeys || !root || !fixture.window()->geometry().contains(QCursor::pos()))
            return false;
        fixture.moveTo(root, QPointF(fixture.window()->width() + 40, 10));
        return takesTheFocusAsByTab(fixture, stop);
    };
    if ((byKeys || !testsupport::hiddenPart(stop).isEmpty()) && !focused() && byKeys) {
        *why = QStringLiteral("it takes no focus");
        return false;
    }
    if (!testsupport::hiddenPart(stop).isEmpty())
        scrollIntoView(fixture, stop);
    if (const QString hidden = inViewOnceStill(fixture, stop); !hidden.isEmpty()) {
        *why = QStringLiteral("it does not come into view: ") + hidden;
        return false;
    }
    lumarok::LumarokPressRule::forget();
    if (!byKeys) {
        // A tool tip left by the pointer's rest on the stop before goes, as it goes when
        // the pointer moves off.
        if (!hideToolTips(fixture)) {
            *why = QStringLiteral("a tool tip does not go");
            return false;
        }
        // What slides in (a sidebar shown again) stands where a press finds it.
        settleMotion(fixture);
        *why = notTopmostAtItsCentre(fixture, stop);
        if (!why->isEmpty())
            return false;
        fixture.moveTo(stop, QPointF(stop->width() / 2, stop->height() / 2));
    }
    return true;
}

// `late`: the X server put the second press outside the interval; `unlanded`: a press
// reached no window, or its work did not land, within the limit. Both say nothing of the
// stop and are run again (`rowTwice`).
enum class Outcome { same, differs, late, unlanded, failed };

struct PressedTwice {
    Outcome outcome = Outcome::failed;
    std::string afterFirst;
    std::string afterSecond;
    std::string message;
    // The popups shown after the first press that were not before it.
    QList<QQuickItem*> openedByTheFirst;
};

// Presses the way's key or button once, waits for it to arrive and its work to land, with
// the hook's watch for a pointer press.
inline bool pressOnce(Scene& scene, Input& input, Arrivals& arrivals, Way way, const QPointer<QQuickItem>& stop,
                      const QPointF& at, int number, std::string* message)
{
    auto& fixture = scene.fixture();
    const int before = arrivals.presses;
    const int releasesBefore = arrivals.releases;
    bool sent = false;
    const auto send = [&] {
        input.press(way);
        sent = fixture.waitUntil([&] { return arrivals.presses > before; }, limits().landingMs);
        return sent;
    };
    // Landed: its release came and what that began has ended (the scene's work settled, no
    // popup opening or closing, the frames drawn), within the fixture's limit.
    const Landed isLanded = [&] { return arrivals.releases > releasesBefore && landed(scene); };
    if (byThePointer(way) && pointerHook())
        pointerHook()(fixture, stop, PointerPress{at, number, send, !byAnotherButton(way)}, isLanded);
    else
        send();
    if (!sent) {
        *message = "the press reached no window";
        return false;
    }
    if (!fixture.waitUntil(isLanded, limits().landingMs)) {
        *message = "the press's work did not land";
        return false;
    }
    return true;
}

// The stop pressed twice the way, `gapMs` apart after the first press landed and `between`
// ran; false where either press did not land (the run `unlanded`, the message said).
inline bool pressedApart(Scene& scene, Input& input, Arrivals& arrivals, Way way, const QPointer<QQuickItem>& stop,
                         const QPointF& at, int gapMs, PressedTwice& result, const std::function<void()>& between = {})
{
    for (int number = 1; number <= 2; ++number) {
        if (number == 2) {
            if (between)
                between();
            QElapsedTimer pace;
            pace.start();
            scene.fixture().waitUntil([&] { return pace.elapsed() >= gapMs; });
        }
        if (!pressOnce(scene, input, arrivals, way, stop, at, number, &result.message)) {
            result.outcome = Outcome::unlanded;
            return false;
        }
    }
    return true;
}

// The stop pressed twice the way, from the scene's state now.
inline PressedTwice pressTwice(Scene& scene, QQuickItem* item, Way way)
{
    PressedTwice result;
    // The press may take the control away (a page built anew).
    const QPointer<QQuickItem> stop = item;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    auto& fixture = scene.fixture();
    presstwice::DoubleClickInterval interval(limits().intervalMs);
    Input input;
    if (!input.ok()) {
        result.message = "no X display";
        return result;
    }
    Arrivals arrivals;
    const QList<QQuickItem*> shownBefore = shownPopupItems(fixture);
    quint64 firstTime = 0;
    // The gap a user leaves, counted on the X server's clock.
    const int gapMs = way == Way::doubleClick ? 90 : 150;
    if (!pressedApart(scene, input, arrivals, way, stop, at, gapMs, result, [&] {
            firstTime = arrivals.lastTime;
            result.afterFirst = settledSnapshot(scene);
            for (QQuickItem* popup : shownPopupItems(fixture))
                if (!shownBefore.contains(popup))
                    result.openedByTheFirst.append(popup);
        }))
        return result;
    const quint64 secondTime = arrivals.lastTime;
    if (secondTime < firstTime + gapMs || secondTime - firstTime > quint64(limits().intervalMs)) {
        result.outcome = Outcome::late;
        result.message = "the presses lay " + std::to_string(qint64(secondTime - firstTime)) + " ms apart";
        return result;
    }
    result.afterSecond = settledSnapshot(scene);
    result.outcome = result.afterSecond == result.afterFirst ? Outcome::same : Outcome::differs;
    return result;
}

// The stop pressed twice by another button than the left one (a right or a middle double
// click, 90 ms apart), the pointer resting on it before and after: the state after both
// presses is the one before them (`afterFirst` holds the state before, `afterSecond` the
// state after). A field is focused before, as any press into it focuses it; a middle press
// finds the X selection empty (a field's paste of it would paste nothing); what
// `opensByDesign` names for the way is closed by Escape first.
inline PressedTwice pressedWithAnotherButton(Scene& scene, QQuickItem* item, Way way)
{
    PressedTwice result;
    const QPointer<QQuickItem> stop = item;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    auto& fixture = scene.fixture();
    Input input;
    if (!input.ok()) {
        result.message = "no X display";
        return result;
    }
    if (way == Way::middleDoubleClick) {
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        if (!fixture.waitUntil([] { return QGuiApplication::clipboard()->text(QClipboard::Selection).isEmpty(); })) {
            result.message = "the X selection does not empty";
            return result;
        }
    }
    // A press of any button into a field focuses it, as its edit menu and its paste need:
    // the state before is the field focused (what it shows then, its suggestions, too).
    if ((isField(item) || isTextArea(item)) && !item->hasActiveFocus()
        && !testsupport::focusAsByTab(fixture, item, focusLimitMs)) {
        result.message = "the field takes no focus";
        return result;
    }
    Arrivals arrivals;
    const QList<QQuickItem*> shownBefore = shownPopupItems(fixture);
    result.afterFirst = settledSnapshot(scene, false);
    if (!pressedApart(scene, input, arrivals, way, stop, at, 90, result))
        return result;
    const auto openedByDesign = [&] {
        QList<QQuickItem*> opened;
        for (QQuickItem* popup : shownPopupItems(fixture))
            for (const OpenedByDesign& design : opensByDesign)
                if (!shownBefore.contains(popup) && design.way == way
                    && popupName(popup->parent()) == QLatin1String(design.popup))
                    opened.append(popup);
        return opened;
    };
    if (!openedByDesign().isEmpty()) {
        input.escape();
        if (!fixture.waitUntil([&] { return openedByDesign().isEmpty() && landed(scene); })) {
            result.message = "what the press opened by design does not close by Escape";
            return result;
        }
    }
    result.afterSecond = settledSnapshot(scene, false);
    result.outcome = result.afterSecond == result.afterFirst ? Outcome::same : Outcome::differs;
    return result;
}

// ---- The walk -----------------------------------------------------------------------

// Whether the control holds a popup of its own (its list or menu), a tool tip aside.
inline bool holdsAPopup(const QQuickItem* stop)
{
    for (const QObject* child : stop->findChildren<QObject*>())
        if (child->inherits("QQuickPopup") && !child->inherits("QQuickToolTip"))
            return true;
    return false;
}

// A row of the walk: the stop's place in its entry's chain, and in its popup's when it is
// one level deep.
struct StopRow {
    int outer = 0;
    int inner = -1;
    std::string name;
};

// Reaches a row's stop, readied for its press (null: none, with why); a press on the way
// there (an opener's) that does not land sets the run's outcome to `unlanded`.
using Reach = std::function<QQuickItem*(QString* why, PressedTwice* run)>;

// The rows expected to fail until their mend comes, by "entry/way/stop" (see the test).
using KnownHoles = std::set<std::string>;

// The stops a user cannot press the way the walk does, by "entry/way/stop" (or
// "entry/stop" for every way), each with the reason (see the test): any other stop that
// cannot be pressed fails its shard.
using Unpressable = std::map<std::string, std::string>;

struct WalkReport {
    std::vector<std::string> failed;       // rows whose second press changed the state
    std::vector<std::string> notTopmost;   // stops that cannot be pressed the way, with why
    std::vector<std::string> exempt;       // stops exempt by kind
    int pressed = 0;
    int rebuilt = 0;
    int restored = 0;
    int reopened = 0;
    int runAgain = 0;      // rows run again after a late or unlanded press
};

// Where a walk's time goes, in milliseconds of the wall clock (`LUMAROK_WALK_TIMES`).
struct WalkCosts {
    qint64 firstBuild = 0; // the entry's first scene
    qint64 builds = 0;     // the scenes built again (the old one let go)
    qint64 restores = 0;   // brought back without a new scene (`restore`, `reopen`)
    qint64 readies = 0;    // stops reached, focused and brought into view
    qint64 openers = 0;    // the one press of an opener before a row one level deep
    qint64 presses = 0;    // the two presses of a row, with their landings
    qint64 pauses = 0;     // pauses past a double click before a row run again

    // Adds the time the call takes to `to`.
    template <typename F>
    auto timed(qint64& to, F&& call)
    {
        QElapsedTimer took;
        took.start();
        struct Add {
            qint64& to;
            QElapsedTimer& took;
            ~Add() { to += took.elapsed(); }
        } add{to, took};
        return call();
    }
};

// Walks the entry's stops the way: every stop of its area, and one level deep what its
// first press opens. Each row failing adds a failure (but those in `known`, which are
// printed; a known row that passes fails, for its name to leave the list).
// Only the stops whose place in the chain, modulo `parts`, is `part` (a shard's share), and
// a share of the rows of the lists and menus the stops hold.
// A sheet named in `entriesOfTheirOwn` that a first press opens is not walked here: it is
// an entry of its own.
inline WalkReport walk(const std::string& entry, const MakeScene& make, Way way, const KnownHoles& known, int part = 0,
                       int parts = 1, const QSet<QString>& entriesOfTheirOwn = {}, const Unpressable& unpressable = {})
{
    WalkReport report;
    WalkCosts costs;
    const bool timesWanted = std::getenv("LUMAROK_WALK_TIMES") != nullptr;
    QElapsedTimer walked;
    walked.start();
    QElapsedTimer built;
    built.start();
    std::unique_ptr<Scene> scene = make();
    if (!scene) {
        ADD_FAILURE() << entry << ": the entry's state was not reached";
        return report;
    }
    const auto stopNames = [](const QList<QQuickItem*>& stops) {
        QStringList names;
        for (QQuickItem* stop : stops)
            names.append(describe(stop));
        return names;
    };
    // The start state: the snapshot but the focused field, and the area's stops (a press
    // that changes what the page offers changes its state too).
    const auto state = [&] {
        return snapshot(*scene, false) + stopNames(stopsOf(scene->area(), scene->leftOut())).join('\n').toStdString();
    };
    scene->work();
    scene->fixture().settle();
    costs.firstBuild = built.elapsed();
    const std::string start = state();
    const std::string startData = scene->data();
    const auto focusNow = [&] { return describe(scene->fixture().window()->activeFocusItem()); };
    const QString startFocus = focusNow();
    // Brought back by `how` where the data is as it was: whether the start state is there
    // (and, `withFocus`, the focus where it was: a sheet's first focus).
    const auto broughtBack = [&](bool (Scene::*how)(), bool withFocus) {
        return costs.timed(costs.restores, [&] {
            if (scene->data() != startData || !(scene.get()->*how)())
                return false;
            scene->work();
            scene->fixture().settle();
            lumarok::LumarokPressRule::forget();
            return state() == start && (!withFocus || focusNow() == startFocus);
        });
    };
    const auto fresh = [&]() -> bool {
        if (scene && state() == start)
            return true;
        if (scene && broughtBack(&Scene::restore, false)) {
            ++report.restored;
            return true;
        }
        if (scene && broughtBack(&Scene::reopen, true)) {
            ++report.reopened;
            return true;
        }
        const bool made = costs.timed(costs.builds, [&] {
            QElapsedTimer took;
            took.start();
            scene.reset();
            scene = make();
            ++report.rebuilt;
            if (timesWanted)
                std::cout << "  built again in " << took.elapsed() << " ms" << std::endl;
            if (!scene)
                return false;
            scene->work();
            scene->fixture().settle();
            return true;
        });
        if (!made)
            ADD_FAILURE() << entry << ": the entry's state was not reached again";
        return made;
    };
    const QStringList outerNames = stopNames(stopsOf(scene->area(), scene->leftOut()));
    EXPECT_FALSE(outerNames.isEmpty()) << entry << ": no stop";
    std::cout << entry << ": " << outerNames.size() << " stops\n  " << outerNames.join(QStringLiteral("\n  ")).toStdString()
              << std::endl;
    if (std::getenv("LUMAROK_WALK_LIST"))
        return report;

    const auto judge = [&](const std::string& row, const PressedTwice& result) {
        const bool knownHole = known.count(entry + "/" + nameOf(way) + "/" + row) > 0;
        if (result.outcome == Outcome::same) {
            EXPECT_FALSE(knownHole) << entry << "/" << nameOf(way) << "/" << row
                                    << " acts once now: take it off the list of known holes";
            return;
        }
        std::ostringstream message;
        message << entry << ", " << nameOf(way) << ", " << row << ": ";
        if (result.outcome == Outcome::differs && byAnotherButton(way))
            message << "the presses changed the state (- before, + after):\n"
                    << differenceOf(result.afterFirst, result.afterSecond);
        else if (result.outcome == Outcome::differs)
            message << "the second press changed the state (- after the first, + after the second):\n"
                    << differenceOf(result.afterFirst, result.afterSecond);
        if (!result.message.empty())
            message << result.message;
        report.failed.push_back(message.str());
        if (knownHole)
            std::cout << "[ known hole ] " << message.str() << std::endl;
        else
            ADD_FAILURE() << message.str();
    };

    // A pause past a double click (widened as for the presses), so that the next press is
    // one of its own for the kit's rule and for Qt's double click alike.
    const auto pause = [&] {
        costs.timed(costs.pauses, [&] {
            presstwice::DoubleClickInterval widened(limits().intervalMs);
            scene->fixture().pausePastADoubleClick();
        });
    };

    // Presses a stop twice. A run that says nothing of the stop (its second press late by
    // the X server's clock, or a press that reached no window or whose work did not land
    // within the limit: a loaded machine) is run again, up to `presstwice::attempts` runs in
    // all, from a fresh state (a scene built anew after a press that did not land) and
    // after a pause past a double click. A run whose two presses landed in time is judged as
    // it stands: one whose state differs fails, however long its landing took.
    const auto rowTwice = [&](const Reach& reach, const std::string& row, QList<QQuickItem*>* opened) {
        for (int attempt = 1; attempt <= presstwice::attempts; ++attempt) {
            if (!fresh())
                return;
            if (attempt > 1)
                pause();
            QString why;
            PressedTwice result;
            const qint64 openersBefore = costs.openers;
            QQuickItem* stop = costs.timed(costs.readies, [&] { return reach(&why, &result); });
            costs.readies -= costs.openers - openersBefore;
            if (!stop && result.outcome != Outcome::unlanded) {
                if (why.isEmpty())
                    return;
                // Only a stop the one list names, with its reason, may stay unpressed.
                auto exempt = unpressable.find(entry + "/" + nameOf(way) + "/" + row);
                if (exempt == unpressable.end())
                    exempt = unpressable.find(entry + "/" + row);
                if (exempt == unpressable.end())
                    ADD_FAILURE() << entry << ", " << nameOf(way) << ", " << row << ": it cannot be pressed: "
                                  << why.toStdString();
                report.notTopmost.push_back(row + ": " + why.toStdString()
                                            + (exempt == unpressable.end() ? "" : " (" + exempt->second + ")"));
                return;
            }
            SCOPED_TRACE(row);
            if (stop) {
                ++report.pressed;
                QElapsedTimer took;
                took.start();
                result = costs.timed(costs.presses, [&] {
                    return byAnotherButton(way) ? pressedWithAnotherButton(*scene, stop, way) : pressTwice(*scene, stop, way);
                });
                if (timesWanted)
                    std::cout << "  " << row << " pressed twice in " << took.elapsed() << " ms" << std::endl;
            }
            // A warning of the scene's QML belongs to the row that brought it.
            if (const QStringList warnings = scene->fixture().takeWarnings(); !warnings.isEmpty()) {
                if (result.outcome == Outcome::same)
                    result.outcome = Outcome::failed;
                result.message += (result.message.empty() ? "" : "\n") + ("QML warnings:\n" + warnings.join('\n')).toStdString();
            }
            if (opened)
                *opened = result.openedByTheFirst;
            const bool saysNothing = result.outcome == Outcome::late || result.outcome == Outcome::unlanded;
            if (saysNothing && attempt < presstwice::attempts) {
                ++report.runAgain;
                std::cout << entry << ", " << nameOf(way) << ", " << row << ": " << result.message
                          << " (a busy machine); run " << attempt + 1 << " of " << presstwice::attempts << std::endl;
                // What a press that did not land leaves is no state to go on from.
                if (result.outcome == Outcome::unlanded)
                    scene.reset();
                continue;
            }
            if (saysNothing)
                result.message = "in each of " + std::to_string(presstwice::attempts) + " runs: " + result.message;
            judge(row, result);
            return;
        }
    };

    // The stop at its place in the chain, readied for the way's press; null where it is
    // exempt, cannot be pressed so (`why`), or the chain differs from the first build's.
    const auto pick = [&](const QList<QQuickItem*>& stops, int at, const QString& name, const std::string& row,
                          QString* why) -> QQuickItem* {
        if (at >= stops.size() || !name.startsWith(describe(stops[at]))) {
            ADD_FAILURE() << entry << ": the stops differ from one build of the entry to the next at " << row;
            return nullptr;
        }
        QQuickItem* stop = stops[at];
        if (const QString exempt = exemptBecause(stop, way); !exempt.isEmpty()) {
            report.exempt.push_back(row + ": " + exempt.toStdString());
            return nullptr;
        }
        return readyFor(scene->fixture(), stop, way, why) ? stop : nullptr;
    };

    // A stop that holds a list or menu of its own (a drop-down, a menu button) has the rows
    // of what it opens shared out over the shards too: the shard of its place presses it
    // twice, and each shard presses its share of the rows. What another stop opens is
    // walked whole by the stop's shard.
    QList<bool> holdsAList;
    for (QQuickItem* stop : stopsOf(scene->area(), scene->leftOut()))
        holdsAList.append(holdsAPopup(stop));
    for (int outer = 0; outer < outerNames.size(); ++outer) {
        const bool ours = outer % parts == part;
        const bool shared = parts > 1 && outer < holdsAList.size() && holdsAList[outer];
        if (!ours && !shared)
            continue;
        const std::string outerName = outerNames[outer].toStdString();
        const auto outerStop = [&](QString* why, PressedTwice*) -> QQuickItem* {
            return pick(stopsOf(scene->area(), scene->leftOut()), outer, outerNames[outer], outerName, why);
        };
        if (ours) {
            QList<QQuickItem*> opened;
            rowTwice(outerStop, outerName, &opened);
            // Another button opens nothing: the rows of a list or menu the stop holds are
            // reached through a left click on it, as its user opens it.
            if (opened.isEmpty() && !(byAnotherButton(way) && outer < holdsAList.size() && holdsAList[outer]))
                continue;
            if (!opened.isEmpty() && entriesOfTheirOwn.contains(popupName(opened.last()->parent()))) {
                report.exempt.push_back(outerName + " opens " + popupName(opened.last()->parent()).toStdString()
                                        + ", an entry of its own");
                continue;
            }
        }
        const auto innerIsOurs = [&](int inner) { return !shared || (outer + 1 + inner) % parts == part; };

        // One level deep: the opener pressed once, then each stop of what it opened. An
        // opener's press that does not land makes the run `unlanded`.
        const auto openedOnce = [&](QString* why, PressedTwice* run) -> QQuickItem* {
            QQuickItem* opener = outerStop(why, run);
            if (!opener)
                return nullptr;
            return costs.timed(costs.openers, [&]() -> QQuickItem* {
                Input input;
                Arrivals arrivals;
                const QPointF at = opener->mapToScene(QPointF(opener->width() / 2, opener->height() / 2));
                const QList<QQuickItem*> before = shownPopupItems(scene->fixture());
                // Another button opens nothing: its user opens the list by a left click.
                const Way opening = byAnotherButton(way) ? Way::doubleClick : way;
                if (!pressOnce(*scene, input, arrivals, opening, opener, at, 1, &run->message)) {
                    run->outcome = Outcome::unlanded;
                    run->message = "the opener's press: " + run->message;
                    return nullptr;
                }
                QList<QQuickItem*> shown = shownPopupItems(scene->fixture());
                for (QQuickItem* popup : before)
                    shown.removeAll(popup);
                return shown.isEmpty() ? nullptr : shown.last();
            });
        };
        QQuickItem* popup = nullptr;
        for (int attempt = 1; attempt <= presstwice::attempts && !popup; ++attempt) {
            if (!fresh())
                break;
            if (attempt > 1)
                pause();
            QString why;
            PressedTwice run;
            popup = openedOnce(&why, &run);
            if (popup || run.outcome != Outcome::unlanded)
                break;
            scene.reset();
            if (attempt == presstwice::attempts)
                ADD_FAILURE() << entry << ", " << nameOf(way) << ", " << outerName << ": in each of "
                              << presstwice::attempts << " runs: " << run.message;
        }
        if (!popup || entriesOfTheirOwn.contains(popupName(popup->parent())))
            continue;
        // Rows alike in name are told apart by their place.
        QStringList innerNames = stopNames(stopsOfPopup(popup));
        for (int i = 0; i < innerNames.size(); ++i)
            if (innerNames.count(innerNames[i]) > 1 || innerNames.indexOf(innerNames[i] + QStringLiteral(" #1")) >= 0)
                for (int at = i, n = 1; at < innerNames.size(); ++at)
                    if (innerNames[at] == innerNames[i] && at != i)
                        innerNames[at] += QStringLiteral(" #") + QString::number(++n);
        EXPECT_FALSE(innerNames.isEmpty()) << entry << ", " << outerName << ": what it opens, "
                                           << popupName(popup->parent()).toStdString() << ", has no stop";
        for (int inner = 0; inner < innerNames.size(); ++inner) {
            if (!innerIsOurs(inner))
                continue;
            const std::string row = outerName + " > " + innerNames[inner].toStdString();
            rowTwice(
                [&](QString* why, PressedTwice* run) -> QQuickItem* {
                    QQuickItem* shown = openedOnce(why, run);
                    if (!shown)
                        return nullptr;
                    return pick(stopsOfPopup(shown), inner, innerNames[inner], row, why);
                },
                row, nullptr);
        }
    }
    std::cout << entry << ", " << nameOf(way) << ": " << report.pressed << " rows pressed twice, the entry built "
              << report.rebuilt << " times again, brought back " << report.restored << " times and reopened "
              << report.reopened << " times; " << report.runAgain << " rows run again\n";
    if (timesWanted)
        std::cout << "  times (ms): in all " << walked.elapsed() << ", first build " << costs.firstBuild
                  << ", builds again " << costs.builds << ", restores " << costs.restores << ", readies "
                  << costs.readies << ", openers " << costs.openers << ", presses " << costs.presses << ", pauses "
                  << costs.pauses << "\n";
    for (const auto& line : report.notTopmost)
        std::cout << "  not pressed (" << nameOf(way) << "): " << line << "\n";
    for (const auto& line : report.exempt)
        std::cout << "  not walked: " << line << "\n";
    std::cout << std::flush;
    return report;
}

} // namespace presswalk

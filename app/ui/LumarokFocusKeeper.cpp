#include "app/ui/LumarokFocusKeeper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLoggingCategory>

#include "app/ui/LumarokKit.h"

namespace lumarok {

namespace {

Q_LOGGING_CATEGORY(focusRuleLog, "lumarok.kit.focus")

// How far apart two rectangles lie: 0 where they meet, then the distance of their
// centres as the tie-breaker.
std::pair<double, double> distance(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
    const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
    const QPointF centres = a.center() - b.center();
    return {std::hypot(dx, dy), std::hypot(centres.x(), centres.y())};
}

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The Tab stops below `root` (not in a popup below it, unless `root` is that popup's item).
QList<QQuickItem*> tabStopsBelow(QQuickItem* root, const QQuickItem* leaveOut = nullptr)
{
    QList<QQuickItem*> stops;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible() || child == leaveOut || child->inherits("QQuickPopupItem")
                || child->inherits("QQuickOverlay"))
                continue;
            if (LumarokFocusKeeper::isTabStop(child))
                stops.append(child);
            visit(child);
        }
    };
    if (root)
        visit(root);
    return stops;
}

// The Tab stops below `root` on which a key action's focus may land.
QList<QQuickItem*> landingPlacesBelow(QQuickItem* root, const QQuickItem* leaveOut = nullptr)
{
    QList<QQuickItem*> places = tabStopsBelow(root, leaveOut);
    places.removeIf([](const QQuickItem* stop) { return LumarokFocusRule::keepsLandingsOff(stop); });
    return places;
}

QQuickItem* nearest(const QList<QQuickItem*>& stops, const QRectF& place)
{
    QQuickItem* best = nullptr;
    std::pair<double, double> bestDistance{std::numeric_limits<double>::max(), 0};
    for (QQuickItem* stop : stops) {
        const auto d = distance(sceneRect(stop), place);
        if (d < bestDistance) {
            best = stop;
            bestDistance = d;
        }
    }
    return best;
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Whether the key is a focused control's own action (pressing it, choosing by the arrows),
// not a move of the focus or the view (Tab, the page keys) nor typing.
bool actsOnTheControl(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Who a control is: its `focusKey` where it declares one (the same whatever the
// language), else its objectName.
QString identityOf(const QQuickItem* control)
{
    const QString key = control->property("focusKey").toString();
    return key.isEmpty() ? control->objectName() : key;
}

// An item as a report names it: its kind and who it is.
QString describe(const QQuickItem* item)
{
    const QString who = identityOf(item);
    return QString::fromLatin1(item->metaObject()->className()) + (who.isEmpty() ? QString() : " \"" + who + "\"");
}

bool hasFocusKey(const QQuickItem* control)
{
    return !control->property("focusKey").toString().isEmpty();
}

// The list or page around the control inside `popup` (null: the window's content): the
// closest area that scrolls up and down; null when there is none.
QQuickItem* scrollingAreaAround(const QQuickItem* control, const QQuickItem* popup)
{
    // QQuickFlickable::HorizontalFlick: a row of tabs or buttons that flicks sideways.
    constexpr int sidewaysOnly = 0x1;
    for (QQuickItem* step = control->parentItem(); step && step != popup; step = step->parentItem())
        if (step->inherits("QQuickFlickable") && step->property("flickableDirection").toInt() != sidewaysOnly)
            return step;
    return nullptr;
}

// How many Tab stops after a control its place keeps (a block of a build's items holds
// about twenty).
constexpr int followingKept = 48;

// The Tab stops after `control` in its Tab chain, while they lie below it or beside it on
// its right.
QList<QPointer<QQuickItem>> followingInChain(QQuickItem* control, const QRectF& place)
{
    QList<QPointer<QQuickItem>> following;
    QQuickItem* step = control;
    for (int seen = 0; seen < 4 * followingKept && following.size() < followingKept; ++seen) {
        step = step->nextItemInFocusChain(true);
        if (!step || step == control)
            break;
        if (!LumarokFocusKeeper::isTabStop(step))
            continue;
        const QRectF at = sceneRect(step);
        const bool after = at.top() >= place.bottom() - 0.5
            || (at.top() >= place.top() - 0.5 && at.left() >= place.right() - 0.5);
        if (!after)
            break;
        following.append(step);
    }
    return following;
}

bool openPopupIn(QQuickItem* item)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->inherits("QQuickPopupItem") && child->isVisible())
            return true;
        if (openPopupIn(child))
            return true;
    }
    return false;
}

} // namespace

// --- LumarokFocusRule ---

void LumarokFocusRule::setActsAtOnce(bool actsAtOnce)
{
    if (actsAtOnce_ == actsAtOnce)
        return;
    actsAtOnce_ = actsAtOnce;
    emit actsAtOnceChanged();
}

bool LumarokFocusRule::keepsLandingsOff(const QObject* item)
{
    const auto* rule = item ? qobject_cast<LumarokFocusRule*>(qmlAttachedPropertiesObject<LumarokFocusRule>(item, false))
                            : nullptr;
    return rule && rule->actsAtOnce();
}

// --- LumarokFocusPlace ---

LumarokFocusPlace LumarokFocusPlace::of(QQuickItem* control, bool byKeys)
{
    LumarokFocusPlace place;
    if (!control)
        return place;
    place.item_ = control;
    place.window_ = control->window();
    place.name_ = identityOf(control);
    place.named_ = hasFocusKey(control);
    place.rect_ = sceneRect(control);
    place.popup_ = LumarokFocusKeeper::popupAround(control);
    place.inPopup_ = place.popup_ != nullptr;
    place.holder_ = scrollingAreaAround(control, place.popup_);
    place.byKeys_ = byKeys;
    return place;
}

QQuickItem* LumarokFocusPlace::holder() const
{
    if (!window_)
        return nullptr;
    QQuickItem* content = window_->contentItem();
    if (inPopup_ && !(popup_ && popup_->isVisible()))
        return content;
    QQuickItem* held = holder_ ? holder_.data() : inPopup_ ? popup_.data() : content;
    return held == content || (held->isVisible() && held->window() == window_) ? held : content;
}

QQuickItem* LumarokFocusPlace::standIn() const
{
    QQuickItem* control = item_.data();
    if (control && LumarokFocusKeeper::isTabStop(control))
        return control;
    if (!window_ || (inPopup_ && (!popup_ || !popup_->isVisible())))
        return nullptr;
    QQuickItem* area = inPopup_ ? popup_.data() : window_->contentItem();
    const QList<QQuickItem*> stops = landingPlacesBelow(area);
    if (!name_.isEmpty()) {
        QList<QQuickItem*> named;
        for (QQuickItem* stop : stops)
            if (identityOf(stop) == name_)
                named.append(stop);
        // An objectName that several controls share (each block's delete button) says
        // nothing of who it was.
        if (!named.isEmpty() && (named_ || named.size() == 1))
            return nearest(named, rect_);
    }
    if (control) {
        for (QQuickItem* ancestor = control->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            if (ancestor->isVisible()) {
                if (QQuickItem* found = nearest(landingPlacesBelow(ancestor, control), rect_))
                    return found;
            }
            if (ancestor == area)
                return nullptr;
        }
        return nullptr;
    }
    for (const QPointer<QQuickItem>& next : following_)
        if (next && stops.contains(next.data()))
            return next;
    return nearest(stops, rect_);
}

// --- LumarokFocusKeeper ---

namespace {
constexpr const char* keeperName = "lumarokFocusKeeper";
}

LumarokFocusKeeper* LumarokFocusKeeper::of(QQuickWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* keeper = window->findChild<LumarokFocusKeeper*>(QLatin1String(keeperName), Qt::FindDirectChildrenOnly))
        return keeper;
    return new LumarokFocusKeeper(window);
}

LumarokFocusKeeper::LumarokFocusKeeper(QQuickWindow* window)
    : QObject(window)
    , window_(window)
{
    setObjectName(QLatin1String(keeperName));
    window->installEventFilter(this);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &LumarokFocusKeeper::focusMoved);
    // Each frame, once laid out: where the focused control stands now (it may be gone
    // before the next), and a landing that waits for the layout.
    connect(window, &QQuickWindow::afterAnimating, this, [this] {
        if (current_.item_)
            current_.rect_ = sceneRect(current_.item_);
        if (!lost_.isEmpty())
            landAfterLayout();
        // A key's handling includes the layout of the frame it changed (a list removes
        // its rows as it lays them out).
        if (frameAwaited_) {
            frameAwaited_ = false;
            handling_ = false;
            // Its key is up and its handling over: the token lives on only where it was
            // handed to work or a control it disabled waits to hand the focus on.
            if (keyAction_ && released_ && !handed_ && lost_.isEmpty())
                dropKeyAction();
        }
    });
    focusMoved();
}

bool LumarokFocusKeeper::isTabStop(const QQuickItem* item)
{
    return item && item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->window()
        && item->width() > 0 && item->height() > 0;
}

bool LumarokFocusKeeper::isLandingPlace(const QQuickItem* item)
{
    return isTabStop(item) && !LumarokFocusRule::keepsLandingsOff(item);
}

QQuickItem* LumarokFocusKeeper::popupAround(const QQuickItem* item)
{
    for (QQuickItem* step = item ? item->parentItem() : nullptr; step; step = step->parentItem())
        if (step->inherits("QQuickPopupItem"))
            return step;
    return nullptr;
}

bool LumarokFocusKeeper::focusedByKeys(const QQuickItem* item)
{
    if (!item)
        return false;
    const QVariant visual = item->property("visualFocus");
    if (visual.isValid())
        return visual.toBool();
    const QVariant reason = item->property("focusReason");
    if (reason.isValid()) {
        const int why = reason.toInt();
        return why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason;
    }
    return false;
}

void LumarokFocusKeeper::focusMoved()
{
    if (!window_)
        return;
    QQuickItem* now = window_->activeFocusItem();
    if (now && now == current_.item_)
        return;
    const LumarokFocusPlace previous = std::exchange(current_, {});
    // A key's own handling that moved the focus onto a control whose Return or Space acts
    // at once, past `land` (the same key pressed again would act there): a fault of the
    // view, reported as `land` reports it.
    if (now && handlingKeyAction() && now != keyActionControl_ && !givingBack_
        && LumarokFocusRule::keepsLandingsOff(now))
        qCWarning(focusRuleLog).noquote() << "A key action moved the focus onto" << describe(now)
                                          << "whose Return or Space acts at once";
    if (now && now->activeFocusOnTab()) {
        // A control that had the focus by keys and gets it back by other means than the
        // pointer (its popup closed, its window came back) still has it by keys.
        const bool back = now == last_.item_ && last_.byKeys_
            && now->property("focusReason").toInt() != Qt::MouseFocusReason;
        current_ = LumarokFocusPlace::of(now, focusedByKeys(now) || back);
        current_.following_ = followingInChain(now, current_.rect_);
        // The same control may get the focus again by keys (its reason changes, the item
        // does not).
        disconnect(reasonWatch_);
        if (now->metaObject()->indexOfSignal("visualFocusChanged()") >= 0)
            reasonWatch_ = connect(now, SIGNAL(visualFocusChanged()), this, SLOT(focusReasonChanged()));
        if (QQuickItem* parent = now->parentItem())
            for (QQuickItem* beside : parent->childItems())
                if (beside != now && beside->activeFocusOnTab() && !isTabStop(beside))
                    current_.waitingBeside_.append(beside);
        last_ = current_;
        lost_ = {};
        lostToken_ = 0;
        return;
    }
    // Something that is no control holds the focus now (a focus scope, the window's
    // content). Whether the control went (the item may be in the middle of its
    // destruction here, so it is not looked at now) is seen once the frame is laid out.
    // Only while the control's own key is handled, and the token was not handed to work
    // that lands itself: anything else that takes the control away moves no focus.
    if (!previous.byKeys_ || previous.isEmpty() || !handlingKeyAction() || handed_)
        return;
    lost_ = previous;
    lostToken_ = keyAction_;
    window_->update();
}

void LumarokFocusKeeper::focusReasonChanged()
{
    if (current_.item_ && current_.item_ == sender() && focusedByKeys(current_.item_)) {
        current_.byKeys_ = true;
        last_.byKeys_ = true;
    }
}

void LumarokFocusKeeper::landAfterLayout()
{
    const LumarokFocusPlace lost = std::exchange(lost_, {});
    const quint64 token = std::exchange(lostToken_, 0);
    if (!keyActionLives(token))
        return; // the user did something else meanwhile, or the window lost the keyboard
    // Whatever comes next, the token ends here unless the control still waits.
    const auto done = [this, token] {
        if (!handling_)
            endKeyAction(token);
    };
    QQuickItem* now = window_->activeFocusItem();
    if (now && now->activeFocusOnTab())
        return done(); // another control took it
    QQuickItem* control = lost.item_.data();
    if (control && control->isVisible() && control->isEnabled())
        return done(); // the focus was taken from it on purpose, it did not go
    if (lost.inPopup_ ? !(lost.popup_ && lost.popup_->isVisible()) : openPopupIn(window_->contentItem()))
        return done(); // a popup closed or opened: it places the focus itself
    if (control && control->isVisible()) {
        // Disabled by what it did: a control beside it that could not take the focus
        // before and can now takes its place (stop for start, once enabled), else it keeps
        // the focus of its scope and gets the active focus back from Qt once it is enabled
        // again (a button busy with its work). Looked at again with every frame until then.
        QList<QQuickItem*> ready;
        for (const QPointer<QQuickItem>& beside : lost.waitingBeside_)
            if (beside && isLandingPlace(beside))
                ready.append(beside);
        if (QQuickItem* beside = nearest(ready, lost.rect_)) {
            if (landKeyAction(token))
                land(beside, Qt::TabFocusReason);
        } else {
            lost_ = lost;
            lostToken_ = token;
        }
        return;
    }
    QQuickItem* target = lost.standIn();
    if (target && landKeyAction(token))
        land(target, Qt::TabFocusReason);
    else
        done();
}

LumarokFocusPlace LumarokFocusKeeper::focusedControl() const
{
    if (!window_)
        return {};
    QQuickItem* item = window_->activeFocusItem();
    // A focus scope whose focus stands on a control that cannot have it now.
    while (item && !item->activeFocusOnTab() && item->isFocusScope() && item->scopedFocusItem())
        item = item->scopedFocusItem();
    if (!item || !item->activeFocusOnTab())
        return {};
    const bool byKeys = item == current_.item_ ? current_.byKeys_
        : item == last_.item_                  ? last_.byKeys_
                                               : focusedByKeys(item);
    LumarokFocusPlace place = LumarokFocusPlace::of(item, byKeys);
    place.enabledWhenNoted_ = item->isEnabled() && item->isVisible();
    return place;
}

bool LumarokFocusKeeper::giveBack(const LumarokFocusPlace& place, bool takenByTheUser, bool byKeys)
{
    QQuickItem* control = place.item_.data();
    const Qt::FocusReason reason = byKeys ? Qt::TabFocusReason : Qt::PopupFocusReason;
    // The control the user had put the focus on gets it back, whatever its key does.
    // Disabled already when it was noted (busy with the popup's work) and still shown, it
    // keeps the focus of its scope until Qt gives it back.
    if (control && (isTabStop(control) || (!place.enabledWhenNoted_ && control->isVisible()))) {
        const bool was = std::exchange(givingBack_, true);
        control->forceActiveFocus(reason);
        givingBack_ = was;
        return true;
    }
    // The user's own work took it: the focus goes where that work put something in its
    // place.
    if (takenByTheUser) {
        if (QQuickItem* target = place.standIn()) {
            target->forceActiveFocus(reason);
            return true;
        }
    }
    QQuickItem* holder = place.holder();
    if (!holder)
        return false;
    // Nothing inside keeps the focus of its scope (the control hidden or disabled, a
    // control of a row the list let go), so that the list or page itself holds it.
    if (control)
        control->setFocus(false);
    holdWhole(holder, Qt::PopupFocusReason);
    return true;
}

void LumarokFocusKeeper::holdWhole(QQuickItem* holder, Qt::FocusReason reason)
{
    if (holder->isFocusScope())
        if (QQuickItem* inside = holder->scopedFocusItem())
            inside->setFocus(false);
    holder->forceActiveFocus(reason);
}

bool LumarokFocusKeeper::land(QQuickItem* target, Qt::FocusReason reason)
{
    if (!target || target->window() != window_)
        return false;
    if (LumarokFocusRule::keepsLandingsOff(target)) {
        qCWarning(focusRuleLog).noquote()
            << "A landing of the focus after a key was refused: its Return or Space acts at once on"
            << describe(target);
        return false;
    }
    if (target->activeFocusOnTab())
        target->forceActiveFocus(reason);
    else
        holdWhole(target, reason);
    return target->hasActiveFocus();
}

quint64 LumarokFocusKeeper::keyActionOf(const QQuickItem* control) const
{
    return control && handlingKeyAction() && control == keyActionControl_ ? keyAction_ : 0;
}

quint64 LumarokFocusKeeper::keyActionInside(const QQuickItem* item) const
{
    if (!keyAction_ || !item)
        return 0;
    for (const QQuickItem* step = keyActionControl_.data(); step; step = step->parentItem())
        if (step == item)
            return keyAction_;
    return 0;
}

quint64 LumarokFocusKeeper::takeKeyAction(const QQuickItem* control)
{
    const quint64 token = keyActionOf(control);
    if (token) {
        handed_ = true;
        lost_ = {};
        lostToken_ = 0;
    }
    return token;
}

bool LumarokFocusKeeper::landKeyAction(quint64 token)
{
    if (!keyActionLives(token))
        return false;
    dropKeyAction();
    return true;
}

void LumarokFocusKeeper::endKeyAction(quint64 token)
{
    if (keyActionLives(token))
        dropKeyAction();
}

void LumarokFocusKeeper::dropKeyAction()
{
    keyAction_ = 0;
    keyActionControl_.clear();
    keyActionKey_ = 0;
    handling_ = false;
    handed_ = false;
    released_ = false;
    frameAwaited_ = false;
    lost_ = {};
    lostToken_ = 0;
}

namespace {
// Posted when a key's handling is over; it goes before the events posted earlier.
const QEvent::Type keyHandledEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class KeyHandled : public QEvent {
public:
    KeyHandled(quint64 token, bool release)
        : QEvent(keyHandledEvent)
        , token(token)
        , release(release)
    {
    }
    const quint64 token;
    const bool release;
};
} // namespace

bool LumarokFocusKeeper::event(QEvent* event)
{
    if (event->type() == keyHandledEvent) {
        const auto* handled = static_cast<KeyHandled*>(event);
        keyHandled(handled->token, handled->release);
        return true;
    }
    return QObject::event(event);
}

void LumarokFocusKeeper::keyHandled(quint64 token, bool release)
{
    if (!keyActionLives(token))
        return;
    released_ = released_ || release;
    // The handling ends once the next frame is laid out.
    frameAwaited_ = true;
    if (window_)
        window_->update();
}

namespace {
// Whether the key types into the focused item, a text field: any key but those that move
// on, confirm or leave.
bool typesIntoAField(int key, const QQuickItem* focused)
{
    if (!focused || !focused->property("cursorPosition").isValid())
        return false;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    default:
        return true;
    }
}
} // namespace

bool LumarokFocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Every other key ends the key action; Return, Enter, Space or an arrow on a
        // control begins one, handled from now until the end of this press's handling
        // (the event posted now comes after it, before anything posted earlier).
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isModifier(key))
            break;
        lastKeyPress_ = kit::scheduler().now();
        hasKeyPress_ = true;
        if (!typesIntoAField(key, window_->activeFocusItem()))
            worksByKeys_ = true;
        dropKeyAction();
        if (actsOnTheControl(key) && current_.item_) {
            keyAction_ = ++tokens_;
            keyActionControl_ = current_.item_;
            keyActionKey_ = key;
            handling_ = true;
            QCoreApplication::postEvent(this, new KeyHandled(keyAction_, false), Qt::HighEventPriority);
        }
        emit keyPressed();
        break;
    }
    case QEvent::KeyRelease: {
        // The key's release (not one of a held key's repeats, which the kit drops) is
        // handled as its press is (Space clicks on it).
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!keyAction_ || released_ || key->isAutoRepeat() || key->key() != keyActionKey_)
            break;
        handling_ = true;
        frameAwaited_ = false;
        QCoreApplication::postEvent(this, new KeyHandled(keyAction_, true), Qt::HighEventPriority);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        worksByKeys_ = false;
        dropKeyAction();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        dropKeyAction();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// --- LumarokTypingPause ---

void LumarokTypingPause::setItem(QQuickItem* item)
{
    if (item_ == item)
        return;
    item_ = item;
    emit itemChanged();
}

void LumarokTypingPause::setPause(int pause)
{
    if (pause_ == pause)
        return;
    pause_ = pause;
    emit pauseChanged();
}

void LumarokTypingPause::start()
{
    const bool was = waiting();
    check();
    if (waiting() != was)
        emit waitingChanged();
}

void LumarokTypingPause::stop()
{
    if (!timer_.isActive())
        return;
    timer_.cancel();
    emit waitingChanged();
}

void LumarokTypingPause::check()
{
    timer_.cancel();
    QQuickWindow* window = item_ ? item_->window() : nullptr;
    LumarokFocusKeeper* keeper = window ? LumarokFocusKeeper::of(window) : nullptr;
    Scheduler& scheduler = kit::scheduler();
    const Scheduler::Duration pause{pause_};
    const auto since = keeper && keeper->hasKeyPress()
        ? std::chrono::duration_cast<Scheduler::Duration>(scheduler.now() - keeper->lastKeyPress())
        : pause;
    if (since >= pause) {
        emit paused();
        return;
    }
    timer_ = scheduler.after(pause - since, [this] {
        check();
        if (!waiting())
            emit waitingChanged();
    });
}

// --- LumarokFocusFunctions ---

LumarokFocusPlace LumarokFocusFunctions::focusedControl(QQuickItem* inWindow) const
{
    LumarokFocusKeeper* keeper = inWindow ? LumarokFocusKeeper::of(inWindow->window()) : nullptr;
    return keeper ? keeper->focusedControl() : LumarokFocusPlace();
}

namespace {
LumarokFocusKeeper* keeperOf(const QQuickItem* item)
{
    return item ? LumarokFocusKeeper::of(item->window()) : nullptr;
}
} // namespace

bool LumarokFocusFunctions::actingByKeys(QQuickItem* inWindow) const
{
    LumarokFocusKeeper* keeper = keeperOf(inWindow);
    return keeper && keeper->handlingKeyAction();
}

bool LumarokFocusFunctions::worksByKeys(QQuickItem* inWindow) const
{
    LumarokFocusKeeper* keeper = keeperOf(inWindow);
    return keeper && keeper->worksByKeys();
}

bool LumarokFocusFunctions::actsByKeys(QQuickItem* control) const
{
    LumarokFocusKeeper* keeper = keeperOf(control);
    return keeper && keeper->keyActionOf(control) != 0;
}

double LumarokFocusFunctions::takeKeyAction(QQuickItem* control) const
{
    LumarokFocusKeeper* keeper = keeperOf(control);
    return keeper ? static_cast<double>(keeper->takeKeyAction(control)) : 0;
}

bool LumarokFocusFunctions::landKeyAction(QQuickItem* inWindow, double token) const
{
    LumarokFocusKeeper* keeper = keeperOf(inWindow);
    return keeper && token > 0 && keeper->landKeyAction(static_cast<quint64>(token));
}

void LumarokFocusFunctions::endKeyAction(QQuickItem* inWindow, double token) const
{
    if (LumarokFocusKeeper* keeper = keeperOf(inWindow); keeper && token > 0)
        keeper->endKeyAction(static_cast<quint64>(token));
}

bool LumarokFocusFunctions::giveBack(const LumarokFocusPlace& place, bool takenByTheUser, bool byKeys) const
{
    LumarokFocusKeeper* keeper = place.window_ ? LumarokFocusKeeper::of(place.window_) : nullptr;
    return keeper && keeper->giveBack(place, takenByTheUser, byKeys);
}

bool LumarokFocusFunctions::land(QQuickItem* target, int reason) const
{
    LumarokFocusKeeper* keeper = keeperOf(target);
    return keeper && keeper->land(target, static_cast<Qt::FocusReason>(reason));
}

bool LumarokFocusFunctions::handOver(QQuickItem* control, QQuickItem* next) const
{
    if (!control || LumarokFocusKeeper::isTabStop(control) || !LumarokFocusKeeper::isTabStop(next))
        return false;
    return land(next, Qt::TabFocusReason);
}

double LumarokFocusFunctions::keyActionInside(QQuickItem* item) const
{
    LumarokFocusKeeper* keeper = keeperOf(item);
    return keeper ? static_cast<double>(keeper->keyActionInside(item)) : 0;
}

} // namespace lumarok

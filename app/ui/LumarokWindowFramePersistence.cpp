/*
 * Restores, bounds and saves a window's geometry. Property changes and a change of scene queue one
 * applyWindowSettings, while componentComplete calls it directly; it sets the minimum size and
 * passes the stored bytes through decode, enlarged and placed before the window gets the result.
 * For a named frame, follow ties the window's move, resize and hide signals to saveFrame, which
 * encodes the geometry into the defaults. The functions in windowframe work on plain values and
 * touch no window, so the arithmetic stands apart from the item's state.
 */
#include "app/ui/LumarokWindowFramePersistence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QScreen>

#include "VedaZiv/Support/Log.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace windowframe {

QRect enlarged(const QRect& frame, const QSize& minimum)
{
    if (frame.width() >= minimum.width() && frame.height() >= minimum.height())
        return frame;
    return QRect(frame.topLeft(), QSize(std::max(frame.width(), minimum.width()), std::max(frame.height(), minimum.height())));
}

QRect fitted(const QRect& frame, const QRect& area, const QSize& minimum)
{
    // No area known (no primary screen): the frame as it is.
    if (area.isEmpty())
        return frame;
    // One side: its start and length, fitted into the area's. A length longer than the
    // area's takes the area's (never less than the least); then a side that hangs off the
    // area moves inside it, keeping its length, and one longer than the area even so starts
    // at the area's start.
    const auto fit = [](int start, int length, int areaStart, int areaLength, int least) {
        // In an area 1920 long, a length of 2500 becomes 1920, or 2000 where that is the least.
        if (length > areaLength)
            length = std::max(areaLength, least);
        // The outer max comes last, so the area's start wins. In an area from 0 to 1920, a side of
        // 400 at 1800 moves to 1520; one of 2000 would get -80 and is held at 0.
        start = std::max(areaStart, std::min(start, areaStart + areaLength - length));
        return std::pair{start, length};
    };
    const auto [x, width] = fit(frame.x(), frame.width(), area.x(), area.width(), minimum.width());
    const auto [y, height] = fit(frame.y(), frame.height(), area.y(), area.height(), minimum.height());
    return QRect(x, y, width, height);
}

QRect placed(const QRect& frame, const QList<ScreenArea>& screens, const QRect& primaryAvailable,
             const QSize& minimum)
{
    const ScreenArea* most = nullptr;
    qint64 mostCovered = 0;
    for (const ScreenArea& screen : screens) {
        // The whole geometry counts here, not the available part, so a frame lying under a panel
        // still belongs to that screen.
        const QRect covered = screen.geometry.intersected(frame);
        const qint64 area = qint64(covered.width()) * covered.height();
        // Strictly greater, so of two screens covered equally the first in the list wins.
        if (!covered.isEmpty() && area > mostCovered) {
            most = &screen;
            mostCovered = area;
        }
    }
    if (most)
        return fitted(frame, most->available, minimum);
    // Only the size is kept, since the stored position lies on none of the present screens.
    QRect centred(QPoint(), frame.size());
    centred.moveCenter(primaryAvailable.center());
    return fitted(centred, primaryAvailable, minimum);
}

QByteArray encode(const QRect& frame)
{
    QJsonObject object;
    object.insert(QStringLiteral("x"), frame.x());
    object.insert(QStringLiteral("y"), frame.y());
    object.insert(QStringLiteral("width"), frame.width());
    object.insert(QStringLiteral("height"), frame.height());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QRect> decode(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    int values[4] = {};
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue value = object.value(QLatin1String(names[i]));
        const double number = value.toDouble(NAN);
        // A missing key or another type fails isDouble, and 10.5 is refused rather than rounded.
        // The bound of a million keeps the cast to int in range. Negative positions pass, as a
        // screen left of or above the primary one has them.
        if (!value.isDouble() || number != std::trunc(number) || std::abs(number) > 1e6)
            return std::nullopt;
        values[i] = static_cast<int>(number);
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace windowframe

LumarokWindowFramePersistence::LumarokWindowFramePersistence(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void LumarokWindowFramePersistence::setAutosaveName(const QString& name)
{
    if (name == autosaveName_)
        return;
    autosaveName_ = name;
    emit autosaveNameChanged();
    scheduleApply();
}

void LumarokWindowFramePersistence::setMinWidth(qreal width)
{
    if (width == minWidth_)
        return;
    minWidth_ = width;
    emit minimumSizeChanged();
    scheduleApply();
}

void LumarokWindowFramePersistence::setMinHeight(qreal height)
{
    if (height == minHeight_)
        return;
    minHeight_ = height;
    emit minimumSizeChanged();
    scheduleApply();
}

void LumarokWindowFramePersistence::componentComplete()
{
    QQuickItem::componentComplete();
    // Before the window is first shown where possible, so that it opens at its place.
    applyWindowSettings();
}

void LumarokWindowFramePersistence::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Leaving a window queues a call too, which then finds no window and returns.
    if (change == ItemSceneChange)
        scheduleApply();
}

void LumarokWindowFramePersistence::scheduleApply()
{
    // One queued call serves several changes in a row, so a name and both minimums set together
    // are applied in one step.
    if (applyPending_)
        return;
    applyPending_ = true;
    // With the item as context, Qt drops the queued call if the item is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a change made during it queues another call.
            applyPending_ = false;
            applyWindowSettings();
        },
        Qt::QueuedConnection);
}

UserDefaults& LumarokWindowFramePersistence::defaults() const
{
    return defaults_ ? *defaults_ : UserDefaults::standard();
}

void LumarokWindowFramePersistence::applyWindowSettings()
{
    QQuickWindow* window = this->window();
    // Before completion the name and minimums may not be set yet; componentComplete makes the call
    // that counts.
    if (!window || !isComponentComplete())
        return;
    // Rounded up, so that 799.2 becomes 800 and the window is not a fraction too small.
    const QSize minimum(static_cast<int>(std::ceil(minWidth_)), static_cast<int>(std::ceil(minHeight_)));
    window->setMinimumSize(minimum);

    QRect frame = window->geometry();
    // True once for a new window or a new name. A later change of the minimum alone does not throw
    // the window back to its stored place.
    if (!autosaveName_.isEmpty() && (window != followed_ || autosaveName_ != restoredName_)) {
        restoredName_ = autosaveName_;
        if (const auto stored = defaults().data(autosaveName_)) {
            if (const auto storedFrame = windowframe::decode(*stored)) {
                QList<windowframe::ScreenArea> screens;
                for (const QScreen* screen : QGuiApplication::screens())
                    screens.append({screen->geometry(), screen->availableGeometry()});
                const QScreen* primary = QGuiApplication::primaryScreen();
                frame = windowframe::placed(windowframe::enlarged(*storedFrame, minimum), screens,
                                            primary ? primary->availableGeometry() : QRect(), minimum);
            } else {
                vedaziv::log::logger("quillmore.Lumarok", "WindowFrame")
                    ->warn("Gespeicherter Fensterrahmen {} unlesbar, wird ersetzt", autosaveName_.toStdString());
            }
        }
        // Connected before setGeometry below, so a frame that was moved or enlarged to fit is
        // stored as well.
        follow(window);
    }
    // Needed again for a window without a stored frame, which has kept its own geometry up to
    // here.
    frame = windowframe::enlarged(frame, minimum);
    if (frame != window->geometry())
        window->setGeometry(frame);
}

void LumarokWindowFramePersistence::follow(QQuickWindow* window)
{
    if (followed_ == window)
        return;
    // The former window must no longer write its geometry under this item's name.
    if (followed_)
        disconnect(followed_, nullptr, this, nullptr);
    followed_ = window;
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, signal, this, &LumarokWindowFramePersistence::saveFrame);
    // Closing hides the window.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            saveFrame();
            // The flush runs inside a slot, and Qt does not support exceptions that leave one.
            try {
                defaults().flush();
            } catch (const std::exception& error) {
                // No page of its own: the frame of this visit is lost, the file is as it was.
                vedaziv::log::logger("quillmore.Lumarok", "WindowFrame")
                    ->error("Fensterrahmen {} nicht gespeichert: {}", autosaveName_.toStdString(), error.what());
            }
        }
    });
}

void LumarokWindowFramePersistence::saveFrame()
{
    // The pointer is null before the first follow and again once the window is destroyed; without
    // a name there is no entry to write to.
    if (!followed_ || autosaveName_.isEmpty())
        return;
    // Written with the next write of the settings, at the latest when the window closes.
    defaults().setDataLater(autosaveName_, windowframe::encode(followed_->geometry()));
}

} // namespace lumarok

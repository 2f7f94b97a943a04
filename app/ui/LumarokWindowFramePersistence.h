#pragma once

// Keeps the frame of the window that hosts it: an invisible item that gives its window
// a minimum size, restores the frame stored under its autosave name when it first meets
// the window, and stores the frame again whenever the window moves, resizes or closes.
// The frame (x, y, width and height of the window's client area, as JSON) is the
// UserDefaults data entry named by `autosaveName`. The window manager may still place
// the window where it likes.

#include <optional>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QSize>

class QQuickWindow;

namespace lumarok {

class UserDefaults;

namespace windowframe {

// A screen's whole area and the part of it a window may take (without its panels).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// A frame below the minimum grows to it, keeping its origin; a larger side stays.
QRect enlarged(const QRect& frame, const QSize& minimum);
// A side longer than the area's takes the area's length (never less than the minimum's);
// a side that hangs off the area moves inside it, keeping its length where it fits (one
// longer than the area even at the minimum starts at the area's start). A frame inside
// the area stays as it is. An empty area (no screen known) leaves the frame as it is.
QRect fitted(const QRect& frame, const QRect& area, const QSize& minimum);
// A frame that meets a screen is fitted into the available area of the screen it covers
// most; one that meets none opens centred on the primary screen's available area, fitted
// into it.
QRect placed(const QRect& frame, const QList<ScreenArea>& screens, const QRect& primaryAvailable,
             const QSize& minimum);
// {"x":…, "y":…, "width":…, "height":…}
QByteArray encode(const QRect& frame);
// Nothing for anything but an object with four whole numbers and a positive size.
std::optional<QRect> decode(const QByteArray& bytes);

} // namespace windowframe

class LumarokWindowFramePersistence : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString autosaveName READ autosaveName WRITE setAutosaveName NOTIFY autosaveNameChanged)
    Q_PROPERTY(qreal minWidth READ minWidth WRITE setMinWidth NOTIFY minimumSizeChanged)
    Q_PROPERTY(qreal minHeight READ minHeight WRITE setMinHeight NOTIFY minimumSizeChanged)

public:
    explicit LumarokWindowFramePersistence(QQuickItem* parent = nullptr);

    QString autosaveName() const { return autosaveName_; }
    void setAutosaveName(const QString& name);
    qreal minWidth() const { return minWidth_; }
    void setMinWidth(qreal width);
    qreal minHeight() const { return minHeight_; }
    void setMinHeight(qreal height);

    // The store of the frames; the application's standard defaults unless set.
    void setUserDefaults(UserDefaults* defaults) { defaults_ = defaults; }

    // Applies the settings to the hosting window now (otherwise done in a later
    // main-thread step after every change): the minimum size, the stored frame the first
    // time this window and name meet, and the enlargement to the minimum.
    void applyWindowSettings();

signals:
    void autosaveNameChanged();
    void minimumSizeChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void scheduleApply();
    void follow(QQuickWindow* window);
    void saveFrame();
    UserDefaults& defaults() const;

    QString autosaveName_;
    qreal minWidth_ = 0;
    qreal minHeight_ = 0;
    UserDefaults* defaults_ = nullptr;
    QPointer<QQuickWindow> followed_;
    QString restoredName_;
    bool applyPending_ = false;
};

} // namespace lumarok

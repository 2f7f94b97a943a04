#pragma once

// A list's search by typing, as on the desktop: the letters typed within `pause` ms of
// each other search together ("L", "u": the first entry that begins with "Lu"), a pause
// starts a new search. Times come from the kit's scheduler (`kit::scheduler()`), so tests
// drive them by hand. Main thread.

#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/core/async/Scheduler.h"

namespace lumarok {

class LumarokTypeAhead : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pause READ pause WRITE setPause NOTIFY pauseChanged)

public:
    using QObject::QObject;

    int pause() const { return pause_; }
    void setPause(int pause);

    // Adds the typed text to the search (a new search after a pause) and gives the index
    // of the first entry whose `role` (a map's key; the entry itself where `role` is empty)
    // begins with it, ignoring case; -1 when none does. Text that is not printable (a
    // control key) gives -1 and leaves the search as it was.
    Q_INVOKABLE int search(const QVariantList& entries, const QString& role, const QString& text);

signals:
    void pauseChanged();

private:
    int pause_ = 1000;
    QString typed_;
    Scheduler::TimePoint last_{};
    bool hasTyped_ = false;
};

} // namespace lumarok

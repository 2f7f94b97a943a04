#pragma once

// A list's search by typing, as on the desktop: the letters typed within `pause` ms of
// each other search together ("L", "u": the first entry that begins with "Lu"), a pause
// starts a new search. A space belongs to a search under way ("Nunu & W"); one that
// would begin a search is no part of it (the list's own key). A Backspace ("\b") within a
// search takes its last character back ("Leo", Backspace, "e": "Lee"). Times come from
// the kit's scheduler (`kit::scheduler()`), so tests drive them by hand. Main thread.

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

    // Whether `search` takes the typed text: printable, and blank only while a search is
    // under way (its last character within `pause`), as a Backspace is.
    Q_INVOKABLE bool takes(const QString& text) const;

    // Adds the typed text to the search (a new search after a pause), or takes its last
    // character back for a Backspace, and gives the index of the first entry whose `role`
    // (a map's key; the entry itself where `role` is empty) begins with the search,
    // ignoring case; -1 when none does or the search is left empty. Text that it does not
    // take (another control key, a blank or a Backspace outside a search) gives -1 and
    // leaves the search as it was.
    Q_INVOKABLE int search(const QVariantList& entries, const QString& role, const QString& text);

signals:
    void pauseChanged();

private:
    bool underWay(Scheduler::TimePoint now) const;

    int pause_ = 1000;
    QString typed_;
    Scheduler::TimePoint last_{};
};

} // namespace lumarok

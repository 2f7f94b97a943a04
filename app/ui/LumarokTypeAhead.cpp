/*
 * Finds a list entry by the prefix typed so far. A search first asks takes, then edits the kept
 * text and its time stamp, and last scans the entries in order; underWay decides from those two
 * whether the text still counts.
 */
#include "app/ui/LumarokTypeAhead.h"

#include <algorithm>

#include <QTextBoundaryFinder>
#include <QVariantMap>

#include "app/ui/LumarokKit.h"

namespace lumarok {

void LumarokTypeAhead::setPause(int pause)
{
    if (pause_ == pause)
        return;
    pause_ = pause;
    emit pauseChanged();
}

bool LumarokTypeAhead::underWay(Scheduler::TimePoint now) const
{
    // The bound is strict: with a pause of 1000, a letter 999 ms after the last continues the
    // search, one at 1000 starts anew.
    return !typed_.isEmpty() && now - last_ < Scheduler::Duration{pause_};
}

namespace {
bool isBackspace(const QString& text)
{
    return text == QLatin1String("\b");
}
} // namespace

bool LumarokTypeAhead::takes(const QString& text) const
{
    if (isBackspace(text))
        return underWay(kit::scheduler().now());
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !text.trimmed().isEmpty() || underWay(kit::scheduler().now());
}

int LumarokTypeAhead::search(const QVariantList& entries, const QString& role, const QString& text)
{
    if (!takes(text))
        return -1;
    const Scheduler::TimePoint now = kit::scheduler().now();
    if (isBackspace(text)) {
        // The last character the user sees: a letter with its marks, a surrogate pair.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, typed_);
        characters.toEnd();
        typed_.truncate(std::max<qsizetype>(characters.toPreviousBoundary(), 0));
    } else {
        if (!underWay(now))
            typed_.clear();
        typed_ += text;
    }
    // Renewed by a Backspace and by text that finds nothing too, so a search may last longer than
    // one pause.
    last_ = now;
    // An empty prefix would match the first entry.
    if (typed_.isEmpty())
        return -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString name = role.isEmpty() ? entries[i].toString() : entries[i].toMap().value(role).toString();
        if (name.startsWith(typed_, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

} // namespace lumarok

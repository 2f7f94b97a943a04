#include "app/ui/LumarokTypeAhead.h"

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
    return hasTyped_ && now - last_ < Scheduler::Duration{pause_};
}

bool LumarokTypeAhead::takes(const QString& text) const
{
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !text.trimmed().isEmpty() || underWay(kit::scheduler().now());
}

int LumarokTypeAhead::search(const QVariantList& entries, const QString& role, const QString& text)
{
    if (!takes(text))
        return -1;
    const Scheduler::TimePoint now = kit::scheduler().now();
    if (!underWay(now))
        typed_.clear();
    typed_ += text;
    last_ = now;
    hasTyped_ = true;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString name = role.isEmpty() ? entries[i].toString() : entries[i].toMap().value(role).toString();
        if (name.startsWith(typed_, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

} // namespace lumarok

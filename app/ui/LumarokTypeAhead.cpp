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

int LumarokTypeAhead::search(const QVariantList& entries, const QString& role, const QString& text)
{
    if (text.isEmpty() || !text.at(0).isPrint() || text.trimmed().isEmpty())
        return -1;
    const Scheduler::TimePoint now = kit::scheduler().now();
    if (!hasTyped_ || now - last_ >= Scheduler::Duration{pause_})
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

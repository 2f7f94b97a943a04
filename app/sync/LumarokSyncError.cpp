/*
 * Maps a kind of sync error to the key of its localized text; a value outside the enum falls back
 * to the general failure key.
 */
#include "app/sync/LumarokSyncError.h"

namespace lumarok {

QString LumarokSyncError::localizationKey() const
{
    switch (kind_) {
    case Kind::notAuthenticated:
        return QStringLiteral("builds.sync.error.not_authenticated");
    case Kind::syncDisabled:
        return QStringLiteral("builds.sync.error.disabled");
    case Kind::syncFailed:
        return QStringLiteral("builds.sync.error.failed");
    }
    return QStringLiteral("builds.sync.error.failed");
}

} // namespace lumarok

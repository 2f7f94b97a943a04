#pragma once

// The catalog key of a role's label, shared by every screen that names a role.

#include <string_view>

#include <QString>

#include "VedaZiv/Analytics/PlayerRole.h"

namespace lumarok {

// "overlay.role." and the role's raw value ("overlay.role.unknown" for none).
inline QString playerRoleTitleKey(vedaziv::PlayerRole role)
{
    const std::string_view raw = role.rawValue();
    return QStringLiteral("overlay.role.") + QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace lumarok

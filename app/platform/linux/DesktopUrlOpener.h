#pragma once

// The desktop's URL opener through QDesktopServices (on Linux the desktop's handler for
// the scheme, found through xdg-open and the portal).

#include "app/platform/UrlOpener.h"

namespace lumarok {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

} // namespace lumarok

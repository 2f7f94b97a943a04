/*
 * Passes valid, absolute URLs to the desktop and answers false for others; callers share one
 * opener, created on first use.
 */
#include "app/platform/linux/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace lumarok {

bool DesktopUrlOpener::open(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    return QDesktopServices::openUrl(url);
}

std::shared_ptr<UrlOpener> UrlOpener::system()
{
    static const auto instance = std::make_shared<DesktopUrlOpener>();
    return instance;
}

} // namespace lumarok

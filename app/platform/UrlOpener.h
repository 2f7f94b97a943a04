#pragma once

// Opening an address with the desktop's handler for its scheme (the browser for http and
// https), for example the sign-in's verification page. Main thread.

#include <memory>

#include <QUrl>

namespace lumarok {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the desktop; false when it is not a valid absolute address or
    // nothing took it.
    virtual bool open(const QUrl& url) = 0;

    // The opener of this platform.
    static std::shared_ptr<UrlOpener> system();
};

} // namespace lumarok

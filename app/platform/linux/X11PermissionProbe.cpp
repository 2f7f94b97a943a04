/*
 * Gives the executable's directory as the bundle path, and the one probe of the process, built on
 * first use.
 */
#include "app/platform/linux/X11PermissionProbe.h"

#include <QCoreApplication>

namespace lumarok {

std::string X11PermissionProbe::bundlePath()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString() : std::string();
}

PermissionProbe& PermissionProbe::system()
{
    static X11PermissionProbe probe;
    return probe;
}

} // namespace lumarok

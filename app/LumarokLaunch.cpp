/*
 * Touches the shared log buffer before the update hand-over runs, so anything the hand-over logs
 * is already kept.
 */
#include "app/LumarokLaunch.h"

#include "app/core/log/SystemLogBuffer.h"
#include "app/update/UpdateHandOver.h"

namespace lumarok {

void prepareLaunch(const std::vector<std::string>& arguments, const std::filesystem::path& executable)
{
    SystemLogBuffer::shared();
    finishUpdateHandOver(arguments, executable);
}

} // namespace lumarok

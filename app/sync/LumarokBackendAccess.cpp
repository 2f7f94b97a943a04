/*
 * Refuses an empty backend address by throwing, and gives all callers one shared, immutable HTTP
 * session.
 */
#include "app/sync/LumarokBackendAccess.h"

namespace lumarok {

void requireConfiguredBackend(const std::string& baseURL)
{
    if (baseURL.empty())
        throw LumarokBackendNotConfiguredError();
}

std::shared_ptr<const vedaziv::http::Session> sharedHttpSession()
{
    static const auto session = std::make_shared<const vedaziv::http::Session>();
    return session;
}

} // namespace lumarok

/*
 * Keeps the three base addresses in one object guarded by a mutex, which the getters and setters
 * reach through two helpers that take a pointer to the member concerned. The first access takes
 * the starting values from the environment; after that only the setters change them.
 */
#include "VedaZiv/StaticData/StaticDataSettings.h"

#include <cstdlib>
#include <mutex>

namespace vedaziv::StaticDataSettings {
namespace {

// An unset variable, an empty one and one made only of "/" all give the fallback.
std::string initial(const char* variable, std::string_view fallback)
{
    std::string_view value;
    if (const char* text = std::getenv(variable))
        value = text;
    while (!value.empty() && value.back() == '/')
        value.remove_suffix(1);
    return std::string(value.empty() ? fallback : value);
}

struct Values {
    std::mutex mutex;
    std::string dataDragon = initial("LUMAROK_DDRAGON_BASE_URL", defaultDataDragonBaseURL);
    std::string meraki = initial("LUMAROK_MERAKI_BASE_URL", defaultMerakiBaseURL);
    std::string communityDragon = initial("LUMAROK_COMMUNITY_DRAGON_BASE_URL", defaultCommunityDragonBaseURL);
};

Values& values()
{
    // A local static is initialised once, even when several threads make the first call together.
    static Values instance;
    return instance;
}

std::string read(std::string Values::*field)
{
    auto& v = values();
    std::lock_guard lock(v.mutex);
    // The copy is made while the lock is still held, so a concurrent setter cannot alter the text
    // being read.
    return v.*field;
}

void write(std::string Values::*field, std::string_view base, std::string_view fallback)
{
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    auto& v = values();
    std::lock_guard lock(v.mutex);
    v.*field = std::string(base.empty() ? fallback : base);
}

} // namespace

std::string dataDragonBaseURL() { return read(&Values::dataDragon); }
std::string merakiBaseURL() { return read(&Values::meraki); }
std::string communityDragonBaseURL() { return read(&Values::communityDragon); }

void setDataDragonBaseURL(std::string_view base) { write(&Values::dataDragon, base, defaultDataDragonBaseURL); }
void setMerakiBaseURL(std::string_view base) { write(&Values::meraki, base, defaultMerakiBaseURL); }
void setCommunityDragonBaseURL(std::string_view base)
{
    write(&Values::communityDragon, base, defaultCommunityDragonBaseURL);
}

} // namespace vedaziv::StaticDataSettings

/*
 * Holds the import hosts and the static base address as process-wide values, taken from
 * environment variables or built-in defaults and replaceable through the setters. Values from both
 * sources pass through the same normalising helpers, so readers never get an empty value as long
 * as the defaults aren't empty.
 */
#include "app/tft/TftImportSettings.h"

#include <cstdlib>
#include <mutex>

#include "VedaZiv/Support/Text.h"

namespace lumarok::TftImportSettings {
namespace {

// Lower case matters because the hosts compared with it are lowered first. Blank input selects the
// fallback.
std::string normalizedFragment(std::string_view value, std::string_view fallback)
{
    const std::string text = vedaziv::text::lowercased(vedaziv::text::trimmed(value));
    return text.empty() ? std::string(fallback) : text;
}

std::string normalizedBase(std::string_view value, std::string_view fallback)
{
    // Removes every trailing slash: "abc//" becomes "abc", and "///" ends up empty and gives the
    // fallback.
    while (!value.empty() && value.back() == '/')
        value.remove_suffix(1);
    return std::string(value.empty() ? fallback : value);
}

std::string environment(const char* variable)
{
    const char* text = std::getenv(variable);
    return text ? std::string(text) : std::string();
}

struct Values {
    std::mutex mutex;
    std::string tacticsTools =
        normalizedFragment(environment("LUMAROK_TACTICS_TOOLS_HOST_FRAGMENT"), defaultTacticsToolsHostFragment);
    std::string metaTft = normalizedFragment(environment("LUMAROK_METATFT_HOST_FRAGMENT"), defaultMetaTftHostFragment);
    std::string staticBase =
        normalizedBase(environment("LUMAROK_TACTICS_TOOLS_STATIC_BASE_URL"), defaultTacticsToolsStaticBaseURL);
};

Values& values()
{
    // Built on first use, once even with several threads; later changes to the environment have no
    // effect.
    static Values instance;
    return instance;
}

std::string read(std::string Values::*field)
{
    auto& v = values();
    std::lock_guard lock(v.mutex);
    // Returns a copy made while the lock is held; a reference could be read during a later write.
    return v.*field;
}

void write(std::string Values::*field, std::string value)
{
    auto& v = values();
    std::lock_guard lock(v.mutex);
    v.*field = std::move(value);
}

} // namespace

std::string tacticsToolsHostFragment() { return read(&Values::tacticsTools); }
std::string metaTftHostFragment() { return read(&Values::metaTft); }
std::string tacticsToolsStaticBaseURL() { return read(&Values::staticBase); }

void setTacticsToolsHostFragment(std::string_view fragment)
{
    write(&Values::tacticsTools, normalizedFragment(fragment, defaultTacticsToolsHostFragment));
}
void setMetaTftHostFragment(std::string_view fragment)
{
    write(&Values::metaTft, normalizedFragment(fragment, defaultMetaTftHostFragment));
}
void setTacticsToolsStaticBaseURL(std::string_view base)
{
    write(&Values::staticBase, normalizedBase(base, defaultTacticsToolsStaticBaseURL));
}

} // namespace lumarok::TftImportSettings

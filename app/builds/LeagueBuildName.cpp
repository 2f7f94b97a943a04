/*
 * Flattens a name to one line before cutting, so the limit counts the flattened text.
 */
#include "app/builds/LeagueBuildName.h"

#include "app/core/UserPerceivedText.h"

namespace lumarok {

std::string leagueBuildName(std::string_view name)
{
    return prefixOfUserPerceivedCharacters(oneLineName(name), leagueBuildNameLimit);
}

} // namespace lumarok

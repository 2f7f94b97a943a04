/*
 * Brings composition and set names onto one line before cutting them, so the limit counts the
 * final text.
 */
#include "app/tft/TftCompName.h"

#include "app/core/UserPerceivedText.h"

namespace lumarok {

std::string tftCompName(std::string_view name)
{
    return prefixOfUserPerceivedCharacters(oneLineName(name), tftCompNameLimit);
}

std::string tftSetName(std::string_view name)
{
    return prefixOfUserPerceivedCharacters(oneLineName(name), tftSetNameLimit);
}

} // namespace lumarok

#include "app/tft/TftCompLimits.h"

#include "app/sync/UserPerceivedText.h"
#include "app/tft/TftCompModel.h"

namespace lumarok {

namespace {

bool longerThan(std::string_view text, std::size_t characters)
{
    // Every character takes a byte at least: a short text needs no count.
    return text.size() > characters && prefixOfUserPerceivedCharacters(text, characters).size() < text.size();
}

} // namespace

QString TftCompLimitError::localizationKey() const
{
    switch (kind_) {
    case Kind::notesTooLong: return QStringLiteral("tft.import.error.notes_too_long");
    case Kind::tooManyUnits: return QStringLiteral("tft.import.error.too_many_units");
    case Kind::tooManyItems: return QStringLiteral("tft.import.error.too_many_items");
    case Kind::traitNameTooLong: return QStringLiteral("tft.import.error.trait_name_too_long");
    }
    return QStringLiteral("tft.import.error.unexpected");
}

std::vector<AppStringCatalog::FormatArgument> TftCompLimitError::arguments() const
{
    std::size_t limit = 0;
    switch (kind_) {
    case Kind::notesTooLong: limit = tftCompNotesLimit; break;
    case Kind::tooManyUnits: limit = tftCompUnitLimit; break;
    case Kind::tooManyItems: limit = tftUnitItemLimit; break;
    case Kind::traitNameTooLong: limit = tftTraitNameLimit; break;
    }
    return {static_cast<long long>(limit)};
}

void checkTftCompLimits(const TftCompSnapshot& comp)
{
    using Kind = TftCompLimitError::Kind;
    if (longerThan(comp.notes, tftCompNotesLimit))
        throw TftCompLimitError(Kind::notesTooLong);
    if (comp.units.size() > tftCompUnitLimit)
        throw TftCompLimitError(Kind::tooManyUnits);
    for (const auto& unit : comp.units)
        if (unit.itemKeys.size() > tftUnitItemLimit)
            throw TftCompLimitError(Kind::tooManyItems);
    for (const auto& trait : comp.traits)
        if (longerThan(trait.name, tftTraitNameLimit))
            throw TftCompLimitError(Kind::traitNameTooLong);
}

std::string tftNoteStart(std::string_view text)
{
    return prefixOfUserPerceivedCharacters(text, tftCompNotesLimit);
}

std::string boundedTftNotes(std::string_view notes)
{
    if (!longerThan(notes, tftCompNotesLimit))
        return std::string(notes);
    return prefixOfUserPerceivedCharacters(notes, tftCompNotesLimit - 1) + "…";
}

} // namespace lumarok

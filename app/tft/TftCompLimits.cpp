/*
 * Measures compositions against one table of bounds and throws TftCompLimitError for the first
 * bound passed. The kind ties it together: rowOf finds its row, and that row supplies both the
 * number a check compares with and the message key and argument of the error, so refusal and
 * message cannot disagree. The check of a whole composition is built from the unit and
 * remote-field checks, which can also be called alone. Star levels and cells are clamped instead
 * of refused, and the functions at the end shorten text for notes and display.
 */
#include "app/tft/TftCompLimits.h"

#include <algorithm>

#include "app/core/LimitTable.h"
#include "app/core/UserPerceivedText.h"
#include "app/tft/TftCompModel.h"

namespace lumarok {

namespace {

using Kind = TftCompLimitError::Kind;

// The one table: each kind's catalog key and bound.
constexpr LimitRow<Kind> limitTable[] = {
    {Kind::notesTooLong, "tft.import.error.notes_too_long", tftCompNotesLimit},
    {Kind::tooManyUnits, "tft.import.error.too_many_units", tftCompUnitLimit},
    {Kind::tooManyItems, "tft.import.error.too_many_items", tftUnitItemLimit},
    {Kind::traitNameTooLong, "tft.import.error.trait_name_too_long", tftTraitNameLimit},
    {Kind::idTooLong, "tft.import.error.id_too_long", tftCompKeyLimit},
    {Kind::remoteBuildIdTooLong, "tft.import.error.remote_build_id_too_long", tftCompKeyLimit},
    {Kind::patchVersionTooLong, "tft.import.error.patch_version_too_long", tftCompKeyLimit},
    {Kind::setVersionTooLong, "tft.import.error.set_version_too_long", tftCompKeyLimit},
    {Kind::traitKeyTooLong, "tft.import.error.trait_key_too_long", tftCompKeyLimit},
    {Kind::augmentKeyTooLong, "tft.import.error.augment_key_too_long", tftCompKeyLimit},
    {Kind::championKeyTooLong, "tft.import.error.champion_key_too_long", tftCompKeyLimit},
    {Kind::itemKeyTooLong, "tft.import.error.item_key_too_long", tftCompKeyLimit},
    {Kind::iconURLTooLong, "tft.import.error.icon_url_too_long", tftIconURLLimit},
    {Kind::tooManyTraits, "tft.import.error.too_many_traits", tftCompTraitLimit},
    {Kind::tooManyAugments, "tft.import.error.too_many_augments", tftCompAugmentLimit},
    {Kind::tooManyItemIcons, "tft.import.error.too_many_item_icons", tftUnitItemLimit},
};

// A kind added to the enum needs a row in limitTable as well, since the checks, the message key
// and its argument all go through this lookup.
const LimitRow<Kind>& rowOf(Kind kind)
{
    return limitRowOf(limitTable, kind);
}

} // namespace

QString TftCompLimitError::localizationKey() const
{
    return QString::fromLatin1(rowOf(kind_).key);
}

std::vector<AppStringCatalog::FormatArgument> TftCompLimitError::arguments() const
{
    return {static_cast<long long>(rowOf(kind_).bound)};
}

std::size_t tftCompLimit(Kind kind)
{
    return rowOf(kind).bound;
}

bool withinTftCompBound(Kind kind, std::string_view text)
{
    return !longerThanUserPerceivedCharacters(text, tftCompLimit(kind));
}

void checkTftCompText(Kind kind, std::string_view text)
{
    if (!withinTftCompBound(kind, text))
        throw TftCompLimitError(kind);
}

void checkTftCompCount(Kind kind, std::size_t count)
{
    // A list exactly at its bound passes: 37 units are accepted, 38 refused. A reader that stops
    // one entry past the bound therefore still trips this check.
    if (count > tftCompLimit(kind))
        throw TftCompLimitError(kind);
}

void checkTftUnitLimits(const TftCompUnitSnapshot& unit)
{
    checkTftCompText(Kind::championKeyTooLong, unit.championKey);
    // The count comes before the loop, so no more than three item keys are measured, however long
    // the list is.
    checkTftCompCount(Kind::tooManyItems, unit.itemKeys.size());
    for (const auto& item : unit.itemKeys)
        checkTftCompText(Kind::itemKeyTooLong, item);
    if (unit.championIconURL)
        checkTftCompText(Kind::iconURLTooLong, *unit.championIconURL);
    checkTftCompCount(Kind::tooManyItemIcons, unit.itemIconURLs.size());
    for (const auto& url : unit.itemIconURLs)
        checkTftCompText(Kind::iconURLTooLong, url);
}

std::int64_t heldTftStarLevel(std::int64_t level)
{
    // Zero and negative levels become 1, and 4 or more becomes 3.
    return std::clamp(level, tftStarLevelMin, tftStarLevelMax);
}

TftBoardPosition heldTftBoardCell(std::int64_t row, std::int64_t column)
{
    // std::clamp takes one type for its three arguments; naming std::int64_t lets the literal 0
    // stand beside the 64-bit constants. Row 5 and column -1 give row 3 and column 0.
    return {std::clamp<std::int64_t>(row, 0, tftBoardRowMax), std::clamp<std::int64_t>(column, 0, tftBoardColumnMax)};
}

void checkTftCompRemoteFields(const TftCompSnapshot& comp)
{
    checkTftCompText(Kind::idTooLong, comp.id);
    if (comp.remoteBuildId)
        checkTftCompText(Kind::remoteBuildIdTooLong, *comp.remoteBuildId);
    checkTftCompText(Kind::patchVersionTooLong, comp.patchVersion);
    if (comp.setVersion)
        checkTftCompText(Kind::setVersionTooLong, *comp.setVersion);
}

// The first field past its bound throws and the rest go unread, so the order below decides which
// message is reported: with both the notes and the units over, it is the one about the notes.
void checkTftCompLimits(const TftCompSnapshot& comp)
{
    checkTftCompText(Kind::notesTooLong, comp.notes);
    checkTftCompRemoteFields(comp);
    checkTftCompCount(Kind::tooManyUnits, comp.units.size());
    for (const auto& unit : comp.units)
        checkTftUnitLimits(unit);
    checkTftCompCount(Kind::tooManyTraits, comp.traits.size());
    for (const auto& trait : comp.traits) {
        checkTftCompText(Kind::traitNameTooLong, trait.name);
        if (trait.key)
            checkTftCompText(Kind::traitKeyTooLong, *trait.key);
    }
    checkTftCompCount(Kind::tooManyAugments, comp.augmentKeys.size());
    for (const auto& augment : comp.augmentKeys)
        checkTftCompText(Kind::augmentKeyTooLong, augment);
}

// Cuts without an ellipsis, unlike boundedTftNotes, because the result is a part to be built into
// a note and not the finished note.
std::string tftNoteStart(std::string_view text)
{
    return prefixOfUserPerceivedCharacters(text, tftCompNotesLimit);
}

std::string boundedTftNotes(std::string_view notes)
{
    return boundedUserPerceivedText(notes, tftCompNotesLimit);
}

std::string boundedTftShownText(std::string_view text)
{
    return boundedUserPerceivedText(text, tftCompKeyLimit);
}

QString boundedTftShownText(const QString& text)
{
    return boundedUserPerceivedText(text, tftCompKeyLimit);
}

} // namespace lumarok

#pragma once

// How much a composition may hold. Every composition that reaches the library (an
// import of any kind, a shared set, a save from the editor) is checked against these
// limits, and one that passes any of them is refused whole with a line that names the
// limit, never cut. Notes the application writes itself (from a team-planner code or a
// web address) keep their first part instead, cut with an ellipsis; so does the note of
// a composition stored before these limits, where it is shown.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

struct TftCompSnapshot;

// The longest note, in user-perceived characters: what the editor's field and the
// overlay's notes tab lay out at once at every size change.
inline constexpr std::size_t tftCompNotesLimit = 4000;
// The most units: a full board (28 cells) and a full bench of 9 beside it.
inline constexpr std::size_t tftCompUnitLimit = 37;
// The most items a unit carries, as in the game.
inline constexpr std::size_t tftUnitItemLimit = 3;
// The longest trait name, in user-perceived characters: as long as a composition name.
inline constexpr std::size_t tftTraitNameLimit = 120;

// A composition past one of the limits: its text names the limit
// ("tft.import.error.notes_too_long", "too_many_units", "too_many_items",
// "trait_name_too_long", each with the limit as its argument).
class TftCompLimitError final : public LumarokLocalizedError {
public:
    enum class Kind { notesTooLong, tooManyUnits, tooManyItems, traitNameTooLong };

    explicit TftCompLimitError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString localizationKey() const override;
    std::vector<AppStringCatalog::FormatArgument> arguments() const override;

private:
    Kind kind_;
};

// Throws TftCompLimitError for the first limit the composition passes. Looks at no more
// of a text than its limit and one character.
void checkTftCompLimits(const TftCompSnapshot& comp);

// The first tftCompNotesLimit user-perceived characters of a text: what of an address or
// a code a note the application writes can hold, so that no note is made longer first.
std::string tftNoteStart(std::string_view text);

// The note whole when it keeps the notes limit, else its first tftCompNotesLimit - 1
// user-perceived characters and "…".
std::string boundedTftNotes(std::string_view notes);

} // namespace lumarok

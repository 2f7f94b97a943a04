#pragma once

// How much a composition may hold: one table with a bound for every text and list of a
// composition and of its units that comes from outside. Every composition that reaches
// the library (an import of any kind, a shared set, the backend's answer to an upload, a
// save from the editor) is checked against it, and one that passes any bound is refused
// whole with a line that names the bound, never cut. The checks are made of one check per
// field, so that a caller can check only the fields it changed. Notes the application
// writes itself (from a team-planner code or a web address) keep their first part
// instead, cut with an ellipsis. What a view shows of a stored field past its bound
// (stored before these bounds) is cut by `boundedTftShownText` and the notes' bound,
// the stored field unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

struct TftCompSnapshot;
struct TftCompUnitSnapshot;
struct TftBoardPosition;

// The longest note, in user-perceived characters: what the editor's field and the
// overlay's notes tab lay out at once at every size change.
inline constexpr std::size_t tftCompNotesLimit = 4000;
// The most units: a full board (28 cells) and a full bench of 9 beside it.
inline constexpr std::size_t tftCompUnitLimit = 37;
// The most items a unit carries, as in the game; as many item icons.
inline constexpr std::size_t tftUnitItemLimit = 3;
// The longest trait name, in user-perceived characters: as long as a composition name.
inline constexpr std::size_t tftTraitNameLimit = 120;
// The longest key or version (the composition's id and build id, patch and set version,
// trait, augment, champion and item keys), in user-perceived characters: far longer than
// any the game or the backend gives ("TFT13_Augment_..." keys, ids of 36).
inline constexpr std::size_t tftCompKeyLimit = 120;
// The longest icon address, in user-perceived characters.
inline constexpr std::size_t tftIconURLLimit = 2048;
// The most traits and augments of a composition: more than a board of 37 units can
// activate, more than a game offers.
inline constexpr std::size_t tftCompTraitLimit = 60;
inline constexpr std::size_t tftCompAugmentLimit = 30;
// Star levels 1...3; board rows 0...3 and columns 0...6. Every way in holds a level or a
// cell within them (heldTftStarLevel, heldTftBoardCell) instead of refusing it.
inline constexpr std::int64_t tftStarLevelMin = 1;
inline constexpr std::int64_t tftStarLevelMax = 3;
inline constexpr std::int64_t tftBoardRowMax = 3;
inline constexpr std::int64_t tftBoardColumnMax = 6;

// A composition past one of the bounds: its text ("tft.import.error.<kind>") names the
// field and the bound, the bound as its argument.
class TftCompLimitError final : public LumarokLocalizedError {
public:
    enum class Kind {
        notesTooLong,
        tooManyUnits,
        tooManyItems,
        traitNameTooLong,
        idTooLong,
        remoteBuildIdTooLong,
        patchVersionTooLong,
        setVersionTooLong,
        traitKeyTooLong,
        augmentKeyTooLong,
        championKeyTooLong,
        itemKeyTooLong,
        iconURLTooLong,
        tooManyTraits,
        tooManyAugments,
        tooManyItemIcons,
    };

    explicit TftCompLimitError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString localizationKey() const override;
    std::vector<AppStringCatalog::FormatArgument> arguments() const override;

private:
    Kind kind_;
};

// The bound of a kind: characters for a text, entries for a list.
std::size_t tftCompLimit(TftCompLimitError::Kind kind);

// A star level held within 1...3, and a cell within the board.
std::int64_t heldTftStarLevel(std::int64_t level);
TftBoardPosition heldTftBoardCell(std::int64_t row, std::int64_t column);

// Whether a text keeps the bound of a kind; reads no more of it than the bound and one
// character.
bool withinTftCompBound(TftCompLimitError::Kind kind, std::string_view text);

// The checks, each throwing TftCompLimitError for the first bound passed. A text check
// looks at no more of the text than its bound and one character.
void checkTftCompText(TftCompLimitError::Kind kind, std::string_view text);
void checkTftCompCount(TftCompLimitError::Kind kind, std::size_t count);
// Every field of one unit: its keys, icon addresses, item and icon counts.
void checkTftUnitLimits(const TftCompUnitSnapshot& unit);
// The fields the backend answers to an upload: id, build id, patch and set version.
void checkTftCompRemoteFields(const TftCompSnapshot& comp);
// Every field of the composition.
void checkTftCompLimits(const TftCompSnapshot& comp);

// The first tftCompNotesLimit user-perceived characters of a text: what of an address or
// a code a note the application writes can hold, so that no note is made longer first.
std::string tftNoteStart(std::string_view text);

// The note whole when it keeps the notes limit, else its first tftCompNotesLimit - 1
// user-perceived characters and "…".
std::string boundedTftNotes(std::string_view notes);

// What a view shows of a key, a version, a trait or item name that came from outside:
// whole when it keeps the key bound (tftCompKeyLimit), else its first tftCompKeyLimit - 1
// user-perceived characters and "…". Every such text passes here before a Text lays it
// out, so that one stored before the bounds is never laid out whole.
std::string boundedTftShownText(std::string_view text);
QString boundedTftShownText(const QString& text);

} // namespace lumarok

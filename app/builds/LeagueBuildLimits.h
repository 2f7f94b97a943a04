#pragma once

// How much a build taken from outside may hold: the one table of every text and list of
// a LeagueChampionBuild that a share code brings in (the backend's builds reach the
// library only as rows of the online list, and the League client's item sets only as
// rows of the local list: both are shown bounded, see MyBuildsScreenModel). A code or a
// build past a bound is refused whole with a line that names the bound, never cut; the
// names (the build's, its rune page's and its item set's) are the exception: they are
// cut to leagueBuildNameLimit, one line each. What the application writes itself (the
// item set's uid, mode, type, map, start and preferred slots) is set on import and
// needs no bound.
//
// | What                              | Bound                     | One over            |
// |-----------------------------------|---------------------------|---------------------|
// | the code                          | 1,048,576 characters      | refused (too large) |
// | builds in a code                  | 1,000                     | refused (too large) |
// | name, rune page name, set title   | 120 user-perceived chars  | cut to 120          |
// | champion name                     | 120 user-perceived chars  | refused             |
// | the rune page's selected runes    | 16                        | refused             |
// | the item set's champions          | 16                        | refused             |
// | the item set's maps               | 16                        | refused             |
// | the item set's blocks             | 32                        | refused (too large) |
// | a block's title                   | 120 user-perceived chars  | refused             |
// | a block's items                   | 64                        | refused (too large) |
// | an item's id                      | 16 user-perceived chars   | refused             |
//
// Every bound of characters has its ceiling of bytes of UTF-8 and the size of one
// character beside it (codeUnitCeiling, codePointsPerCharacter, UserPerceivedText.h): a
// text past them is refused, a name cut before the first character past them.
//
// Numbers (champion id, style ids, rune ids, counts, sort rank) are JSON integers and
// need no bound of their own; a champion id below 1 makes the code invalid.
//
// The editor makes no build past these bounds (its block titles are cut to theirs, its
// blocks and slots stay within theirs), so that a build made there is always shared.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "VedaZiv/LeagueClient/Models/ItemSet.h"
#include "VedaZiv/LeagueClient/Models/RunePage.h"

#include "app/builds/LeagueBuildName.h"
#include "app/core/LumarokLocalizedError.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {

struct LeagueChampionBuild;

struct LeagueBuildLimits {
    LeagueBuildLimits() = delete;

    static constexpr std::size_t codeLength = 1024 * 1024;
    static constexpr std::size_t builds = 1000;
    static constexpr std::size_t name = leagueBuildNameLimit;
    // Real names have a few dozen characters at most.
    static constexpr std::size_t championName = championNameLimit;
    // A page holds nine: six runes and three stat shards.
    static constexpr std::size_t selectedRunes = 16;
    // A set of the application names one champion; the game knows a handful of maps.
    static constexpr std::size_t associatedChampions = 16;
    static constexpr std::size_t associatedMaps = 16;
    static constexpr std::size_t blocks = 32;
    static constexpr std::size_t blockTitle = 120;
    static constexpr std::size_t itemsPerBlock = 64;
    // Item ids are decimal numbers of a few digits.
    static constexpr std::size_t itemId = 16;
};

// A build past one of the bounds of its texts, its runes, champions or maps: its text
// names the bound ("builds.limit.<kind>" with the bound as its argument).
class LeagueBuildLimitError final : public LumarokLocalizedError {
public:
    enum class Kind { championName, selectedRunes, associatedChampions, associatedMaps, blockTitle, itemId };

    explicit LeagueBuildLimitError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString localizationKey() const override;
    std::vector<AppStringCatalog::FormatArgument> arguments() const override;

    friend bool operator==(const LeagueBuildLimitError& a, const LeagueBuildLimitError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

// Every bound of a build that a share code's import checks, in the order it checks them.
enum class LeagueBuildBound {
    championName,
    selectedRunes,
    associatedChampions,
    associatedMaps,
    blocks,
    blockTitle,
    itemsPerBlock,
    itemId,
};

// The first bound the build passes, nothing when it keeps them all. The names are not
// looked at (they are cut where they come in). Looks at no more of a text than its bound
// and its ceiling.
std::optional<LeagueBuildBound> firstLeagueBuildBoundPassed(const LeagueChampionBuild& build);
std::optional<LeagueBuildBound> firstLeagueBuildBoundPassed(std::string_view championName,
                                                            const vedaziv::RunePage& runePage,
                                                            const vedaziv::ItemSet& itemSet);

// A bound's number, and the catalog key of the line that a share ("Copy code", "Share
// all") refused for a build past it shows ("builds.share.limit.<bound>", with the
// build's name and the bound as arguments).
std::size_t leagueBuildBoundValue(LeagueBuildBound bound);
const char* leagueBuildShareRefusalKey(LeagueBuildBound bound);

// Throws for the first bound the build passes: LeagueBuildShareCode::ShareCodeError
// tooLarge for its blocks and their items (whose line names them with the code's own
// bounds), LeagueBuildLimitError for the others.
void checkLeagueBuildLimits(const LeagueChampionBuild& build);
void checkLeagueBuildLimits(std::string_view championName, const vedaziv::RunePage& runePage,
                            const vedaziv::ItemSet& itemSet);

} // namespace lumarok

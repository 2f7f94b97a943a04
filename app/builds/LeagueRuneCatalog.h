#pragma once

// The application's fixed table of the rune system as the build editor offers it: five
// styles, their runes in four slot rows (row 0 the keystones) and the stat shards, with
// German display names. Compiled in; nothing is loaded.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumarok {

struct Rune {
    std::int64_t id = 0; // the perk id of a rune page's selectedPerkIds
    std::string name;
    std::string iconPath; // inside Data Dragon's image tree, without extension
    std::int64_t styleId = 0; // the style whose table lists it (not always its icon's)
    int slotIndex = 0;

    friend bool operator==(const Rune&, const Rune&) = default;
};

struct StatShard {
    std::int64_t id = 0;
    std::string name;

    friend bool operator==(const StatShard&, const StatShard&) = default;
};

struct RuneStyle {
    std::int64_t id = 0;
    std::string name;
    // The four rows of runes ("slots"; the word is taken by Qt's keywords).
    std::array<std::vector<Rune>, 4> slotRows;
};

class LeagueRuneCatalog {
public:
    LeagueRuneCatalog() = delete;

    static const std::vector<RuneStyle>& styles();
    // 8000, 8100, 8200, 8300, 8400: the order in which the editor offers the styles.
    static const std::vector<std::int64_t>& styleIds();
    static const std::vector<StatShard>& statShards();

    // The style with this id; none for any other id.
    static const RuneStyle* style(std::int64_t styleId);
};

} // namespace lumarok

#pragma once

// Reading the library file's text record by record: every record that decodes is kept,
// whatever is wrong with the others or with the text around them.

#include <string_view>
#include <vector>

#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

struct LeagueBuildLibraryContent {
    enum class Shape {
        whole, // a JSON array of records that all decode, or no text at all
        recordsSkipped, // a JSON array, some of whose records do not decode
        brokenText, // no complete JSON text (cut off, not JSON): the complete records before the break
        notAnArray, // JSON, but not an array
    };

    std::vector<LeagueChampionBuild> builds; // in file order
    Shape shape = Shape::whole;
    int skippedRecords = 0; // complete records that did not decode

    bool isWhole() const { return shape == Shape::whole; }

    static LeagueBuildLibraryContent read(std::string_view text);
};

} // namespace lumarok

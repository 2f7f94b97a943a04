#pragma once

// The web team builder's board codes for TFT Set 17, read into units (key, name, star
// level, items, board cell). TacticsToolsSet17BoardDecoder holds the grammar and the
// unit table (pure, any thread; positions count user-perceived characters and a malformed
// code gives fewer units, never an error); TacticsToolsBoardDecoder checks the code and
// obtains the set's catalog (blocking, off the main thread).
//
// Grammar: a header ("b", or "P" and one or two more characters), then groups. A group
// character g holds q = g / 4 units of star level 2, 3 or 4 (r = g % 4 of 0, 1, 3), or
// (r = 2) skips 2q characters and switches to a tail of one-star units. A unit is a token
// ("$" and a digit, or one digit), a board cell digit and optionally "." with a count
// digit and its items.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VedaZiv/Support/Cancellation.h"
#include "app/tft/TacticsToolsSetCatalogClient.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompModel.h"

namespace lumarok {

namespace TacticsToolsSet17BoardDecoder {

using UnitsByKey = std::map<std::string, TacticsToolsSetCatalogClient::UnitEntry>;
using ItemKeys = std::vector<std::string>;

struct DecodedUnit {
    std::string championKey;
    std::string displayName; // the catalog's name, else the key
    std::int64_t starLevel = 1;
    std::vector<std::string> itemKeys;
    std::optional<TftBoardPosition> boardPosition;
    friend bool operator==(const DecodedUnit&, const DecodedUnit&) = default;
};

// The 67 digits; a character's value is its position.
const std::vector<char>& alphabet();
// Rows 0 to 62 of the unit table ("TFT17_Aatrox" ...).
const std::vector<std::string>& unitKeyTable();

// The most units a board gives: one more than a composition holds (tftCompUnitLimit), so
// that a longer board is refused rather than cut.
inline constexpr std::size_t maximumUnits = tftCompUnitLimit + 1;

// At most maximumUnits units, in code order.
std::vector<DecodedUnit> decodeBoard(std::string_view code, const UnitsByKey& unitsByKey, const ItemKeys& itemKeysByIndex);
// The unit at the start of the text and the characters it took; none and 0 when it fails.
std::pair<std::optional<DecodedUnit>, std::size_t> decodeUnit(std::string_view text, std::int64_t starLevel,
                                                              const UnitsByKey& unitsByKey,
                                                              const ItemKeys& itemKeysByIndex);
// (value, length) of the token at the start; length 0: no token.
std::pair<std::int64_t, std::size_t> unitToken(std::string_view text);
std::string unitKey(std::int64_t value);
// Radix 64 over the alphabet's digits; characters outside it are skipped.
std::int64_t numberValue(std::string_view text);
// Item value i appends element i - 1 of the list when there is one.
void appendItem(std::int64_t value, std::vector<std::string>& itemKeys, const ItemKeys& itemKeysByIndex);

} // namespace TacticsToolsSet17BoardDecoder

class TacticsToolsBoardDecoder {
public:
    struct Result {
        std::string setVersion; // the catalog's, "17"
        std::vector<TacticsToolsSet17BoardDecoder::DecodedUnit> units; // never empty
    };

    // A null client is a default one.
    explicit TacticsToolsBoardDecoder(std::shared_ptr<const TacticsToolsSetCatalogClient> catalogClient = nullptr);

    // The board of a code that starts with "b" or "P" (after trimming) and yields units;
    // none otherwise, without asking for the catalog. Throws what the catalog client throws.
    std::optional<Result> decode(std::string_view code, const vedaziv::CancelToken& cancel = {}) const;

    const TacticsToolsSetCatalogClient& catalogClient() const { return *catalogClient_; }

private:
    std::shared_ptr<const TacticsToolsSetCatalogClient> catalogClient_;
};

} // namespace lumarok

/*
 * Turns a Set 17 board code into units by walking it once from left to right with a single
 * character position. decode trims the code, checks its first letter, loads the catalog and passes
 * both to decodeBoard, which reads the header and then the groups, calling unitAt for the units in
 * them. unitAt reports how many characters it took and the caller advances by that amount, with 0
 * meaning failure. Display names and item keys come from the catalog, champion keys from the
 * built-in table.
 */
#include "app/tft/TacticsToolsBoardDecoder.h"

#include <algorithm>

#include <QString>
#include <QTextBoundaryFinder>

#include "VedaZiv/Support/Text.h"

namespace lumarok {

namespace TacticsToolsSet17BoardDecoder {

namespace {

// The order is the encoding: A is 0, a is 26, 0 is 52, and the last five characters are 62 to 66.
// Moving a character changes how codes decode.
constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_@$*";

// The code as user-perceived characters.
using Characters = std::vector<std::string>;

Characters characters(std::string_view text)
{
    Characters out;
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            out.push_back(string.mid(start, end - start).toStdString());
        start = end;
    }
    return out;
}

std::optional<std::int64_t> digitOf(const std::string& character)
{
    // The alphabet is plain ASCII, so a character of several bytes cannot be a digit.
    if (character.size() != 1)
        return std::nullopt;
    const auto at = digits.find(character.front());
    return at == std::string_view::npos ? std::nullopt : std::optional<std::int64_t>(static_cast<std::int64_t>(at));
}

// numberValue of one character: its digit, 0 outside the alphabet.
std::int64_t digitValue(const std::string& character)
{
    return digitOf(character).value_or(0);
}

std::pair<std::int64_t, std::size_t> tokenAt(const Characters& s, std::size_t at)
{
    if (at >= s.size())
        return {0, 0};
    // "$" must be tested before the plain lookup, because it is itself a digit with value 65. As a
    // prefix it adds 64: "$A" is 64 and "$G" is 70, each two characters long.
    if (s[at] == "$") {
        if (at + 1 < s.size())
            if (const auto digit = digitOf(s[at + 1]))
                return {*digit + 64, 2};
        return {0, 0};
    }
    if (const auto digit = digitOf(s[at]))
        return {*digit, 1};
    return {0, 0};
}

std::pair<std::optional<DecodedUnit>, std::size_t> unitAt(const Characters& s, std::size_t at, std::int64_t starLevel,
                                                          const UnitsByKey& unitsByKey, const ItemKeys& itemKeysByIndex)
{
    const auto [value, length] = tokenAt(s, at);
    if (length == 0)
        return {std::nullopt, 0};
    std::size_t next = at + length;
    if (next >= s.size())
        return {std::nullopt, 0};
    // A cell character outside the alphabet reads as 0 and still takes its place; just a missing
    // one fails the unit.
    const std::int64_t cell = digitValue(s[next]);
    ++next;

    DecodedUnit unit;
    unit.championKey = unitKey(value);
    if (next < s.size() && s[next] == ".") {
        if (next + 1 >= s.size())
            return {std::nullopt, 0};
        const std::int64_t count = digitValue(s[next + 1]);
        next += 2;
        // The low three bits are the number of items, and the bit worth 8 announces one more
        // character after them, which is skipped. K is 10, so it means two items and then one
        // skipped character.
        const std::int64_t wanted = count % 8;
        for (std::int64_t read = 0; read < wanted && next < s.size();) {
            const std::int64_t d = digitValue(s[next++]);
            std::int64_t item = d;
            // Digits below 32 are whole items; larger ones start a pair. In "hB", h is 33 and B is
            // 1, giving 1 * 32 + 1 = 33.
            if (d >= 32) {
                if (next >= s.size())
                    break; // half an item adds nothing
                item = (d % 32) * 32 + digitValue(s[next++]);
            }
            // A value with no list entry, 0 included, adds no key but still counts as read, so the
            // position stays in step with the code.
            appendItem(item, unit.itemKeys, itemKeysByIndex);
            ++read;
        }
        if (count % 16 >= 8 && next < s.size())
            ++next;
    }
    // Rows have seven cells: cell 10 is row 1, column 3. Cells from 28 up are held in row 3 and
    // keep their column, so 30 becomes row 3, column 2.
    unit.boardPosition = TftBoardPosition{cell >= 28 ? 3 : cell / 7, cell % 7};
    const auto known = unitsByKey.find(unit.championKey);
    unit.displayName = known != unitsByKey.end() ? known->second.name : unit.championKey;
    unit.starLevel = heldTftStarLevel(starLevel);
    return {std::move(unit), next - at};
}

} // namespace

const std::vector<char>& alphabet()
{
    static const std::vector<char> value(digits.begin(), digits.end());
    return value;
}

const std::vector<std::string>& unitKeyTable()
{
    static const std::vector<std::string> table = [] {
        // The row number is what codes refer to, so inserting, removing or reordering a name makes
        // existing codes decode to other champions.
        const char* names[] = {
            "Aatrox", "Briar", "Caitlyn", "Chogath", "Ezreal", "Leona", "Lissandra", "Nasus", "Poppy", "RekSai",
            "Talon", "Teemo", "TwistedFate", "Veigar", "Akali", "Belveth", "Gnar", "Gragas", "Gwen", "Jax",
            "Jinx", "IvernMinion", "Milio", "Mordekaiser", "Pantheon", "Pyke", "Zoe", "Aurora", "Diana", "Fizz",
            "Illaoi", "Kaisa", "Lulu", "Maokai", "MissFortune", "Ornn", "Rhaast", "Samira", "Urgot", "Viktor",
            "AurelionSol", "Corki", "Galio", "Karma", "Kindred", "Leblanc", "MasterYi", "Nami", "Nunu", "Rammus",
            "Riven", "TahmKench", "Xayah", "Bard", "Blitzcrank", "Fiora", "Graves", "Jhin", "Morgana", "Shen",
            "Sona", "Vex", "Zed"};
        std::vector<std::string> keys;
        for (const char* name : names)
            keys.push_back(std::string("TFT17_") + name);
        return keys;
    }();
    return table;
}

std::string unitKey(std::int64_t value)
{
    const auto& table = unitKeyTable();
    // 58 and 59 take rows 58 and 59, as 66 and 67 do: the team builder's own meaning of
    // these two values is not known.
    if (value >= 0 && value <= 59)
        return table[static_cast<std::size_t>(value)];
    switch (value) {
    case 60:
    case 62: return "TFT_TrainingDummy";
    case 61: return "TFT_BlueGolem";
    case 63: return "TFT16_AnnieTibbers";
    case 64: return "TFT16_FreljordProp";
    case 65: return "TFT16_AzirSoldier";
    default: break;
    }
    // These values lie eight above their rows, because 60 to 65 are taken by the special units: 66
    // is row 58 and 70 is row 62, the last one.
    if (value >= 66 && value <= 70)
        return table[static_cast<std::size_t>(value - 8)];
    return "TFT_Unknown";
}

std::int64_t numberValue(std::string_view text)
{
    std::int64_t value = 0;
    // Each digit shifts the earlier ones by 64, so "BA" is 1 * 64 + 0 = 64.
    for (const auto& character : characters(text))
        if (const auto digit = digitOf(character))
            value = value * 64 + *digit;
    return value;
}

std::pair<std::int64_t, std::size_t> unitToken(std::string_view text)
{
    return tokenAt(characters(text), 0);
}

void appendItem(std::int64_t value, std::vector<std::string>& itemKeys, const ItemKeys& itemKeysByIndex)
{
    if (value >= 1 && value <= static_cast<std::int64_t>(itemKeysByIndex.size()))
        itemKeys.push_back(itemKeysByIndex[static_cast<std::size_t>(value - 1)]);
}

std::pair<std::optional<DecodedUnit>, std::size_t> decodeUnit(std::string_view text, std::int64_t starLevel,
                                                              const UnitsByKey& unitsByKey,
                                                              const ItemKeys& itemKeysByIndex)
{
    return unitAt(characters(text), 0, starLevel, unitsByKey, itemKeysByIndex);
}

// Example: in "bEAK.CDE", E (4) opens a group of one two-star unit, A is row 0, K puts it in row
// 1, column 3, and C announces two items, D and E, which pick list elements 2 and 3.
std::vector<DecodedUnit> decodeBoard(std::string_view code, const UnitsByKey& unitsByKey, const ItemKeys& itemKeysByIndex)
{
    const Characters s = characters(code);
    std::vector<DecodedUnit> units;
    if (s.empty())
        return units;
    std::size_t at = 0;
    if (s[0] == "b") {
        at = 1;
    } else if (s[0] == "P") {
        if (s.size() < 2)
            return units;
        at = digitValue(s[1]) < 8 ? 2 : 3;
    } else {
        return units;
    }

    bool tail = false;
    while (at < s.size() && units.size() < maximumUnits) {
        if (tail) {
            // Once the tail starts there are no more group characters, so a failed unit has to end
            // the board: it takes 0 characters and the loop would not advance.
            auto [unit, taken] = unitAt(s, at, 0, unitsByKey, itemKeysByIndex);
            if (!unit)
                break;
            units.push_back(std::move(*unit));
            at += taken;
            continue;
        }
        const std::int64_t group = digitValue(s[at++]);
        const std::int64_t count = group / 4;
        const std::int64_t kind = group % 4;
        if (kind == 2) {
            // The skip is cut at the end of the code. G is 6, so count is 1 and two characters are
            // passed over.
            at = std::min(s.size(), at + static_cast<std::size_t>(2 * count));
            tail = true;
            continue;
        }
        const std::int64_t starLevel = kind == 0 ? 2 : kind == 1 ? 3 : 4;
        for (std::int64_t i = 0; i < count && units.size() < maximumUnits; ++i) {
            auto [unit, taken] = unitAt(s, at, starLevel, unitsByKey, itemKeysByIndex);
            // A failure ends just this group. The position stays where it was, and the outer loop
            // reads that character as the next group, so it still moves forward.
            if (!unit)
                break;
            units.push_back(std::move(*unit));
            at += taken;
        }
    }
    return units;
}

} // namespace TacticsToolsSet17BoardDecoder

TacticsToolsBoardDecoder::TacticsToolsBoardDecoder(std::shared_ptr<const TacticsToolsSetCatalogClient> catalogClient)
    : catalogClient_(catalogClient ? std::move(catalogClient) : std::make_shared<const TacticsToolsSetCatalogClient>())
{
}

std::optional<TacticsToolsBoardDecoder::Result> TacticsToolsBoardDecoder::decode(std::string_view code,
                                                                                 const vedaziv::CancelToken& cancel) const
{
    const std::string trimmed = vedaziv::text::trimmed(code);
    // Checked before the catalog is requested, so text that cannot be a board code costs no file
    // or network access.
    if (trimmed.empty() || (trimmed.front() != 'b' && trimmed.front() != 'P'))
        return std::nullopt;
    const auto catalog = catalogClient_->catalog("s17", "17", cancel);
    auto units = TacticsToolsSet17BoardDecoder::decodeBoard(trimmed, catalog.unitsByKey, catalog.itemKeysByIndex);
    if (units.empty())
        return std::nullopt;
    return Result{catalog.setVersion, std::move(units)};
}

} // namespace lumarok

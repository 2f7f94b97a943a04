/*
 * Checks the text codes in which builds are passed on: encoding, decoding, the bounds on what a
 * code may bring in, and the wording of refusals. Payloads take two ways in: real builds go
 * through encode, while hand-made JSON is wrapped by codeOf so that a payload can also be wrong.
 * Both then go to decode, either directly to inspect the builds or through failure, which turns a
 * refusal into a comparable value. The tests are mostly tables of rows run by one loop, and apart
 * from constants and these helpers they share no state.
 */
#include <functional>
#include <map>

#include <QByteArray>

#include <gtest/gtest.h>

#include "VedaZiv/Support/Json.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/UserPerceivedText.h"
#include "tests/app/builds/BuildTestValues.h"

using namespace lumarok;
using ShareCodeError = LeagueBuildShareCode::ShareCodeError;
using vedaziv::PlayerRole;
using vedaziv::json::Json;

namespace {

// A code of a hand-made payload: URL-safe Base64 without padding.
std::string codeOf(const Json& payload, const std::string& prefix = "LMKB1.")
{
    // The prefix stays outside the Base64 part. It is six characters long, which is why the tests
    // below use substr(6) to reach the encoded body.
    return prefix
           + QByteArray::fromStdString(payload.dump())
                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                 .toStdString();
}

// Writes one element of "builds" by hand. The role is free text and not a PlayerRole, so an entry
// can carry a word such as "bottom" that the enum path would not produce. The build made here only
// lends its names, rune page and item set; its own role, id, time and active flag do not reach the
// JSON.
Json entry(std::int64_t championId, const std::string& role)
{
    const LeagueChampionBuild value = buildtests::build("x", championId, 0, false, PlayerRole::top);
    return {{"championId", championId},          {"championName", value.championName}, {"name", value.name},
            {"role", role},                      {"runePage", value.runePage.toJson()},
            {"itemSet", value.itemSet.toJson()}};
}

// Returns the kind of refusal, or nullopt when decode returns normally, so one comparison covers
// both outcomes of a table row. Only ShareCodeError is caught: an exception of an unrelated type
// leaves this function and fails the running test.
std::optional<ShareCodeError::Kind> failure(const std::string& code)
{
    try {
        LeagueBuildShareCode::decode(code);
    } catch (const ShareCodeError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// Keeps the preferences in memory, so a test picks the language without touching stored settings.
// A save replaces what the next load returns.
class FixedPreferences final : public AppPreferencesStoreProtocol {
public:
    explicit FixedPreferences(AppLanguage language) { preferences.language = language; }
    AppPreferences preferences;
    AppPreferences load() const override { return preferences; }
    void save(const AppPreferences& value) override { preferences = value; }
};

} // namespace

TEST(LeagueBuildShareCode, ARoundTripGivesNewInactiveBuilds)
{
    // Supplies the new id and creation time for the import, which makes both predictable enough to
    // compare literally.
    buildtests::CountingStamp stamp;
    LeagueChampionBuild original = buildtests::build("ORIGINAL-ID", 266, 100, true, PlayerRole::jungle);
    // The values set from here on differ from what an import would choose itself, so the checks
    // can tell a kept value from a replaced one: uid, mode and preferred slots must be replaced,
    // while name, sort rank and rune page must survive.
    original.name = "Teilbar";
    original.itemSet.uid = "fremd";
    original.itemSet.mode = "classic";
    original.itemSet.sortrank = 7;
    original.itemSet.preferredItemSlots = std::nullopt;
    original.runePage.id = 99; // the page travels whole

    const std::string code = LeagueBuildShareCode::encode({original}, "LMKB1.");
    ASSERT_TRUE(code.starts_with("LMKB1."));
    // Plus, slash and equals sign belong to ordinary padded Base64. The encoder has to use the URL
    // alphabet and drop the padding.
    EXPECT_EQ(code.find_first_of("+/="), std::string::npos);

    const auto builds = LeagueBuildShareCode::decode(code, stamp.stamp());
    ASSERT_EQ(builds.size(), 1u);
    const LeagueChampionBuild& imported = builds[0];
    EXPECT_EQ(imported.id, "0A1B2C3D-0000-4000-8000-000000000001");
    EXPECT_EQ(imported.championId, 266);
    EXPECT_EQ(imported.championName, original.championName);
    EXPECT_EQ(imported.name, "Teilbar");
    EXPECT_EQ(imported.role, PlayerRole::jungle);
    EXPECT_EQ(imported.runePage, original.runePage);
    EXPECT_FALSE(imported.isActiveForChampion);
    EXPECT_EQ(imported.createdAt, stamp.time);
    // The uid is rebuilt from the role, the champion id and the first eight characters of the new
    // build id, here jungle, 266 and 0A1B2C3D. The sender's "fremd" must not come through.
    EXPECT_EQ(imported.itemSet.uid, "lumarok-jungle-266-0A1B2C3D");
    EXPECT_EQ(imported.itemSet.title, original.itemSet.title);
    EXPECT_EQ(imported.itemSet.blocks, original.itemSet.blocks);
    EXPECT_EQ(imported.itemSet.sortrank, 7);
    EXPECT_EQ(imported.itemSet.mode, "any");
    // An optional without a value does not equal an empty vector, so this holds only if the import
    // replaced nullopt with a list that is present and empty.
    EXPECT_EQ(imported.itemSet.preferredItemSlots, std::vector<vedaziv::PreferredItemSlot>{});

    // Two imports of one code: different ids and uids.
    const auto again = LeagueBuildShareCode::decode(code);
    // Without a stamp argument decode chooses the ids itself, and each call has to choose afresh.
    const auto third = LeagueBuildShareCode::decode(code);
    EXPECT_NE(again[0].id, third[0].id);
    EXPECT_NE(again[0].itemSet.uid, third[0].itemSet.uid);
    EXPECT_EQ(again[0].itemSet.uid, "lumarok-jungle-266-" + again[0].id.substr(0, 8));

    // Names with line breaks or other control characters come in on one line, also the
    // rune page's and the item set's that go into the League client.
    LeagueChampionBuild broken = original;
    broken.name = "Teil\nbar";
    broken.runePage.name = "Teil\r\nbar";
    // A run of control characters becomes a single space: \x01 and the tab together give one. The
    // line separator U+2028 counts as a break too, and the space it leaves at the end is not
    // trimmed, hence "Teil bar " below.
    broken.itemSet.title = "Teil\x01\tbar\u2028";
    const auto oneLine = LeagueBuildShareCode::decode(LeagueBuildShareCode::encode({broken}, "LMKB1."));
    ASSERT_EQ(oneLine.size(), 1u);
    EXPECT_EQ(oneLine[0].name, "Teil bar");
    EXPECT_EQ(oneLine[0].runePage.name, "Teil bar");
    EXPECT_EQ(oneLine[0].itemSet.title, "Teil bar ");
}

TEST(LeagueBuildShareCode, Decoding)
{
    const Json one = {{"version", 1}, {"builds", {entry(266, "top")}}};
    const Json several = {{"version", 1}, {"builds", {entry(266, "top"), entry(103, "mid"), entry(1, "adc")}}};
    const std::string good = codeOf(one);
    std::string longBody = codeOf(several).substr(6);
    // Unpadded Base64 has a length of 4n, 4n+2 or 4n+3. A single leftover character carries six
    // bits, less than a byte, so 4n+1 cannot come from any input. One to three letters of the
    // valid alphabet are added, which leaves the length as the only thing wrong.
    while (longBody.size() % 4 != 1)
        longBody += 'A';

    // A row that must be refused leaves the last two members at their defaults, which the loop
    // then does not read. The bad rows are derived from a good code or payload with one thing
    // changed, so the refusal can be traced to that change.
    const struct {
        const char* name;
        std::string code;
        std::optional<ShareCodeError::Kind> error; // none: decodes
        std::size_t builds = 0;
        PlayerRole firstRole = PlayerRole::top;
    } cases[] = {
        {"bare code", good, std::nullopt, 1},
        {"spaces and a line break around it", "  " + good + "\n", std::nullopt, 1},
        {"LMKC1. with one build", codeOf(one, "LMKC1."), std::nullopt, 1},
        {"LMKB1. with several builds", codeOf(several, "LMKB1."), std::nullopt, 3},
        {"version 2", codeOf({{"version", 2}, {"builds", {entry(266, "top")}}}), std::nullopt, 1},
        {"role bottom imports as mid", codeOf({{"version", 1}, {"builds", {entry(266, "bottom")}}}), std::nullopt, 1,
         PlayerRole::mid},
        {"lower-case prefix", "lmkb1." + good.substr(6), ShareCodeError::invalidCode},
        {"no prefix", good.substr(6), ShareCodeError::invalidCode},
        {"other prefix", "LMKX1." + good.substr(6), ShareCodeError::invalidCode},
        {"empty builds", codeOf({{"version", 1}, {"builds", Json::array()}}), ShareCodeError::emptyBundle},
        {"no version", codeOf({{"builds", {entry(266, "top")}}}), ShareCodeError::invalidCode},
        {"version as text", codeOf({{"version", "1"}, {"builds", {entry(266, "top")}}}), ShareCodeError::invalidCode},
        {"entry without name", codeOf({{"version", 1}, {"builds", {[] {
                                           // Starting from a complete entry and erasing one key
                                           // makes the missing name the only reason for the
                                           // refusal.
                                           Json e = entry(266, "top");
                                           e.erase("name");
                                           return e;
                                       }()}}}),
         ShareCodeError::invalidCode},
        {"Base64 part of length 4n+1", "LMKB1." + longBody, ShareCodeError::invalidCode},
        {"character outside the alphabet", good.substr(0, 10) + "*" + good.substr(11), ShareCodeError::invalidCode},
        {"not JSON", "LMKB1." + QByteArray("kein JSON").toBase64().toStdString(), ShareCodeError::invalidCode},
        {"empty payload", "LMKB1.", ShareCodeError::invalidCode},
        {"champion id 0", codeOf({{"version", 1}, {"builds", {entry(266, "top"), entry(0, "top")}}}),
         ShareCodeError::invalidCode},
        {"champion id -5", codeOf({{"version", 1}, {"builds", {entry(-5, "top")}}}), ShareCodeError::invalidCode},
        // Refused by its length alone, although it would decode once trimmed.
        {"longer than 1 MiB", good + std::string(LeagueBuildShareCode::maximumCodeLength, ' '),
         ShareCodeError::tooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.code), c.error) << c.name;
        if (!c.error) {
            const auto builds = LeagueBuildShareCode::decode(c.code);
            EXPECT_EQ(builds.size(), c.builds) << c.name;
            // Indexing an empty vector is undefined, so this must end the test before builds[0] is
            // read.
            ASSERT_FALSE(builds.empty()) << c.name;
            EXPECT_EQ(builds[0].role, c.firstRole) << c.name;
        }
    }
    // At the limit a code is still read.
    std::string atLimit = good + std::string(LeagueBuildShareCode::maximumCodeLength - good.size(), ' ');
    // The padding brings the code to exactly maximumCodeLength, so the limit is inclusive and the
    // trailing spaces count towards it before they are trimmed.
    EXPECT_EQ(failure(atLimit), std::nullopt);
}

namespace {

// A small entry (no runes) with `blocks` item blocks of `items` items each.
Json boundedEntry(std::size_t blocks, std::size_t items)
{
    Json entryValue = entry(266, "top");
    // Dropping the runes keeps each entry short, so that a code with one build more than allowed
    // still fits the length limit.
    entryValue["runePage"]["selectedPerkIds"] = Json::array();
    Json blockList = Json::array();
    for (std::size_t b = 0; b < blocks; ++b) {
        Json itemList = Json::array();
        for (std::size_t i = 0; i < items; ++i)
            itemList.push_back({{"id", "1001"}, {"count", 1}});
        blockList.push_back({{"type", "Core"}, {"items", std::move(itemList)}});
    }
    entryValue["itemSet"]["blocks"] = std::move(blockList);
    return entryValue;
}

// Repeats one identical entry, so builds, blocks and items can be varied independently. The LMKC1.
// prefix is used for any number of builds.
std::string boundedCode(std::size_t builds, std::size_t blocks, std::size_t items)
{
    Json list = Json::array();
    for (std::size_t i = 0; i < builds; ++i)
        list.push_back(boundedEntry(blocks, items));
    return codeOf({{"version", 1}, {"builds", std::move(list)}}, "LMKC1.");
}

} // namespace

TEST(LeagueBuildShareCode, CodesBeyondTheBoundsAreRefusedWhole)
{
    // The rows are made from the decoder's own constants and move with them, whereas the sentences
    // expected at the end of this test spell out 1000, 32 and 64.
    constexpr auto builds = LeagueBuildShareCode::maximumBuilds;
    constexpr auto blocks = LeagueBuildShareCode::maximumBlocksPerBuild;
    constexpr auto items = LeagueBuildShareCode::maximumItemsPerBlock;
    // Each refused row goes past one count and keeps the others within bounds, so it shows that
    // this very count is checked. The 25,000 items take about 24 bytes of JSON each, 600,000 in
    // all, which Base64 turns into some 800,000 characters, still below the 1,048,576 of 1 MiB.
    const struct {
        const char* name;
        std::string code;
        std::optional<ShareCodeError::Kind> error;
    } cases[] = {
        {"every bound reached", boundedCode(1, blocks, items), std::nullopt},
        {"the most builds", boundedCode(builds, 1, 1), std::nullopt},
        {"one build too many", boundedCode(builds + 1, 1, 1), ShareCodeError::tooLarge},
        {"one block too many", boundedCode(1, blocks + 1, 1), ShareCodeError::tooLarge},
        {"one item too many", boundedCode(1, 1, items + 1), ShareCodeError::tooLarge},
        // Under the length limit, and tens of thousands of icons for the editor.
        {"25 000 items in one block", boundedCode(1, 1, 25000), ShareCodeError::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An overlong code is refused with the same kind, tooLarge. Without this check a row could
        // pass because of its length and say nothing about its count.
        ASSERT_LE(c.code.size(), LeagueBuildShareCode::maximumCodeLength);
        EXPECT_EQ(failure(c.code), c.error);
    }

    // The refusal names the bounds, in both languages.
    const ShareCodeError tooLarge(ShareCodeError::tooLarge);
    EXPECT_EQ(tooLarge.localizationKey(), "builds.share.error.too_large");
    EXPECT_EQ(tooLarge.description("en"),
              "This code is larger than a build code may be (at most 1 MiB, 1000 builds, 32 item blocks per build and 64 "
              "items per block). Nothing was imported.");
    EXPECT_EQ(tooLarge.description("de"),
              "Dieser Code ist zu groß für einen Build-Code (höchstens 1 MiB, 1000 Builds, 32 Item-Blöcke je Build und 64 "
              "Items je Block). Es wurde nichts importiert.");
}

TEST(LeagueBuildShareCode, SeveralBuildsKeepTheirOrder)
{
    // Both builds belong to one champion and carry the times 1 and 2, so sorting by newest first
    // would swap them. The roles tell them apart after decoding, since the ids are new.
    const std::vector<LeagueChampionBuild> builds{buildtests::build("a", 266, 1, true, PlayerRole::top),
                                                  buildtests::build("b", 266, 2, false, PlayerRole::support)};
    const auto decoded = LeagueBuildShareCode::decode(LeagueBuildShareCode::encode(builds, "LMKC1."));
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].role, PlayerRole::top);
    EXPECT_EQ(decoded[1].role, PlayerRole::support);
    EXPECT_EQ(decoded[1].runePage, builds[1].runePage);
}

TEST(LeagueBuildShareCode, ErrorsSpeakTheApplicationsLanguage)
{
    const ShareCodeError invalid(ShareCodeError::invalidCode);
    const ShareCodeError empty(ShareCodeError::emptyBundle);
    EXPECT_EQ(invalid.localizationKey(), "builds.share.error.invalid");
    EXPECT_EQ(empty.localizationKey(), "builds.share.error.empty");
    EXPECT_EQ(invalid, ShareCodeError(ShareCodeError::invalidCode));
    EXPECT_NE(invalid, empty);
    // Unequal values may in general share a hash; the test asks that these two kinds do not.
    EXPECT_NE(std::hash<ShareCodeError>()(invalid), std::hash<ShareCodeError>()(empty));

    // The application's language wins over the system's, both ways.
    const struct {
        AppLanguage language;
        const char* systemLocale;
        const char* textLanguage;
    } cases[] = {{AppLanguage::german, "en_US", "de"}, {AppLanguage::english, "de_DE", "en"}};
    for (const auto& c : cases) {
        // The manager receives the system locale through a callable, so the test can set it
        // against the preference. The lambda refers to the loop's row, which outlives the manager.
        AppLocaleManager manager(std::make_shared<FixedPreferences>(c.language), [&] { return QString(c.systemLocale); });
        for (const ShareCodeError* error : {&invalid, &empty}) {
            const QString text = AppStringCatalog::shared().text(error->localizationKey(), c.textLanguage);
            // If the lookup merely handed the key back, the comparison that follows could hold
            // without any translation existing.
            ASSERT_NE(text, error->localizationKey());
            EXPECT_EQ(error->description(manager), text) << c.textLanguage;
        }
    }
    // Were both texts the same, the loop above could not tell which language had been used.
    EXPECT_NE(AppStringCatalog::shared().text("builds.share.error.invalid", "de"),
              AppStringCatalog::shared().text("builds.share.error.invalid", "en"));
}

// Every text and list of a build that a code brings in, at its bound and one over: at the
// bound the build comes in whole; one over, the code is refused with a line that names
// the bound (blocks and their items with the code's own line), except the names, which
// are cut to their bound. A user-perceived character of several code points counts once.
TEST(LeagueBuildShareCode, EveryTextAndListOfABuildIsHeldToItsBound)
{
    using Limits = LeagueBuildLimits;
    using Kind = LeagueBuildLimitError::Kind;
    // One character of a letter and 200,000 combining accents (400 kB): far past the
    // ceiling of bytes of every bound, in a code within its own bound.
    // Past the size of one character too, as is a letter with 31 accents; a letter with 30
    // accents is one whole character.
    const std::size_t huge = std::size_t{1} << 40;
    // These numbers above 2^40 are not lengths but markers that select a prepared text. They lie
    // far above the real bounds, so the loop can pass them through the same size parameter.
    const std::size_t pastSize = huge + 1;
    const std::size_t atSize = huge + 2;
    // Each accent takes two bytes in UTF-8 and joins the letter before it: 30 accents give 61
    // bytes and still one character. With 200,000 the text has 400,001 bytes, roughly 533,000
    // characters of Base64, which stays under 1 MiB.
    const auto accented = [](int accents) {
        std::string text = "K";
        for (int i = 0; i < accents; ++i)
            text += "\u0301";
        return text;
    };
    const std::map<std::size_t, std::string> oneCharacter{
        {huge, accented(200'000)}, {pastSize, accented(31)}, {atSize, accented(30)}};
    // Alternates a plain letter with a letter and its accent, so bytes, code points and perceived
    // characters differ. A count of 3 gives K, é, K: three characters, four code points, five
    // bytes. A bound that counted bytes or code points would refuse or cut a text that is exactly
    // at its bound.
    const auto characters = [&](std::size_t count) {
        if (count >= huge)
            return oneCharacter.at(count);
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += i % 2 ? "e\u0301" : "K";
        return text;
    };
    const LeagueChampionBuild base = buildtests::build("x", 266, 0, false, PlayerRole::top);
    // Describes how to size one field, how to measure it after import and what happens one over
    // the bound. The outcome follows from two members together: cut set means the text is
    // shortened, a refusal kind means LeagueBuildLimitError, and neither means ShareCodeError with
    // tooLarge.
    struct Field {
        const char* name;
        std::size_t bound;
        std::function<void(LeagueChampionBuild&, std::size_t)> set; // gives the field this size
        std::function<std::size_t(const LeagueChampionBuild&)> taken; // its size as imported
        std::optional<Kind> refusal;            // none: cut to the bound, or the code's line
        bool cut = false;
        // Lists must leave this false, because the marker sizes would otherwise be taken as
        // element counts.
        bool text = false; // also given one huge character
    };
    const auto blockOf = [](std::size_t items) {
        return vedaziv::ItemBlock{"Core", std::vector<vedaziv::ItemEntry>(items, {"1001", 1})};
    };
    // Raises the count until the prefix covers the whole text, so the result is the smallest
    // sufficient number of perceived characters, and 0 for an empty text.
    const auto length = [](const std::string& text) {
        std::size_t count = 0;
        while (prefixOfUserPerceivedCharacters(text, count).size() < text.size())
            ++count;
        return count;
    };
    const Field fields[] = {
        {"champion name", Limits::championName, [&](auto& b, auto n) { b.championName = characters(n); },
         [&](const auto& b) { return length(b.championName); }, Kind::championName, false, true},
        {"build name", Limits::name, [&](auto& b, auto n) { b.name = characters(n); },
         [&](const auto& b) { return length(b.name); }, std::nullopt, true, true},
        {"rune page name", Limits::name, [&](auto& b, auto n) { b.runePage.name = characters(n); },
         [&](const auto& b) { return length(b.runePage.name); }, std::nullopt, true, true},
        {"item set title", Limits::name, [&](auto& b, auto n) { b.itemSet.title = characters(n); },
         [&](const auto& b) { return length(b.itemSet.title); }, std::nullopt, true, true},
        {"selected runes", Limits::selectedRunes,
         [](auto& b, auto n) { b.runePage.selectedPerkIds.assign(n, 8112); },
         [](const auto& b) { return b.runePage.selectedPerkIds.size(); }, Kind::selectedRunes},
        {"item set champions", Limits::associatedChampions,
         [](auto& b, auto n) { b.itemSet.associatedChampions.assign(n, 266); },
         [](const auto& b) { return b.itemSet.associatedChampions.size(); }, Kind::associatedChampions},
        {"item set maps", Limits::associatedMaps, [](auto& b, auto n) { b.itemSet.associatedMaps.assign(n, 11); },
         [](const auto& b) { return b.itemSet.associatedMaps.size(); }, Kind::associatedMaps},
        {"blocks", Limits::blocks, [&](auto& b, auto n) { b.itemSet.blocks.assign(n, blockOf(1)); },
         [](const auto& b) { return b.itemSet.blocks.size(); }, std::nullopt},
        {"items of a block", Limits::itemsPerBlock, [&](auto& b, auto n) { b.itemSet.blocks = {blockOf(n)}; },
         [](const auto& b) { return b.itemSet.blocks[0].items.size(); }, std::nullopt},
        {"block title", Limits::blockTitle,
         [&](auto& b, auto n) {
             // Replacing the whole list first guarantees that block 0 exists and that no other
             // block of the base build plays a part.
             b.itemSet.blocks = {blockOf(1)};
             b.itemSet.blocks[0].type = characters(n);
         },
         [&](const auto& b) { return length(b.itemSet.blocks[0].type); }, Kind::blockTitle, false, true},
        {"item id", Limits::itemId,
         [&](auto& b, auto n) {
             b.itemSet.blocks = {blockOf(1)};
             // Ordinary ids are digits of one byte each, so the size() used for measuring equals
             // the number of characters. For the accented texts it gives bytes instead.
             b.itemSet.blocks[0].items[0].id = n >= huge ? oneCharacter.at(n) : std::string(n, '1');
         },
         [&](const auto& b) { return b.itemSet.blocks[0].items[0].id.size(); }, Kind::itemId, false, true},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        for (const std::size_t size : {field.bound, field.bound + 1, huge, pastSize, atSize}) {
            // Asking a list for 2^40 elements would exhaust memory, so the marker sizes go to text
            // fields alone.
            if (size >= huge && !field.text)
                continue;
            SCOPED_TRACE(size == huge ? std::string("one huge character")
                         : size == pastSize ? std::string("a letter and 31 accents")
                         : size == atSize   ? std::string("a letter and 30 accents")
                                            : std::to_string(size));
            // A fresh copy for each size keeps an oversized field from an earlier round out of
            // this one.
            LeagueChampionBuild value = base;
            field.set(value, size);
            // Encoding has to accept values past the bounds, since the limits under test are
            // applied on reading.
            const std::string code = LeagueBuildShareCode::encode({value}, "LMKB1.");
            ASSERT_LE(code.size(), LeagueBuildShareCode::maximumCodeLength);
            if (size == atSize) {
                const auto builds = LeagueBuildShareCode::decode(code);
                ASSERT_EQ(builds.size(), 1u);
                // Compares with the measure of the value sent and not with 1, because the item id
                // is measured in bytes and gives 61 here.
                EXPECT_EQ(field.taken(builds[0]), field.taken(value));
                continue;
            }
            // Has to come before the next branch, which expects a cut name to fill its bound. Here
            // the single character is itself too large, so only its letter remains and the result
            // is two characters long.
            if (size >= huge && field.cut) {
                // A name keeps the letter and "…".
                const auto builds = LeagueBuildShareCode::decode(code);
                ASSERT_EQ(builds.size(), 1u);
                EXPECT_EQ(field.taken(builds[0]), 2u);
                continue;
            }
            // A field that is cut ends up exactly at its bound even when it was one over, so
            // whatever marks the cut is included in that length.
            if (size == field.bound || field.cut) {
                const auto builds = LeagueBuildShareCode::decode(code);
                ASSERT_EQ(builds.size(), 1u);
                EXPECT_EQ(field.taken(builds[0]), field.bound);
                continue;
            }
            // Only the blocks and the items of a block get this far without a kind of their own,
            // and only at one over the bound.
            if (!field.refusal) {
                EXPECT_EQ(failure(code), ShareCodeError::tooLarge);
                continue;
            }
            try {
                LeagueBuildShareCode::decode(code);
                // Reached only if decode accepted the oversized value. It records the failure and
                // lets the remaining sizes and fields run.
                ADD_FAILURE() << "taken";
            } catch (const LeagueBuildLimitError& error) {
                // Covers one over the bound as well as the two oversized single characters, which
                // must be refused with the same kind and a line naming the same bound.
                EXPECT_EQ(error.kind(), *field.refusal);
                // The line names the bound, in both languages.
                for (const char* locale : {"en", "de"})
                    EXPECT_NE(error.localizedMessage(locale).indexOf(QString::number(field.bound)), -1)
                        << error.localizedMessage(locale).toStdString();
            }
        }
    }
}

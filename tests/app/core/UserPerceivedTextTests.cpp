#include <string>

#include <gtest/gtest.h>

#include <QString>

#include "app/core/UserPerceivedText.h"

using namespace lumarok;

namespace {

const std::string accent = "\u0301";
// A family of four with skin tones: one character of 41 bytes, 19 UTF-16 units.
const std::string skinFamily = "\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\U0001F3FB\u200D"
                               "\U0001F466\U0001F3FB";

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// One character: a letter and 500,000 combining accents (1 MB).
const std::string hugeCharacter = "K" + repeated(accent, 500'000);

} // namespace

TEST(UserPerceivedText, PrefixKeepsWholeCharacters)
{
    const std::string flag = "\U0001F1E9\U0001F1EA";                       // one flag, two code points
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one family, five code points
    const std::string accent = "e\u0301";
    const struct {
        std::string text;
        std::size_t count;
        std::string prefix;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"abc", 0, ""},
        {accent + accent + "x", 1, accent},
        {flag + flag, 1, flag},
        {family + "x", 1, family},
        {"\r\nx", 1, "\r\n"},
        {std::string("\xff") + "a", 1, "\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefixOfUserPerceivedCharacters(c.text, c.count), c.prefix) << c.text << " " << c.count;
}

TEST(OneLineName, EachRunOfBreaksAndControlCharactersIsOneSpace)
{
    const struct {
        std::string text;
        std::string line;
    } cases[] = {
        {"Burst mid", "Burst mid"},
        {"Burst\nmid", "Burst mid"},
        {"Burst\r\n\r\nmid", "Burst mid"},
        {"\tBurst\x7f", " Burst "},
        {"Burst\u0085mid\u2028end\u2029", "Burst mid end "}, // NEL (C1), line and paragraph separators
        {"a\x01\x1f b", "a  b"},
        {"Ümläut 🙂\u200d", "Ümläut 🙂\u200d"}, // a joiner is no control character
        {"\xff\n", "\xff "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneLineName(c.text), c.line) << c.text;
}

TEST(UserPerceivedText, EveryBoundHasACeilingOfBytes)
{
    ASSERT_EQ(skinFamily.size(), 41u);
    // A letter with 23 accents takes 47 bytes, with 24 accents 49: past the 48 a character.
    const std::string heavy47 = "e" + repeated(accent, 23);
    const std::string heavy49 = "e" + repeated(accent, 24);
    const struct {
        const char* what;
        std::string text;
        std::size_t count;
        bool longer;
        std::string prefix;
        std::string bounded;
    } cases[] = {
        {"120 families within 120", repeated(skinFamily, 120), 120, false, repeated(skinFamily, 120),
         repeated(skinFamily, 120)},
        {"121 families", repeated(skinFamily, 121), 120, true, repeated(skinFamily, 120),
         repeated(skinFamily, 119) + "…"},
        {"120 heavy characters within the ceiling", repeated(heavy47, 120), 120, false, repeated(heavy47, 120),
         repeated(heavy47, 120)},
        {"120 characters past the ceiling", repeated(heavy49, 120), 120, true, repeated(heavy49, 117),
         repeated(heavy49, 117) + "…"},
        {"one huge character", hugeCharacter, 120, true, "K…", "K…"},
        {"one huge character, bound of one", hugeCharacter, 1, true, "K", "…"},
        {"whole characters before a huge one", "abc" + hugeCharacter, 120, true, "abc", "abc…"},
        {"a huge character after the bound", repeated("a", 120) + hugeCharacter, 120, true, repeated("a", 120),
         repeated("a", 119) + "…"},
        {"the notes' bound", "a" + repeated(accent, 500'000), 4000, true, "a…", "a…"},
        {"4,000 families of notes", repeated(skinFamily, 4000), 4000, false, repeated(skinFamily, 4000),
         repeated(skinFamily, 4000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(longerThanUserPerceivedCharacters(c.text, c.count), c.longer) << c.what;
        const std::string prefix = prefixOfUserPerceivedCharacters(c.text, c.count);
        EXPECT_EQ(prefix, c.prefix) << c.what;
        EXPECT_LE(prefix.size(), codeUnitCeiling(c.count)) << c.what;
        const std::string bounded = boundedUserPerceivedText(c.text, c.count);
        EXPECT_EQ(bounded, c.bounded) << c.what;
        EXPECT_LE(bounded.size(), codeUnitCeiling(c.count)) << c.what;
        EXPECT_FALSE(longerThanUserPerceivedCharacters(bounded, c.count)) << c.what;

        // The texts of the screens are cut the same, never inside a surrogate pair.
        const QString text = QString::fromStdString(c.text);
        EXPECT_EQ(prefixOfUserPerceivedCharacters(text, c.count).toStdString(), c.prefix) << c.what;
        const QString shown = boundedUserPerceivedText(text, c.count);
        EXPECT_EQ(shown.toStdString(), c.bounded) << c.what;
        EXPECT_FALSE(shown.contains(QChar(QChar::ReplacementCharacter))) << c.what;
    }
}

TEST(UserPerceivedText, ScreenTextsCutAtTheLastWholeCharacterOfTheirStart)
{
    // UTF-16 windows of the ceiling that end inside a surrogate pair or a family.
    for (std::size_t padding = 0; padding < 4; ++padding) {
        const std::string start = repeated("a", padding);
        const std::string families = start + repeated(skinFamily, 300);
        const QString text = QString::fromStdString(families);
        const auto shown = boundedUserPerceivedText(text, 120).toStdString();
        EXPECT_EQ(shown, start + repeated(skinFamily, 119 - padding) + "…") << padding;
        const auto prefix = prefixOfUserPerceivedCharacters(text, 120).toStdString();
        EXPECT_EQ(prefix, start + repeated(skinFamily, 120 - padding)) << padding;
        // Emoji of one code point each (a surrogate pair), 2,000 of them.
        const QString faces = QString::fromStdString(start + repeated("\U0001F642", 2000));
        EXPECT_EQ(boundedUserPerceivedText(faces, 120).toStdString(),
                  start + repeated("\U0001F642", 119 - padding) + "…")
            << padding;
    }
}


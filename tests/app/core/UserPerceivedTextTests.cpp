#include <string>

#include <gtest/gtest.h>

#include <QString>

#include "app/core/UserPerceivedText.h"
#include "tests/support/WideTexts.h"

using namespace lumarok;

namespace {

const std::string accent = "\u0301";
// A family of four with skin tones: one character of 41 bytes, 19 UTF-16 units.
const std::string skinFamily = "\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\U0001F3FB\u200D"
                               "\U0001F466\U0001F3FB";

using testsupport::repeated;

// One character: a letter and 500,000 combining accents (1 MB).
const std::string hugeCharacter = "K" + repeated(accent, 500'000);

// A text, a bound, and what the rule makes of it: whether it passes the bound, its prefix
// of the bound's characters and its bounded form.
struct BoundCase {
    const char* what;
    std::string text;
    std::size_t count;
    bool longer;
    std::string prefix;
    std::string bounded;
};

// Each case through every form of the rule: UTF-8 and the texts of the screens.
void expectCut(const BoundCase& c)
{
    SCOPED_TRACE(c.what);
    EXPECT_EQ(longerThanUserPerceivedCharacters(c.text, c.count), c.longer);
    const std::string prefix = prefixOfUserPerceivedCharacters(c.text, c.count);
    EXPECT_EQ(prefix, c.prefix);
    EXPECT_LE(prefix.size(), codeUnitCeiling(c.count));
    const std::string bounded = boundedUserPerceivedText(c.text, c.count);
    EXPECT_EQ(bounded, c.bounded);
    EXPECT_LE(bounded.size(), codeUnitCeiling(c.count));
    EXPECT_FALSE(longerThanUserPerceivedCharacters(bounded, c.count));

    // The texts of the screens are cut the same, never inside a surrogate pair.
    const QString text = QString::fromStdString(c.text);
    EXPECT_EQ(longerThanUserPerceivedCharacters(text, c.count), c.longer);
    EXPECT_EQ(prefixOfUserPerceivedCharacters(text, c.count).toStdString(), c.prefix);
    const QString shown = boundedUserPerceivedText(text, c.count);
    EXPECT_EQ(shown.toStdString(), c.bounded);
    EXPECT_FALSE(shown.contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_FALSE(longerThanUserPerceivedCharacters(shown, c.count));
}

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
    const BoundCase cases[] = {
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
    for (const auto& c : cases)
        expectCut(c);
}

// One character holds at most 31 code points, within every bound and its ceiling: a
// letter and 30 marks is whole; one of more passes the bound and is cut before it, a first
// one shown as its letter and "…". Runs of variation selectors and joined emoji count
// their code points the same.
TEST(UserPerceivedText, OneCharacterHasABoundOfCodePoints)
{
    const std::string whole = "a" + repeated(accent, 30);
    const std::string past = "a" + repeated(accent, 31);
    // 192 kB: within the notes' ceiling of bytes, far past the size of one character.
    const std::string notesCeiling = "a" + repeated(accent, 95'990);
    ASSERT_LE(notesCeiling.size(), codeUnitCeiling(4000));
    const std::string selectors = "a" + repeated("\uFE0F", 31);
    // 16 faces joined by 15 joiners: one character of 31 code points, 32 with one more joiner.
    const std::string faces = "\U0001F642" + repeated("\u200D\U0001F642", 15);
    const BoundCase cases[] = {
        {"a letter and 30 marks", whole, 4000, false, whole, whole},
        {"a letter and 30 marks in a name", "Vi " + whole, 120, false, "Vi " + whole, "Vi " + whole},
        {"a letter and 31 marks", past, 4000, true, "a…", "a…"},
        {"a letter and 31 marks in a name", past, 120, true, "a…", "a…"},
        {"a letter and 95,990 marks", notesCeiling, 4000, true, "a…", "a…"},
        {"whole characters before one past its size", "Vi " + past + " reroll", 4000, true, "Vi ", "Vi …"},
        {"one past its size after the bound", repeated("x", 120) + past, 120, true, repeated("x", 120),
         repeated("x", 119) + "…"},
        {"100 characters at the size", repeated(whole, 100), 4000, false, repeated(whole, 100),
         repeated(whole, 100)},
        {"31 variation selectors", selectors, 120, true, "a…", "a…"},
        {"31 joined faces", faces, 120, false, faces, faces},
        {"32 joined faces", faces + "\u200D", 120, true, "\U0001F642…", "\U0001F642…"},
    };
    for (const auto& c : cases)
        expectCut(c);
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


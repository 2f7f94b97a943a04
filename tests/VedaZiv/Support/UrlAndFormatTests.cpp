/*
 * Checks the text helpers against exact strings: percent encoding and URL splitting, number
 * formatting, and trimming and case mapping of Unicode text. The number test alone changes
 * process-wide state, the C and C++ locales, and puts it back through a guard object.
 */
#include <clocale>
#include <cstdio>
#include <locale>

#include <gtest/gtest.h>

#include "VedaZiv/Support/NumberFormat.h"
#include "VedaZiv/Support/Text.h"
#include "VedaZiv/Support/Url.h"

using namespace vedaziv;

TEST(UrlEncoding, QueryValuesAndPathSegmentsKeepOnlyUnreservedCharacters)
{
    EXPECT_EQ(url::encodeQueryComponent("Name #EUW"), "Name%20%23EUW");
    EXPECT_EQ(url::encodeQueryComponent("a+b&c=d/é"), "a%2Bb%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(url::encodeQueryComponent("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(url::encodePathSegment("x/y z"), "x%2Fy%20z");
    // No value writes the bare key, while an empty value keeps the equals sign.
    EXPECT_EQ(url::buildQuery({{"a", "1 2"}, {"flag", std::nullopt}, {"b", ""}}), "a=1%202&flag&b=");
    // Broken escapes, here a non-hex pair and one cut off at the end, stay as they are.
    EXPECT_EQ(url::percentDecode("a%20b%zz%2"), "a b%zz%2");
}

TEST(UrlParts, ParseAndAppend)
{
    // The scheme is lowercased, the brackets leave the host, and neither the user part nor the
    // fragment ends up in a neighbouring field.
    const auto parts = url::parse("HTTPS://user@[::1]:8443/a/b?q=1#f");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->host, "::1");
    EXPECT_EQ(parts->port, 8443);
    EXPECT_EQ(parts->path, "/a/b");
    EXPECT_EQ(parts->query, "q=1");

    EXPECT_FALSE(url::parse("not a url"));
    EXPECT_FALSE(url::parse("https://:80/x"));
    EXPECT_FALSE(url::parse("https://host:99999/"));

    EXPECT_EQ(url::appendingPath("https://h:1", "a/b"), "https://h:1/a/b");
    EXPECT_EQ(url::appendingPath("https://h/base/", "/a"), "https://h/base/a");
    // The path goes in before the query, and its trailing slash survives.
    EXPECT_EQ(url::appendingPath("https://h/base?x=1", "dir/"), "https://h/base/dir/?x=1");
    EXPECT_TRUE(url::isHttpUrl("http://x"));
    EXPECT_FALSE(url::isHttpUrl("ftp://x"));
}

TEST(NumberPatterns, UseAPointWhateverTheLocale)
{
    // A German locale for the C library and the C++ streams, where both write a comma
    // (scripts/setup provides it). The previous locales come back however the test ends.
    struct Restore {
        // Copied into a string, because a later setlocale call may overwrite the buffer this
        // pointer refers to.
        std::string c = std::setlocale(LC_ALL, nullptr);
        std::locale global;
        ~Restore()
        {
            // Setting a named global C++ locale also sets the C one, so the saved C locale has to
            // be restored last.
            std::locale::global(global);
            std::setlocale(LC_ALL, c.c_str());
        }
    } restore;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing: run scripts/setup";
    std::locale::global(std::locale("de_DE.UTF-8"));
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 7.25);
    // Proves that the comma is in force before the checks below. 7.25 is exact in binary, and the
    // tie rounds to the even digit, hence 2 and not 3.
    ASSERT_STREQ(written, "7,2");

    EXPECT_EQ(numfmt::oneDecimal(7.25), "7.2");
    EXPECT_EQ(numfmt::oneDecimal(12), "12.0");
    EXPECT_EQ(numfmt::noDecimals(1234.5), "1234");
    EXPECT_EQ(numfmt::threeDecimals(0.5), "0.500");
    EXPECT_EQ(numfmt::oneDecimalK(12.345), "12.3k");
    EXPECT_EQ(numfmt::minutesSeconds(3, 7), "3:07");
    EXPECT_EQ(numfmt::minutesSeconds(125, 0), "125:00");
}

TEST(UnicodeText, TrimsAndMapsCaseBeyondAscii)
{
    EXPECT_EQ(text::trimmed("\u00A0\t euw1 \n\u2028"), "euw1");
    EXPECT_EQ(text::trimmed(" \n "), "");
    EXPECT_EQ(text::lowercased("ÄBC"), "äbc");
    EXPECT_EQ(text::uppercased("euw1_é"), "EUW1_É");
    EXPECT_EQ(text::lowercased("\u212A"), "k"); // Kelvin sign
    // A byte that is not valid UTF-8 passes through unchanged. The literals are split because the
    // letter after it would otherwise be read as another hex digit.
    EXPECT_EQ(text::lowercased(std::string("A\xFF" "B")), std::string("a\xFF" "b"));
}

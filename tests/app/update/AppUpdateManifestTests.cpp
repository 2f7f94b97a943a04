/*
 * Checks how update manifests compare versions, test the system version, pass through JSON and
 * shorten release notes. Each test loops over a table of its own Case rows, and its EXPECT checks
 * let the remaining rows run after a mismatch. The comparison tests build manifests directly
 * through a small helper, while the JSON and notes tests go through fromJson. The tests share no
 * mutable state, so their order does not matter.
 */
#include <QString>
#include <gtest/gtest.h>

#include "app/update/AppUpdateManifest.h"

using namespace lumarok;

namespace {

using Parsed = LumarokClientVersion::Parsed;

// Fixes the fields that the comparison tests do not vary. The values fill the manifest by
// position, so this list must follow its field order.
AppUpdateManifest release(std::string version, std::int64_t build, std::string minimum = "2.36")
{
    return {std::move(version), build, std::move(minimum), std::nullopt, "https://example.org/x.zip", "ab", "zip"};
}

} // namespace

TEST(LumarokClientVersion, ParseTable)
{
    struct Case {
        const char* text;
        std::optional<Parsed> expected;
    };
    // The suffix starts at the first underscore: "1.2.3_a_b" keeps "a_b", and a trailing
    // underscore gives an empty suffix, which differs from none. Empty pieces between dots do not
    // count, so "1..2.3" still has three numbers. The two long rows lie on either side of the
    // largest signed 64-bit value.
    const Case cases[] = {
        {" v1.2.3\n", Parsed{1, 2, 3, std::nullopt}},
        {"V1.2.3", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {"1.2.3_20240131", Parsed{1, 2, 3, "20240131"}},
        {"1.2.3_", Parsed{1, 2, 3, ""}},
        {"1.2.3_a_b", Parsed{1, 2, 3, "a_b"}},
        {"_1.2.3", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2a.3", std::nullopt},
        {"", std::nullopt},
        {"1..2.3", Parsed{1, 2, 3, std::nullopt}},
        {".1.2.3.", Parsed{1, 2, 3, std::nullopt}},
        {"+1.2.3", Parsed{1, 2, 3, std::nullopt}},
        {"-1.2.3", Parsed{-1, 2, 3, std::nullopt}},
        {"9223372036854775807.0.0", Parsed{9223372036854775807, 0, 0, std::nullopt}},
        {"9223372036854775808.0.0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LumarokClientVersion::parse(c.text), c.expected) << '"' << c.text << '"';
}

TEST(AppUpdateManifest, IsNewerTable)
{
    struct Case {
        const char* remote;
        std::int64_t remoteBuild;
        std::optional<std::string> localVersion;
        std::optional<std::string> localBuild;
        bool newer;
    };
    // Builds matter only where the versions tie. "2024.10" has two numbers and does not parse, yet
    // it must beat "2024.9", which plain text order would place later. "1.0" and "1.00" compare as
    // equal without being the same text, so build 9 against 1 changes nothing there.
    const Case cases[] = {
        {"1.3.0", 1, "1.2.9", "99", true},
        {"1.2.9", 99, "1.3.0", "1", false},
        {"1.2.3", 5, "1.2.3", "5", false},
        {"1.2.3", 6, "1.2.3", "5", true},
        {"1.2.3_20250101", 5, "1.2.3_20240101", "5", false}, // the suffix takes no part
        {"1.2.3", 1, "1.2.3", "abc", true},                  // an unreadable build is 0
        {"1.2.3", 0, "1.2.3", std::nullopt, false},          // a source build counts as build 0
        {"2024.10", 1, "2024.9", "1", true},                 // numeric comparison of unparsable texts
        {"2024.9", 1, "2024.10", "1", false},
        {"2024.10", 2, "2024.10", "1", true},                // identical texts: the builds decide
        {"2024.10", 1, "2024.10", "1", false},
        {"0.5", 9, std::nullopt, std::nullopt, true},        // against "0"
        {"0", 9, std::nullopt, std::nullopt, true},          // identical texts: the builds decide
        {"1.0", 9, "1.00", "1", false},                      // equal although different: never newer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " vs " + c.localVersion.value_or("<none>"));
        EXPECT_EQ(release(c.remote, c.remoteBuild).isNewer({c.localVersion, c.localBuild}), c.newer);
    }
}

TEST(AppUpdateManifest, SupportsCurrentOSTable)
{
    const SystemVersion system{2, 36, 4};
    struct Case {
        const char* minimum;
        bool supported;
    };
    const Case cases[] = {
        {"2", true},        {"2.37", false},   {"2.37.0", false}, {"2.36.4.9", true}, {"2.36.5", false},
        {"", true},         {"abc", true},     {"1.99.99", true}, {"3", false},       {"2..36", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(release("9.9.9", 1, c.minimum).supportsCurrentOS(system), c.supported) << '"' << c.minimum << '"';
    EXPECT_EQ(SystemVersion::parse("2.36"), (SystemVersion{2, 36, 0}));
}

TEST(AppUpdateManifest, JsonTable)
{
    // The closing brace is left off so that a case can append another key before it.
    const std::string complete =
        R"({"version":"1.4.0","build":57,"minimumSystemVersion":"2.36","downloadURL":"https://example.org/p",)"
        R"("sha256":"AB","artifactKind":"zip")";
    struct Case {
        std::string json;
        bool decodes;
    };
    const Case cases[] = {
        {complete + "}", true},                               // no notes
        {complete + R"(,"releaseNotes":"Neu"})", true},
        {R"({"version":"1.4.0","build":57,"minimumSystemVersion":"2.36","downloadURL":"https://example.org/p","artifactKind":"zip"})",
         false},                                              // no sha256
        {R"({"version":"1.4.0","build":"57","minimumSystemVersion":"2.36","downloadURL":"https://example.org/p","sha256":"AB","artifactKind":"zip"})",
         false},                                              // wrong type
        {complete + R"(,"releaseNotes":7})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = vedaziv::json::parse(c.json);
        if (!c.decodes) {
            EXPECT_THROW(AppUpdateManifest::fromJson(value), vedaziv::json::DecodingError);
            continue;
        }
        const auto manifest = AppUpdateManifest::fromJson(value);
        // Compares decoded manifests instead of JSON text, so key order and spacing cannot fail
        // the round trip.
        EXPECT_EQ(AppUpdateManifest::fromJson(manifest.toJson()), manifest);
    }
    const auto noNotes = AppUpdateManifest::fromJson(vedaziv::json::parse(complete + "}"));
    EXPECT_FALSE(noNotes.releaseNotes);
    EXPECT_FALSE(noNotes.toJson().contains("releaseNotes"));
    EXPECT_EQ(noNotes.build, 57);
}

// The release notes as a manifest takes them: whole within 5,000 characters; past them,
// the first 4,999 whole characters and "…", so that a cut never reads as the notes' end.
TEST(AppUpdateManifest, ReleaseNotesTable)
{
    const auto repeated = [](const std::string& piece, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    const std::string sentence = "Das Overlay zeigt jetzt die Drachen. "; // 37 characters
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        std::optional<std::string> sent;
        std::optional<std::string> held;
    };
    // The 200 sentences make 7,400 characters; the first 4,999 are 135 whole sentences (4,995) and
    // "Das ". substr may count bytes there because the sentence is plain ASCII. In the last row
    // all marks combine with the "e" into one character, of which only the base letter stays.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"short", "Neu", "Neu"},
        {"at the bound", repeated("a", 5000), repeated("a", 5000)},
        {"one over", repeated("a", 5001), repeated("a", 4999) + ellipsis},
        {"sentences past the bound", repeated(sentence, 200), (repeated(sentence, 200)).substr(0, 4999) + ellipsis},
        {"umlauts one over", repeated("\xC3\xA4", 5001), repeated("\xC3\xA4", 4999) + ellipsis},
        {"one character of 500,000 marks", "e" + repeated("\xCC\x81", 500000), "e" + ellipsis},
    };
    const std::string complete =
        R"({"version":"1.4.0","build":57,"minimumSystemVersion":"2.36","downloadURL":"https://example.org/p",)"
        R"("sha256":"AB","artifactKind":"zip")";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed afresh for each row, so the notes of one row cannot reach the next.
        auto value = vedaziv::json::parse(complete + "}");
        if (c.sent)
            value["releaseNotes"] = *c.sent;
        const auto notes = AppUpdateManifest::fromJson(value).releaseNotes;
        EXPECT_EQ(notes, c.held);
        if (notes) {
            // QString counts UTF-16 units: 4,999 umlauts and the ellipsis take 10,001 bytes in
            // UTF-8 but 5,000 units here.
            EXPECT_LE(QString::fromStdString(*notes).size(), 5000);
        }
    }
}

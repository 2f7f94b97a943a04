/*
 * Checks two ways of reading JSON fields: the strict readers, which throw DecodingError on a
 * missing or wrongly typed value, and the lenient ones, which answer with an empty optional
 * instead. Sample plays a typical model type: fromJson goes through required, optional and
 * valueOr, toJson through encode and putOptional, so the first tests cover both directions. The
 * lenient readers run as parameterized tests, where a row holds a whole JSON text and the result
 * expected for the key "v". Row texts go through parse first, so they must be well-formed.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Support/Json.h"

using namespace vedaziv::json;

namespace {

struct Sample {
    std::string name;
    std::optional<std::int64_t> count;
    std::vector<int> values;

    // The braced list is evaluated left to right, so name is checked first. The first reader that
    // throws ends the function, and no half-filled Sample comes out.
    static Sample fromJson(const Json& j)
    {
        return {required<std::string>(j, "name"), optional<std::int64_t>(j, "count"),
                valueOr<std::vector<int>>(j, "values", {})};
    }
    Json toJson() const
    {
        Json j{{"name", name}, {"values", encode(values)}};
        // An empty count adds no key at all, not even a null one.
        putOptional(j, "count", count);
        return j;
    }
};

} // namespace

TEST(JsonStrictFields, RequiredAndOptionalFollowPresenceAndType)
{
    const auto full = Sample::fromJson(parse(R"({"name":"a","count":3,"values":[1,2],"extra":true})"));
    EXPECT_EQ(full.name, "a");
    EXPECT_EQ(full.count, 3);
    EXPECT_EQ(full.values, (std::vector<int>{1, 2}));

    // Two kinds of absence in one text: count is null and values is missing.
    const auto sparse = Sample::fromJson(parse(R"({"name":"a","count":null})"));
    EXPECT_FALSE(sparse.count.has_value());
    EXPECT_TRUE(sparse.values.empty());

    const char* failing[] = {
        R"({"count":3})",                 // required field missing
        R"({"name":null})",               // required field null
        R"({"name":5})",                  // wrong type
        R"({"name":"a","count":1.5})",    // an integer does not take a fraction
        R"({"name":"a","count":"3"})",    // nor a string
        R"({"name":"a","values":[1,"x"]})", // one bad element fails the list
        R"([1,2])",                       // not an object
    };
    // Keep these texts well-formed: parse throws the same DecodingError, so a syntax slip would
    // end the row before fromJson runs.
    for (const char* text : failing)
        EXPECT_THROW(Sample::fromJson(parse(text)), DecodingError) << text;
}

TEST(JsonStrictFields, IntegersTakeWholeNumbersOnlyWithinRange)
{
    // Written with a point but without a fraction, so the value still counts as an integer.
    EXPECT_EQ(decode<std::int64_t>(parse("2.0")), 2);
    EXPECT_EQ(decode<std::int64_t>(parse("-9223372036854775808")), std::numeric_limits<std::int64_t>::min());
    // One above the largest int64. A plain cast would wrap it to the smallest int64 instead of
    // failing.
    EXPECT_THROW(decode<std::int64_t>(parse("9223372036854775808")), DecodingError);
    // This is 2^32, whose low 32 bits are zero, so unchecked narrowing to int would give 0.
    EXPECT_THROW(decode<int>(parse("4294967296")), DecodingError);
    EXPECT_THROW(decode<std::uint16_t>(parse("-1")), DecodingError);
    EXPECT_THROW(decode<bool>(parse("1")), DecodingError);
    EXPECT_EQ(decode<double>(parse("3")), 3.0);
}

TEST(JsonStrictFields, AbsentOptionalsAreLeftOutWhenWriting)
{
    const Sample sample{"a", std::nullopt, {}};
    const Json written = sample.toJson();
    EXPECT_FALSE(written.contains("count"));
    EXPECT_EQ(Sample::fromJson(written).name, "a");
    EXPECT_EQ((Sample{"b", 7, {}}.toJson().at("count")), 7);
}

TEST(JsonEncode, AJsonValueIsTakenAsItIs)
{
    const Json value = parse(R"({"a":[1,{"b":null}],"c":"d"})");
    EXPECT_EQ(encode(value), value);
    EXPECT_EQ(encode(std::vector<Json>{value}), Json::array({value}));
}

TEST(JsonParse, MalformedTextIsADecodingError)
{
    EXPECT_THROW(parse("{\"a\":"), DecodingError);
    EXPECT_THROW(parse(""), DecodingError);
}

struct LenientIntCase {
    const char* json;
    std::optional<std::int64_t> expected;
};

class LenientIntTest : public testing::TestWithParam<LenientIntCase> {};

TEST_P(LenientIntTest, ReadsWhatItCanAndNeverThrows)
{
    const auto& param = GetParam();
    EXPECT_EQ(decodeLenientInt(parse(param.json), "v"), param.expected) << param.json;
}

// Numbers are cut toward zero (7.99 gives 7, -7.5 gives -7). A string must be an integer from end
// to end: a sign and leading zeros are fine, a space, a point or a hex prefix is not. Values
// beyond int64 give an empty result; 18446744073709551615 must not turn into -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientIntTest,
    testing::Values(LenientIntCase{R"({"v":7})", 7}, LenientIntCase{R"({"v":7.99})", 7},
                    LenientIntCase{R"({"v":"7"})", 7}, LenientIntCase{R"({"v":"+7"})", 7},
                    LenientIntCase{R"({"v":"007"})", 7}, LenientIntCase{R"({"v":-7.5})", -7},
                    LenientIntCase{R"({"v":"-7"})", -7}, LenientIntCase{R"({"v":"7 "})", std::nullopt},
                    LenientIntCase{R"({"v":" 7"})", std::nullopt}, LenientIntCase{R"({"v":"abc"})", std::nullopt},
                    LenientIntCase{R"({"v":""})", std::nullopt}, LenientIntCase{R"({"v":"+"})", std::nullopt},
                    LenientIntCase{R"({"v":"1.5"})", std::nullopt}, LenientIntCase{R"({"v":"0x1F"})", std::nullopt},
                    LenientIntCase{R"({"v":true})", std::nullopt}, LenientIntCase{R"({"v":null})", std::nullopt},
                    LenientIntCase{R"({})", std::nullopt}, LenientIntCase{R"({"v":1e30})", std::nullopt},
                    LenientIntCase{R"({"v":[1]})", std::nullopt}, LenientIntCase{R"({"v":{}})", std::nullopt},
                    LenientIntCase{R"({"v":"9223372036854775807"})", std::numeric_limits<std::int64_t>::max()},
                    LenientIntCase{R"({"v":"-9223372036854775808"})", std::numeric_limits<std::int64_t>::min()},
                    LenientIntCase{R"({"v":"9223372036854775808"})", std::nullopt},
                    LenientIntCase{R"({"v":18446744073709551615})", std::nullopt}));

struct LenientStringCase {
    const char* json;
    std::optional<std::string> expected;
};

class LenientStringTest : public testing::TestWithParam<LenientStringCase> {};

TEST_P(LenientStringTest, ReadsWhatItCanAndNeverThrows)
{
    const auto& param = GetParam();
    EXPECT_EQ(decodeLenientString(parse(param.json), "v"), param.expected) << param.json;
}

// Whole numbers become their decimal text, 12.5 does not. An empty string is a present value, not
// an absent one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientStringTest,
    testing::Values(LenientStringCase{R"({"v":"12"})", "12"}, LenientStringCase{R"({"v":12})", "12"},
                    LenientStringCase{R"({"v":-5})", "-5"}, LenientStringCase{R"({"v":123456})", "123456"},
                    LenientStringCase{R"({"v":12.5})", std::nullopt}, LenientStringCase{R"({"v":true})", std::nullopt},
                    LenientStringCase{R"({"v":null})", std::nullopt}, LenientStringCase{R"({})", std::nullopt},
                    LenientStringCase{R"({"v":["a"]})", std::nullopt}, LenientStringCase{R"({"v":""})", ""}));

TEST(LenientReaders, ANonObjectGivesAbsent)
{
    EXPECT_FALSE(decodeLenientInt(parse("[1]"), "v"));
    EXPECT_FALSE(decodeLenientString(parse("\"x\""), "v"));
}

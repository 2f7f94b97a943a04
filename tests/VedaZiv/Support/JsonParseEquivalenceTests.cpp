#include <gtest/gtest.h>

#include "VedaZiv/Support/Json.h"

using namespace vedaziv;
using json::Json;

namespace {

// The value with the kind of every number spelled out, since nlohmann compares 1 and
// 1.0 as equal and prints an unsigned like a signed integer.
std::string shape(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::array: {
        std::string out = "[";
        for (const auto& element : value)
            out += shape(element) + ",";
        return out + "]";
    }
    case Json::value_t::object: {
        std::string out = "{";
        for (const auto& [key, element] : value.items())
            out += key + ":" + shape(element) + ",";
        return out + "}";
    }
    case Json::value_t::number_integer:
        return "i" + value.dump();
    case Json::value_t::number_unsigned:
        return "u" + value.dump();
    case Json::value_t::number_float:
        return "f" + value.dump();
    default:
        return value.dump();
    }
}

} // namespace

// json::parse takes a faster parser first; what it builds must be what nlohmann's own
// parser builds from the same text, and what either rejects must still be an error.
TEST(JsonParse, BuildsWhatNlohmannBuilds)
{
    const std::string deep = std::string(1500, '[') + std::string(1500, ']');
    const std::string texts[] = {
        R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
        R"([0,1.0,-2.5,1e2,1E-2,9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615])",
        R"([18446744073709551616,-9223372036854775809,123456789012345678901234567890])",
        R"({"k":1,"k":2})",
        R"(["\u00e4\u20ac\ud83d\ude00","ä","\"\\\/\b\f\n\r\t","a\u0000b"])",
        "\xEF\xBB\xBF{\"bom\":true}",
        " \n\t{ \"spaced\" : [ 1 , 2 ] }\r\n",
        "42", "\"text\"", "null", "[]", "{}",
        deep,
    };
    for (const auto& text : texts)
        EXPECT_EQ(shape(json::parse(text)), shape(Json::parse(text))) << text.substr(0, 80);

    // Only the kind of a negative zero differs (signed there, unsigned here); both are 0.
    EXPECT_EQ(json::parse("-0").get<std::int64_t>(), 0);

    for (const char* malformed : {"", " ", "{", "[1,]", "{} {}", "{'a':1}", "[1e400]", "\"\xC3\"", "nul", "01"})
        EXPECT_THROW(json::parse(malformed), json::DecodingError) << malformed;
}

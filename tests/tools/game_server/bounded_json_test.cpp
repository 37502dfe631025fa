#include "tools/game_server/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace Tools::GameServer {
namespace BoundedJsonTests {

TEST(BoundedJson, ParsesAsTheLibraryDoesWithinTheLimits) {
    const JsonLimits limits{.maxDepth = 3, .maxMembers = 3, .maxValues = 8};
    const struct {
        const char* name;
        std::string text;
        JsonParse result;
        const char* dump;  // what it parsed to, when Ok
    } cases[] = {
        {"nested values keep their order", R"({"b":[1,{"x":null}],"a":"t"})", JsonParse::Ok,
         R"({"b":[1,{"x":null}],"a":"t"})"},
        {"a repeated key keeps its place and takes the last value", R"({"a":1,"b":2,"a":3})", JsonParse::Ok,
         R"({"a":3,"b":2})"},
        {"a repeated key does not count as a new member", R"({"a":1,"b":2,"c":3,"a":4,"c":5})", JsonParse::Ok,
         R"({"a":4,"b":2,"c":5})"},
        {"a scalar root", "12.5", JsonParse::Ok, "12.5"},
        {"a fourth member", R"({"a":1,"b":2,"c":3,"d":4})", JsonParse::OverLimit, nullptr},
        {"a ninth value", "[1,2,3,4,5,6,7,8]", JsonParse::OverLimit, nullptr},
        {"a fourth level", "[[[[]]]]", JsonParse::OverLimit, nullptr},
        {"trailing text", R"({"a":1} x)", JsonParse::Malformed, nullptr},
        {"an unclosed object", R"({"a":1)", JsonParse::Malformed, nullptr},
        {"empty text", "", JsonParse::Malformed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json out = "before";
        EXPECT_EQ(ParseBoundedJson(c.text, out, limits), c.result);
        if (c.dump) {
            EXPECT_EQ(out.dump(), c.dump);
        } else {
            EXPECT_TRUE(out.is_null());
        }
    }
}

}  // namespace BoundedJsonTests
}  // namespace Tools::GameServer

/*
 * Runs a table of JSON values through both writers, JsonText that returns a string and
 * AppendJsonText that adds to one, and compares each result with the library's own dump.
 */
#include "tools/game_server/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace Tools::GameServer {
namespace JsonTextTests {

// The wire text must stay the library's, byte for byte, whichever way a value is written.
TEST(JsonText, WritesWhatTheLibraryWrites) {
    // C3 wants a continuation byte and gets "(", and E2 82 ends before its third byte, so
    // replacement is needed in the middle and at the end.
    const std::string invalid = "a\xC3(b\xE2\x82";  // a broken two-byte and a cut three-byte sequence
    const struct {
        const char* name;
        Json value;
    } cases[] = {
        {"a record of plain values",
         Json{{"id", "p1"}, {"rating", 12}, {"ok", true}, {"none", nullptr}, {"list", {1, -2, "x"}}}},
        {"empty containers", Json{{"o", Json::object()}, {"a", Json::array()}, {"s", ""}}},
        {"integer limits", Json::array({std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                                        std::numeric_limits<uint64_t>::max(), 0})},
        {"floats", Json::array({1.0, -0.5, 1e300, 3.14159})},
        {"escapes in a value", Json{{"s", "quote \" backslash \\ slash / tab \t line \n nul " + std::string(1, '\0')}}},
        {"a quote and a backslash alone", Json{{"s", "say \"hi\""}, {"t", "a\\b"}}},
        {"escapes in a key", Json{{"k\"", 1}, {"k\\", 2}, {"k\x01", 3}, {"plain", 4}}},
        {"control bytes and delete", Json("\x08\x0C\x0D\x1F\x7F")},
        {"UTF-8 in a value and a key", Json{{"имя", "Ездок 🏍"}}},
        {"invalid UTF-8 is replaced", Json{{invalid, invalid}}},
        {"nested arrays and objects", Json::parse(R"([[{"a":[{}]},[[]]],{"b":{"c":{"d":"e"}}}])")},
        {"a scalar root", Json("text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An indent of -1 gives the compact form, false leaves non-ASCII letters as UTF-8, and the
        // replace handler is needed because the default one throws on invalid bytes.
        const std::string expected = c.value.dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(JsonText(c.value), expected);
        // The prefix shows that appending keeps what the string already holds.
        std::string out = "prefix:";
        AppendJsonText(c.value, out);
        EXPECT_EQ(out, "prefix:" + expected);
    }
}

}  // namespace JsonTextTests
}  // namespace Tools::GameServer

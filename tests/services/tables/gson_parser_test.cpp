/*
 * Decodes short texts with GsonParser and compares the result with a compact string made by Show,
 * so nested values can be checked by plain text equality. The fixture's player supplies the log in
 * which the parser reports errors, and the tests read those messages back through Errors. Other
 * cases nest arrays up to the parser's depth limit and past it.
 */
#include "services/tables/gson_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/dictionary.h"

namespace GsonParserTests {

using Corvel::Gson::GsonParser;
using Engine::Any;
using Map = Engine::Dictionary<std::string, Any>;
using List = std::vector<Any>;

// The value written back in a compact notation, so a table can say what it expects:
// texts as they are, arrays as [..], objects as {key:value ..}, null as ~.
std::string Show(const Any& value) {
    // Null has to be told apart from an empty array or object, which print as [] and {}. Text gets
    // no quotes, so a text of ~ would print like null.
    if (value.IsNull()) return "~";
    if (const std::string* text = value.GetIf<std::string>()) return *text;
    std::string text;
    if (const List* items = value.GetIf<List>()) {
        text = "[";
        for (const Any& item : *items) text += (text.size() > 1 ? " " : "") + Show(item);
        return text + "]";
    }
    const Map* members = value.GetIf<Map>();
    if (members == nullptr) return "?";
    text = "{";
    for (const auto& [key, item] : *members) text += (text.size() > 1 ? " " : "") + key + ":" + Show(item);
    return text + "}";
}

class GsonTest : public ::testing::Test {
protected:
    std::vector<std::string> Errors() {
        std::vector<std::string> lines;
        for (const Engine::LogEntry& entry : player_.log().entries()) {
            if (entry.type == Engine::LogType::Error) lines.push_back(entry.message);
        }
        return lines;
    }

    Engine::TestPlayer player_;
};

TEST_F(GsonTest, DecodesNestedValues) {
    const struct {
        const char* input;
        const char* shown;
        std::vector<std::string> errors;
    } cases[] = {
        {"{ a [ b c ] d }", "{0:a 1:[b c] 2:d}", {}},
        {"word {x}", "word {x}", {}},
        {"  \t\r\nword [x] ", "word [x] ", {}},
        {"[a,b \"c:d\"]", "[a,b \"c:d\"]", {}},
        {"{a{b}c}", "{0:a 1:{0:b} 2:c}", {}},
        {"[[][{}]]", "[[] [{}]]", {}},
        {"[a b", "[a b]", {}},
        {"{ x [ y", "{0:x 1:[y]}", {}},
        {"[a] trailing", "[a]", {}},
        {"}", "~", {"Unexpected start token: CURLY_CLOSE"}},
        {" ] ", "~", {"Unexpected start token: SQUARED_CLOSE"}},
        {"{ a ] b }", "{0:a 1:~ 2:b}", {"Unexpected start token: SQUARED_CLOSE"}},
        {"", "~", {}},
        {" \n\t", "~", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Show(GsonParser::Decode(c.input)), c.shown);
        EXPECT_EQ(Errors(), c.errors);
        // Errors reads the whole log, so what one case leaves there would count against the next.
        player_.log().Clear();
    }
}

TEST_F(GsonTest, DeepNestingDecodesToNull) {
    // nested(3) gives [[[x with no closing brackets, which the parser accepts at the end of the
    // input.
    const auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + "x"; };
    Any deepest = GsonParser::Decode(nested(GsonParser::kMaxDepth));
    ASSERT_TRUE(deepest.Is<List>());
    EXPECT_TRUE(Errors().empty());
    int depth = 0;
    // Each array holds one item, so following the first items counts the levels until the text x
    // is reached.
    for (const Any* value = &deepest; value->GetIf<List>() != nullptr; value = &value->GetIf<List>()->front()) ++depth;
    EXPECT_EQ(depth, GsonParser::kMaxDepth);

    for (const int tooDeep : {GsonParser::kMaxDepth + 1, 100000}) {
        SCOPED_TRACE(tooDeep);
        player_.log().Clear();
        // The outer object and its a are lost too: past the limit the whole result is null, with a
        // single error.
        EXPECT_TRUE(GsonParser::Decode("{ a " + nested(tooDeep) + " }").IsNull());
        EXPECT_EQ(Errors(), std::vector<std::string>{"Nesting too deep"});
    }
}

}  // namespace GsonParserTests

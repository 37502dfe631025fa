/*
 * Exercises JsonFormatter, which lays JSON text out over lines indented with tabs, and
 * StringWalker, which steps through a text and tells which characters are escaped.
 */
#include "core/json/json_formatter.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json/hash.h"

namespace JsonFormatterTests {

using Corvel::Json::JsonFormatter;
using Corvel::Json::StringWalker;

std::string Format(const std::string& json) { return JsonFormatter(json).Format(); }

TEST(JsonFormatter, PrintsTheExampleAsEightLines) {
    EXPECT_EQ(Format(R"({"a":1,"b":[1,2]})"),
              "{\n"
              "\t\"a\":1,\n"
              "\t\"b\":\n"
              "\t[\n"
              "\t\t1,\n"
              "\t\t2\n"
              "\t]\n"
              "}\n");
}

TEST(JsonFormatter, EdgeTexts) {
    EXPECT_EQ(Format("{}"), "{\n}\n");
    // An empty text gives no output at all, not even a line break.
    EXPECT_EQ(Format(""), "");
    // Brackets, commas and escaped quotes inside quoted texts are left alone.
    EXPECT_EQ(Format(R"({"k":"a,[b]{c} \"q,\" \\","n":2})"),
              "{\n\t\"k\":\"a,[b]{c} \\\"q,\\\" \\\\\",\n\t\"n\":2\n}\n");
    // More closing brackets than opening ones never indent below the margin.
    EXPECT_EQ(Format("]]1"), "]\n]1\n");
}

TEST(JsonFormatter, PrintingPrintedTextAgainChangesNothing) {
    // The texts are written without white space, because the second check below compares them with
    // the compact text that ToString gives.
    const std::string texts[] = {
        R"({"a":1,"b":[1,2]})",
        R"({"rider":{"name":"A \"b\" [c]","bikes":[{"id":1,"parts":[]},{"id":2,"parts":[{"c":"FF7F00"}]}]},"x":[[],[[1]]]})",
        "{}",
        "[1,2,3]",
    };
    for (const auto& text : texts) {
        const std::string once = Format(text);
        // The input of this second pass already holds line breaks and tabs, and they must not pile
        // up.
        EXPECT_EQ(Format(once), once) << text;
        // The printed text still reads as the same value.
        EXPECT_EQ(Corvel::Json::Hash::FromString("{\"v\":" + once + "}")->ToString(), "{\"v\":" + text + "}");
    }
}

TEST(StringWalker, KnowsWhichUnitsAreEscaped) {
    StringWalker walker(R"(a\"\\")");
    std::string escaped;
    while (walker.MoveNext()) escaped += walker.IsEscaped() ? '1' : '0';
    EXPECT_EQ(escaped, "001010");
    // After MoveNext has returned false the index still names the last character, 5, and not the
    // length, 6.
    EXPECT_EQ(walker.Index(), 5);
}

}  // namespace JsonFormatterTests

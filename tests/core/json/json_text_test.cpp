/*
 * Pins down what JsonText reads and writes. Most reader tests parse a text and compare it through
 * Describe, which shows the kind of a value, while writer tests compare the serialized text
 * itself. Random tests with fixed seeds compare number handling with std::from_chars and
 * Number::ToString. Values of one parse share arena memory, so several tests release the root and
 * check that what was taken from it still works and gives the memory back. Both directions share
 * the limit kMaxDepth, which also stops the writer on values that contain themselves.
 */
#include "core/json/json_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_describe.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/date_time.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/lang/number_text.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace JsonTextTests {

using CoreTests::Describe;
using Corvel::Json::Hash;
using Corvel::Json::JsonList;
using Corvel::Json::JsonText;

// One row of the reader table. The expected text is in the notation of Describe, so a row fixes
// the kind of the value as well as its content.
struct ReadCase {
    const char* name;
    std::string text;
    std::string expected;
};

// Nested(2) gives [[]]. Describe shows such a value as the very same text, so a row can use one
// call as input and another as expected result.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonText, ReaderCases) {
    // In the expected column null stands both for a null that was read and for a text the reader
    // gave up on, because both come back as a null value. How far a mistake reaches depends on its
    // place: an unknown word as a member value makes that member null, while the same word in a
    // list makes the whole text null. A malformed number costs just itself, as [-] reads as a list
    // holding 0.
    const std::vector<ReadCase> cases = {
        // Plain JSON.
        {"empty object", "{}", "{}"},
        {"empty list", "[]", "[]"},
        {"empty text", "", "null"},
        {"spaces only", "  \t\r\n ", "null"},
        {"nested", R"({"a":{"b":[1,2.5,"x",true,false,null]}})", "{a:{b:[i1,d2.5,s\"x\",true,false,null]}}"},
        {"root number", "5", "i5"},
        {"root text", "\"x\"", "s\"x\""},
        {"root true", "true", "true"},
        {"white space between tokens", " {\n\t\"a\" :\r 1 } ", "{a:i1}"},
        // The lenient reader's documented quirks.
        {"repeated key keeps the later value", R"({"a":1,"a":2})", "{a:i2}"},
        {"items without commas", "[1 2 3]", "[i1,i2,i3]"},
        {"doubled and trailing commas", "[1,,2,]", "[i1,i2]"},
        {"leading commas in an object", R"({,,"a":1,})", "{a:i1}"},
        {"members without commas", R"({"a":1 "b":2})", "{a:i1,b:i2}"},
        {"unknown word as a member value", R"({"a":undefined})", "{a:null}"},
        {"unknown word in a list", "[1,undefined]", "null"},
        {"unquoted member name", "{a:1}", "null"},
        {"words after the first value", "{} and more words", "{}"},
        {"a closing bracket as a member's quote", R"({]"a":1})", "{a:i1}"},
        {"a missing colon", R"({"a" 1})", "null"},
        {"a colon as a member value", R"({"a"::1})", "null"},
        {"a colon in a list is a null item", "[1:2]", "[i1,null,i2]"},
        {"a lone colon in a list", "[:", "null"},
        {"a stray closing brace in a list", "[}]", "[null]"},
        {"words are case-sensitive", "[TRUE]", "null"},
        {"a known word with more letters after it", R"({"a":truex,"b":nullx,"c":falsey,"d":true})",
         "{a:null,b:null,c:null,d:true}"},
        {"an unknown root word", "nul", "null"},
        // Numbers.
        {"integer", "12", "i12"},
        {"double with a point", "12.0", "d12"},
        {"negative zero", "-0", "i0"},
        {"negative double", "-1.5", "d-1.5"},
        {"exponent with a point", "1.5e3", "d1500"},
        {"exponent with a point and sign", "1.0E+20", "d1E+20"},
        {"exponent without a point", "1e3", "d1000"},
        {"signed exponent without a point", "1E+20", "d1E+20"},
        {"integer beyond 64 bits", "99999999999999999999", "d1E+20"},
        {"smallest int64", "-9223372036854775808", "i-9223372036854775808"},
        {"leading zeros", "007", "i7"},
        {"stray characters in an integer", "12abc", "i0"},
        {"two points", "1.2.3", "d0"},
        {"a lone minus", "[-]", "[i0]"},
        {"an exponent without digits", "1e", "i0"},
        {"a double too large", "1e400", "d" + Engine::Any(std::numeric_limits<double>::max()).ToString()},
        {"a negative double too large", "-1e400", "d" + Engine::Any(std::numeric_limits<double>::lowest()).ToString()},
        {"an integer too large for a double", "1" + std::string(400, '0'),
         "d" + Engine::Any(std::numeric_limits<double>::max()).ToString()},
        {"the written text of the largest double", "[1.79769313486232E+308,-1.79769313486232E+308]",
         "[d1.79769313486232E+308,d-1.79769313486232E+308]"},
        {"a double too small", "1e-400", "d0"},
        {"number ends at a bracket", "[1.5]", "[d1.5]"},
        // Texts and escapes.
        {"simple escapes", R"("\"\\\/\b\f\n\r\t")", "s\"\"\\/\b\f\n\r\t\""},
        {"u escape", R"("\u0041")", "s\"A\""},
        {"u escape in either case", R"("\u00e9\u00C9")", "s\"\xC3\xA9\xC3\x89\""},
        {"unknown escape is dropped", R"("a\qb")", "s\"ab\""},
        {"lone backslash at the end", "\"abc\\", "s\"abc\""},
        {"unterminated text", "\"abc", "s\"abc\""},
        {"text ends inside a u escape", "\"ab\\u00", "s\"ab\""},
        {"surrogate pair", R"("\ud83d\ude00")", "s\"\xF0\x9F\x98\x80\""},
        {"lone high surrogate", R"("\ud83dx")", "s\"\xED\xA0\xBDx\""},
        {"lone low surrogate", R"("\ude00")", "s\"\xED\xB8\x80\""},
        {"raw UTF-8 is kept", "\"\xC3\xA9\xF0\x9F\x98\x80\"", "s\"\xC3\xA9\xF0\x9F\x98\x80\""},
        // Outside input that must read as none rather than half a value.
        {"bad u escape", R"("\u12G4")", "null"},
        {"bad u escape deep inside", R"({"a":[1,{"b":"\uZZZZ"}]})", "null"},
        {"bad u escape in a member name", R"({"\u00x0":1})", "null"},
        {"nesting at the limit", Nested(512), Nested(512)},
        {"nesting past the limit", Nested(513), "null"},
        {"nesting past the limit inside an object", "{\"a\":" + Nested(600) + "}", "null"},
        {"a very deep unclosed text", std::string(200000, '['), "null"},
        // Truncated input.
        {"truncated object", R"({"a":1)", "null"},
        {"truncated after a colon", R"({"a":)", "null"},
        {"truncated list", "[1,2", "null"},
        {"truncated inside a nested list", R"({"a":[1,)", "null"},
        // Invalid UTF-8 becomes U+FFFD.
        {"invalid byte",
         "\"a\xFF"
         "b\"",
         "s\"a\xEF\xBF\xBD"
         "b\""},
        {"encoded surrogate", "\"\xED\xA0\x80\"", "s\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"cut sequence at the end", "\"\xE2\x82", "s\"\xEF\xBF\xBD\""},
        {"overlong form", "\"\xC0\xAF\"", "s\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        // Describe is compared and not the written text, because the writer gives 12 for both the
        // integer 12 and the double 12.0. The prefixes i and d keep them apart.
        EXPECT_EQ(Describe(JsonText::Parser::Parse(c.text)), c.expected) << c.name;
    }
}

TEST(JsonText, DecimalNumbersReadAsTheNearestDouble) {
    // Short decimals take a quicker way than long ones; both must give the double that
    // the text rounds to.
    std::mt19937_64 random(11);
    // The generator has a fixed seed, so a failing text turns up again on the next run.
    for (int i = 0; i < 8000; ++i) {
        const int intDigits = 1 + static_cast<int>(random() % 12);
        // Digits with a point, an exponent or both; exponents near the exact powers of
        // ten and far from them.
        const bool point = random() % 4 != 0;
        // A text without a point is forced to have an exponent. It therefore cannot read as an
        // integer, which the check for a double below relies on.
        const bool exponent = !point || random() % 3 == 0;
        // Together with the integer digits this gives up to 36 digits, far more than the 17 that
        // are enough to tell doubles apart.
        const int fractionDigits = point ? 1 + static_cast<int>(random() % 24) : 0;
        std::string text = (random() % 2) ? "-" : "";
        for (int d = 0; d < intDigits + fractionDigits; ++d) {
            // With two integer and three fraction digits the point goes in before the digit at
            // index 2, as in 12.345. With no fraction digits the loop ends before d reaches
            // intDigits, so no point is written.
            if (d == intDigits) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (exponent) {
            text += (random() % 2) ? 'e' : 'E';
            const char* const signs[] = {"", "+", "-"};
            text += signs[random() % 3];
            // The exponent is at most 289. With 12 integer digits the value stays below 1e301, so
            // the expected double never overflows.
            text += std::to_string((random() % 2) ? random() % 30 : random() % 290);
        }
        double expected = 0;
        // The sign is skipped here and put back after the conversion, so from_chars sees the
        // magnitude alone.
        const char* first = text.data() + (text[0] == '-' ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), expected);
        if (text[0] == '-') expected = -expected;
        const Engine::Any read = JsonText::Parser::Parse(text);
        ASSERT_TRUE(read.Is<double>()) << text;
        // The comparison is exact on purpose: a result one step away from the nearest double is a
        // failure.
        EXPECT_EQ(read.As<double>(), expected) << text;
    }
}

TEST(JsonText, TextsStopAtEveryEscapeQuoteAndNonAsciiByteWhereverItSits) {
    // Plain runs are scanned many bytes at a time: whatever stops a run must be seen at
    // every offset inside such a block, and a run that ends the text must end it whole.
    const std::pair<std::string, std::string> stops[] = {
        {R"(\n)", "\n"},           // an escape
        {"\xC3\xA9", "\xC3\xA9"},  // valid UTF-8, kept
        {"\xFF", "\xEF\xBF\xBD"},  // an invalid byte, replaced
        {"", ""},                  // the closing quote
    };
    // Offsets 0 to 39 move the stopping character through more than one whole block of 8, 16 or 32
    // bytes.
    for (size_t offset = 0; offset < 40; ++offset) {
        const std::string plain(offset, 'a');
        for (const auto& [stop, read] : stops) {
            // The first tail ends the text two bytes after the z. The second puts 40 spaces behind
            // the closing quote, so the same run is also scanned with plenty of bytes still to
            // come.
            for (const std::string& after : {std::string("z\"]"), std::string("z\"") + std::string(40, ' ') + "]"}) {
                // With offset 3 and the escape \n the text is ["aaa\nz"], and its item must read
                // as aaa, a line break and z. With the empty stop the run goes on through the z up
                // to the closing quote.
                const std::string text = "[\"" + plain + stop + after;
                const Engine::Any value = JsonText::Parser::Parse(text);
                const auto list = value.As<std::shared_ptr<JsonList>>();
                ASSERT_NE(list, nullptr) << text;
                ASSERT_EQ(list->size(), 1u) << text;
                EXPECT_EQ((*list)[0].As<std::string>(), plain + read + "z") << text;
            }
        }
    }
}

TEST(JsonText, ReaderMakesHashObjectsAndJsonLists) {
    const Engine::Any value = JsonText::Parser::Parse(R"({"list":[{}]})");
    // The kind matters to callers that take the value out as a shared_ptr<Hash>, as the next line
    // does.
    ASSERT_TRUE(value.Is<std::shared_ptr<Hash>>());
    const auto hash = value.As<std::shared_ptr<Hash>>();
    const Engine::Any* list = hash->Get("list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Is<std::shared_ptr<JsonList>>());
    // Objects and lists below the root have the same kinds as at the top, so nested values can be
    // taken out the same way.
    EXPECT_TRUE(list->As<std::shared_ptr<JsonList>>()->at(0).Is<std::shared_ptr<Hash>>());
}

TEST(JsonText, ValuesOfOneReadOutliveTheRootAndChangeFreely) {
    // One read's values share their memory; each must keep it alive on its own, and an
    // object that grows or is moved out must leave it.
    auto root = Hash::FromString(R"({"a":{"k":"a text long enough to need its own memory"},"l":[1,"t"],"\u0041":2})");
    ASSERT_NE(root, nullptr);
    // nested, list and text are taken out as separate handles, and from the reset of root on they
    // have to live without it.
    auto nested = root->Get("a")->As<std::shared_ptr<Hash>>();
    auto list = root->Get("l")->As<std::shared_ptr<JsonList>>();
    const Engine::Any text = *nested->Get("k");
    EXPECT_EQ(Describe(*root->Get("A")), "i2");
    root.reset();
    // The list grows on another thread after the root is gone. The join comes before the next
    // read, so this thread sees the finished change.
    std::thread([&] { list->push_back(Engine::Any(std::string("appended"))); }).join();
    EXPECT_EQ(Describe(Engine::Any(list)), "[i1,s\"t\",s\"appended\"]");
    // Forty new members on top of k make 41, so the object has to outgrow the room it was read
    // into.
    for (int i = 0; i < 40; ++i) nested->SetValue("key" + std::to_string(i), i);
    EXPECT_EQ(nested->Count(), 41);
    // The contents move to an object on the stack and the old holder is dropped right after, so
    // moved must not lean on anything that nested owned.
    Hash moved = std::move(*nested);
    nested.reset();
    EXPECT_EQ(moved.Get("k")->As<std::string>(), "a text long enough to need its own memory");
    EXPECT_EQ(moved.Get("key39")->As<int32_t>(), 39);
    EXPECT_EQ(text.As<std::string>(), "a text long enough to need its own memory");
    // The object moved before had grown since it was read. This one is moved exactly as the reader
    // left it, which is the other state a move has to handle.
    auto other = Hash::FromString(R"({"x":1,"y":"z"})");
    Hash taken = std::move(*other);
    other.reset();
    EXPECT_EQ(taken.ToString(), R"({"x":1,"y":"z"})");
}

TEST(JsonText, AListMovedOutOfItsReadKeepsItsItemsUntilItLetsGo) {
    // A read list's items sit in the read's memory: a list moved out of it holds that
    // memory itself, and gives it back once it lets go.
    const int64_t before = JsonText::Parser::ArenaBytesInUse();
    // Only numbers in the list: its storage alone holds the read's memory.
    auto root = Hash::FromString(R"({"l":[1,2.5,true,null,-7],"t":"a text long enough to need its own memory"})");
    ASSERT_NE(root, nullptr);
    // Moves the list's storage out and leaves the emptied list in the root. From the reset of root
    // on, taken is the one thing that can keep the read's memory in use.
    auto taken = std::make_unique<JsonList>(std::move(*root->Get("l")->As<std::shared_ptr<JsonList>>()));
    root.reset();
    // The count must still be above the start, since the items are still in the memory of the
    // read.
    ASSERT_GT(JsonText::Parser::ArenaBytesInUse(), before);
    // Describes a copy, which is gone at the end of the statement, so that taken stays the sole
    // holder for the last check.
    EXPECT_EQ(Describe(Engine::Any(std::make_shared<JsonList>(*taken))), "[i1,d2.5,true,null,i-7]");
    taken.reset();
    EXPECT_EQ(JsonText::Parser::ArenaBytesInUse(), before);
}

TEST(JsonText, RepeatedKeyKeepsItsFirstPlace) {
    const auto hash = JsonText::Parser::Parse(R"({"a":1,"b":2,"a":3})").As<std::shared_ptr<Hash>>();
    // The later value 3 replaces the 1 in place, so a stays ahead of b and does not move to the
    // end.
    EXPECT_EQ(hash->ToString(), R"({"a":3,"b":2})");
}

// One row of a writer table. The expected text is mostly the JSON written, but the test of the
// integer ranges puts the notation of Describe there.
struct WriteCase {
    const char* name;
    Engine::Any value;
    std::string expected;
};

TEST(JsonText, WriterNumberTable) {
    // The literal's type decides the text: a float is written with up to 7 significant digits and
    // a double with up to 15, so 1/3 differs between them. Exponents start at 1E+07 for a float
    // and at 1E+15 for a double, and at 1E-05 on the small side. Cutting to 15 digits can lose
    // value, as 123456789012345678.0 becomes 1.23456789012346E+17. NaN and the infinities have no
    // JSON number and become null.
    const std::vector<WriteCase> cases = {
        {"float 0.1", 0.1f, "0.1"},
        {"float 1/3", 1.0f / 3.0f, "0.3333333"},
        {"double 1/3", 1.0 / 3.0, "0.333333333333333"},
        {"double 1e-5", 1e-5, "1E-05"},
        {"double 0.0001", 0.0001, "0.0001"},
        {"float 1e7", 1e7f, "1E+07"},
        {"float below 1e7", 1234567.0f, "1234567"},
        {"double 1e15", 1e15, "1E+15"},
        {"double below 1e15", 123456789012345.0, "123456789012345"},
        {"double rounded to 15 digits", 123456789012345678.0, "1.23456789012346E+17"},
        {"whole double", 12.0, "12"},
        {"negative double", -2.5, "-2.5"},
        {"negative zero", -0.0, "0"},
        {"float negative zero", -0.0f, "0"},
        {"large exponent", 1e300, "1E+300"},
        {"NaN", std::nan(""), "null"},
        {"infinity", std::numeric_limits<double>::infinity(), "null"},
        {"negative infinity", -std::numeric_limits<float>::infinity(), "null"},
        {"int64", int64_t{-42}, "-42"},
        {"int32", int32_t{7}, "7"},
        {"int8", int8_t{-5}, "-5"},
        {"uint8", uint8_t{255}, "255"},
        {"int16", int16_t{-300}, "-300"},
        {"uint16", uint16_t{65535}, "65535"},
        {"uint32", uint32_t{4000000000u}, "4000000000"},
        {"int64 min", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {"uint64 max", std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonText::Serialize(c.value), c.expected) << c.name;
    }
}

TEST(JsonText, WrittenNumbersAreTheGeneralNumberText) {
    // The writer formats numbers itself for speed; it must agree with the text form
    // that the value conversions read.
    std::mt19937_64 random(7);
    // The range runs from values too small for a normal double up to about 1e301, which is still
    // below the largest one.
    std::uniform_int_distribution<int> exponent(-320, 300);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int i = 0; i < 2000; ++i) {
        const double d = mantissa(random) * std::pow(10.0, exponent(random));
        // The remainder keeps the sign, so the power lies between -37 and 37. The product is then
        // at most about 1e38, which fits in a float, and the cast stays in range.
        const float f = static_cast<float>(mantissa(random) * std::pow(10.0, exponent(random) % 38));
        EXPECT_EQ(JsonText::Serialize(d), Engine::Number::ToString(d)) << d;
        EXPECT_EQ(JsonText::Serialize(f), Engine::Number::ToString(f)) << f;
    }
}

// No names are registered for this enumeration, so its members are written as their quoted
// numbers. One test below supplies a name for Gold for a moment.
enum class Medal { Bronze = 1, Silver = 2, Gold = 3 };

// A record with no text form. The registry meets it as the item type of Collections::plains, which
// makes a list of these a known list although its items cannot be written.
struct Plain {
    int32_t x = 0;
};

// Overrides ToString, and that text is what the writer puts in quotes for such an object. A bare
// SharedObject gives no text and is refused further down.
class Named : public Engine::SharedObject {
public:
    std::string ToString() const override { return "named"; }
};

TEST(JsonText, WriterValueKinds) {
    auto object = std::make_shared<Hash>();
    object->SetValue("n", 1);
    object->SetValue("t", "x");
    auto list = std::make_shared<JsonList>(JsonList{Engine::Any(), true, false, 2.5});
    const std::vector<WriteCase> cases = {
        {"none", Engine::Any(), "null"},
        {"true", true, "true"},
        {"false", false, "false"},
        {"text", std::string("abc"), "\"abc\""},
        {"escapes", std::string("\t\xC3\xA9\""), R"("\t\u00e9\"")"},
        {"controls and delete", std::string("\x01\x0B\x7F\b\f\n\r\\/"), R"("\u0001\u000b\u007f\b\f\n\r\\/")"},
        {"outside the basic plane", std::string("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
        {"lone surrogate", std::string("\xED\xA0\xBD"), R"("\ud83d")"},
        {"invalid byte", std::string("a\xFF"), R"("a\ufffd")"},
        {"character", u'x', "\"x\""},
        {"quote character", u'"', R"("\"")"},
        {"non-ASCII character", u'\u00e9', R"("\u00e9")"},
        {"object", object, R"({"n":1,"t":"x"})"},
        {"list", list, "[null,true,false,2.5]"},
        {"fixed float array", std::array<float, 3>{1.5f, 0.0f, -2.0f}, "[1.5,0,-2]"},
        {"vector of ints", std::vector<int32_t>{1, 2}, "[1,2]"},
        {"shared vector of texts", std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a"}),
         R"(["a"])"},
        {"enumeration without names", Medal::Gold, "\"3\""},
        {"date-time", Engine::DateTime(2024, 5, 1, 10, 20, 30), "\"05/01/2024 10:20:30\""},
        {"shared object", std::static_pointer_cast<Engine::SharedObject>(std::make_shared<Named>()), "\"named\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonText::Serialize(c.value), c.expected) << c.name;
    }
}

// Collections the registry describes, reached through the fields of this record.
struct Collections {
    std::vector<Medal> medals;
    std::vector<std::vector<int32_t>> nested;
    std::vector<std::array<int32_t, 2>> pairs;
    // Describing this field makes the list type known, so a list of Plain is written as [null],
    // with one null for its item. A list of a type the registry never saw is written as a bare
    // null.
    std::vector<Plain> plains;
    Engine::Dictionary<std::string, int32_t> byName;
    // Keys that are not texts are written as texts, since JSON member names have to be: the key 7
    // becomes "7".
    Engine::Dictionary<int32_t, std::string> byNumber;
    Engine::Dictionary<std::string, std::vector<double>> series;
};

// Kept out of Collections on purpose, so that a vector of these stays unknown to the registry.
// Adding such a field there would change what the refusal test covers.
struct Undescribed {
    int32_t y = 0;
};

class JsonTextCollections : public ::testing::Test {
protected:
    // GoogleTest runs this before each test of the fixture, so the registration calls are repeated
    // when both tests run in one process.
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        Engine::Reflect::Registry::RegisterLibrary("json text collection tests", [] {
            Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("Corvel.Tests");
            // Neither Medal nor Plain is described here. Naming the fields is what brings in the
            // collection types that the tests write.
            module.Struct<Collections>("Corvel.Tests.JsonTextCollections")
                .Field("medals", &Collections::medals)
                .Field("nested", &Collections::nested)
                .Field("pairs", &Collections::pairs)
                .Field("plains", &Collections::plains)
                .Field("byName", &Collections::byName)
                .Field("byNumber", &Collections::byNumber)
                .Field("series", &Collections::series);
        });
    }

    // As a member the player exists before SetUp runs, and each test gets a new one with a log of
    // its own.
    Engine::TestPlayer player_;
};

TEST_F(JsonTextCollections, EveryListIsAListAndEveryDictionaryAnObject) {
    Engine::Dictionary<std::string, int32_t> byName;
    // Set in the order b, a. The expected text keeps that order, which shows that dictionaries are
    // written as they were filled and not sorted.
    byName.Set("b", 2);
    byName.Set("a", 1);
    Engine::Dictionary<int32_t, std::string> byNumber;
    byNumber.Set(7, "x");
    Engine::Dictionary<std::string, std::vector<double>> series;
    series.Set("s", {0.5, 2});
    const std::vector<WriteCase> cases = {
        {"list of enumerations", std::vector<Medal>{Medal::Gold, Medal::Bronze}, R"(["3","1"])"},
        {"nested lists", std::vector<std::vector<int32_t>>{{1, 2}, {}}, "[[1,2],[]]"},
        {"list of arrays", std::vector<std::array<int32_t, 2>>{{1, 2}}, "[[1,2]]"},
        {"text-keyed dictionary", byName, R"({"b":2,"a":1})"},
        {"shared dictionary", std::make_shared<Engine::Dictionary<std::string, int32_t>>(byName), R"({"b":2,"a":1})"},
        {"number-keyed dictionary", byNumber, R"({"7":"x"})"},
        {"dictionary of lists", series, R"({"s":[0.5,2]})"},
        {"dictionary inside a list", std::make_shared<JsonList>(JsonList{Engine::Any(byNumber)}), R"([{"7":"x"}])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonText::Serialize(c.value), c.expected) << c.name;
    }
    // A value without a JSON form would leave an error in the log, so a count of 0 shows that no
    // row took that way.
    EXPECT_EQ(player_.log().Count(Engine::LogType::Error), 0u);
}

TEST_F(JsonTextCollections, AValueWithoutAJsonFormIsRefusedNeverNamed) {
    // A record (described or not) has no text of its own: it is written as null with an
    // error, so no C++ type name ever reaches the text.
    const std::vector<WriteCase> cases = {
        {"record", Plain{}, "null"},
        {"list of records", std::vector<Plain>{Plain{}}, "[null]"},
        {"list the registry never saw", std::vector<Undescribed>{Undescribed{}}, "null"},
        {"object without a text", std::make_shared<Engine::SharedObject>(), "null"},
    };
    for (const auto& c : cases) {
        // Cleared for every row. Otherwise an error left by an earlier row would satisfy the check
        // below.
        player_.log().Clear();
        EXPECT_EQ(JsonText::Serialize(c.value), c.expected) << c.name;
        EXPECT_TRUE(player_.log().Contains(Engine::LogType::Error, "JSON has no form for a value of type")) << c.name;
    }
}

TEST(JsonText, EnumerationIsWrittenAsItsMemberName) {
    // The source is shared by the whole process, so the one set before is kept and put back.
    const auto previous = Engine::Any::SetEnumTextSource(
        [](const Engine::TypeIdentity& type, int64_t value, std::string_view, std::string& out) {
            // False means that there is no name for this value. Here that covers other types and
            // the other two medals.
            if (&type != Engine::TypeOf<Medal>() || value != 3) return false;
            out = "Gold";
            return true;
        });
    // Written while the source is in place but checked after the old one is back, so later tests
    // see "3" for Medal::Gold again.
    const std::string text = JsonText::Serialize(Medal::Gold);
    Engine::Any::SetEnumTextSource(previous);
    EXPECT_EQ(text, "\"Gold\"");
}

TEST(JsonText, TheLargestDoublesReadBackAsNumbers) {
    Hash hash;
    hash.SetValue("max", std::numeric_limits<double>::max());
    hash.SetValue("lowest", std::numeric_limits<double>::lowest());
    // Rounded to 15 digits the largest double is written as 1.79769313486232E+308, which is
    // slightly more than a double can hold.
    const std::string text = hash.ToString();
    const auto read = Hash::FromString(text);
    ASSERT_NE(read, nullptr);
    // The reader has to bring that text back to the largest finite double. Infinity would be
    // written as null the next time.
    EXPECT_EQ(read->Get("max")->As<double>(), std::numeric_limits<double>::max());
    EXPECT_EQ(read->Get("lowest")->As<double>(), std::numeric_limits<double>::lowest());
    EXPECT_EQ(read->ToString(), text);
}

TEST(JsonText, NotANumberReadsBackAsNull) {
    Hash hash;
    hash.SetValue("k", std::nan(""));
    const std::string text = hash.ToString();
    // The member stays, with null as its value, so the key is not lost together with the number.
    EXPECT_EQ(text, R"({"k":null})");
    EXPECT_EQ(Describe(JsonText::Parser::Parse(text)), "{k:null}");
}

TEST(JsonText, WrittenTextReadsBack) {
    // The text is already in the writer's own style, with lower-case hex escapes, no spaces and
    // 1E-300 for the exponent. That is why it can be compared character for character; a text with
    // 1e-300 would come back changed.
    const std::string text =
        R"({"id":12,"name":"Rider \"one\"","score":1234.5,"tags":["a","\u00e9\ud83d\ude00"],"nested":{"ok":true,)"
        R"("none":null,"list":[[],{},[1,[2,[3]]]]},"big":-9223372036854775808,"tiny":1E-300})";
    const Engine::Any value = JsonText::Parser::Parse(text);
    EXPECT_EQ(JsonText::Serialize(value), text);
    // Equal texts could still hide a change of kind, so the kinds are compared as well.
    EXPECT_EQ(Describe(JsonText::Parser::Parse(JsonText::Serialize(value))), Describe(value));
}

TEST(JsonText, WriterNestsAsDeepAsTheReaderReads) {
    const Engine::Any deepest = JsonText::Parser::Parse(Nested(JsonText::kMaxDepth));
    ASSERT_FALSE(deepest.IsNull());
    EXPECT_EQ(JsonText::Serialize(deepest), Nested(JsonText::kMaxDepth));
    // One list around the deepest readable value makes kMaxDepth + 1 containers, and the writer
    // has to refuse it because the reader could not read it back.
    const Engine::Any deeper = std::make_shared<JsonList>(JsonList{deepest});
    EXPECT_THROW(JsonText::Serialize(deeper), Engine::DepthLimitException);
    auto object = std::make_shared<Hash>();
    object->SetValue("k", deepest);
    // An object counts as a level just as a list does.
    EXPECT_THROW(object->ToString(), Engine::DepthLimitException);
}

TEST(JsonText, IntegersKeepTheirValueOverTheInt64AndUint64Ranges) {
    // The expected texts use Describe's prefixes: 9223372036854775808 is one above the largest
    // int64, so it must come back as u and not as i or a rounded double.
    const std::vector<WriteCase> cases = {
        {"int64 min", std::numeric_limits<int64_t>::min(), "i-9223372036854775808"},
        {"int64 max", std::numeric_limits<int64_t>::max(), "i9223372036854775807"},
        {"above int64", uint64_t{9223372036854775808ull}, "u9223372036854775808"},
        {"uint64 max", std::numeric_limits<uint64_t>::max(), "u18446744073709551615"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(JsonText::Parser::Parse(JsonText::Serialize(c.value))), c.expected) << c.name;
    }
    // Beyond both ranges an integer is the double it stands for.
    EXPECT_EQ(Describe(JsonText::Parser::Parse("18446744073709551616")), "d1.84467440737096E+19");
    // A negative number has no unsigned range to fall back on, so one step below the smallest
    // int64 is already a double.
    EXPECT_EQ(Describe(JsonText::Parser::Parse("-9223372036854775809")), "d-9.22337203685478E+18");
}

TEST(JsonText, NumbersOfEveryDigitCountReadExactly) {
    // Digits are taken several at a time: every count of integer and fraction digits,
    // ended by the text's end or by a break, must read as the value the digits stand for.
    std::mt19937_64 random(52);
    for (int intDigits = 1; intDigits <= 22; ++intDigits) {
        // -1 stands for no point at all, and 0 for a point followed by the single 0 added below,
        // because a number may not end at its point here.
        for (int fractionDigits = -1; fractionDigits <= 22; ++fractionDigits) {
            for (int round = 0; round < 6; ++round) {
                std::string number = random() % 2 ? "-" : "";
                // The first digit is never 0, so the number really has intDigits significant
                // integer digits.
                number += static_cast<char>('1' + random() % 9);
                for (int d = 1; d < intDigits; ++d) number += static_cast<char>('0' + random() % 10);
                if (fractionDigits >= 0) number += '.';
                for (int d = 0; d < fractionDigits; ++d) number += static_cast<char>('0' + random() % 10);
                if (fractionDigits == 0) number += '0';
                const char* first = number.data() + (number[0] == '-' ? 1 : 0);
                const char* last = number.data() + number.size();
                std::string expected;
                int64_t integer = 0;
                uint64_t large = 0;
                double real = 0;
                // The expected kind is tried in the order int64, uint64, double. For example
                // 10000000000000000000 is too large for int64 but fits uint64. The test on
                // fractionDigits is needed because from_chars would stop at the point of 12.5 and
                // report success with 12. A negative number fails the unsigned attempt and ends up
                // as a double.
                if (fractionDigits < 0 && std::from_chars(number.data(), last, integer).ec == std::errc()) {
                    expected = "i" + std::to_string(integer);
                } else if (fractionDigits < 0 && std::from_chars(number.data(), last, large).ec == std::errc()) {
                    expected = "u" + std::to_string(large);
                } else {
                    std::from_chars(first, last, real);
                    if (number[0] == '-') real = -real;
                }
                // The number is ended in three ways: by the end of the text, by a bracket, and by
                // a comma with more text behind it. Code that takes several digits at a time meets
                // different bytes after the last digit in each.
                for (const std::string& text : {number, "[" + number + "]", "[" + number + ",  1]"}) {
                    const Engine::Any read = JsonText::Parser::Parse(text);
                    const Engine::Any value = text[0] == '[' ? read.As<std::shared_ptr<JsonList>>()->at(0) : read;
                    // An empty expected text marks a double. It is compared as a number, since
                    // Describe shows 15 digits and could hide a wrong last bit.
                    if (expected.empty()) {
                        ASSERT_TRUE(value.Is<double>()) << text;
                        EXPECT_EQ(value.As<double>(), real) << text;
                    } else {
                        EXPECT_EQ(Describe(value), expected) << text;
                    }
                }
            }
        }
    }
}

// An object whose text form is itself JSON text, written while the outer text is.
class JsonNamed : public Engine::SharedObject {
public:
    // Starts a second serialization while the outer one is still under way, so any working buffer
    // the two shared would be mixed up.
    std::string ToString() const override { return JsonText::Serialize(std::make_shared<JsonList>(JsonList{1, "a"})); }
};

TEST(JsonText, ATextWrittenWhileAnotherIsKeepsBothWhole) {
    auto hash = std::make_shared<Hash>();
    hash->SetValue("before", "x");
    hash->SetValue("named", std::static_pointer_cast<Engine::SharedObject>(std::make_shared<JsonNamed>()));
    // A long text after the nested one makes the outer text grow a good deal once the inner write
    // has finished.
    hash->SetValue("after", std::string(1000, 'y'));
    // The inner JSON appears as a plain text value with its quotes escaped, not as a nested list.
    EXPECT_EQ(hash->ToString(), R"({"before":"x","named":"[1,\"a\"]","after":")" + std::string(1000, 'y') + "\"}");
    // A failed write leaves the text it appends to as it was.
    std::string out = "kept";
    hash->SetValue("self", hash);
    // SerializeTo appends to out, and by the time the depth limit is reached it has gone through
    // many levels. None of that may remain after the exception.
    EXPECT_THROW(JsonText::Serializer::SerializeTo(out, *hash), Engine::DepthLimitException);
    EXPECT_EQ(out, "kept");
    // The hash holds a shared_ptr to itself, so it would never be freed without this.
    hash->Clear();
}

TEST(JsonText, WriterRefusesAValueThatContainsItself) {
    auto hash = std::make_shared<Hash>();
    hash->SetValue("self", hash);
    // The self-reference shows up as endless nesting, so it is the depth limit that ends the write
    // and not the stack.
    EXPECT_THROW(JsonText::Serialize(hash), Engine::DepthLimitException);
    hash->Clear();  // breaks the cycle so the object can go
}

TEST(JsonText, HashBuiltOnAnotherThreadIsReadOnThisOne) {
    std::shared_ptr<Hash> received;
    std::thread socket([&] { received = Hash::FromString(R"({"event":"finish","time":61.25,"laps":[1,2,3]})"); });
    // The thread writes received without a lock. Joining before the first read makes the object
    // complete and visible here.
    socket.join();
    ASSERT_NE(received, nullptr);
    // Reads the members through the serializer, which touches the nested list and the number texts
    // built on the other thread.
    EXPECT_EQ(received->ToString(), R"({"event":"finish","time":61.25,"laps":[1,2,3]})");
}

}  // namespace JsonTextTests

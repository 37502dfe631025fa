/*
 * Pins down how typed reads and writes on a JSON object behave. A getter looks up a key, converts
 * the stored value and hands back the caller's default when the value is missing or refused; the
 * Try and Convert forms report the same outcome as a bool and still write their output. Some
 * malformed content throws instead, such as an object inside a vector or a bad base64 text. The
 * tests store a C++ value directly or parse a JSON text, because the stored type decides which
 * conversion applies. Writes are checked through the serialized text and then usually read back.
 */
#include "core/json/json_values_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_describe.h"
#include "core/json/json_text.h"
#include "engine/lang/clock.h"
#include "engine/lang/date_time.h"
#include "engine/lang/errors.h"
#include "engine/lang/scoped_time_zone.h"

namespace JsonValuesUtilsTests {

using CoreTests::Describe;
using Corvel::Json::Hash;
using Corvel::Json::JsonList;
using Corvel::Json::JsonObject;
using Corvel::Json::JsonValuesUtils;
using Engine::Any;

// An object with one member "v" holding `value`.
std::shared_ptr<Hash> With(Any value) {
    auto hash = std::make_shared<Hash>();
    hash->SetValue("v", std::move(value));
    return hash;
}
// The argument is spliced in as raw JSON, so a text must bring its own quotes: Read("5") stores a
// number, Read(R"("5")") a text. Numbers get the type the parser chooses, unlike With, which keeps
// the C++ type.
std::shared_ptr<Hash> Read(const char* json) { return Hash::FromString(std::string("{\"v\":") + json + "}"); }

// Engine is 3 although it comes second, so a conversion that used the position instead of the
// number would show up as 1.
enum class Slot { None = 0, Engine = 3 };

// Results are compared as text so that reads of different types fit in one table. The read is a
// callable, so it runs in the loop and not while the table is being built.
struct GetCase {
    const char* name;
    std::function<std::string()> get;
    std::string expected;
};

// Floating values go through the "R" form, which shows a lost or extra digit: a double read from
// 0.1f must print as 0.1, not as the widened 0.10000000149011612.
template <typename T>
std::string Text(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return Engine::Any(static_cast<double>(v)).ToString("R");
    } else {
        return std::to_string(v);
    }
}

TEST(JsonValuesUtils, GetTable) {
    using J = JsonValuesUtils;
    // On a successful conversion the expected result differs from the default, so a getter that
    // merely returned its default would fail; where the two agree, the row expects a refusal. The
    // double 12.0 passes as an integer because its text is "12", while the text "12.0" is refused
    // for its point. 1e15 is whole but its text has an exponent, so it is refused too. 4294967301
    // is 2^32 + 5: a plain cast to 32 bits would give 5, the range check gives -1.
    const std::vector<GetCase> cases = {
        // Int32: the int64 rule, then a range check.
        {"int32 of a text", [] { return Text(J::GetInt32(With("12"), "v", -1)); }, "12"},
        {"int32 of a text with spaces", [] { return Text(J::GetInt32(With(" 12 "), "v", -1)); }, "12"},
        {"int32 of a text with a point", [] { return Text(J::GetInt32(With("12.0"), "v", -1)); }, "-1"},
        {"int32 of the double 12.0", [] { return Text(J::GetInt32(With(12.0), "v", -1)); }, "12"},
        {"int32 of the double 12.5", [] { return Text(J::GetInt32(With(12.5), "v", -1)); }, "-1"},
        {"int32 of true", [] { return Text(J::GetInt32(With(true), "v", -1)); }, "-1"},
        {"int32 of a stored int32", [] { return Text(J::GetInt32(With(int32_t{7}), "v", -1)); }, "7"},
        {"int32 of a stored float", [] { return Text(J::GetInt32(With(3.0f), "v", -1)); }, "3"},
        {"int32 beyond its range", [] { return Text(J::GetInt32(Read("4294967301"), "v", -1)); }, "-1"},
        {"int32 of a text beyond its range", [] { return Text(J::GetInt32(With("2147483648"), "v", -1)); }, "-1"},
        {"int32 smallest", [] { return Text(J::GetInt32(Read("-2147483648"), "v", -1)); }, "-2147483648"},
        {"int32 of a missing key", [] { return Text(J::GetInt32(With(1), "w", -1)); }, "-1"},
        {"int32 of an object", [] { return Text(J::GetInt32(Read("{}"), "v", -1)); }, "-1"},
        // Int64 bridges through the text form.
        {"int64 of the double 3.0", [] { return Text(J::GetInt64(With(3.0), "v", -1)); }, "3"},
        {"int64 of the double 3.5", [] { return Text(J::GetInt64(With(3.5), "v", -1)); }, "-1"},
        {"int64 of the double 1e15", [] { return Text(J::GetInt64(With(1e15), "v", -1)); }, "-1"},
        {"int64 of a signed text", [] { return Text(J::GetInt64(With("  -5 "), "v", 0)); }, "-5"},
        {"int64 of an exponent text", [] { return Text(J::GetInt64(With("1e3"), "v", -1)); }, "-1"},
        // Double.
        {"double with group separators", [] { return Text(J::GetDouble(With("1,000.5"), "v", -1)); }, "1000.5"},
        {"double of the int64 7", [] { return Text(J::GetDouble(Read("7"), "v", -1)); }, "7"},
        {"double of the float 0.1", [] { return Text(J::GetDouble(With(0.1f), "v", -1)); }, "0.1"},
        {"double of an int32", [] { return Text(J::GetDouble(With(int32_t{-4}), "v", -1)); }, "-4"},
        {"double of NaN text", [] { return Text(J::GetDouble(With("NaN"), "v", -1)); }, "NaN"},
        {"double of -Infinity text", [] { return Text(J::GetDouble(With("-Infinity"), "v", -1)); }, "-Infinity"},
        {"double of true", [] { return Text(J::GetDouble(With(true), "v", -1)); }, "-1"},
        {"double of an exponent text", [] { return Text(J::GetDouble(With("2.5E+3"), "v", -1)); }, "2500"},
        // Single.
        {"float of a text", [] { return Text(static_cast<double>(J::GetSingle(With("1.5"), "v", -1))); }, "1.5"},
        {"float of a huge double", [] { return Text(static_cast<double>(J::GetSingle(With(1e300), "v", -1))); },
         "Infinity"},
        // Bool.
        {"bool of TRUE", [] { return Text(int64_t{J::GetBool(With("TRUE"), "v", false)}); }, "1"},
        {"bool of a spaced false", [] { return Text(int64_t{J::GetBool(With(" false "), "v", true)}); }, "0"},
        {"bool of the number 1", [] { return Text(int64_t{J::GetBool(Read("1"), "v", false)}); }, "0"},
        {"bool of yes", [] { return Text(int64_t{J::GetBool(With("yes"), "v", true)}); }, "1"},
        {"bool of a stored flag", [] { return Text(int64_t{J::GetBool(Read("true"), "v", false)}); }, "1"},
        // String: the text form.
        {"string of 5", [] { return J::GetString(Read("5"), "v", "d"); }, "5"},
        {"string of true", [] { return J::GetString(Read("true"), "v", "d"); }, "True"},
        {"string of a double", [] { return J::GetString(Read("0.5"), "v", "d"); }, "0.5"},
        {"string of an object", [] { return J::GetString(Read(R"({"a":[1,"x"]})"), "v", "d"); }, R"({"a":[1,"x"]})"},
        {"string of a plain object", [] { return J::GetString(With(std::make_shared<JsonObject>()), "v", "d"); }, "{}"},
        {"string of null", [] { return J::GetString(Read("null"), "v", "d"); }, "d"},
        {"string of a text", [] { return J::GetString(Read(R"("\u00e9")"), "v", "d"); }, "\xC3\xA9"},
        // Enumerations take any number.
        {"enum of an unnamed number",
         [] { return Text(int64_t{static_cast<int>(J::GetEnum(Read("99"), "v", Slot::None))}); }, "99"},
        {"enum of a text", [] { return Text(int64_t{static_cast<int>(J::GetEnum(With("3"), "v", Slot::None))}); }, "3"},
        {"enum of a text that is no number",
         [] { return Text(int64_t{static_cast<int>(J::GetEnum(With("Engine"), "v", Slot::None))}); }, "0"},
    };
    for (const auto& c : cases) {
        // The rows share this one expectation, so the name is what identifies a failing row.
        // EXPECT lets the remaining rows run.
        EXPECT_EQ(c.get(), c.expected) << c.name;
    }
}

TEST(JsonValuesUtils, TryGetReportsAndFallsBack) {
    const auto hash = Hash::FromString(R"({"n":"12","bad":"x","d":2.5})");
    int32_t value = -1;
    EXPECT_TRUE(JsonValuesUtils::TryGet(hash, "n", value, 5));
    EXPECT_EQ(value, 12);
    // The output still holds 12 from the call before. A failed read must overwrite it with the
    // default 5, not leave the old value.
    EXPECT_FALSE(JsonValuesUtils::TryGet(hash, "bad", value, 5));
    EXPECT_EQ(value, 5);
    int32_t converted = -1;
    // The Convert functions take no default: on failure they write the type's zero value, here 0
    // over the -1 set above, and below an empty text over "?".
    EXPECT_FALSE(JsonValuesUtils::ConvertToInt32(Any("x"), converted));
    EXPECT_EQ(converted, 0);
    std::string text = "?";
    EXPECT_FALSE(JsonValuesUtils::ConvertToString(Any(), text));
    EXPECT_EQ(text, "");
    double number = 0;
    EXPECT_TRUE(JsonValuesUtils::TryGet(hash, "d", number, 0.0));
    EXPECT_EQ(number, 2.5);
    Slot slot = Slot::None;
    // The default is Engine, not the None already in the variable, so the check below proves that
    // the failed call wrote it.
    EXPECT_FALSE(JsonValuesUtils::TryGetEnum(hash, "bad", slot, Slot::Engine));
    EXPECT_EQ(slot, Slot::Engine);
}

TEST(JsonValuesUtils, EnumerationsAreStoredAsTheirNumber) {
    Hash hash;
    JsonValuesUtils::Set(hash, "slot", Slot::Engine);
    EXPECT_EQ(hash.ToString(), R"({"slot":3})");
    // The serialized 3 would look the same for any integer type. The value must be held as an
    // int32, not as the enumeration itself.
    EXPECT_TRUE(hash.Get("slot")->Is<int32_t>());
    EXPECT_EQ(JsonValuesUtils::GetEnum(hash, "slot", Slot::None), Slot::Engine);
    // Values without a converter of their own are stored as they are.
    JsonValuesUtils::Set(hash, "n", 5);
    JsonValuesUtils::Set(hash, "t", "text");
    EXPECT_EQ(hash.ToString(), R"({"slot":3,"n":5,"t":"text"})");
}

TEST(JsonValuesUtils, Vectors) {
    Hash hash;
    // These components are exact in binary floating point, so both the text and the equality below
    // can be compared without a tolerance.
    JsonValuesUtils::Set(hash, "p", Engine::Vector3(1.5f, 0.0f, -2.0f));
    EXPECT_EQ(hash.ToString(), R"({"p":[1.5,0,-2]})");
    EXPECT_TRUE(JsonValuesUtils::GetVector3(hash, "p").Equals(Engine::Vector3(1.5f, 0.0f, -2.0f)));
    JsonValuesUtils::Set(hash, "q", Engine::Vector2(3.0f, 4.0f));
    // A two-component vector is written with a third element of 0. Reading asks for three as well:
    // below, [1,2] yields the default and [1,2,0] is accepted.
    EXPECT_EQ(Corvel::Json::JsonText::Serialize(*hash.Get("q")), "[3,4,0]");

    const Engine::Vector2 fallback(9.0f, 9.0f);
    EXPECT_TRUE(JsonValuesUtils::GetVector2(Read("[1,2]"), "v", fallback).Equals(fallback));
    EXPECT_TRUE(JsonValuesUtils::GetVector2(Read("[1,2,0]"), "v", fallback).Equals(Engine::Vector2(1.0f, 2.0f)));
    // Elements are converted one by one: the text "1.5" is parsed, true counts as 1 and null as 0.
    // A text in fourth place is not parsed, so it does no harm.
    EXPECT_TRUE(JsonValuesUtils::GetVector3(Read(R"(["1.5",true,null,"ignored"])"), "v")
                    .Equals(Engine::Vector3(1.5f, 1.0f, 0.0f)));
    EXPECT_TRUE(JsonValuesUtils::GetVector3(Read("[1,2,3,4]"), "v").Equals(Engine::Vector3(1.0f, 2.0f, 3.0f)));
    // A text that merely looks like a vector is no list, so the default comes back without an
    // exception.
    EXPECT_TRUE(JsonValuesUtils::GetVector3(Read(R"("1,2,3")"), "v", Engine::Vector3(7, 7, 7))
                    .Equals(Engine::Vector3(7, 7, 7)));
    // Once the value is a long enough list, a bad element throws instead of giving the default. An
    // object or list is an invalid cast, a text that is no number a format error.
    EXPECT_THROW(JsonValuesUtils::GetVector3(Read("[1,{},3]"), "v"), Engine::InvalidCastException);
    // The nested list sits past the three components used, yet it still throws, unlike the surplus
    // text above.
    EXPECT_THROW(JsonValuesUtils::GetVector3(Read("[1,2,3,[4]]"), "v"), Engine::InvalidCastException);
    EXPECT_THROW(JsonValuesUtils::GetVector3(Read(R"(["x",1,2])"), "v"), Engine::FormatException);
    Engine::Vector3 out;
    EXPECT_FALSE(JsonValuesUtils::TryGet(Read("[1]"), "v", out, Engine::Vector3(5, 5, 5)));
    EXPECT_TRUE(out.Equals(Engine::Vector3(5, 5, 5)));
}

TEST(JsonValuesUtils, ColoursAreStoredWithoutAlpha) {
    Hash hash;
    JsonValuesUtils::Set(hash, "c", Engine::Color(1.0f, 0.5f, 0.0f, 0.5f));
    // 0.5 * 255 is 127.5 and is cut to 127, hence 7F and not 80. The alpha of 0.5 is dropped, so
    // the colour read back has green 127/255 and alpha 1.
    EXPECT_EQ(hash.ToString(), R"({"c":"FF7F00"})");
    const Engine::Color back = JsonValuesUtils::GetColor(hash, "c");
    EXPECT_TRUE(back.Equals(Engine::Color(1.0f, 127.0f / 255.0f, 0.0f, 1.0f)));
    // With eight digits the alpha is the last pair: 80 is 128, whereas the leading ff would give
    // 255. Lower-case digits are accepted.
    EXPECT_EQ(JsonValuesUtils::GetColor(With("ff800080"), "v").a, 128.0f / 255.0f);
    const Engine::Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
    // A leading '#' is refused, and the default is returned with its own alpha of 0.4.
    EXPECT_TRUE(JsonValuesUtils::GetColor(With("#FF8000"), "v", fallback).Equals(fallback));
    Engine::Color converted(1, 1, 1, 1);
    // A failed conversion clears all four components, alpha included; the variable starts as ones
    // to make that visible.
    EXPECT_FALSE(JsonValuesUtils::ConvertToColor(Any("GG0000"), converted));
    EXPECT_TRUE(converted.Equals(Engine::Color(0, 0, 0, 0)));
}

TEST(JsonValuesUtils, Arrays) {
    // A null element becomes the element type's empty value and keeps its place, so indexes still
    // match the JSON list.
    EXPECT_EQ(JsonValuesUtils::GetArray<int64_t>(Read("[1,2,null]"), "v"), (std::vector<int64_t>{1, 2, 0}));
    EXPECT_EQ(JsonValuesUtils::GetArray<std::string>(Read(R"(["a",null])"), "v"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(JsonValuesUtils::GetArray<int64_t>(Read("5"), "v", {9}), (std::vector<int64_t>{9}));
    // Elements are cast, not converted: a parsed 1 is held as an int64, so asking for int32 throws
    // even though the number would fit. The default covers only a value that is no list.
    EXPECT_THROW(JsonValuesUtils::GetArray<int32_t>(Read("[1]"), "v"), Engine::InvalidCastException);
    // A stored C++ array works as a source too, not just a parsed list; its element type matches
    // the one asked for.
    EXPECT_EQ(JsonValuesUtils::GetArray<float>(With(std::array<float, 3>{1, 2, 3}), "v"),
              (std::vector<float>{1, 2, 3}));
    const auto children = JsonValuesUtils::GetArray<std::shared_ptr<Hash>>(Read(R"([{"a":1},null])"), "v");
    // ASSERT stops the test here, since the lines below index into the vector.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->ToString(), R"({"a":1})");
    EXPECT_EQ(children[1], nullptr);
    std::vector<double> out;
    EXPECT_FALSE(JsonValuesUtils::TryGet(Read("{}"), "v", out, {1.0}));
    EXPECT_EQ(out, (std::vector<double>{1.0}));
}

TEST(JsonValuesUtils, SetOfASequenceLeavesOutRefusedItems) {
    Hash hash;
    const std::vector<std::string> items = {"a", "b", "c"};
    // The converter decides per item: false leaves the item out altogether, with no null in its
    // place, so "c" moves from index 2 to 1.
    JsonValuesUtils::Set(
        hash,
        [](const std::string& item, Any& jsonValue) {
            if (item == "b") return false;
            jsonValue = item;
            return true;
        },
        "list", items);
    EXPECT_EQ(hash.ToString(), R"({"list":["a","c"]})");
    JsonValuesUtils::Set(hash, &JsonValuesUtils::ConvertFromEnum<Slot>, "slots",
                         Engine::Enumerable<Slot>{Slot::Engine, Slot::None});
    // None converts to 0 and is kept: only a false return drops an item, not a zero value.
    EXPECT_EQ(Corvel::Json::JsonText::Serialize(*hash.Get("slots")), "[3,0]");
}

TEST(JsonValuesUtils, Bytes) {
    Hash hash;
    const std::vector<uint8_t> bytes = {0, 1, 2, 250, 255};
    JsonValuesUtils::Set(hash, "b", bytes);
    // Five bytes make two base64 groups of four characters, the last padded with one '='. The '+'
    // shows the standard alphabet, not the URL variant.
    EXPECT_EQ(hash.ToString(), R"({"b":"AAEC+v8="})");
    EXPECT_EQ(JsonValuesUtils::GetBytes(hash, "b"), bytes);
    // A text that is not base64 throws, whereas a null in the next check gives the default.
    EXPECT_THROW(JsonValuesUtils::GetBytes(Read(R"("!!")"), "v"), Engine::FormatException);
    EXPECT_EQ(JsonValuesUtils::GetBytes(Read("null"), "v", {7}), (std::vector<uint8_t>{7}));
}

TEST(JsonValuesUtils, DateTimeRoundTripsThroughTheRoundTripText) {
    EngineTests::ScopedTimeZone zone;  // a zone east of UTC makes local-time slips show
    // A tick is 100 ns, so 1234567 ticks add 0.1234567 s and fill all seven decimals; any rounding
    // on the way would change the result.
    const Engine::DateTime utc = Engine::DateTime(2024, 5, 1, 10, 20, 30, Engine::DateTimeKind::Utc).AddTicks(1234567);
    Hash hash;
    JsonValuesUtils::Set(hash, "utc", utc);
    EXPECT_EQ(hash.ToString(), R"({"utc":"2024-05-01T10:20:30.1234567Z"})");
    const Engine::DateTime back = JsonValuesUtils::GetDateTime(hash, "utc");
    EXPECT_EQ(back.Ticks(), utc.Ticks());
    // The kind is checked apart from the ticks, because the ticks alone do not say which clock
    // they were read from.
    EXPECT_EQ(back.Kind(), Engine::DateTimeKind::Utc);

    // A local value is written with its offset and read back as the same instant in UTC.
    JsonValuesUtils::Set(hash, "local", utc.ToLocalTime());
    // 10:20:30 UTC becomes 12:20:30 with +02:00, so this expectation relies on the scoped zone
    // being two hours ahead on that date.
    EXPECT_EQ(JsonValuesUtils::GetString(hash, "local"), "2024-05-01T12:20:30.1234567+02:00");
    EXPECT_EQ(JsonValuesUtils::GetDateTime(hash, "local").Ticks(), utc.Ticks());
    EXPECT_EQ(JsonValuesUtils::GetDateTime(hash, "local").Kind(), Engine::DateTimeKind::Utc);

    // Without a zone the text is taken as written.
    const Engine::DateTime unspecified = JsonValuesUtils::GetDateTime(With("2024-05-01 10:20:30"), "v");
    EXPECT_EQ(unspecified.Kind(), Engine::DateTimeKind::Unspecified);
    // The hour must stay 10: neither the zone's two hours nor a UTC conversion may be applied to a
    // text without an offset.
    EXPECT_EQ(unspecified.Hour(), 10);

    const Engine::DateTime fallback(2000, 1, 1);
    EXPECT_EQ(JsonValuesUtils::GetDateTime(With("not a date"), "v", fallback), fallback);
    EXPECT_EQ(JsonValuesUtils::GetDateTime(Read("5"), "v", fallback), fallback);
    // A date stored as a date, not as text, is returned as it is.
    EXPECT_EQ(JsonValuesUtils::GetDateTime(With(utc), "v"), utc);
}

TEST(JsonValuesUtils, ServerTimeSubtractsFromTheUtcClock) {
    EngineTests::ScopedTimeZone zone;
    const Engine::DateTime now(2024, 5, 1, 10, 0, 0, Engine::DateTimeKind::Utc);
    // Freezes the UTC clock at 10:00:00 so the lag is exact. The source stays in force until it is
    // reset, which is done before the expectation so later code sees the real clock again.
    Engine::Clock::SetUtcNowSource([ticks = now.Ticks()] { return ticks; });
    const auto reply = Hash::FromString(R"({"serverTime":"2024-05-01T09:59:30.0000000Z"})");
    const Engine::TimeSpan lag = Engine::DateTime::UtcNow() - JsonValuesUtils::GetDateTime(reply, "serverTime");
    Engine::Clock::ResetUtcNowSource();
    // 10:00:00 minus 09:59:30 is 30 s. If either side slipped into local time, the lag would be
    // off by hours.
    EXPECT_EQ(lag.Ticks(), 30 * Engine::TimeSpan::TicksPerSecond);
}

TEST(JsonValuesUtils, ChildrenAndLists) {
    auto hash = Hash::FromString(R"({"o":{"x":1},"n":5,"nil":null})");
    // The child of the parent's kind, or the default.
    EXPECT_EQ(JsonValuesUtils::GetChild<std::shared_ptr<Hash>>(hash, "o")->ToString(), R"({"x":1})");
    EXPECT_EQ(JsonValuesUtils::GetChild<std::shared_ptr<Hash>>(hash, "n"), nullptr);
    auto plain = std::make_shared<JsonObject>();
    hash->SetValue("plain", plain);
    // A plain JsonObject is an object but no Hash. GetChild throws on this mismatch where it
    // returned null for the number; TryGetChild below reports false for the same child.
    EXPECT_THROW(JsonValuesUtils::GetChild<std::shared_ptr<Hash>>(hash, "plain"), Engine::InvalidCastException);
    std::shared_ptr<Hash> child;
    EXPECT_FALSE(JsonValuesUtils::TryGetChild(hash, "plain", child));

    // GetChildOrCreate replaces what is no object.
    const auto fromNull = JsonValuesUtils::GetChildOrCreate(hash, "nil");
    // The new child takes the kind of its parent, here a Hash, though the returned pointer has a
    // more general type.
    EXPECT_NE(std::dynamic_pointer_cast<Hash>(fromNull), nullptr);
    // The returned child is the very object now stored in the parent, so writing to it changes the
    // parent. An existing object is likewise returned by identity, not copied or replaced.
    EXPECT_EQ(Corvel::Json::AsJsonObject(*hash->Get("nil")), fromNull.get());
    const auto fromNumber = JsonValuesUtils::GetChildOrCreate(hash, "n");
    EXPECT_EQ(fromNumber->Count(), 0);
    EXPECT_EQ(Describe(*hash->Get("n")), "{}");
    EXPECT_EQ(JsonValuesUtils::GetChildOrCreate(hash, "o").get(), Corvel::Json::AsJsonObject(*hash->Get("o")));
    EXPECT_EQ(JsonValuesUtils::GetChildOrCreate<JsonList>(hash, "items")->size(), 0u);

    // AddChildToList makes children of the parent's kind.
    Hash list;
    // "l" starts as a number: the first AddChildToList replaces it with a list, the second appends
    // to that list.
    list.SetValue("l", 1);
    JsonValuesUtils::AddChildToList(list, "l")->SetValue("i", 0);
    JsonValuesUtils::AddChildToList<Hash>(list, "l")->SetValue("i", 1);
    EXPECT_EQ(list.ToString(), R"({"l":[{"i":0},{"i":1}]})");
    JsonObject plainParent;
    // The child follows the plain parent and so is no Hash, which makes the cast to the requested
    // type fail.
    EXPECT_THROW(JsonValuesUtils::AddChildToList<Hash>(plainParent, "l"), Engine::InvalidCastException);
    plainParent.SetValue("fixed", std::vector<int32_t>{1});
    // A stored vector of int32 counts as a list and is not replaced as the number was, but it
    // cannot take an object, so adding throws.
    EXPECT_THROW(JsonValuesUtils::AddChildToList(plainParent, "fixed"), Engine::NotSupportedException);
}

TEST(JsonValuesUtils, ChildrenOfAListAreLazyAndKeepTheirPlaces) {
    auto hash = std::make_shared<Hash>();
    // Only describes the read: the key is looked up when the sequence is walked. The same variable
    // is therefore empty now and yields three items once the list is set below.
    const auto children = JsonValuesUtils::GetChildren<std::shared_ptr<Hash>>(hash, "list");
    EXPECT_EQ(children.ToVector().size(), 0u);  // no list yet: empty

    hash->SetValue("list", Hash::FromString(R"({"l":[{"a":1},3,{"b":2}]})")->Get("l")->As<std::shared_ptr<JsonList>>());
    std::vector<std::string> seen;
    // The 3 is no object and comes out as null instead of being skipped, so positions still match
    // the list.
    for (const auto& item : children) seen.push_back(item ? item->ToString() : "none");
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"a":1})", "none", R"({"b":2})"}));

    // The sequence keeps the object it reads alive.
    const auto numbers = JsonValuesUtils::GetEnumerable<int64_t>(Hash::FromString(R"({"n":[1,"2",3]})"), "n");
    // Without a converter an item must already have the element type: the text "2" gives 0 in its
    // place. Passing ConvertToInt64, as below, parses it to 2.
    EXPECT_EQ(numbers.ToVector(), (std::vector<int64_t>{1, 0, 3}));
    const auto converted = JsonValuesUtils::GetEnumerable<int64_t>(Hash::FromString(R"({"n":[1,"2",3]})"), "n",
                                                                   &JsonValuesUtils::ConvertToInt64);
    EXPECT_EQ(converted.ToVector(), (std::vector<int64_t>{1, 2, 3}));
    auto e = numbers.GetEnumerator();
    EXPECT_TRUE(e.MoveNext());
    // An enumerator runs forward only; a second pass needs a new one from the sequence.
    EXPECT_THROW(e.Reset(), Engine::NotSupportedException);
}

}  // namespace JsonValuesUtilsTests

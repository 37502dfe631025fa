/*
 * Pins the helpers that read and write single JSON entries through a converter, above all what is
 * left behind when a key is missing, a value is null or the converter refuses. Three small
 * converters with telltale results stand in for real ones, so each expected number shows which
 * path produced it. Reads check the returned flag and the output variable separately, because the
 * two can disagree.
 */
#include "core/json/json_base_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/json/hash.h"
#include "core/json/json_describe.h"
#include "core/json/json_values_utils.h"
#include "engine/lang/errors.h"

namespace JsonBaseUtilsTests {

using CoreTests::Describe;
using Corvel::Json::Hash;
using Corvel::Json::JsonBaseUtils;
using Corvel::Json::JsonObject;
using Corvel::Json::JsonValuesUtils;

// Writes 99 before refusing, so a test can tell the converter's leftover from a default put in its
// place.
bool NeverConverts(const Engine::Any&, int32_t& value) {
    value = 99;
    return false;
}
bool NeverStores(const int32_t&, Engine::Any&) { return false; }
// Stores a number other than its input, so 4 stored as 8 proves the converter ran.
bool Doubled(const int32_t& value, Engine::Any& jsonValue) {
    jsonValue = value * 2;
    return true;
}

TEST(JsonBaseUtils, MissingObjectIsANullReference) {
    try {
        JsonBaseUtils::CheckJsonObject(nullptr);
        FAIL();
    } catch (const Engine::NullReferenceException& e) {
        EXPECT_EQ(e.Message(), "JsonObject can't be null");
    }
    std::shared_ptr<Hash> none;
    EXPECT_THROW(JsonValuesUtils::GetInt32(none, "a", 0), Engine::NullReferenceException);
    EXPECT_THROW(JsonBaseUtils::Set(none, "a", 1), Engine::NullReferenceException);
}

TEST(JsonBaseUtils, TryCastFromWantsTheExactKind) {
    int64_t integer = 5;
    double number = 5;
    EXPECT_TRUE(JsonBaseUtils::TryCastFrom(Engine::Any(int64_t{3}), integer));
    EXPECT_EQ(integer, 3);
    EXPECT_FALSE(JsonBaseUtils::TryCastFrom(Engine::Any(int64_t{3}), number));
    // A refused cast resets the output to zero; the 5 it held before is gone.
    EXPECT_EQ(number, 0.0);
    EXPECT_FALSE(JsonBaseUtils::TryCastFrom(Engine::Any(3.0), integer));
    EXPECT_FALSE(JsonBaseUtils::TryCastFrom(Engine::Any(), integer));
    std::string text;
    EXPECT_TRUE(JsonBaseUtils::TryCastFrom(Engine::Any("x"), text));
    EXPECT_EQ(text, "x");
    // Objects cast to their own kind and to the kinds they derive from.
    const Engine::Any hash = std::make_shared<Hash>();
    std::shared_ptr<JsonObject> object;
    std::shared_ptr<Hash> asHash;
    EXPECT_TRUE(JsonBaseUtils::TryCastFrom(hash, object));
    EXPECT_TRUE(JsonBaseUtils::TryCastFrom(hash, asHash));
    EXPECT_FALSE(JsonBaseUtils::TryCastFrom(Engine::Any(std::make_shared<JsonObject>()), asHash));
}

TEST(JsonBaseUtils, ReadsGiveTheDefaultForNullsAndRefusals) {
    const auto hash = Hash::FromString(R"({"null":null,"n":7})");
    EXPECT_EQ(JsonValuesUtils::GetInt32(hash, "null", -1), -1);
    EXPECT_EQ(JsonBaseUtils::GetValue(hash, &NeverConverts, "n", -1), -1);

    // With no default given, a refusal leaves the converter's 99 but a missing key gives 0. An
    // explicit default replaces the leftover too, hence -7.
    int32_t value = -5;
    EXPECT_FALSE(JsonBaseUtils::TryGet(hash, &NeverConverts, "n", value));
    EXPECT_EQ(value, 99);  // what the converter left
    EXPECT_FALSE(JsonBaseUtils::TryGet(hash, &NeverConverts, "missing", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(JsonBaseUtils::TryGet(hash, &NeverConverts, "n", value, -7));
    EXPECT_EQ(value, -7);
    EXPECT_FALSE(JsonBaseUtils::TryGet(hash, &JsonValuesUtils::ConvertToInt32, "missing", value));
    EXPECT_EQ(value, 0);

    // The try-get form of GetValue returns what the try-get left, whatever it answered.
    const auto tryGet = [](Corvel::Json::JsonView, std::string_view, int32_t& result, const int32_t& fallback) {
        // Returns 10 + 1 = 11 along with false; a GetValue that heeded the flag would give 10.
        result = fallback + 1;
        return false;
    };
    EXPECT_EQ(JsonBaseUtils::GetValue(hash, tryGet, "n", 10), 11);

    int64_t cast = 0;
    EXPECT_TRUE(JsonBaseUtils::TryGetAndCast(hash, "n", cast, -1));
    // Whole numbers parse as int64, so the same entry casts to int64 but not to double, which gets
    // the default.
    EXPECT_EQ(cast, 7);
    double wrongKind = 0;
    EXPECT_FALSE(JsonBaseUtils::TryGetAndCast(hash, "n", wrongKind, -1.0));
    EXPECT_EQ(wrongKind, -1.0);
}

TEST(JsonBaseUtils, WritesAndTheirDefaults) {
    Hash hash;
    JsonBaseUtils::Set(hash, "a", Engine::Any());
    ASSERT_NE(hash.Get("a"), nullptr);
    EXPECT_TRUE(hash.Get("a")->IsNull());

    // The last argument is stored only if the converter refuses: "d" becomes 8 and "f" becomes
    // "fallback".
    JsonBaseUtils::Set(hash, &Doubled, "d", 4, Engine::Any("unused"));
    JsonBaseUtils::Set(hash, &NeverStores, "f", 4, Engine::Any("fallback"));
    EXPECT_EQ(hash.ToString(), R"({"a":null,"d":8,"f":"fallback"})");

    EXPECT_FALSE(JsonBaseUtils::TrySet(hash, &NeverStores, "d", 1));
    EXPECT_EQ(Describe(*hash.Get("d")), "?8");  // untouched (an int32)
    EXPECT_TRUE(JsonBaseUtils::TrySet(hash, &Doubled, "d", 1));
    // False reports the refusal, not that nothing was written: the default is still stored under
    // "t". Without a default, as for "d" above, the entry stays as it was.
    EXPECT_FALSE(JsonBaseUtils::TrySet(hash, &NeverStores, "t", 1, Engine::Any(true)));
    EXPECT_EQ(hash.ToString(), R"({"a":null,"d":2,"f":"fallback","t":true})");
}

}  // namespace JsonBaseUtilsTests

/*
 * Exercises records that write themselves into JSON objects and read themselves back, with Reward
 * as a class record held by shared_ptr and Price as a value record. Encoding hands a record a
 * JsonRef to fill with members, and decoding hands it the object or a JsonView to read from.
 * RewardSerializer stands between the list helpers and the records, so that lists can be written
 * and refilled through a serializer object. The closing tests turn whole objects into compact or
 * tabbed text, at once or through print queries that build their text when first written.
 */
#include "core/json/json_coding_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "core/json/json_serialization_utils.h"
#include "core/json/json_text.h"
#include "core/json/json_utils.h"
#include "core/json/json_values_utils.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "utility/debugging/engine_debug_utils.h"

namespace JsonCodingUtilsTests {

using Corvel::Json::Hash;
using Corvel::Json::IJsonCoding;
using Corvel::Json::IJsonDecoding;
using Corvel::Json::IJsonSerializer;
using Corvel::Json::JsonBaseUtils;
using Corvel::Json::JsonCodingUtils;
using Corvel::Json::JsonObject;
using Corvel::Json::JsonRef;
using Corvel::Json::JsonSerializationUtils;
using Corvel::Json::JsonUtils;
using Corvel::Json::JsonValuesUtils;
using Corvel::Json::JsonView;

// A class record that codes itself, held by shared_ptr.
class Reward : public Engine::SharedObject, public IJsonCoding, public IJsonDecoding {
public:
    Reward() = default;
    Reward(std::string item, int32_t count) : item(std::move(item)), count(count) {}
    // Decode assigns both fields, so nothing of the defaults remains. Called from a constructor,
    // the virtual call runs Reward's own Decode even if a derived class overrides it.
    explicit Reward(const JsonObject& jsonObject) { Decode(jsonObject); }

    void Encode(JsonRef jsonObject) const override {
        // The order of these two calls is the member order in the written text: the tests expect
        // item before count.
        JsonBaseUtils::Set(jsonObject, "item", item);
        JsonBaseUtils::Set(jsonObject, "count", count);
    }
    void Decode(JsonView jsonObject) override {
        item = JsonValuesUtils::GetString(jsonObject, "item");
        count = JsonValuesUtils::GetInt32(jsonObject, "count");
    }

    std::string item;
    int32_t count = 0;
};
using RewardPtr = std::shared_ptr<Reward>;

// A value record that codes itself.
struct Price : IJsonCoding {
    Price() = default;
    // Price has no Decode, so this constructor is its one way in from JSON.
    explicit Price(const JsonObject& jsonObject) : coins(JsonValuesUtils::GetInt32(jsonObject, "coins")) {}
    void Encode(JsonRef jsonObject) const override { JsonBaseUtils::Set(jsonObject, "coins", coins); }
    int32_t coins = 0;
};

TEST(JsonCodingUtils, ChildrenTakeTheParentsKindButConvertFromCodingIsPlain) {
    Hash hash;
    JsonCodingUtils::Set(hash, "reward", std::make_shared<Reward>("gem", 3));
    EXPECT_EQ(hash.ToString(), R"({"reward":{"item":"gem","count":3}})");
    // The parent is a Hash, so the object made for the record must be a Hash as well.
    EXPECT_NE(dynamic_cast<const Hash*>(Corvel::Json::AsJsonObject(*hash.Get("reward"))), nullptr);

    JsonObject plainParent;
    JsonCodingUtils::Set(plainParent, "price", Price{});
    EXPECT_EQ(dynamic_cast<const Hash*>(Corvel::Json::AsJsonObject(*plainParent.Get("price"))), nullptr);

    Engine::Any converted;
    // There is no parent here to take a kind from, so the result is a JsonObject that is not a
    // Hash.
    EXPECT_TRUE(JsonCodingUtils::ConvertFromCoding(std::make_shared<Reward>("a", 1), converted));
    const JsonObject* object = Corvel::Json::AsJsonObject(converted);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dynamic_cast<const Hash*>(object), nullptr);
    EXPECT_EQ(JsonValuesUtils::GetString(object, "item"), "a");
}

TEST(JsonCodingUtils, RecordsEncodeBesideExistingMembersAndInLists) {
    Hash hash;
    hash.SetValue("id", 7);
    // Without a key the record's members go straight into hash. The id member already there stays
    // first, and no nested object is made.
    JsonCodingUtils::Set(hash, std::make_shared<Reward>("coin", 10));
    EXPECT_EQ(hash.ToString(), R"({"id":7,"item":"coin","count":10})");

    const std::vector<RewardPtr> rewards = {std::make_shared<Reward>("a", 1), std::make_shared<Reward>("b", 2)};
    JsonCodingUtils::SetCodings<RewardPtr>(hash, "all", rewards);
    EXPECT_EQ(Corvel::Json::JsonText::Serialize(*hash.Get("all")),
              R"([{"item":"a","count":1},{"item":"b","count":2}])");

    // A null record in a list is refused here, unlike in SerializeList further down, which writes
    // {} in its place.
    const std::vector<RewardPtr> withNone = {std::make_shared<Reward>("a", 1), nullptr};
    EXPECT_THROW(JsonCodingUtils::SetCodings<RewardPtr>(hash, "bad", withNone), Engine::NullReferenceException);
    EXPECT_THROW(JsonCodingUtils::Set(hash, "bad", RewardPtr()), Engine::NullReferenceException);
    EXPECT_THROW(JsonUtils::ToJsonObject(RewardPtr()), Engine::NullReferenceException);
}

TEST(JsonCodingUtils, ReadsRecordsBack) {
    // The member n and the middle entry of list are deliberately not objects, to show what reading
    // a record from them gives.
    const auto hash = Hash::FromString(R"({"r":{"item":"gem","count":4},"p":{"coins":25},"n":5,)"
                                       R"("list":[{"item":"a","count":1},"x",{"item":"c","count":3}]})");
    EXPECT_EQ(JsonCodingUtils::GetCoding<RewardPtr>(hash, "r")->count, 4);
    EXPECT_EQ(JsonCodingUtils::GetCoding<Price>(hash, "p").coins, 25);
    // A member that exists but holds a number gives a null pointer and does not throw.
    EXPECT_EQ(JsonCodingUtils::GetCoding<RewardPtr>(hash, "n"), nullptr);
    RewardPtr reward;
    EXPECT_FALSE(JsonCodingUtils::TryGetCoding(hash, "missing", reward));
    EXPECT_EQ(JsonCodingUtils::GetDecoding<RewardPtr>(hash, "r")->item, "gem");
    EXPECT_EQ(JsonCodingUtils::ToDecoding<RewardPtr>(Corvel::Json::AsJsonObject(*hash->Get("r")))->count, 4);
    EXPECT_TRUE(JsonCodingUtils::TryGetDecoding(hash, "r", reward));

    std::vector<std::string> items;
    for (const RewardPtr& item : JsonCodingUtils::GetDecodings<RewardPtr>(hash, "list")) {
        // The text "x" is no record, yet it keeps its place as a null pointer. The three entries
        // therefore read as a, none, c, and the index of the last one does not shift.
        items.push_back(item ? item->item : "none");
    }
    EXPECT_EQ(items, (std::vector<std::string>{"a", "none", "c"}));
    // A member that is not a list, here the number 5, reads as an empty sequence.
    EXPECT_EQ(JsonCodingUtils::GetDecodings<RewardPtr>(hash, "n").ToVector().size(), 0u);
}

class RewardSerializer : public IJsonSerializer<RewardPtr> {
public:
    // item is dereferenced without a check, so it must not be null. The list test below relies on
    // this: its null entry has to become {} without a call to this method.
    void Serialize(const RewardPtr& item, JsonRef data) override { item->Encode(data); }
    void Deserialize(RewardPtr& item, JsonView data) override {
        // Counted before data is looked at, so a call with an empty view counts too.
        ++calls;
        // With an empty view the record keeps the values it had, which for a new one are an empty
        // item and a count of 0.
        if (data) item->Decode(data);
    }
    int calls = 0;
};

TEST(JsonSerializationUtils, ListsOfRecords) {
    RewardSerializer serializer;
    Hash hash;
    // A value is put under the key first, so that the next check can tell removing the member from
    // merely not writing it.
    hash.SetValue("rewards", 1);
    JsonSerializationUtils::SerializeList(serializer, std::vector<RewardPtr>{}, "rewards", hash);
    // An empty list leaves no member at all, neither [] nor the earlier 1.
    EXPECT_EQ(hash.Get("rewards"), nullptr);

    const std::vector<RewardPtr> rewards = {std::make_shared<Reward>("a", 1), nullptr,
                                            std::make_shared<Reward>("b", 2)};
    JsonSerializationUtils::SerializeList(serializer, rewards, "rewards", hash);
    // The null in the middle becomes {}, so the third record stays at index 2.
    EXPECT_EQ(hash.ToString(), R"({"rewards":[{"item":"a","count":1},{},{"item":"b","count":2}]})");

    // The target starts with one record and must end with three, one for each entry of the written
    // list.
    std::vector<RewardPtr> back = {std::make_shared<Reward>()};
    JsonSerializationUtils::DeserializeList(serializer, back, "rewards", hash);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->item, "a");
    // The {} written for a null does not come back as null: it is a record with default fields.
    EXPECT_EQ(back[1]->item, "");
    EXPECT_EQ(back[2]->count, 2);

    const auto odd = Hash::FromString(R"({"number":3,"five":[5]})");
    // A number where a list is expected empties the target, so the three records read before do
    // not linger.
    JsonSerializationUtils::DeserializeList(serializer, back, "number", odd);
    EXPECT_TRUE(back.empty());
    // The round trip above has already raised the counter, so it is reset to count the next call
    // alone.
    serializer.calls = 0;
    JsonSerializationUtils::DeserializeList(serializer, back, "five", odd);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(serializer.calls, 1);
    // The entry 5 has no members to read, but a record is still made for it.
    EXPECT_NE(back[0], nullptr);
}

TEST(JsonUtils, RecordToObjectAndTexts) {
    const auto hash = JsonUtils::ToJsonObject(std::make_shared<Reward>("gem", 2));
    EXPECT_EQ(JsonUtils::ToString(hash), R"({"item":"gem","count":2})");
    // The tabbed form ends with a line break, while the compact form has none.
    EXPECT_EQ(JsonUtils::ToString(hash, true), "{\n\t\"item\":\"gem\",\n\t\"count\":2\n}\n");
    EXPECT_THROW(JsonUtils::ToString(nullptr), Engine::NullReferenceException);
}

TEST(JsonUtils, PrintQueriesShowTheObjectAsItIsWhenFirstLogged) {
    Engine::TestPlayer player;
    auto hash = std::make_shared<Hash>();
    hash->SetValue("count", Engine::Any(2));
    const auto compact = JsonUtils::ToPrintQuery(hash);
    const auto formatted = JsonUtils::ToPrintQuery(hash, true);

    hash->SetValue("count", Engine::Any(3));
    hash->SetValue("item", Engine::Any(std::string("gem")));
    // This is the first writing of formatted, and it is what fixes its text: count is 3 and item
    // is present, although the query was made when count was 2.
    Corvel::Debugging::EngineDebugUtils::SeparateLog(Engine::LogType::Log, Engine::Any(formatted));
    ASSERT_EQ(player.log().entries().size(), 1u);
    EXPECT_EQ(player.log().entries()[0].message, "{\n\t\"count\":3,\n\t\"item\":\"gem\"\n}\n");

    // Built once: later changes no longer show; a query not yet written still sees them.
    hash->Remove("item");
    EXPECT_EQ(formatted->ToString(), "{\n\t\"count\":3,\n\t\"item\":\"gem\"\n}\n");
    EXPECT_EQ(compact->ToString(), R"({"count":3})");

    // The query keeps the object alive until it is written.
    std::weak_ptr<Hash> watched;
    std::shared_ptr<Corvel::Debugging::PrintUtils::PrintQuery> orphan;
    {
        auto temporary = std::make_shared<Hash>();
        temporary->SetValue("a", Engine::Any(1));
        watched = temporary;
        orphan = JsonUtils::ToPrintQuery(temporary);
    }
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(orphan->ToString(), R"({"a":1})");

    // A null object is refused when the query is made, not later when it would be written.
    EXPECT_THROW(JsonUtils::ToPrintQuery(nullptr, true), Engine::NullReferenceException);
}

}  // namespace JsonCodingUtilsTests

/*
 * Checks how records are read and written by a "type" key that selects the concrete class. The
 * fixture writes item files describing the kinds, and the serializers and the factory find them
 * through that data. A kind is used only if it fits the base type asked for, so one key can serve
 * a price and a reward. Failures are reported in the player's log, which the tests count along
 * with the results. Entries registered by hand and lists of a single kind, which carry no key, are
 * covered at the end.
 */
#include "app/factory/json/base_serializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/factory/factory_utils.h"
#include "app/factory/json/json_serializer_utils.h"
#include "app/shared/reward_records.h"
#include "app/text/text_fixture.h"
#include "core/json/hash.h"
#include "engine/core/log_sink.h"

namespace BaseSerializerTests {

using Corvel::Factory::FactoryUtils;
using Corvel::Factory::Json::BaseSerializer;
using Corvel::Json::Hash;
using Corvel::Shared::AdsPrice;
using Corvel::Shared::CurrencyRewardItem;
using Corvel::Shared::FreePrice;
using Corvel::Shared::IPrice;
using Corvel::Shared::IRewardItem;
using Engine::LogType;
using TextTests::BonusRewardItem;

constexpr const char* kSerializable = "Corvel.Factory.SerializableFactoryItemTypeInfo,Corvel.Brolt";

// Kinds: the currency reward (with its serializer), a currency price, a free price keyed
// "bonus" and, in a type list after it, a bonus reward keyed "bonus" too.
class BaseSerializerTest : public TextTests::TextDataTest {
protected:
    void SetUp() override {
        TextDataTest::SetUp();
        WriteItem("Items/Coins", "TextTests.CoinInfo,TextTests", "Coins");
        WriteItem("Kinds/CurrencyReward", kSerializable, "CurrencyRewardType",
                  R"({"key": "currencyReward", "typeName": "Corvel.Shared.CurrencyRewardItem,Corvel.Brolt",
                      "serializerTypeName": "TextTests.CurrencyRewardSerializer,TextTests"})");
        WriteItem("Kinds/CurrencyPrice", kSerializable, "CurrencyPriceType",
                  R"({"key": "currencyPrice", "typeName": "Corvel.Shared.CurrencyPrice,Corvel.Brolt"})");
        WriteItem("Kinds/FreePrice", kSerializable, "FreePriceType",
                  R"({"key": "bonus", "typeName": "Corvel.Shared.FreePrice,Corvel.Brolt"})");
        // The entry names no serializer, so a bonus reward is written with nothing but its type.
        WriteItem("Kinds/Lists", "Corvel.Factory.SerializableTypeListInfo,Corvel.Brolt", "Lists",
                  R"({"_list": [{"_key": "bonus", "_typeName": "TextTests.BonusRewardItem,TextTests",
                                 "_serializerTypeName": ""}]})");
        // FreePriceType stands before Lists, so a search for "bonus" meets the price first and has
        // to pass over it to reach the reward.
        WriteLoader(R"([{"name": "Coins", "path": "Items/Coins", "guid": "c1"},
                        {"name": "CurrencyRewardType", "path": "Kinds/CurrencyReward", "guid": "k1"},
                        {"name": "CurrencyPriceType", "path": "Kinds/CurrencyPrice", "guid": "k2"},
                        {"name": "FreePriceType", "path": "Kinds/FreePrice", "guid": "k3"},
                        {"name": "Lists", "path": "Kinds/Lists", "guid": "k4"}])");
    }
    int32_t Logged(LogType type) const {
        int32_t count = 0;
        // The cast is needed because this method is const while the log is reached through a
        // non-const player. The count covers entries since the last Clear.
        for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
            count += entry.type == type ? 1 : 0;
        }
        return count;
    }
    // Turns the concrete class into a word, so that a failed comparison prints something readable
    // and a null result can be compared in the same way.
    static std::string KindOf(const std::shared_ptr<IRewardItem>& item) {
        if (item == nullptr) return "none";
        if (dynamic_cast<CurrencyRewardItem*>(item.get())) return "CurrencyRewardItem";
        if (dynamic_cast<BonusRewardItem*>(item.get())) return "BonusRewardItem";
        return "other";
    }
};

TEST_F(BaseSerializerTest, ReadsOnlyRegisteredKindsOfTheExpectedBase) {
    // The error field says whether exactly one error is expected. An unknown or unfitting key logs
    // one, while an empty, blank or absent key silently means no item.
    struct Case {
        const char* json;
        const char* kind;
        bool error;
    };
    const Case cases[] = {
        {R"({"type": "currencyReward", "count": 2})", "CurrencyRewardItem", false},
        {R"({"type": "CURRENCYREWARD", "count": 2})", "CurrencyRewardItem", false},
        // A price kind shares the key; only the reward kind of the type list fits the base.
        {R"({"type": "bonus"})", "BonusRewardItem", false},
        // Kinds of another base and stored type names are never made.
        {R"({"type": "currencyPrice"})", "none", true},
        {R"({"type": "Corvel.Shared.CurrencyRewardItem,Corvel.Brolt"})", "none", true},
        {R"({"type": "mystery"})", "none", true},
        {R"({"type": ""})", "none", false},
        {R"({"type": "   "})", "none", false},
        {R"({"count": 2})", "none", false},
    };
    for (const Case& c : cases) {
        // A new serializer and a cleared log keep each case independent of the one before.
        BaseSerializer<IRewardItem> serializer;
        player.log().Clear();
        EXPECT_EQ(KindOf(serializer.Deserialize(Hash::FromString(c.json))), c.kind) << c.json;
        EXPECT_EQ(Logged(LogType::Error), c.error ? 1 : 0) << c.json;
    }
    // The key that gave a reward above gives a price here, because the base type decides which of
    // the two entries fits.
    BaseSerializer<IPrice> prices;
    EXPECT_TRUE(std::dynamic_pointer_cast<FreePrice>(prices.Deserialize(Hash::FromString(R"({"type": "Bonus"})"))));
}

TEST_F(BaseSerializerTest, RewardListKeepsNoneForAnUnknownKind) {
    BaseSerializer<IRewardItem> serializer;
    const auto json = Hash::FromString(R"({"rewards": [{"type": "mystery", "count": 1},
                                                       {"type": "CURRENCYREWARD", "item": "Coins", "count": 5}]})");
    // This overload returns a sequence that does its reading when enumerated, so the loop below
    // walks the same object twice.
    const auto rewards = serializer.DeserializeList("rewards", json);
    for (int pass = 1; pass <= 2; ++pass) {
        std::vector<std::string> kinds;
        std::shared_ptr<IRewardItem> last;
        // The unknown first entry yields null rather than being skipped, so positions still match
        // the JSON array.
        for (const auto& reward : rewards) {
            kinds.push_back(KindOf(reward));
            last = reward;
        }
        EXPECT_EQ(kinds, (std::vector<std::string>{"none", "CurrencyRewardItem"}));
        const auto* currency = dynamic_cast<CurrencyRewardItem*>(last.get());
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(currency->count, 5);
        ASSERT_TRUE(currency->currencyInfo);
        EXPECT_EQ(currency->currencyInfo->name(), "Coins");
        // Every enumeration reads again and reports the unknown key again.
        EXPECT_EQ(Count(LogType::Error, "No serializer for key \"mystery\""), pass);
    }
    // The overload that takes a list replaces its contents: the bonus reward put in beforehand is
    // gone and slot 0 holds null for the unknown key.
    std::vector<std::shared_ptr<IRewardItem>> list = {std::make_shared<BonusRewardItem>()};
    serializer.DeserializeList(list, "rewards", json);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], nullptr);
}

TEST_F(BaseSerializerTest, WritesTypeFirstAndRefusesKindsWithoutAnEntry) {
    BaseSerializer<IRewardItem> serializer;
    auto reward = std::make_shared<CurrencyRewardItem>();
    reward->currencyInfo = Corvel::DB::DBList::GetItem<Corvel::Shared::ICurrencyInfo>("Coins");
    reward->count = 7;
    Hash json;
    EXPECT_TRUE(serializer.Serialize(reward, json));
    EXPECT_EQ(json.ToString(), R"({"type":"currencyReward","item":"Coins","count":7})");
    // Writing null succeeds and removes only "type". Fields left from the earlier write stay, so a
    // hash reused for null is not emptied.
    EXPECT_TRUE(serializer.Serialize(nullptr, json));
    EXPECT_EQ(json.ToString(), R"({"item":"Coins","count":7})");

    // Within a list null becomes {}, which has no type and so reads back as none.
    const std::vector<std::shared_ptr<IRewardItem>> items = {reward, nullptr, std::make_shared<BonusRewardItem>()};
    serializer.SerializeList(items, "rewards", json);
    // The list takes the slot "type" left free.
    EXPECT_EQ(json.ToString(), R"({"rewards":[{"type":"currencyReward","item":"Coins","count":7},{},{"type":"bonus"}],)"
                               R"("item":"Coins","count":7})");
    // An empty list removes the key instead of writing [], so readers must treat a missing list as
    // an empty one.
    serializer.SerializeList(std::vector<std::shared_ptr<IRewardItem>>{}, "rewards", json);
    EXPECT_EQ(json.Get("rewards"), nullptr);

    BaseSerializer<IPrice> prices;
    Hash price;
    // AdsPrice has no entry in the fixture's data. The write fails before touching the hash, so no
    // half-written record remains.
    EXPECT_FALSE(prices.Serialize(std::make_shared<AdsPrice>(), price));
    EXPECT_EQ(price.Count(), 0);
    EXPECT_EQ(Count(LogType::Error, "No serializer for type \"AdsPrice\""), 1);

    // Filling an existing record: only one of the named kind.
    auto target = std::make_shared<CurrencyRewardItem>();
    // This form returns whether the record was filled. A key naming another kind and a blank key
    // both give false, since the target's class cannot change.
    EXPECT_TRUE(serializer.Deserialize(target, Hash::FromString(R"({"type": "currencyReward", "count": 9})")));
    EXPECT_EQ(target->count, 9);
    EXPECT_FALSE(serializer.Deserialize(target, Hash::FromString(R"({"type": "bonus"})")));
    EXPECT_FALSE(serializer.Deserialize(target, Hash::FromString(R"({"type": " "})")));
}

// Counts the records it reads, to tell entries apart.
class CountingSerializer : public Corvel::Json::IJsonSerializer<std::shared_ptr<CurrencyRewardItem>> {
public:
    explicit CountingSerializer(int32_t mark) : mark(mark) {}
    void Serialize(const std::shared_ptr<CurrencyRewardItem>&, Corvel::Json::JsonRef) override {}
    // Writes into the record it is given and creates none, so the serializer that calls it must
    // have made the item already. The mark ends up in count, which shows which entry did the
    // reading.
    void Deserialize(std::shared_ptr<CurrencyRewardItem>& item, Corvel::Json::JsonView) override { item->count = mark; }
    int32_t mark;
};

TEST_F(BaseSerializerTest, HandRegisteredEntriesKeepTheOlderOneForEitherCase) {
    BaseSerializer<IRewardItem> serializer;
    // An empty key is refused, in line with empty types being read as no item.
    EXPECT_FALSE(serializer.SetSerializer<CurrencyRewardItem>("", std::make_shared<CountingSerializer>(0)));
    EXPECT_TRUE(serializer.SetSerializer<CurrencyRewardItem>("gift", std::make_shared<CountingSerializer>(1)));
    // Keys that differ only in case are kept as two entries. Lookup ignores case and takes the
    // older, so mark 1 answers for both spellings.
    EXPECT_TRUE(serializer.SetSerializer<CurrencyRewardItem>("GIFT", std::make_shared<CountingSerializer>(2)));
    auto read = [&serializer](const char* type) {
        auto item = serializer.Deserialize(Hash::FromString(std::string(R"({"type": ")") + type + "\"}"));
        // The value -1 stands for no item. The static cast holds because the test registers these
        // keys for CurrencyRewardItem alone.
        return item == nullptr ? -1 : static_cast<CurrencyRewardItem&>(*item).count;
    };
    EXPECT_EQ(read("gift"), 1);
    EXPECT_EQ(read("GIFT"), 1);
    // Setting the same spelling again replaces mark 1 and makes the entry the newest. GIFT with
    // mark 2 is now the older one and answers for "Gift".
    EXPECT_TRUE(serializer.SetSerializer<CurrencyRewardItem>("gift", std::make_shared<CountingSerializer>(3)));
    EXPECT_EQ(read("Gift"), 2);
    // Drops the entries registered by hand. The item data knows no "gift", so nothing can be found
    // afterwards.
    serializer.ClearCache();
    EXPECT_EQ(read("gift"), -1);
}

TEST_F(BaseSerializerTest, FactoryCreatesOnlyKindsOfTheBase) {
    EXPECT_TRUE(std::dynamic_pointer_cast<BonusRewardItem>(FactoryUtils::CreateInstance<IRewardItem>("BONUS")) ==
                nullptr);  // the type list is not the factory's: the price item is found, of another base
    // The factory reports a failed lookup as a warning, unlike the serializer, which logs an
    // error.
    EXPECT_EQ(Count(LogType::Warning, "Unknown Corvel.Shared.IRewardItem type key: BONUS"), 1);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<CurrencyRewardItem>(FactoryUtils::CreateInstance<IRewardItem>("CurrencyReward")));
    EXPECT_TRUE(std::dynamic_pointer_cast<FreePrice>(FactoryUtils::CreateInstance<IPrice>("bonus")));
    // The key exists but names a reward, so asking for a price gives null and the same warning as
    // an unknown key.
    EXPECT_EQ(FactoryUtils::CreateInstance<IPrice>("currencyReward"), nullptr);
    EXPECT_EQ(Count(LogType::Warning, "Unknown Corvel.Shared.IPrice type key: currencyReward"), 1);
    // The reverse search, from a class to the item that describes it. A class without such an item
    // gives an empty reference.
    const auto info = FactoryUtils::FindTypeInfo(Engine::Reflect::Type::Of<CurrencyRewardItem>());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "CurrencyRewardType");
    EXPECT_FALSE(FactoryUtils::FindTypeInfo(Engine::Reflect::Type::Of<AdsPrice>()));
}

}  // namespace BaseSerializerTests

namespace BaseSerializerTests {

// With one known kind no "type" is written, so null needs its own form: the JSON null, where the
// mixed list writes {}.
TEST_F(BaseSerializerTest, OneKindListsKeepNoneAsNull) {
    TextTests::CurrencyRewardSerializer serializer;
    auto reward = std::make_shared<CurrencyRewardItem>();
    reward->count = 4;
    Hash json;
    // A value that is not a list is put there first, to show that writing an empty list removes
    // whatever the key held.
    json.SetValue("rewards", Engine::Any(1));
    Corvel::Factory::Json::JsonSerializerUtils::SerializeList<CurrencyRewardItem>(json, "rewards", {}, serializer);
    EXPECT_EQ(json.Get("rewards"), nullptr);
    Corvel::Factory::Json::JsonSerializerUtils::SerializeList<CurrencyRewardItem>(json, "rewards", {reward, nullptr},
                                                                                  serializer);
    // The item name is empty because currencyInfo was never set.
    EXPECT_EQ(json.ToString(), R"({"rewards":[{"item":"","count":4},null]})");
    // Starts with the original record, so the later comparison proves that reading makes a new
    // object instead of refilling this one.
    std::vector<std::shared_ptr<CurrencyRewardItem>> back = {reward};
    Corvel::Factory::Json::JsonSerializerUtils::DeserializeList(json, "rewards", back, serializer);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_NE(back[0], nullptr);
    EXPECT_NE(back[0], reward);
    EXPECT_EQ(back[0]->count, 4);
    EXPECT_EQ(back[1], nullptr);
}

}  // namespace BaseSerializerTests

/*
 * Checks how reward JSON becomes granted reward objects, shared records, display models and merged
 * descriptions. The fixture writes a small item database to disk, made of the real reward kinds
 * item plus hand-made currencies, rarities and nested groups, and the tests look those items up by
 * name to compare against. Granted rewards go in through parsing and decoding, records go through
 * the shared serializer and back, and dropped entries are recognised by the warnings they log. The
 * serializer is static state shared between tests, so the fixture resets it both before and after
 * each one.
 */
#include "economy/rewards/rewards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/shared/reward_records.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "core/extra/small_behaviours.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counter_info.h"
#include "economy/rewards/profile_rewards.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "support/item_data_test.h"

namespace RewardsTests {

using namespace Corvel::Brolt;
using Corvel::DB::DBList;
using Corvel::Json::Hash;

// The game's own reward kinds item, read from the source tree, and one item of each thing a
// reward names.
class RewardsTest : public TestSupport::ItemDataTest {
protected:
    // Builds the database in two steps: item files first, then the loader that lists them by path
    // and guid. An item that is written but left out of the loader would have no entry there, so
    // both come from the same table.
    void SetUp() override {
        ItemDataTest::SetUp();
        Rewards::ResetSerializer();
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        // A fatal assertion returns from SetUp here, before a null pointer can reach the
        // std::string constructor, which does not accept one.
        ASSERT_NE(source, nullptr);
        std::ifstream file(std::string(source) + "/data/DB/Economy/Factory/RewardItems.json");
        std::stringstream text;
        text << file.rdbuf();
        // A file that could not be opened also leaves the text empty, so this one check covers a
        // wrong source directory as well as an empty file.
        ASSERT_FALSE(text.str().empty());
        // The loader below refers to this file as "Kinds/RewardItems", without the extension, so
        // the two paths have to change together.
        Write("Kinds/RewardItems.json", text.str());
        // One database item. The fields member is the raw JSON text of an object, so an item with
        // nothing to set still needs "{}".
        struct ItemSpec {
            const char* name;
            const char* type;
            const char* fields;
        };
        const char* color = "Corvel.ItemColorInfo,Corvel.Utils";
        const char* group = "Corvel.Brolt.RewardGroupInfo,Corvel.Brolt";
        const char* rarity = "Corvel.Brolt.ItemRarityInfo,Corvel.Brolt";
        const char* rarityReward = "Corvel.Brolt.BikePartRewardInfo,Corvel.Brolt";
        // The colours are spread so that a lookup through the wrong item shows up: Coins, the
        // blueprint and Common lead to Gold, while the crate and Rare lead to Ruby. Deep holds
        // Outer, which holds Gems and Mixed, giving three levels of groups. LoopA and LoopB hold
        // each other, with Coins placed before the way back.
        const std::vector<ItemSpec> items = {
            {"Gold", color, "{}"},
            {"Ruby", color, "{}"},
            {"Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", R"({"itemColorInfo": "Items/Gold"})"},
            {"Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "{}"},
            {"Crate", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", R"({"itemColorInfo": "Items/Ruby"})"},
            {"FrameBlueprint", "Corvel.Brolt.BikeBlueprintInfo,Corvel.Brolt", R"({"itemColorInfo": "Items/Gold"})"},
            {"Frame", "Corvel.Brolt.BikePartType,Corvel.Brolt", "{}"},
            {"Common", rarity, R"({"index": 0, "itemColorInfo": "Items/Gold"})"},
            {"Rare", rarity, R"({"index": 1, "itemColorInfo": "Items/Ruby"})"},
            {"CommonPart", rarityReward, R"({"rarityInfo": "Items/Common"})"},
            {"RarePart", rarityReward, R"({"rarityInfo": "Items/Rare"})"},
            // Rare first: the lower index wins, not the first member.
            {"Mixed", group,
             R"({"items": [{"item": "Items/RarePart", "probability": 1}, {"item": "Items/CommonPart", "probability": 1}]})"},
            {"Outer", group, R"({"items": [{"item": "Items/Gems"}, {"item": "Items/Mixed"}]})"},
            {"Deep", group, R"({"items": [{"item": "Items/Outer"}]})"},
            {"LoopA", group, R"({"items": [{"item": "Items/LoopB"}]})"},
            {"LoopB", group, R"({"items": [{"item": "Items/Coins"}, {"item": "Items/LoopA"}]})"},
        };
        // The kinds item opens the array, so each later entry can start with its own comma. Its
        // guid "k0" cannot clash with the generated ones, which run from "g1" for Gold upwards.
        std::string loader = R"([{"name": "RewardItems", "path": "Kinds/RewardItems", "guid": "k0"})";
        int guid = 0;
        for (const ItemSpec& item : items) {
            WriteItem(std::string("Items/") + item.name, item.type, item.name, item.fields);
            loader += std::string(R"(, {"name": ")") + item.name + R"(", "path": "Items/)" + item.name +
                      R"(", "guid": "g)" + std::to_string(++guid) + R"("})";
        }
        WriteLoader(loader + "]");
    }
    // Drops the serializer built during the test before the base fixture takes its own data down,
    // so the next test starts with a new one.
    void TearDown() override {
        Rewards::ResetSerializer();
        ItemDataTest::TearDown();
    }

    // Looks an item up by name and hands it out as T. The same item can be asked for through
    // several types, as Coins is here: as a currency, as a counter and as a plain database item.
    template <typename T = Corvel::DB::IDBItem>
    static Engine::Ref<T> Item(const char* name) {
        return DBList::GetItem<T>(name);
    }
    // Wraps the text in a reward object, so the argument must be a complete JSON array with its
    // brackets.
    static std::shared_ptr<RewardData> Decode(const std::string& items) {
        return Rewards::DecodeRewardData(Hash::FromString(R"({"rewardItems": )" + items + "}"));
    }
    // A part whose type and rarity name fixture items. Being Rare, it should take the Ruby colour,
    // and its level of 2 is what the tests look for after decoding.
    static constexpr const char* kPart =
        R"({"id": "p1", "partType": "Frame", "rarity": "Rare", "level": 2, "stats": []})";
};

TEST_F(RewardsTest, ParsingMakesTheGrantedKindsAndDropsTheRestInOrder) {
    // One row of input and expectation. A row with an empty kind must carry a warning, because
    // that branch counts the warning text without checking it for null.
    struct Case {
        const char* name;
        std::string json;
        // The kind made: "currency", "blueprint", "part" or "" for none.
        const char* kind;
        int32_t count;
        // The name expected from rewardInfo(), or null where the reward should have none. A part
        // record without a part is the one row that makes an item and still has null here.
        const char* info;
        const char* warning;
    };
    // The crate row names an item that exists and is dropped all the same, so it is the kind that
    // decides and not a failed lookup. The dropped kinds known from the data are reported by their
    // record name, such as "CrateRewardItem" for "Crate", while "Nothing" is reported as written.
    const std::vector<Case> cases = {
        {"a currency", R"({"type": "Currency", "item": "Coins", "count": 3})", "currency", 3, "Coins", nullptr},
        {"the other kind key", R"({"rewardItemType": "Currency", "item": "Coins", "count": 3})", "currency", 3, "Coins",
         nullptr},
        {"both keys: type wins", R"({"type": "Blueprint", "rewardItemType": "Currency", "item": "FrameBlueprint",
                                     "count": 2})",
         "blueprint", 2, "FrameBlueprint", nullptr},
        {"a part", std::string(R"({"type": "BikePart", "bikePart": )") + kPart + "}", "part", 1, "Frame", nullptr},
        {"a part record without a part", R"({"type": "BikePart"})", "part", 1, nullptr, nullptr},
        {"a crate", R"({"type": "Crate", "item": "Crate", "count": 1})", "", 0, nullptr,
         "Unknown reward item type: \"CrateRewardItem\""},
        {"a random blueprint", R"({"type": "RandomBlueprint", "count": 1})", "", 0, nullptr,
         "Unknown reward item type: \"RandomBlueprintRewardItem\""},
        {"a random part", R"({"type": "RandomBikePart", "rarity": "Rare", "count": 1})", "", 0, nullptr,
         "Unknown reward item type: \"RandomBikePartRewardItem\""},
        {"an unknown kind", R"({"type": "Nothing"})", "", 0, nullptr, "Unknown reward item type: \"Nothing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps growing over the rows, so the count is taken before parsing and compared
        // with one more afterwards. Rows without a warning must not pass their null text to Count.
        const int32_t before = c.warning ? Count(Engine::LogType::Warning, c.warning) : 0;
        const std::shared_ptr<RewardItemData> item = Rewards::ParseRewardItemData(Hash::FromString(c.json));
        // Held as a std::string so that the comparisons below compare text and not the addresses
        // of literals.
        const std::string kind = c.kind;
        if (kind.empty()) {
            EXPECT_EQ(item, nullptr);
            EXPECT_EQ(Count(Engine::LogType::Warning, c.warning), before + 1);
            // The checks after this point dereference the item, which is null in these rows.
            continue;
        }
        // A failure here leaves the whole test, not just this row, so the rows after it are not
        // run.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->count(), c.count);
        EXPECT_FALSE(item->opened);
        if (c.info) {
            ASSERT_TRUE(item->rewardInfo());
            EXPECT_EQ(item->rewardInfo()->name(), c.info);
        } else {
            EXPECT_FALSE(item->rewardInfo());
        }
        if (kind == "currency") {
            // The count and info checks would pass for any class that returned the same values.
            // The cast proves that the concrete class was made.
            ASSERT_NE(dynamic_cast<RewardItemCurrencyData*>(item.get()), nullptr);
            EXPECT_EQ(item->itemColorInfo(), Item<Corvel::ItemColorInfo>("Gold"));
            // The payload is type-erased, and its type depends on the kind: a reference to the
            // database item for a currency, and a shared BikePartData for a part.
            EXPECT_EQ(item->rewardItem().As<Engine::Ref<Corvel::DB::IDBItem>>(), Item("Coins"));
        } else if (kind == "blueprint") {
            ASSERT_NE(dynamic_cast<RewardItemBlueprintData*>(item.get()), nullptr);
            EXPECT_EQ(item->itemColorInfo(), Item<Corvel::ItemColorInfo>("Gold"));
        } else if (c.info) {
            const auto part = item->rewardItem().As<std::shared_ptr<BikePartData>>();
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->level, 2);
            // The part's rarity colours.
            EXPECT_EQ(item->itemColorInfo(), Item<Corvel::ItemColorInfo>("Ruby"));
        }
    }
}

// Four entries go in: Coins, the bare number 5, a crate and Gems. The number is not an object and
// the crate is not a granted kind, so two items remain and Gems moves from index 3 to index 1.
TEST_F(RewardsTest, DecodingKeepsTheSurvivorsInOrderUnderTheirReward) {
    const auto reward = Rewards::DecodeRewardData(Hash::FromString(
        R"({"gameCase": "Crate", "rewardItems": [{"type": "Currency", "item": "Coins", "count": 1}, 5,
             {"type": "Crate", "item": "Crate", "count": 1}, {"type": "Currency", "item": "Gems", "count": 2}]})"));
    ASSERT_TRUE(reward->gameCaseInfo);
    EXPECT_EQ(reward->gameCaseInfo->name(), "Crate");
    // Fatal, because the next lines index both elements.
    ASSERT_EQ(reward->items.size(), 2u);
    EXPECT_EQ(reward->items[0]->rewardInfo(), Item("Coins"));
    EXPECT_EQ(reward->items[1]->rewardInfo(), Item("Gems"));
    // The parent link is weak, so an item does not keep its reward alive and the two form no
    // ownership cycle. Code that holds just an item must expect lock() to give null once the
    // reward is gone.
    for (const auto& item : reward->items) EXPECT_EQ(item->parent.lock(), reward);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"CrateRewardItem\""), 1);
    EXPECT_FALSE(reward->opened());

    const auto empty = Rewards::DecodeRewardData(Hash::FromString(R"({"gameCase": "Crate"})"));
    EXPECT_TRUE(empty->items.empty());
    // With no items left to open, a reward counts as opened, whereas the one above with two
    // unopened items does not.
    EXPECT_TRUE(empty->opened());
}

// Writes one record of each of the six kinds and reads it back. This covers crates and the random
// kinds too, which the parsing test above drops: the serializer knows more kinds than are granted.
TEST_F(RewardsTest, EveryKindRoundTripsThroughTheSharedSerializerUnderItsDataKey) {
    auto currency = std::make_shared<Corvel::Shared::CurrencyRewardItem>();
    currency->currencyInfo = Item<Corvel::Shared::ICurrencyInfo>("Coins");
    currency->count = 7;
    auto crate = std::make_shared<CrateRewardItem>();
    crate->crateInfo = Item<GameCaseInfo>("Crate");
    crate->count = 2;
    auto blueprint = std::make_shared<BlueprintRewardItem>();
    blueprint->blueprintInfo = Item<BikeBlueprintInfo>("FrameBlueprint");
    blueprint->count = 4;
    auto randomBlueprint = std::make_shared<RandomBlueprintRewardItem>();
    randomBlueprint->count = 5;
    auto part = std::make_shared<BikePartRewardItem>();
    part->bikePartData = std::make_shared<BikePartData>();
    part->bikePartData->Decode(Hash::FromString(kPart));
    auto randomPart = std::make_shared<RandomBikePartRewardItem>();
    randomPart->rarityInfo = Item<ItemRarityInfo>("Rare");
    randomPart->count = 3;

    auto& serializer = Rewards::serializer();
    // Serializes into a fresh object, checks the "type" key and returns what comes back as the
    // base record. Callers cast it down, so a record read as the wrong class turns into null and
    // fails their assertion.
    const auto roundTrip = [&](const std::shared_ptr<Corvel::Shared::IRewardItem>& record, const char* key) {
        SCOPED_TRACE(key);
        auto json = Hash::FromString("{}");
        EXPECT_TRUE(serializer.Serialize(record, json));
        EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(json, "type"), key);
        return serializer.Deserialize(json);
    };
    const auto readCurrency =
        std::dynamic_pointer_cast<Corvel::Shared::CurrencyRewardItem>(roundTrip(currency, "Currency"));
    ASSERT_NE(readCurrency, nullptr);
    // Compares addresses: the item written out must resolve to the same database object, not to an
    // equal copy.
    EXPECT_EQ(readCurrency->currencyInfo.get(), currency->currencyInfo.get());
    EXPECT_EQ(readCurrency->count, 7);
    const auto readCrate = std::dynamic_pointer_cast<CrateRewardItem>(roundTrip(crate, "Crate"));
    ASSERT_NE(readCrate, nullptr);
    EXPECT_EQ(readCrate->crateInfo, crate->crateInfo);
    EXPECT_EQ(readCrate->count, 2);
    const auto readBlueprint = std::dynamic_pointer_cast<BlueprintRewardItem>(roundTrip(blueprint, "Blueprint"));
    ASSERT_NE(readBlueprint, nullptr);
    EXPECT_EQ(readBlueprint->blueprintInfo, blueprint->blueprintInfo);
    EXPECT_EQ(readBlueprint->count, 4);
    const auto readRandom =
        std::dynamic_pointer_cast<RandomBlueprintRewardItem>(roundTrip(randomBlueprint, "RandomBlueprint"));
    ASSERT_NE(readRandom, nullptr);
    EXPECT_EQ(readRandom->count, 5);
    const auto readPart = std::dynamic_pointer_cast<BikePartRewardItem>(roundTrip(part, "BikePart"));
    ASSERT_NE(readPart, nullptr);
    ASSERT_NE(readPart->bikePartData, nullptr);
    // Type and rarity are compared with the decoded original, while the level is checked against
    // the literal 2 in kPart. That way a level lost by the first decoding would also be noticed.
    EXPECT_EQ(readPart->bikePartData->partType, part->bikePartData->partType);
    EXPECT_EQ(readPart->bikePartData->rarityInfo, part->bikePartData->rarityInfo);
    EXPECT_EQ(readPart->bikePartData->level, 2);
    const auto readRandomPart =
        std::dynamic_pointer_cast<RandomBikePartRewardItem>(roundTrip(randomPart, "RandomBikePart"));
    ASSERT_NE(readRandomPart, nullptr);
    EXPECT_EQ(readRandomPart->rarityInfo, randomPart->rarityInfo);
    EXPECT_EQ(readRandomPart->count, 3);

    // Missing counts read as 0; a part record without a part removes the old "bikePart".
    for (const char* key : {"Currency", "Crate", "Blueprint", "RandomBlueprint", "RandomBikePart"}) {
        SCOPED_TRACE(key);
        const auto record = serializer.Deserialize(Hash::FromString(std::string(R"({"type": ")") + key + "\"}"));
        ASSERT_NE(record, nullptr);
        auto json = Hash::FromString("{}");
        serializer.Serialize(record, json);
        // The fallback of -1 separates a written 0 from a missing key. If the serializer left
        // "count" out, this would read -1 and fail.
        EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetInt32(json, "count", -1), 0);
    }
    auto stale = Hash::FromString(std::string(R"({"bikePart": )") + kPart + "}");
    serializer.Serialize(std::make_shared<BikePartRewardItem>(), stale);
    // Serializing into an object that already has content must clear what the record lacks.
    // Otherwise the part "p1" would still be there for a record that holds none.
    EXPECT_EQ(stale->Get("bikePart"), nullptr);
}

// The models share one node, and each is given its own record through set_item. Before that call
// they must still answer: the currency model with a count of 0 and no colour, the part model with
// a null part.
TEST_F(RewardsTest, ModelsShowTheirRecordsFieldsAndColours) {
    Engine::SceneNode& node = Engine::SceneNode::Create("Models");
    auto currency = std::make_shared<Corvel::Shared::CurrencyRewardItem>();
    currency->currencyInfo = Item<Corvel::Shared::ICurrencyInfo>("Coins");
    currency->count = 9;
    auto& currencyModel = node.AddComponent<CurrencyRewardItemModel>();
    EXPECT_EQ(currencyModel.count(), 0);
    EXPECT_FALSE(currencyModel.colorInfo());
    // The model receives its record type-erased, as a shared pointer to the concrete record class.
    currencyModel.set_item(Engine::Any(currency));
    EXPECT_EQ(currencyModel.rewardItem(), currency);
    // The record holds its currency through the shared interface, and the model hands it out as
    // the game's own currency type.
    EXPECT_EQ(currencyModel.currencyInfo(), Item<GameCurrencyInfo>("Coins"));
    EXPECT_EQ(currencyModel.count(), 9);
    EXPECT_EQ(currencyModel.colorInfo(), Item<Corvel::ItemColorInfo>("Gold"));

    auto crate = std::make_shared<CrateRewardItem>();
    crate->crateInfo = Item<GameCaseInfo>("Crate");
    crate->count = 1;
    auto& crateModel = node.AddComponent<CrateRewardItemModel>();
    crateModel.set_item(Engine::Any(crate));
    EXPECT_EQ(crateModel.crateInfo(), crate->crateInfo);
    EXPECT_EQ(crateModel.count(), 1);
    EXPECT_EQ(crateModel.colorInfo(), Item<Corvel::ItemColorInfo>("Ruby"));

    auto blueprint = std::make_shared<BlueprintRewardItem>();
    blueprint->blueprintInfo = Item<BikeBlueprintInfo>("FrameBlueprint");
    blueprint->count = 6;
    auto& blueprintModel = node.AddComponent<BlueprintRewardItemModel>();
    blueprintModel.set_item(Engine::Any(blueprint));
    EXPECT_EQ(blueprintModel.blueprintInfo(), blueprint->blueprintInfo);
    EXPECT_EQ(blueprintModel.count(), 6);
    EXPECT_EQ(blueprintModel.colorInfo(), Item<Corvel::ItemColorInfo>("Gold"));

    auto randomBlueprint = std::make_shared<RandomBlueprintRewardItem>();
    randomBlueprint->count = 2;
    auto& randomBlueprintModel = node.AddComponent<RandomBlueprintRewardItemModel>();
    randomBlueprintModel.set_item(Engine::Any(randomBlueprint));
    EXPECT_EQ(randomBlueprintModel.rewardItem(), randomBlueprint);
    EXPECT_EQ(randomBlueprintModel.count(), 2);

    auto part = std::make_shared<BikePartRewardItem>();
    // The part data is left undecoded, since the check is just that the model passes on the same
    // object.
    part->bikePartData = std::make_shared<BikePartData>();
    auto& partModel = node.AddComponent<BikePartRewardItemModel>();
    EXPECT_EQ(partModel.bikePartData(), nullptr);
    partModel.set_item(Engine::Any(part));
    EXPECT_EQ(partModel.bikePartData(), part->bikePartData);

    auto randomPart = std::make_shared<RandomBikePartRewardItem>();
    randomPart->rarityInfo = Item<ItemRarityInfo>("Rare");
    auto& randomPartModel = node.AddComponent<RandomBikePartRewardItemModel>();
    randomPartModel.set_item(Engine::Any(randomPart));
    EXPECT_EQ(randomPartModel.rarityInfo(), randomPart->rarityInfo);
    // Goes from the record to its rarity and from there to the rarity's colour: Rare has Ruby.
    EXPECT_EQ(randomPartModel.rarityColorInfo(), Item<Corvel::ItemColorInfo>("Ruby"));
    // A rarity reward's colours are its rarity's.
    EXPECT_EQ(Item<BikePartRewardInfo>("RarePart")->itemColorInfo(), Item<Corvel::ItemColorInfo>("Ruby"));
}

// The item is written as its name and looked up again when read, so what comes back is the
// database item itself. The currency variant keeps its item under "gameResource" instead of
// "item".
TEST_F(RewardsTest, CustomRewardDataWritesAndReadsItsItemAndCount) {
    CustomRewardData written;
    written.item_ = Item("Gems");
    written.count_ = 12;
    auto json = Hash::FromString("{}");
    written.Encode(json);
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetString(json, "item"), "Gems");
    EXPECT_EQ(Corvel::Json::JsonValuesUtils::GetInt32(json, "count"), 12);
    CustomRewardData read;
    read.Decode(json);
    EXPECT_EQ(read.item(), Item("Gems"));
    EXPECT_EQ(read.count(), 12);
    CurrencyRewardData currency;
    currency.Decode(Hash::FromString(R"({"gameResource": "Coins", "count": 40})"));
    EXPECT_EQ(currency.gameResource, Item<ScoreCounterInfo>("Coins"));
    EXPECT_EQ(currency.count, 40);
}

TEST_F(RewardsTest, DescriptionsMergeLinesAndDescribeGroupsByTheirLowestRarity) {
    // Makes a new reward on each call, so the two Mixed rewards below are separate objects that
    // have to be merged by what they describe.
    const auto custom = [](const char* name, int32_t count) {
        auto reward = std::make_shared<CustomRewardData>();
        reward->item_ = DBList::GetItem(name);
        reward->count_ = count;
        return reward;
    };
    const auto first = RewardDescriptionUtils::CreateDescription({custom("Coins", 100), custom("Mixed", 1)});
    const auto second = RewardDescriptionUtils::CreateDescription(*Decode(
        R"([{"type": "Currency", "item": "Gems", "count": 5}, {"type": "Currency", "item": "Coins", "count": 50}])"));
    auto wide = std::make_shared<RewardDescription>();
    // A line with a range, from 0 to 150, where the other lines have equal bounds.
    wide->items.emplace_back(Item("Coins"), 0, 150);
    const auto joined = RewardDescriptionUtils::JoinDescriptions(
        {first, second, wide, RewardDescriptionUtils::CreateDescription({custom("Mixed", 1)})});
    // Coins appear in three descriptions: the minimum adds up to 100 + 50 + 0 = 150 and the
    // maximum to 100 + 50 + 150 = 300. Lines stay in the order first met, so Coins lead although
    // the second description lists Gems before them.
    ASSERT_EQ(joined->items.size(), 2u);
    EXPECT_EQ(joined->items[0].rewardItem(), Item("Coins"));
    EXPECT_EQ(joined->items[0].minCount(), 150);
    EXPECT_EQ(joined->items[0].maxCount(), 300);
    EXPECT_EQ(joined->items[1].rewardItem(), Item("Gems"));
    // The group holding the Rare and Common rewards stands as Common; twice makes one line of 2.
    ASSERT_EQ(joined->bikePartRarities.size(), 1u);
    EXPECT_EQ(joined->bikePartRarities[0].bikePartRewardInfo(), Item<BikePartRewardInfo>("CommonPart"));
    EXPECT_EQ(joined->bikePartRarities[0].count(), 2);
    EXPECT_EQ(joined->bikePartRarities[0].minCount(), 2);

    // A group counts as a type when something inside it does, at whatever depth. Deep reaches Gems
    // through Outer and the part rewards through Outer and Mixed, but holds no blueprint.
    EXPECT_TRUE(RewardDescriptionUtils::IsRewardOfType<BikePartRewardInfo>(Item("Deep")));
    EXPECT_TRUE(RewardDescriptionUtils::IsRewardOfType<GameCurrencyInfo>(Item("Deep")));
    EXPECT_FALSE(RewardDescriptionUtils::IsRewardOfType<BikeBlueprintInfo>(Item("Deep")));
    // The lowest rarity is also found through the nested groups: Common has index 0 and Rare has
    // 1. An item with no part reward gives an empty reference.
    EXPECT_EQ(RewardDescriptionUtils::GetBikePartRewardInfo(Item("Deep")), Item<BikePartRewardInfo>("CommonPart"));
    EXPECT_FALSE(RewardDescriptionUtils::GetBikePartRewardInfo(Item("Coins")));

    // A cycle is walked once: one error naming the group, and the walk ends.
    EXPECT_FALSE(RewardDescriptionUtils::IsRewardOfType<BikePartRewardInfo>(Item("LoopA")));
    EXPECT_EQ(Count(Engine::LogType::Error, "Reward group \"LoopA\" contains itself"), 1);
    // LoopB lists Coins before LoopA, so a currency is there to be found in spite of the cycle.
    EXPECT_TRUE(RewardDescriptionUtils::IsRewardOfType<GameCurrencyInfo>(Item("LoopB")));

    const auto& empty = RewardDescriptionUtils::GetEmptyDescription();
    // Both calls return the same object, so it has to stay empty for whoever asks next.
    EXPECT_EQ(empty, RewardDescriptionUtils::GetEmptyDescription());
    EXPECT_TRUE(empty->items.empty());
    EXPECT_TRUE(empty->bikePartRarities.empty());
}

TEST_F(RewardsTest, TheProfileKeepsOneEntryPerRewardableItem) {
    auto& profileRewards = Engine::SceneNode::Create("ProfileRewards").AddComponent<ProfileRewards>();
    // One name for each kind of rewardable item in the fixture: a currency, a case, a blueprint, a
    // rarity reward and a group.
    for (const char* name : {"Coins", "Crate", "FrameBlueprint", "RarePart", "Mixed"}) {
        SCOPED_TRACE(name);
        const Engine::Ref<IRewardableItem> item = Item<IRewardableItem>(name);
        ASSERT_TRUE(item);
        const RewardItemEntry* entry = profileRewards.GetRewardItemEntry(item.get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->itemKey(), name);
    }
    // A null item is allowed and has no entry.
    EXPECT_EQ(profileRewards.GetRewardItemEntry(nullptr), nullptr);
    EXPECT_TRUE(profileRewards.currentServerRewards().empty());
}

// Needs no database, so it runs without the fixture. Zero must still show a digit and not an empty
// title.
TEST(RewardItemEntryTitle, CountsReadWithGroupSeparators) {
    EXPECT_EQ(RewardItemEntry::GetTitle(1234567), "1,234,567");
    EXPECT_EQ(RewardItemEntry::GetTitle(0), "0");
}

}  // namespace RewardsTests

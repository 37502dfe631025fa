#include "economy/rewards.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/json/hash.h"
#include "economy/reward_data.h"
#include "engine/core/log_sink.h"
#include "support/item_data_test.h"

namespace RewardsTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

class RewardsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        WriteItem("Items/Crate", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "Crate");
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins");
        WriteItem("Items/Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Gems");
        WriteLoader(R"([{"name": "Crate", "path": "Items/Crate", "guid": "g1"},
                        {"name": "Coins", "path": "Items/Coins", "guid": "g2"},
                        {"name": "Gems", "path": "Items/Gems", "guid": "g3"}])");
    }
};

// A granted item standing for a data item, as the reward item kinds will.
class CountedItem : public RewardItemData {
public:
    CountedItem(Engine::Ref<Corvel::DB::IDBItem> info, int32_t count) : info_(std::move(info)), count_(count) {}
    int32_t count() const override { return count_; }
    Engine::Ref<Corvel::DB::IDBItem> rewardInfo() const override { return info_; }

private:
    Engine::Ref<Corvel::DB::IDBItem> info_;
    int32_t count_;
};

TEST_F(RewardsTest, DecodingReadsTheCaseAndReportsKindsWithoutSerializer) {
    const auto reward = Rewards::DecodeRewardData(Hash::FromString(
        R"({"gameCase": "Crate", "rewardItems": [{"type": "Coins", "count": 3}, 5, {"rewardItemType": "Parts"},
                                                  {"type": "Blue", "rewardItemType": "Parts"}]})"));
    ASSERT_TRUE(reward->gameCaseInfo);
    EXPECT_EQ(reward->gameCaseInfo->name(), "Crate");
    EXPECT_TRUE(reward->items.empty());
    EXPECT_TRUE(reward->opened());
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Coins\""), 1);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Parts\""), 1);
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Blue\""), 1);

    const auto empty = Rewards::DecodeRewardData(Hash::FromString("{}"));
    EXPECT_FALSE(empty->gameCaseInfo);
    EXPECT_TRUE(empty->items.empty());
}

TEST_F(RewardsTest, DescriptionsMergeItemsByRewardInfoInFirstSeenOrder) {
    const Engine::Ref<Corvel::DB::IDBItem> coins = Corvel::DB::DBList::GetItem("Coins");
    const Engine::Ref<Corvel::DB::IDBItem> gems = Corvel::DB::DBList::GetItem("Gems");
    RewardData reward;
    reward.items = {std::make_shared<CountedItem>(gems, 2), std::make_shared<CountedItem>(coins, 100),
                    std::make_shared<CountedItem>(gems, 5)};
    const auto description = RewardDescriptionUtils::CreateDescription(reward);
    ASSERT_EQ(description->items.size(), 2u);
    EXPECT_EQ(description->items[0].rewardItem, gems);
    EXPECT_EQ(description->items[0].minCount, 7);
    EXPECT_EQ(description->items[0].maxCount, 7);
    EXPECT_EQ(description->items[1].rewardItem, coins);
    EXPECT_EQ(description->items[1].maxCount, 100);
    EXPECT_FALSE(reward.opened());
    for (const auto& item : reward.items) item->opened = true;
    EXPECT_TRUE(reward.opened());
}

}  // namespace RewardsTests

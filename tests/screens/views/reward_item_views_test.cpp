// The reward item views: a reward opened item by item, item rewards and their counts, and
// reward summaries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "economy/counters/game_counter_info.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "economy/rewards/rewards.h"
#include "engine/core/scene_node.h"
#include "engine/lang/any.h"
#include "screens/views/economy/gui_item_view_custom_reward_data.h"
#include "screens/views/economy/gui_item_view_custom_rewardable.h"
#include "screens/views/economy/gui_item_view_i_reward_item_description.h"
#include "screens/views/economy/gui_item_view_reward_data.h"
#include "screens/views/economy/gui_item_view_reward_description.h"
#include "screens/views/economy/gui_item_view_reward_item_count.h"
#include "screens/views/economy/gui_item_view_reward_item_data.h"
#include "support/item_data_test.h"

namespace RewardItemViewsTests {

using Corvel::Brolt::CustomRewardData;
using Corvel::Brolt::RewardData;
using Corvel::Brolt::RewardItemData;
using Corvel::Brolt::Rewards;

// A data item whose item rewards the test sets.
class TestSource : public Corvel::DB::DBItem, public Corvel::Brolt::IRewardableSource {
public:
    TestSource() : Corvel::DB::DBItem("Source") {}
    // The qualified call matters: a plain name() here would call this override again and recurse.
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    std::vector<std::shared_ptr<CustomRewardData>> rewards;
    // Tests replace the rewards while a view still holds this source, so a view that asks again
    // sees the new list without a second SetItem.
    std::vector<std::shared_ptr<CustomRewardData>> rewardItems() const override { return rewards; }
};

// Gives each test two currencies, Coins and Gems, and a live Rewards component. The opening event
// is static, so a handler left by one test would still be attached in the next; it is cleared on
// both sides of a test.
class RewardItemViewsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        WriteItem("Items/Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Coins", R"({"absoluteRatio": 1})");
        WriteItem("Items/Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "Gems", R"({"absoluteRatio": 0.01})");
        // The names listed here are the ones Currency() looks up, and each path matches an item
        // written just above.
        WriteLoader(R"([{"name": "Coins", "path": "Items/Coins", "guid": "g1"},
                        {"name": "Gems", "path": "Items/Gems", "guid": "g2"}])");
        Rewards::itemOpened.Clear();
        rewards_ = &Engine::SceneNode::Create("Rewards").AddComponent<Rewards>();
    }
    void TearDown() override {
        Rewards::itemOpened.Clear();
        ItemDataTest::TearDown();
    }
    static Engine::Ref<Corvel::DB::IDBItem> Currency(const char* name) {
        return Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCurrencyInfo>(name));
    }
    static std::shared_ptr<CustomRewardData> Custom(const char* item, int32_t count) {
        auto reward = std::make_shared<CustomRewardData>();
        reward->item_ = Currency(item);
        reward->count_ = count;
        return reward;
    }
    // Coins 50, a blueprint record and a bike part record, each with the reward as parent.
    static std::shared_ptr<RewardData> ThreeItems() {
        auto reward = std::make_shared<RewardData>();
        auto coins = std::make_shared<Corvel::Shared::CurrencyRewardItem>();
        coins->count = 50;
        auto blueprint = std::make_shared<Corvel::Brolt::BlueprintRewardItem>();
        blueprint->count = 2;
        // The bike part item keeps its default count. Its row is expected to read 1, where the
        // other two read the 50 and 2 set above.
        reward->items = {std::make_shared<Corvel::Brolt::RewardItemCurrencyData>(coins),
                         std::make_shared<Corvel::Brolt::RewardItemBlueprintData>(blueprint),
                         std::make_shared<Corvel::Brolt::RewardItemBikePartData>(
                             std::make_shared<Corvel::Brolt::BikePartRewardItem>())};
        // Runs once the list is filled, to link each item back to its reward. Every call builds
        // new objects, so two results have equal contents but share no items.
        for (const auto& item : reward->items) item->parent = reward;
        return reward;
    }
    template <typename T>
    static T& View(const char* name = "View") {
        // Each call makes a new node, so calls with the same name still give separate components.
        // The view is shown before it is returned, so tests set items on a view that is already
        // visible.
        T& view = Engine::SceneNode::Create(name).AddComponent<T>();
        view.Show();
        return view;
    }

    Rewards* rewards_ = nullptr;
};

// Walks one reward from its first item to its last. Opening item i must raise the event of row i
// alone and move the popup on to item i + 1, or to null after the last.
TEST_F(RewardItemViewsTest, OpeningMovesTheCurrentItemAndRaisesItsOwnRowOnly) {
    const std::shared_ptr<RewardData> reward = ThreeItems();
    auto& popup = View<Corvel::Brolt::GUIItemViewRewardData>("Popup");
    popup.SetItem(Engine::Any(reward));
    ASSERT_EQ(popup.items().size(), 3u);
    std::vector<Corvel::Brolt::GUIItemViewRewardItemData*> rows;
    std::vector<std::string> raised;
    for (size_t i = 0; i < 3; ++i) {
        auto& row = View<Corvel::Brolt::GUIItemViewRewardItemData>("Row");
        row.SetItem(Engine::Any(popup.items()[i]));
        // The index is captured by value, so each handler keeps its own row number, while the
        // shared list records the order across rows.
        row.itemOpen.Add([&raised, i] { raised.push_back("row " + std::to_string(i)); });
        rows.push_back(&row);
    }
    EXPECT_EQ(rows[0]->count(), 50);
    EXPECT_EQ(rows[1]->count(), 2);
    EXPECT_EQ(rows[2]->count(), 1);
    // Another reward's item opened: no row of this one hears of it.
    const std::shared_ptr<RewardData> other = ThreeItems();
    // This item has the same type and count as the one in row 0, coins 50, so a match on contents
    // would raise row 0. Silence here shows that rows compare the item itself.
    rewards_->OpenRewardItem(other->items[0]);
    EXPECT_TRUE(raised.empty());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Checked before the opening: at i = 1 the popup already stands on the blueprint, because
        // the pass for i = 0 opened the coins.
        EXPECT_EQ(popup.currentRewardItem(), reward->items[i]);
        EXPECT_FALSE(popup.opened());
        // The second row is opened from the popup, the others by their own button.
        if (i == 1) {
            rewards_->OpenRewardItem(popup.currentRewardItem());
        } else {
            rows[i]->Open();
        }
        EXPECT_TRUE(rows[i]->opened());
        // The size catches an extra or lost event and the last entry names the row: after i = 1
        // the list holds row 0, row 1.
        EXPECT_EQ(raised.size(), i + 1);
        EXPECT_EQ(raised.back(), "row " + std::to_string(i));
    }
    EXPECT_EQ(popup.currentRewardItem(), nullptr);
    EXPECT_TRUE(popup.opened());
    // An opened item opens once.
    rows[0]->Open();
    EXPECT_EQ(raised.size(), 3u);
}

TEST_F(RewardItemViewsTest, ItemRewardsReadTheirTitleCountAndMainReward) {
    auto& custom = View<Corvel::Brolt::GUIItemViewCustomRewardData>();
    custom.SetItem(Engine::Any(Custom("Coins", 1234)));
    // The title is the count with its thousands grouped, and hasMany() follows the count too: true
    // for 1234, false for the 1 set below.
    EXPECT_EQ(custom.title(), "1,234");
    EXPECT_TRUE(custom.hasMany());
    EXPECT_EQ(custom.rewardItem().get(), Currency("Coins").get());
    EXPECT_TRUE(custom.rewardableItem());
    custom.SetItem(Engine::Any(Custom("Coins", 1)));
    EXPECT_FALSE(custom.hasMany());

    struct Case {
        const char* label;
        std::vector<std::shared_ptr<CustomRewardData>> rewards;
        bool main, any;
    };
    // In these cases a main reward needs exactly one entry in the list. Two entries of Coins give
    // none although the item is the same, so entries are counted, not distinct items.
    const Case cases[] = {
        {"none", {}, false, false},
        {"one", {Custom("Coins", 5)}, true, true},
        {"two of one item", {Custom("Coins", 5), Custom("Coins", 7)}, false, true},
    };
    TestSource source;
    auto& rewardable = View<Corvel::Brolt::GUIItemViewCustomRewardable>();
    auto& counted = View<Corvel::Brolt::GUIItemViewRewardItemCount>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        source.rewards = c.rewards;
        rewardable.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(&source)));
        EXPECT_EQ(rewardable.hasMainReward(), c.main);
        EXPECT_EQ(rewardable.mainReward() != nullptr, c.main);
        EXPECT_EQ(rewardable.hasRewards(), c.any);
    }
    // The count of one target item sums its rewards and skips the others.
    source.rewards = {Custom("Coins", 5), Custom("Gems", 3), Custom("Coins", 7)};
    counted.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(&source)));
    // The target is set after the item and still takes effect, as the count is worked out when
    // read: 5 + 7 = 12, with the 3 Gems left out.
    counted.targetItem = Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("Coins");
    EXPECT_EQ(counted.count(), 12);
    // The first matching entry stands for the target, not a merged reward of 12.
    EXPECT_EQ(counted.rewardData(), source.rewards[0]);
    EXPECT_TRUE(counted.hasCurrency());
    // Changed with no new SetItem: the view goes back to its source on each read, so with no Coins
    // entry left the count is 0 and the reward is null.
    source.rewards = {Custom("Gems", 3)};
    EXPECT_EQ(counted.count(), 0);
    EXPECT_EQ(counted.rewardData(), nullptr);
    EXPECT_FALSE(counted.hasCurrency());
}

TEST_F(RewardItemViewsTest, SummariesTellRandomCountsAndEmptyRewards) {
    auto& line = View<Corvel::Brolt::GUIItemViewIRewardItemDescription>();
    struct Case {
        int32_t min, max;
        bool random;
    };
    // A count is random when its bounds differ: 50 to 100 is, 70 to 70 is a fixed count.
    for (const Case& c : {Case{50, 100, true}, Case{70, 70, false}}) {
        line.SetItem(Engine::Any(Corvel::Brolt::RewardItemDescription(Currency("Gems"), c.min, c.max)));
        EXPECT_EQ(line.minCount(), c.min);
        EXPECT_EQ(line.maxCount(), c.max);
        EXPECT_EQ(line.hasRandomCount(), c.random);
        EXPECT_EQ(line.rewardItemInfo().get(), Currency("Gems").get());
    }
    line.ClearItem();
    // With the item cleared the description is null, and hasRandomCount() must answer false rather
    // than read through it.
    EXPECT_EQ(line.description(), nullptr);
    EXPECT_FALSE(line.hasRandomCount());

    auto& summary = View<Corvel::Brolt::GUIItemViewRewardDescription>();
    // Unlike the cleared line above, this view does hold an item: a description that says the
    // reward is empty.
    summary.SetItem(Engine::Any(Corvel::Brolt::RewardDescriptionUtils::GetEmptyDescription()));
    EXPECT_TRUE(summary.isEmptyReward());
    summary.SetItem(Engine::Any(Corvel::Brolt::RewardDescriptionUtils::CreateDescription({Custom("Coins", 5)})));
    EXPECT_FALSE(summary.isEmptyReward());
    EXPECT_TRUE(summary.hasItems());
    EXPECT_FALSE(summary.hasBikeParts());
    // Guards the index below, where a plain reward of 5 Coins must come out with 5 as its minimum.
    ASSERT_EQ(summary.rewardDescriptionItems().size(), 1u);
    EXPECT_EQ(summary.rewardDescriptionItems()[0].minCount(), 5);
}

}  // namespace RewardItemViewsTests

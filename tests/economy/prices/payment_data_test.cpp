/*
 * Checks how prices are decoded, when a payment counts as free or affordable, and how a buyable
 * entry follows the profile. The fixture provides two currencies with their counters and a balance
 * of 100 in One, which the affordability checks draw on. Buyable items are made directly in the
 * tests, because only their name and prices matter here.
 */
#include "economy/prices/payment_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/hash.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/buyable_entry.h"
#include "engine/core/scene_node.h"
#include "server/profile_data.h"
#include "support/item_data_test.h"

namespace PaymentDataTests {

using namespace Corvel::Brolt;
using Corvel::Json::Hash;

// A buyable item made in the test, with the prices it is given.
class TestBuyable : public Corvel::DB::DBItem, public IBuyable {
public:
    TestBuyable(std::string name, std::vector<PaymentData> prices)
        : Corvel::DB::DBItem(std::move(name)), prices_(std::move(prices)) {}
    // The qualified call is needed: a plain name() in this body would call this same function
    // without end.
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    const std::vector<PaymentData>& prices() const override { return prices_; }

private:
    std::vector<PaymentData> prices_;
};

class PaymentDataTest : public TestSupport::ItemDataTest {
protected:
    // The items and the loader are written before the counters module is loaded, since the balance
    // is read through each currency's counter.
    void SetUp() override {
        ItemDataTest::SetUp();
        for (const char* name : {"One", "Half"}) {
            // One side of the comparison is a std::string, so the text is compared; two char
            // pointers would be compared by address.
            WriteItem(std::string("Items/") + name, "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", name,
                      std::string(R"({"absoluteRatio": )") + (name == std::string("One") ? "1" : "0.5") + "}");
            Write(std::string("Items/") + name + "@Prefab.json",
                  std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                      R"(", "components": [{"type": "Corvel.Brolt.ScoreCounter,Corvel.Brolt"}]}])");
        }
        WriteLoader(R"([{"name": "One", "path": "Items/One", "guid": "g1"},
                        {"name": "Half", "path": "Items/Half", "guid": "g2"}])");
        // The profile has no key for Half, so One is the currency to use when a balance is needed.
        Engine::SceneNode::Create("Counters")
            .AddComponent<GameCounters>()
            .Reload(true, ServerProfileData(Hash::FromString(R"({"One@count": 100})"), "p"));
    }
    static PaymentData Price(const char* json) {
        PaymentData price;
        price.Decode(Hash::FromString(json));
        return price;
    }
    static Engine::Ref<GameCurrencyInfo> Currency(const char* name) {
        return Corvel::DB::DBList::GetItem<GameCurrencyInfo>(name);
    }
};

// The currency may stand under "item" or "gameResource", and gameResource wins if both are
// present, as the Half case shows. Without a count the price is 0, which makes it free.
TEST_F(PaymentDataTest, PricesDecodeFromEitherKeyAndAMissingCountIsFree) {
    const PaymentData byItem = Price(R"({"item": "One", "count": 5})");
    const PaymentData byResource = Price(R"({"gameResource": "One", "count": 5})");
    EXPECT_EQ(byItem.gameResource.get(), Currency("One").get());
    EXPECT_EQ(byResource.gameResource.get(), byItem.gameResource.get());
    EXPECT_EQ(byResource.count, byItem.count);
    EXPECT_EQ(Price(R"({"gameResource": "Half", "item": "One", "count": 5})").gameResource.get(),
              Currency("Half").get());
    EXPECT_TRUE(PaymentDataUtils::IsFreePrice(Price(R"({"item": "One"})")));
    EXPECT_FALSE(PaymentDataUtils::IsFreePrice(byItem));
}

TEST_F(PaymentDataTest, FreePaymentAffordabilityAndTheValueOfAllPrices) {
    // PaymentData is filled by position, the count first and then the currency.
    const auto price = [](const char* currency, int32_t count) { return PaymentData{count, Currency(currency)}; };
    struct Case {
        const char* label;
        std::vector<PaymentData> prices;
        bool free;
    };
    // A single price of 0 is enough to make the item free, even beside a price of 100, since
    // prices are alternatives for this check. An empty list is free as well.
    const std::vector<Case> cases = {
        {"no prices", {}, true},
        {"one price of 0", {price("One", 100), price("Half", 0)}, true},
        {"all paid", {price("One", 100), price("Half", 50)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BuyableUtils::IsFreePayment(TestBuyable("Item", c.prices)), c.free);
    }
    EXPECT_TRUE(PaymentDataUtils::CanBuy(price("One", 100)));
    // The balance is 100, so a price of exactly 100 can be paid and 101 is the first that cannot.
    EXPECT_FALSE(PaymentDataUtils::CanBuy(price("One", 101)));
    // Each price is divided by its currency's ratio and the results are added: 100 / 1 + 10 / 0.5
    // = 120.
    EXPECT_FLOAT_EQ(BuyableUtils::GetAbsolutePrice(TestBuyable("Item", {price("One", 100), price("Half", 10)})), 120);
    // A price without a currency has no ratio to divide by and counts as 0.
    EXPECT_EQ(PaymentDataUtils::GetAbsolutePrice(PaymentData{5, {}}), 0);
}

TEST_F(PaymentDataTest, ABoughtEntryReadsItsKeyUnlessTheItemIsFree) {
    // The items are declared before the entries that refer to them, so they are destroyed after
    // them.
    TestBuyable freeItem("Gift", {});
    TestBuyable paidItem("Hat", {PaymentData{100, Currency("One")}, PaymentData{10, Currency("Half")}});
    BuyableEntry freeEntry{Engine::Ref<IBuyable>(&freeItem)};
    BuyableEntry paidEntry{Engine::Ref<IBuyable>(&paidItem)};
    const ServerProfileData none(Hash::FromString("{}"), "p");
    // Gift is explicitly marked as not bought, to show that being free outweighs the profile key.
    const ServerProfileData bought(Hash::FromString(R"({"Hat@isBought": true, "Gift@isBought": false})"), "p");

    freeEntry.Reload(none);
    paidEntry.Reload(none);
    EXPECT_TRUE(freeEntry.bought);
    EXPECT_FALSE(paidEntry.bought);
    freeEntry.Reload(bought);
    paidEntry.Reload(bought);
    EXPECT_TRUE(freeEntry.bought);
    EXPECT_TRUE(paidEntry.bought);

    ASSERT_EQ(paidEntry.prices().size(), 2u);
    EXPECT_EQ(paidEntry.prices()[1].index, 1);
    EXPECT_EQ(paidEntry.prices()[1].buyableEntry, &paidEntry);
    EXPECT_EQ(paidEntry.prices()[1].price()->count, 10);
    // Two prices make 0 and 1 the valid indexes. Past either end the price is null, not a read
    // outside the list.
    EXPECT_EQ(BuyablePriceEntry(&paidEntry, 2).price(), nullptr);
    EXPECT_EQ(BuyablePriceEntry(&paidEntry, -1).price(), nullptr);

    // A moved entry's price entries point at its new place, and it keeps its state.
    BuyableEntry moved(std::move(paidEntry));
    EXPECT_TRUE(moved.bought);
    ASSERT_EQ(moved.prices().size(), 2u);
    EXPECT_EQ(moved.prices()[1].buyableEntry, &moved);
    EXPECT_EQ(moved.prices()[1].price()->count, 10);
    // Reloading shows that the moved entry still knows its item, and that bought follows the
    // profile back to false when the key is gone.
    moved.Reload(none);
    EXPECT_FALSE(moved.bought);
}

}  // namespace PaymentDataTests

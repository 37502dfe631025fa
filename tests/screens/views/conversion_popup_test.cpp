// The conversion popup against the embedded local game server: opened with its "price" and
// "accept" arguments as the facade opens it, its buttons pressed through scripted clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "economy/prices/buyable_entry.h"
#include "economy/prices/payment_data.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/widgets/widget_label.h"
#include "forms/gui_layer_form_state.h"
#include "screens/gui_game.h"
#include "screens/views/economy/gui_item_view_buyable.h"
#include "screens/views/economy/gui_item_view_buyable_price_entry.h"
#include "screens/views/economy/gui_item_view_payment_data.h"
#include "screens/views/economy/gui_view_purchase_get_more_resoures.h"
#include "screens/views/economy_screens_support.h"
#include "server/profile_cosmetics.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace ConversionPopupTests {

using Corvel::Brolt::GamePurchases;
using Corvel::Brolt::GUIViewPurchaseGetMoreResoures;
using Corvel::Forms::GUILayerFormState;

// The text is matched against the log through Count, which gives a second witness beside
// released_: one entry after a conversion that went through, none after a popup closed while it
// was waiting.
constexpr const char* kRelease = "Release from GUIViewPurchaseGetMoreResoures";

// Opens the popup for a price in Coins and records what follows in four counters: accept callbacks
// run, conversions sent, conversions that succeeded and conversions refused. A player of 100 Coins
// facing a price of 300 is 200 short, which is the case most tests use. Press acts at once, while
// StepUntil and player.Step move the frames in which the server's replies arrive, so the place of
// a check among those calls decides which moment it sees.
class ConversionPopupTest : public EconomyScreensSupport::EconomyScreensTest {
protected:
    // The balance is chosen in the constructor because GoogleTest calls SetUp only after all
    // constructors have run. A derived fixture's constructor can therefore replace this value
    // before the base SetUp starts the game.
    ConversionPopupTest() { coins_ = 100; }
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so without this
        // check the rest would run on a half-started game.
        if (HasFatalFailure()) return;
        // Each event has a counter of its own, so a request that was sent can be told from one
        // that was answered, and a success from a refusal.
        GamePurchases::startConvertGameResource.Add([this] { ++sent_; });
        GamePurchases::convertGameResourceSucceed.Add([this] { ++converted_; });
        GamePurchases::convertGameResourceFaield.Add([this] { ++refused_; });
    }
    // The popup for a price of `count` Coins, Ready; null when it does not open.
    GUIViewPurchaseGetMoreResoures* Open(int32_t count) {
        // Only the amount and its currency are filled in; the popup works out by itself what is
        // missing and what that costs. The callback passed below is the popup's accept, and it
        // does nothing but count, so the price itself is not taken from the balance in tests that
        // open the popup this way.
        Corvel::Brolt::PaymentData price;
        price.count = count;
        price.gameResource = coinsInfo_;
        Corvel::Brolt::GUIGame::ShowConvertGameResource(
            price, [this] { ++released_; }, false);
        // The form needs frames to arrive, and its view is looked up only once it is Ready. A wait
        // that fails gives null, which is why callers assert on the result before using it.
        if (!StepUntil([] { return State("Convert") == GUILayerFormState::Ready; })) return nullptr;
        return Instance("Convert")->sceneNode().GetComponentInChildren<GUIViewPurchaseGetMoreResoures>();
    }
    // Finds a label by its path below the popup's root. A missing node or label reads as "(none)",
    // so a changed layout fails the comparison with a readable text. The popup has to be open, as
    // its instance is used without a check.
    static std::string Label(const char* path) {
        const Engine::Transform* node = Instance("Convert")->transform().Find(path);
        const auto* label = node != nullptr ? node->sceneNode().GetComponent<Engine::WidgetLabel>() : nullptr;
        return label != nullptr ? label->text() : "(none)";
    }
    // This steps frames until the form's state is None, so it also lets a pending reply arrive.
    // Anything that must hold before the reply has to be checked before this call.
    bool Closed() {
        return StepUntil([] { return State("Convert") == GUILayerFormState::None; });
    }

    // GoogleTest builds a new fixture object for each test, so these start from zero every time.
    int32_t released_ = 0;
    int32_t sent_ = 0;
    int32_t converted_ = 0;
    int32_t refused_ = 0;
};

// Traces the plain path in numbers: 300 − 100 leaves 200 Coins missing, one Gem buys 100, so the
// cost is 2 Gems. Afterwards the balance is 100 + 200 = 300 Coins and 20 − 2 = 18 Gems.
TEST_F(ConversionPopupTest, TwoGemsBecomeTheMissingCoinsAndThenTheAcceptRuns) {
    ASSERT_EQ(Coins(), 100);
    GUIViewPurchaseGetMoreResoures* view = Open(300);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->targetGameResourceInfo().get(), coinsInfo_.get());
    EXPECT_EQ(view->priceGameResourceInfo().get(), gemsInfo_.get());
    EXPECT_EQ(view->target(), 200);
    EXPECT_EQ(view->price(), 2);
    EXPECT_TRUE(view->enoughForConvert());
    EXPECT_EQ(Label("Missing"), "200");
    EXPECT_EQ(Label("Cost"), "2");

    ASSERT_TRUE(Press("Convert", "Accept"));
    // Read before Closed() steps any frame; after that call the reply has arrived and the count is
    // already 1.
    EXPECT_EQ(released_, 0) << "only once the server has converted";
    ASSERT_TRUE(Closed());
    EXPECT_EQ(released_, 1);
    EXPECT_EQ(sent_, 1);
    EXPECT_EQ(converted_, 1);
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(Gems(), 18);
    EXPECT_EQ(Count(Engine::LogType::Log, kRelease), 1);
}

// A new player short of coins buys the gold avatar from a small shop screen: the avatar's
// view, and for its Coins price an entry view, a price view whose release buys through the
// entry, and the price's buy button.
TEST_F(ConversionPopupTest, APlayerShortOfCoinsConvertsGemsAndBuysInOneGo) {
    const auto gold = Corvel::DB::DBList::GetItem<Corvel::Brolt::AvatarInfo>("GoldAvatar");
    ASSERT_TRUE(gold);
    Engine::SceneNode& screen = Engine::SceneNode::Create("AvatarShop");
    auto& avatar = screen.AddComponent<Corvel::Brolt::GUIItemViewBuyable>();
    avatar.Show();
    avatar.SetItem(Engine::Any(gold));
    // The wait near the end is for bought() to turn true, so it would prove nothing if the player
    // owned the avatar from the start.
    ASSERT_FALSE(avatar.bought());
    const std::vector<Corvel::Brolt::BuyablePriceEntry> entries = avatar.priceEntries();
    // The avatar can be bought in two ways. The first entry is the one used below, and the checks
    // on the payment view pin it down as 300 Coins.
    ASSERT_EQ(entries.size(), 2u);

    Engine::SceneNode& priceNode = Engine::SceneNode::Create("CoinsPrice");
    priceNode.transform().SetParent(&screen.transform());
    auto& entry = priceNode.AddComponent<Corvel::Brolt::GUIItemViewBuyablePriceEntry>();
    entry.Show();
    entry.SetItem(Engine::Any(entries[0]));
    ASSERT_TRUE(entry.price().has_value());
    auto& payment = priceNode.AddComponent<Corvel::Brolt::GUIItemViewPaymentData>();
    payment.Show();
    payment.SetItem(Engine::Any(*entry.price()));
    // This closes the chain: the click calls "G_Buy" on the payment view, that view's release
    // calls "Buy" on the entry, and the entry buys the avatar. With too few Coins the popup stands
    // between the first two steps.
    payment.releaseMessages = {Corvel::Delegates::MessageDelegate::Create(
        Engine::Ref<Corvel::Brolt::GUIItemViewBuyablePriceEntry>(&entry), "Buy")};
    ASSERT_EQ(payment.priceAmount(), 300);
    ASSERT_EQ(payment.currency().get(), coinsInfo_.get());
    // With 100 Coins against 300 the payment can't be made, and this is what sends the press
    // through the popup.
    ASSERT_FALSE(payment.canBuy());

    Engine::SceneNode& buy = Engine::SceneNode::Create("Buy");
    buy.transform().SetParent(&priceNode.transform());
    auto& click = buy.AddComponent<Corvel::Brolt::WidgetChildButton>();
    click.messages = {Corvel::Delegates::MessageDelegate::Create(
        Engine::Ref<Corvel::Brolt::GUIItemViewPaymentData>(&payment), "G_Buy")};
    Engine::SceneNode& hit = Engine::SceneNode::Create("Button");
    hit.transform().SetParent(&buy.transform());
    // The widget is handed a child of its own node as the thing that was hit, so the whole chain
    // starts from here without a pointer.
    click.OnGlobalClick(hit);

    ASSERT_TRUE(StepUntil([] { return State("Convert") == GUILayerFormState::Ready; }));
    auto* view = Instance("Convert")->sceneNode().GetComponentInChildren<GUIViewPurchaseGetMoreResoures>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->target(), 200);
    EXPECT_EQ(view->price(), 2);
    EXPECT_TRUE(view->enoughForConvert());
    // The popup is open but nothing has been converted, so the purchase behind it must not have
    // been released yet.
    EXPECT_EQ(Count(Engine::LogType::Log, "Release from GUIItemViewPaymentData"), 0);

    ASSERT_TRUE(Press("Convert", "Accept"));
    ASSERT_TRUE(Closed());
    // The popup's closing marks the end of the conversion only. The purchase finishes on its own,
    // so it needs its own wait before the balances are read.
    ASSERT_TRUE(StepUntil([&avatar] { return avatar.bought(); }));
    EXPECT_EQ(converted_, 1);
    EXPECT_EQ(Count(Engine::LogType::Log, "Release from GUIItemViewPaymentData"), 1);
    // Both steps show in the balances: 100 + 200 converted − 300 paid leaves 0 Coins, and 20 − 2
    // leaves 18 Gems.
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Gems(), 18);
    for (const Engine::LogEntry& logged : player.log().entries()) {
        EXPECT_TRUE(logged.type != Engine::LogType::Error && logged.type != Engine::LogType::Exception)
            << logged.message;
    }
}

// The second press comes while the first conversion is still waiting. Were it sent as well, 2 more
// Gems would go and 200 more Coins would come, giving 16 and 500 in place of 18 and 300.
TEST_F(ConversionPopupTest, AcceptingTwiceInOneFrameSendsOneConversion) {
    ASSERT_NE(Open(300), nullptr);
    ASSERT_TRUE(Press("Convert", "Accept"));
    ASSERT_TRUE(Press("Convert", "Accept"));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(sent_, 1);
    EXPECT_EQ(released_, 1);
    EXPECT_EQ(Gems(), 18);
    EXPECT_EQ(Coins(), 300);
}

TEST_F(ConversionPopupTest, ClosingWhileTheConversionWaitsReleasesNothing) {
    GUIViewPurchaseGetMoreResoures* view = Open(300);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Press("Convert", "Accept"));
    // Makes sure that the conversion is really under way when the popup is closed; otherwise the
    // missing release would prove nothing.
    ASSERT_TRUE(view->accepting());
    ASSERT_TRUE(Press("Convert", "Close"));
    ASSERT_TRUE(Closed());
    // The reply still reaches the profile; the closed popup's accept does not run.
    ASSERT_TRUE(StepUntil([this] { return converted_ == 1; }));
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(Gems(), 18);
    // Something that must not happen can't be waited for, so a few more frames give a late release
    // the chance to show itself.
    for (int i = 0; i < 5; ++i) player.Step();
    EXPECT_EQ(released_, 0);
    EXPECT_EQ(Count(Engine::LogType::Log, kRelease), 0);
}

// The price equals the balance exactly, so the edge counts as payable: nothing is missing, the
// cost is 0, and accept runs its callback without asking the server.
TEST_F(ConversionPopupTest, APriceThatCanBePaidSendsNothingAndReleasesAtOnce) {
    GUIViewPurchaseGetMoreResoures* view = Open(100);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->target(), 0);
    EXPECT_EQ(view->price(), 0);
    ASSERT_TRUE(Press("Convert", "Accept"));
    EXPECT_EQ(released_, 1) << "in the same frame";
    ASSERT_TRUE(Closed());
    for (int i = 0; i < 5; ++i) player.Step();
    EXPECT_EQ(sent_, 0);
    EXPECT_EQ(refused_, 0);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Gems(), 20);
}

TEST(ConversionCostTest, TheCeilingSaturatesAndANaNCostsNothing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Converting a float outside the int range is undefined in C++, so the cost has to be limited
    // before the cast. The rows cover rounding up (0.5 to 1, 1.01 to 2), a small negative that
    // rounds up to 0, both ends of the range, infinity and NaN.
    const struct {
        float converted;
        int32_t cost;
    } cases[] = {
        {0.0f, 0},          {2.0f, 2},     {0.5f, 1},
        {1.01f, 2},         {-0.5f, 0},    {2147483647.0f * 1000.0f, kMax},
        {2.2e9f, kMax},     {-3e9f, kMin}, {std::numeric_limits<float>::infinity(), kMax},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.converted);
        EXPECT_EQ(Corvel::Brolt::ConversionCost(c.converted), c.cost);
    }
}

// A missing amount of the whole int range, paid in a currency worth a thousandth as much.
class ConversionSaturationTest : public ConversionPopupTest {
protected:
    // With no Coins at all the missing amount equals the price, so a price of the largest int
    // makes the largest possible target.
    ConversionSaturationTest() { coins_ = 0; }
};

TEST_F(ConversionSaturationTest, TheCostOfTheLargestMissingAmountSaturates) {
    const float ratio = gemsInfo_->absoluteRatio;
    // The ratio has to change before the popup opens and works out its cost. At 1000 Gems for each
    // Coin the cost would be 2147483647 × 1000, far above the int range, so the expected price is
    // the largest int.
    gemsInfo_->absoluteRatio = coinsInfo_->absoluteRatio * 1000.0f;
    GUIViewPurchaseGetMoreResoures* view = Open(std::numeric_limits<int32_t>::max());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->target(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(view->price(), std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(view->enoughForConvert());
    gemsInfo_->absoluteRatio = ratio;
}

class PoorConversionTest : public ConversionPopupTest {
protected:
    // Coins stay at the 100 set by the base fixture, so a price of 300 still costs 2 Gems, one
    // more than the player has.
    PoorConversionTest() { gems_ = 1; }
};

TEST_F(PoorConversionTest, WithoutEnoughGemsAcceptOpensTheShopAtTheGemsCategory) {
    // Put in place before accept is pressed, so that the opening of the shop is there to be read
    // through ShopOpenedAt.
    UseShopStandIn();
    GUIViewPurchaseGetMoreResoures* view = Open(300);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->price(), 2);
    EXPECT_FALSE(view->enoughForConvert());
    ASSERT_TRUE(Press("Convert", "Accept"));
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(StepUntil([] { return ShopOpenedAt() != nullptr; }));
    EXPECT_EQ(ShopOpenedAt(), Category().get());
    // The shop takes the place of the conversion: nothing is sent, the accept doesn't run and the
    // one Gem stays.
    EXPECT_EQ(sent_, 0);
    EXPECT_EQ(released_, 0);
    EXPECT_EQ(Gems(), 1);
}

// Coins 50 short of the largest balance: the server refuses to grant the 100 that one Gem
// buys.
class RefusedConversionTest : public ConversionPopupTest {
protected:
    RefusedConversionTest() { coins_ = std::numeric_limits<int32_t>::max() - 50; }
};

// The missing 50 Coins cost half a Gem, rounded up to 1, and that Gem would bring 100 Coins, 50
// more than the balance can hold. The refusal must leave both balances as they were.
TEST_F(RefusedConversionTest, ARefusedConversionLeavesThePopupOpenAndReleasesNothing) {
    GUIViewPurchaseGetMoreResoures* view = Open(std::numeric_limits<int32_t>::max());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->target(), 50);
    EXPECT_EQ(view->price(), 1);
    ASSERT_TRUE(Press("Convert", "Accept"));
    ASSERT_TRUE(StepUntil([this] { return refused_ == 1; }));
    for (int i = 0; i < 5; ++i) player.Step();
    EXPECT_EQ(State("Convert"), GUILayerFormState::Ready);
    // The waiting mark is cleared by the refusal even though the popup stays open.
    EXPECT_FALSE(view->accepting());
    EXPECT_EQ(released_, 0);
    EXPECT_EQ(Gems(), 20);
    EXPECT_EQ(Coins(), std::numeric_limits<int32_t>::max() - 50);
}

}  // namespace ConversionPopupTests

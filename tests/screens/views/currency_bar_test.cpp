// The main menu's currency bar against the embedded local game server: each currency's count
// through its view, the "+" buttons, and the mark of a running buy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game/count_print.h"
#include "binding/data_receiver.h"
#include "economy/counters/game_counters.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/widgets/widget_label.h"
#include "screens/views/economy/gui_item_view_game_resource_info.h"
#include "screens/views/economy/gui_view_game_purchases.h"
#include "screens/views/economy/gui_view_game_resource_payment_effect.h"
#include "screens/views/economy/gui_view_game_resource_point.h"
#include "screens/views/economy_screens_support.h"
#include "server/profile_cosmetics.h"
#include "server/server_profile.h"
#include "widgets/binding/data_receiver_widget.h"
#include "widgets/placement/placement_panel.h"

namespace CurrencyBarTests {

using Corvel::Brolt::GamePurchases;
using Corvel::Brolt::GUIItemViewGameResourceInfo;

// Opens the main menu in front of the running game and finds the bar's parts by their paths under
// "Currencies". The tests raise counter, profile and purchase events or press the bar's buttons,
// then read the result from the views and their labels. Counters and purchases are reached through
// shared static events, so the order in which handlers were added matters to what a handler sees.
class CurrencyBarTest : public EconomyScreensSupport::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // The menu can be opened only in a started game, so a fatal failure in the base SetUp ends
        // here too.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ReadyOrOpen("MainMenu"));
    }
    // The path is relative to "Currencies/", as in "Gems/Point". An unknown path gives null, but
    // the menu itself must be open.
    static Engine::SceneNode* Node(const std::string& path) {
        Engine::Transform* node = Instance("MainMenu")->transform().Find("Currencies/" + path);
        return node != nullptr ? &node->sceneNode() : nullptr;
    }
    static GUIItemViewGameResourceInfo* Row(const char* currency) {
        Engine::SceneNode* node = Node(currency);
        return node != nullptr ? node->GetComponent<GUIItemViewGameResourceInfo>() : nullptr;
    }
    static Engine::WidgetLabel* CountLabel(const char* currency) {
        Engine::SceneNode* node = Node(std::string(currency) + "/Count");
        return node != nullptr ? node->GetComponent<Engine::WidgetLabel>() : nullptr;
    }
    // A missing row or label shows up as "(none)" in the failed comparison instead of a crash on a
    // null pointer.
    static std::string CountText(const char* currency) {
        Engine::WidgetLabel* label = CountLabel(currency);
        return label != nullptr ? label->text() : "(none)";
    }
};

TEST_F(CurrencyBarTest, ANewPlayerSeesTheStartingBalancesAndEachPoint) {
    EXPECT_EQ(CountText("Coins"), "500");
    EXPECT_EQ(CountText("Gems"), "20");
    ASSERT_NE(Row("Coins"), nullptr);
    EXPECT_EQ(Row("Coins")->counterInfo().get(), coinsInfo_.get());
    EXPECT_EQ(Row("Gems")->currencyInfo().get(), gemsInfo_.get());
    EXPECT_EQ(Row("Gems")->count(), 20);
    EXPECT_TRUE(Corvel::Brolt::GUIViewGameResourcePoint::HasPoint(coinsInfo_.get()));
    EXPECT_TRUE(Corvel::Brolt::GUIViewGameResourcePoint::HasPoint(gemsInfo_.get()));
    // The point registered for Gems must be the marker inside the Gems row, as this is the place
    // an effect for that currency moves to.
    EXPECT_EQ(Corvel::Brolt::GUIViewGameResourcePoint::GetPoint(gemsInfo_.get())->point.get(),
              &Node("Gems/Point")->transform());
}

TEST_F(CurrencyBarTest, TheCountTitleGoesThroughTheCountersPrinterWhenItHasOne) {
    GUIItemViewGameResourceInfo* coins = Row("Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->countTitle(), "500");
    // The printer goes on the counter's node, not on the row, and only the Coins counter gets one.
    // That is why the Gems title below stays a bare number.
    auto& printer = coins->counter()->sceneNode().AddComponent<Corvel::Brolt::CountPrintFormat>();
    printer.format = "{0} c";
    // The printer is taken with the item: a refresh takes it again.
    coins->Refresh();
    EXPECT_EQ(coins->countTitle(), "500 c");
    EXPECT_EQ(Row("Gems")->countTitle(), "20");
}

TEST_F(CurrencyBarTest, TheRowRedrawsForItsOwnCounterAndOnTheProfileRefresh) {
    auto* receiver = Node("Coins/Count")->GetComponent<Corvel::Widgets::Binding::DateReceiverWidgetLabel>();
    ASSERT_NE(receiver, nullptr);
    int32_t redrawn = 0;
    // Counts the label's own redraws, so a redraw is noticed even where the text would come out
    // the same.
    receiver->receiverUpdated.Add([&redrawn] { ++redrawn; });
    // A row answers to its own counter and to the profile refresh, which names no counter.
    // "PlayerLevel" is a counter of another kind and "Gems" a neighbour in the bar; neither may
    // touch the Coins label.
    const struct {
        const char* raise;
        int32_t redrawn;
    } cases[] = {{"Gems", 0}, {"PlayerLevel", 0}, {"Coins", 1}, {"profile", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raise);
        redrawn = 0;
        // The text is spoiled before each event. It turns back into "500" only if the label is
        // really redrawn, and otherwise stays "stale".
        CountLabel("Coins")->set_text("stale");
        if (std::string(c.raise) == "profile") {
            Corvel::Brolt::ServerProfile::profileChanged.Invoke();
        } else {
            Corvel::Brolt::GameCounter::counterChanged.Invoke(
                Corvel::DB::DBList::GetItem<Corvel::Brolt::GameCounterInfo>(c.raise));
        }
        EXPECT_EQ(redrawn, c.redrawn);
        EXPECT_EQ(CountText("Coins"), c.redrawn > 0 ? "500" : "stale");
    }
}

TEST_F(CurrencyBarTest, ThePlusOfGemsOpensTheShopAtItsCategory) {
    UseShopStandIn();
    ASSERT_TRUE(Press("MainMenu", "Currencies/Gems/Add"));
    ASSERT_TRUE(StepUntil([] { return ShopOpenedAt() != nullptr; }));
    EXPECT_EQ(ShopOpenedAt(), Category().get());
}

TEST_F(CurrencyBarTest, TheBusyMarkShowsFromTheBuysStartToItsEndAndRedrawsOnEachEvent) {
    auto* purchasesView = Node("Busy")->GetComponent<Corvel::Brolt::GUIViewGamePurchases>();
    auto* receiver = Node("Busy")->GetComponent<Corvel::Binding::DataReceiver>();
    ASSERT_TRUE(purchasesView != nullptr && receiver != nullptr);
    Engine::SceneNode* mark = Node("Busy/Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());

    std::vector<std::string> seen;
    // Added after the menu is open, so the view's own handler is ahead of this one. Each entry
    // holds what the view and its mark showed at the moment of the event, which could no longer be
    // read after the buy.
    GamePurchases::startItemBuy.Add([&](Engine::Ref<Corvel::Brolt::IBuyable>) {
        seen.push_back(std::string("start ") + (purchasesView->itemBuying() ? "busy" : "idle") + " " +
                       (mark->activeSelf() ? "marked" : "unmarked"));
    });
    GamePurchases::itemBought.Add([&](Engine::Ref<Corvel::Brolt::IBuyable>) {
        seen.push_back(std::string("bought ") + (purchasesView->itemBuying() ? "busy" : "idle"));
    });
    const auto gold = Corvel::DB::DBList::GetItem<Corvel::Brolt::AvatarInfo>("GoldAvatar");
    auto* purchases = Corvel::Brolt::AppModules::GetInstance<GamePurchases>();
    ASSERT_TRUE(gold && purchases);
    // The menu lays itself out at the end of a frame, and a slow frame can bring the buy's reply
    // before that: the payment's effect would then read the Coins point where it stood unplaced.
    ASSERT_TRUE(StepUntil([] {
        return std::ranges::none_of(
            Corvel::PlacementPanel::panels(),
            [](const Engine::Ref<Corvel::PlacementPanel>& panel) { return panel && panel->_markedAsChanged; });
    }));
    // The avatar is paid for in Coins, which a new player can afford: 500 − 300 leaves the 200
    // checked below. The handle must be valid, since the wait for the end of the buy depends on
    // it.
    const Engine::RoutineHandle buy = purchases->BuyBuyableItem(gold, coinsInfo_);
    ASSERT_TRUE(static_cast<bool>(buy));
    // Read before any frame is stepped, while the buy has started but isn't done.
    EXPECT_TRUE(purchasesView->resourceConverting());
    ASSERT_TRUE(StepUntil([&buy] { return buy.isDone(); }));
    // Exactly one start and one end are expected; a failed buy wouldn't add the second entry.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "start busy marked") << "the view redrew before this later handler";
    EXPECT_EQ(seen[1], "bought idle");
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(Coins(), 200);
    // The payment's effect shows the amount at the Coins point, and nothing went wrong on the way.
    EXPECT_EQ(Count(Engine::LogType::Warning, "No target view"), 0);
    const std::vector<Corvel::Brolt::GUIViewGameResourcePaymentEffect*> effects =
        Corvel::Brolt::GUIGame::instance()
            ->sceneNode()
            .GetComponentsInChildren<Corvel::Brolt::GUIViewGameResourcePaymentEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->count(), 300);
    // Only x and y are compared with the point, because an effect keeps its own depth when it
    // moves there.
    const Engine::Vector3 at = effects[0]->transform().position();
    const Engine::Vector3 point = Node("Coins/Point")->transform().position();
    EXPECT_NEAR(at.x, point.x, 1e-3f);
    EXPECT_NEAR(at.y, point.y, 1e-3f);
    // Its amount fades on the way.
    const Engine::Transform* amountNode = effects[0]->transform().Find("Amount");
    ASSERT_NE(amountNode, nullptr);
    // Held as a Ref rather than a plain pointer, because the effect may be destroyed while frames
    // are stepped. The Ref then tests false, which ends the loop below and fails the assertion
    // after it.
    const Engine::Ref<Engine::WidgetLabel> amount(amountNode->sceneNode().GetComponent<Engine::WidgetLabel>());
    ASSERT_TRUE(amount);
    const float shown = amount->alpha();
    for (int i = 0; i < 20 && amount; ++i) player.Step();
    ASSERT_TRUE(amount) << "still on screen";
    // After the 20 frames the label must have lost more than 0.1 of its alpha yet still be
    // visible, so the check falls in the middle of the fade.
    EXPECT_LT(amount->alpha(), shown - 0.1f);
    EXPECT_GT(amount->alpha(), 0.0f);
    for (const Engine::LogEntry& entry : player.log().entries()) {
        EXPECT_TRUE(entry.type != Engine::LogType::Exception && entry.type != Engine::LogType::Error) << entry.message;
    }

    // Every one of the six events redraws the view.
    int32_t redrawn = 0;
    // Subscribed only now, so that the redraws of the real buy above aren't counted. The six
    // events are then raised by hand, and one redraw for each gives 6.
    receiver->receiverUpdated.Add([&redrawn] { ++redrawn; });
    GamePurchases::startConvertGameResource.Invoke();
    GamePurchases::convertGameResourceFaield.Invoke();
    GamePurchases::convertGameResourceSucceed.Invoke();
    GamePurchases::startItemBuy.Invoke(gold);
    GamePurchases::itemBuyFailed.Invoke(gold);
    GamePurchases::itemBought.Invoke(gold);
    EXPECT_EQ(redrawn, 6);
}

}  // namespace CurrencyBarTests

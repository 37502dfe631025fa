// The rider screen against the embedded local game server: a new player's profile names no
// suit; equipping the owned default suit on the Rider frame sends the equip command when the
// frame closes, and the next login's profile names that suit. A previewed suit bought with
// coins becomes the choice by itself; a purchase of another item leaves an unowned preview
// out of the profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/rider/profile_riders.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_views.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/buyable_entry.h"
#include "economy/prices/payment_data.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/animator.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "forms/binding/selection_item_component.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_layer_form_state.h"
#include "screens/garage/rider_hangar.h"
#include "screens/garage/rider_menu.h"
#include "screens/views/economy/gui_item_view_buyable.h"
#include "screens/views/economy/gui_item_view_buyable_price_entry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_profile.h"
#include "server/support/game_start_test.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "widgets/buttons/widget_click_buttons.h"

namespace RiderFlowTests {

namespace Brolt = Corvel::Brolt;
using Brolt::AppModules;

// Fixture for the rider suit tests: it starts the game against the embedded server, drives the
// Rider frame as the player would, and reads results from three places: the client's
// ProfileRiders, the synced profile data and the host's count of equip requests. Most test steps
// go through OnRiderFrame, because the equip request is expected when the frame closes. Waiting is
// done by stepping the game with StepUntil, so a condition must become true through stepping, not
// through elapsed time alone.
class RiderFlowTest : public ServerTests::GameStartTest {
protected:
    void Configure(Tools::GameServer::GameServerConfig& config) override {
        // CORVEL_SOURCE_DIR points at the source tree; with it unset the path falls back to
        // "./data", so the test must then run from the directory that holds data.
        const char* source = std::getenv("CORVEL_SOURCE_DIR");
        config.dataPath = (std::filesystem::path(source ? source : ".") / "data").string();
        // The tests' coin checks build on these 500 coins: 300 is left after the Gold suit, 350
        // after Racer and Stripes together. Changing the balance means changing those numbers too.
        config.startingBalances = {{"Coins", 500}, {"Gems", 20}};
    }
    void SetUp() override {
        GameStartTest::SetUp();
        // The statics are cleared before StartGame so that the wait below sees the menu of this
        // game and not one left by an earlier test in the same process.
        ResetInstances();
        StartGame();
        // Being logged in is not enough: the menu must also hold its rider data, because tests
        // read menu->riderData() straight away without a null check.
        ASSERT_TRUE(StepUntil([] {
            const auto* profile = AppModules::GetInstance<Brolt::ServerProfile>();
            const Brolt::RiderMenu* menu = Brolt::RiderMenu::instance();
            return profile != nullptr && profile->isLoggedIn() && menu != nullptr && menu->riderData();
        }));
        // Borrowed from the module registry and fetched once. The tests go on using this pointer
        // after Reconnect(), so it relies on the module staying the same object across a new
        // login.
        riders_ = AppModules::GetInstance<Brolt::ProfileRiders>();
        ASSERT_NE(riders_, nullptr);
    }
    void TearDown() override {
        // The base shuts down first, while the screen instances are still set; they are dropped
        // afterwards, so the next test starts without them.
        GameStartTest::TearDown();
        ResetInstances();
    }
    static void ResetInstances() {
        Brolt::RiderMenu::ResetInstance();
        Brolt::RiderCustomizationHangar::ResetInstance();
        Brolt::CustomizationAnimations::ResetInstance();
    }
    static Engine::Ref<Corvel::Forms::GUIFormInfo> RiderInfo() {
        return Corvel::DB::DBList::GetItem<Corvel::Forms::GUIFormInfo>("Rider");
    }
    static Corvel::Forms::GUILayerFormState RiderState() {
        // No record counts as None, the same as a frame that is closed. That lets the wait after
        // SimpleClose succeed whether the record is removed or merely changes state.
        const auto record = Corvel::Forms::GUIFormManagerUtils::FindRecord(RiderInfo());
        return record != nullptr ? record->formState() : Corvel::Forms::GUILayerFormState::None;
    }
    // Opens the Rider frame, runs `act` on its view while shown, and closes it.
    template <typename Act>
    void OnRiderFrame(Act act) {
        const auto info = RiderInfo();
        // An ASSERT here leaves just this helper, not the test that called it, which is why
        // callers check HasFatalFailure() after each use.
        ASSERT_TRUE(info);
        Corvel::Forms::GUIFormManagerUtils::SimpleOpen(info);
        // The view is looked up once the state is Ready, since SimpleOpen may return before the
        // frame is usable.
        ASSERT_TRUE(StepUntil([] { return RiderState() == Corvel::Forms::GUILayerFormState::Ready; }));
        const Engine::Ref<Corvel::Forms::GUIForm> form = Corvel::Forms::GUIFormManagerUtils::FindFormInstance(info);
        ASSERT_TRUE(form);
        auto* view = form->sceneNode().GetComponent<Brolt::GUIViewRiderCustomization>();
        ASSERT_NE(view, nullptr);
        // A fatal failure inside `act` returns from the lambda alone, so the frame is still closed
        // below and the test stops afterwards at its HasFatalFailure() check.
        act(*view);
        Corvel::Forms::GUIFormManagerUtils::SimpleClose(info);
        // Waiting for None makes sure the close has run its course before the caller counts equip
        // requests.
        ASSERT_TRUE(StepUntil([] { return RiderState() == Corvel::Forms::GUILayerFormState::None; }));
    }
    static Engine::Ref<Brolt::RiderSuitInfo> Suit(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>(name);
    }
    static Engine::Ref<Brolt::RiderSuitStyleInfo> Style(const std::string& name) {
        return Corvel::DB::DBList::GetItem<Brolt::RiderSuitStyleInfo>(name);
    }
    static int32_t Coins() {
        return Brolt::GameCountersUtils::GetCount(Corvel::DB::DBList::GetItem<Brolt::GameCurrencyInfo>("Coins").get());
    }
    // Presses the Coins price button of the row of `item` in the frame's list `list`, as the
    // player does; whether the buy went out and the item was bought.
    bool PressCoinsPrice(Brolt::GUIViewRiderCustomization& view, const char* list,
                         const Engine::Ref<Brolt::IBuyable>& item) {
        const auto coins = Corvel::DB::DBList::GetItem<Brolt::GameCurrencyInfo>("Coins");
        // Both are filled by the pass of the search that succeeds and are used after it, when the
        // click is made.
        Engine::Ref<Brolt::WidgetChildButton> button;
        Engine::Ref<Engine::SceneNode> hit;
        // The search is repeated from the list node on each step, because rows and their price
        // entries may appear some steps after the frame is ready or the selection changes.
        const bool shown = StepUntil([&] {
            const Engine::Transform* node = view.transform().Find(list);
            if (node == nullptr) return false;
            for (Brolt::GUIItemViewBuyable* row :
                 node->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBuyable>(false)) {
                if (row->info().get() != item.get()) continue;
                for (Brolt::GUIItemViewBuyablePriceEntry* price :
                     row->sceneNode().GetComponentsInChildren<Brolt::GUIItemViewBuyablePriceEntry>(false)) {
                    // An entry is passed over when it has no price, asks for another currency such
                    // as Gems, or lacks the button nodes, so an item with several prices is still
                    // bought with coins.
                    const std::optional<Brolt::PaymentData> cost = price->price();
                    Engine::Transform* buy = price->transform().Find("Pay/Buy");
                    Engine::Transform* target = price->transform().Find("Pay/Buy/Button");
                    if (!cost || cost->gameResource.get() != coins.get() || buy == nullptr || target == nullptr)
                        continue;
                    button = Engine::Ref<Brolt::WidgetChildButton>(
                        buy->sceneNode().GetComponent<Brolt::WidgetChildButton>());
                    hit = Engine::Ref<Engine::SceneNode>(&target->sceneNode());
                    // If the node has no button component yet, this ends the pass with false and
                    // the next step searches again.
                    return static_cast<bool>(button);
                }
            }
            return false;
        });
        // A non-fatal check, as this method returns a value and gtest's ASSERT macros need a void
        // function. The false returned next lets the caller's ASSERT_TRUE stop the test.
        EXPECT_TRUE(shown) << "no Coins price button for " << item->name() << " in " << list;
        if (!shown) return false;
        return BoughtAfter(item, [&] { button->OnGlobalClick(*hit); });
    }
    // Runs `press` and waits for the purchase of `item` to end; whether it was bought.
    template <typename Press>
    bool BoughtAfter(const Engine::Ref<Brolt::IBuyable>& item, Press press) {
        bool bought = false;
        // Subscribed before the press, so a purchase that completes inside the press itself is
        // also caught. The `bought ||` keeps an earlier match when another item's event follows.
        const auto handler = Brolt::GamePurchases::itemBought.Add(
            [&bought, &item](Engine::Ref<Brolt::IBuyable> done) { bought = bought || done.get() == item.get(); });
        press();
        const bool ended = StepUntil([&bought] { return bought; });
        // Removed on timeout as well: the handler holds references to this call's locals and must
        // not outlive it.
        Brolt::GamePurchases::itemBought.Remove(handler);
        // Two things are needed: the event for this item arrived, and the item now counts as
        // bought. A timeout gives false.
        return ended && Brolt::BuyableUtils::IsBought(*item);
    }
    // The stored profile's suit as the client last synced it.
    static std::string ProfileSuit() {
        const auto* profile = AppModules::GetInstance<Brolt::ServerProfile>();
        const auto rider = Corvel::Json::JsonValuesUtils::GetChild<Corvel::Json::JsonObjectPtr>(
            profile->profileData().data(), "currentRiderData");
        // A profile without the currentRiderData object gives an empty string, so a poll that
        // compares it with a suit name simply keeps waiting.
        return rider ? Corvel::Json::JsonValuesUtils::GetString(rider.get(), "suit") : std::string();
    }

    // The item names of the rows of the frame's list `list`; the row of `select`, when given,
    // is selected as its click does.
    template <typename RowView>
    static std::vector<std::string> Rows(Brolt::GUIViewRiderCustomization& view, const char* list,
                                         const Corvel::DB::IDBItem* select) {
        std::vector<std::string> names;
        const Engine::Transform* node = view.transform().Find(list);
        EXPECT_NE(node, nullptr) << list;
        // A missing list node has already been recorded as a failure; the empty result just avoids
        // a null dereference. When this is called from a poll, the node must therefore exist from
        // the first pass, though its rows may come later.
        if (node == nullptr) return names;
        for (RowView* row : node->sceneNode().GetComponentsInChildren<RowView>(false)) {
            const Engine::Ref<Corvel::DB::IDBItem> item = row->dbItem();
            // The name is taken before the selection test, so the result covers the whole list
            // even when a row is selected. A row without an item shows up as an empty name.
            names.push_back(item ? item->name() : "");
            if (select == nullptr || item.get() != select) continue;
            auto* selection = row->sceneNode().template GetComponent<Corvel::Forms::Binding::SelectionItemComponent>();
            EXPECT_NE(selection, nullptr);
            if (selection != nullptr) selection->Select();
        }
        return names;
    }

    // The player's detailed public record as another player's client reads it (the race start
    // sends the same record to the room); empty when there is none.
    nlohmann::ordered_json OwnPublicRecord() {
        // A second client with its own login, so the record comes from the server and not from
        // this player's local state.
        GameServerTest::Client other;
        if (!other.Open(host_->connectorPort()) || !other.Login("rider-flow-other")) return {};
        const std::string id = AppModules::GetInstance<Brolt::ServerProfile>()->serverId();
        const auto reply =
            other.Request("user.userHandler.getUsersDetails", {{"ids", nlohmann::ordered_json::array({id})}});
        // Checked in this order because empty() and [0] make sense after the reply is known to
        // hold an array. Each failure returns a null JSON value, on which contains() is false, so
        // the caller's first assertion reports it.
        if (!reply || !reply->contains("items") || !(*reply)["items"].is_array() || (*reply)["items"].empty())
            return {};
        return (*reply)["items"][0];
    }

    // The request counts in the tests are looked up under this string. If it did not match what
    // the client sends, the checks that nothing was sent would pass without proving anything; the
    // first test guards against that.
    static constexpr const char* kRoute = "riders.ridersHandler.equipSuit";

    Brolt::ProfileRiders* riders_ = nullptr;
};

TEST_F(RiderFlowTest, TheShippedModulesEquipCommandIsTheServersRoute) {
    ASSERT_TRUE(riders_->equipCommand);
    const Brolt::GameServerCommandInfo& command = *riders_->equipCommand;
    ASSERT_TRUE(command.contextInfo);
    // The route is joined from three parts with dots, server, handler and command, and must come
    // out as "riders.ridersHandler.equipSuit".
    EXPECT_EQ(command.contextInfo->server + "." + command.contextInfo->handler + "." + command.commandName, kRoute);
}

TEST_F(RiderFlowTest, EquippingTheOwnedDefaultSuitIsSentOnCloseAndTheNextLoginNamesIt) {
    const auto suit = Corvel::DB::DBList::GetItem<Brolt::RiderSuitInfo>("PlaceholderSuit");
    ASSERT_TRUE(suit);
    // A new profile names no suit; the menu previews the default one.
    EXPECT_FALSE(riders_->riderSuit());
    // Later checks are relative to this count, so requests made during start-up do not matter.
    const uint64_t before = host_->requestsCount(kRoute);

    // Opened and closed with nothing chosen: nothing is sent.
    OnRiderFrame([](Brolt::GUIViewRiderCustomization&) {});
    if (HasFatalFailure()) return;
    // There is no event to wait for when nothing should happen, so 30 steps give a stray request
    // time to show up.
    for (int i = 0; i < 30; ++i) player.Step();
    EXPECT_EQ(host_->requestsCount(kRoute), before);

    OnRiderFrame([&](Brolt::GUIViewRiderCustomization& view) {
        EXPECT_EQ(view.currentSuitInfo().get(), suit.get());
        // Equipping changes the client's profile at once; the request goes out on the close that
        // OnRiderFrame performs afterwards.
        view.G_Equip();
        EXPECT_EQ(riders_->riderSuit().get(), suit.get()) << "an owned suit is the profile's at once";
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kRoute) == before + 1; }));

    // The server stored it: the next login's profile names it.
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([&] { return riders_->riderSuit().get() == suit.get(); }));
    // Nothing changed since: the next close sends nothing.
    OnRiderFrame([](Brolt::GUIViewRiderCustomization&) {});
    if (HasFatalFailure()) return;
    for (int i = 0; i < 30; ++i) player.Step();
    // Still one request in total: this covers the unchanged second close and would also show a
    // late duplicate of the first send.
    EXPECT_EQ(host_->requestsCount(kRoute), before + 1);
}

TEST_F(RiderFlowTest, AtTheLoginTheMenuShowsTheDefaultSuitOnItsCustomizationModel) {
    Brolt::RiderMenu* menu = Brolt::RiderMenu::instance();
    ASSERT_TRUE(menu->rider()) << "the shipped rider item has its customisation template";
    // The profile names no suit at this point, so the menu's own data supplies the default suit
    // and style.
    EXPECT_EQ(menu->riderData()->suitInfo().get(), Suit("PlaceholderSuit").get());
    EXPECT_EQ(menu->riderData()->styleInfo().get(), Style("PlaceholderStyle").get());
    EXPECT_TRUE(menu->rider()->transform().IsChildOf(*menu->riderPosition));
    EXPECT_TRUE(menu->rider()->sceneNode().activeInHierarchy());
    // The model's idle state picks its idle variant, 0 to 2, on each entry.
    auto* animator = menu->rider()->sceneNode().GetComponentInChildren<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Idle has to be reached by itself first; the loop below then re-enters it by hand.
    ASSERT_TRUE(StepUntil([animator] { return animator->GetCurrentState(0) == "Idle"; }));
    EXPECT_TRUE(animator->HasInteger("IdleIndex"));
    std::set<int32_t> seen;
    for (int i = 0; i < 60; ++i) {
        const int32_t sets = animator->integerSetCount();
        ASSERT_TRUE(animator->Play("Idle"));
        // The set counter proves that each entry picks afresh, even when the new value equals the
        // old one and the value alone could not show it.
        EXPECT_EQ(animator->integerSetCount(), sets + 1);
        const int32_t value = animator->GetInteger("IdleIndex");
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 2);
        seen.insert(value);
    }
    // With 60 entries and an even, independent pick among three values, the chance of missing one
    // is about 3 × (2/3)^60, less than one in a billion, so a failure points to the pick and not
    // to bad luck.
    EXPECT_EQ(seen.size(), 3u) << "every variant comes up";
}

TEST_F(RiderFlowTest, APreviewedSuitBoughtWithCoinsIsTheChoiceAndIsStoredOnClose) {
    const auto gold = Suit("PlaceholderSuitGold");
    ASSERT_TRUE(gold);
    ASSERT_EQ(Coins(), 500);
    const uint64_t before = host_->requestsCount(kRoute);
    OnRiderFrame([&](Brolt::GUIViewRiderCustomization& view) {
        // The suit list's rows by name; the Gold row's selection previews its suit.
        EXPECT_EQ(Rows<Brolt::GUIItemViewSuitInfo>(view, "Suits", nullptr),
                  (std::vector<std::string>{"PlaceholderSuit", "PlaceholderSuitGold", "PlaceholderSuitRacer"}));
        // The same helper again, this time for its side effect: the Gold row is selected and the
        // returned names are ignored.
        Rows<Brolt::GUIItemViewSuitInfo>(view, "Suits", gold.get());
        ASSERT_TRUE(StepUntil([&] { return view.currentSuitInfo().get() == gold.get(); })) << "previewed";
        EXPECT_NE(riders_->riderSuit().get(), gold.get()) << "not the profile's before it is bought";
        view.G_Equip();
        EXPECT_NE(riders_->riderSuit().get(), gold.get()) << "equipping an unowned suit does nothing";

        ASSERT_TRUE(PressCoinsPrice(view, "Suits", Engine::Ref<Brolt::IBuyable>(gold.get())));
        // 500 coins at the start less 200 for the Gold suit.
        EXPECT_EQ(Coins(), 300);
        EXPECT_EQ(riders_->riderSuit().get(), gold.get()) << "bought, the preview is the choice by itself";
        EXPECT_EQ(host_->requestsCount(kRoute), before) << "sent only when the screen closes";

        // The style list follows the previewed suit; a paid style's row previews it only.
        const auto stripes = Style("PlaceholderSuitGoldStripes");
        // Polled because the style rows are rebuilt for the newly previewed suit, and the old
        // suit's rows may still be listed for some steps.
        ASSERT_TRUE(StepUntil([&] {
            return Rows<Brolt::GUIItemViewRiderSuitStyleInfo>(view, "Styles", nullptr) ==
                   std::vector<std::string>{"PlaceholderSuitGoldStyle", "PlaceholderSuitGoldStripes"};
        }));
        Rows<Brolt::GUIItemViewRiderSuitStyleInfo>(view, "Styles", stripes.get());
        ASSERT_TRUE(StepUntil([&] { return view.currentStyleInfo().get() == stripes.get(); }));
        // Stripes is previewed but not owned, so the style kept for Gold stays its default one.
        // That is also the style expected in the public record below.
        EXPECT_EQ(riders_->GetSuitStyle(gold.get()).get(), Style("PlaceholderSuitGoldStyle").get());
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kRoute) == before + 1; }));
    // A separate wait from the request count: the server has received the command by then, but the
    // client's copy of the profile is updated by a later sync.
    ASSERT_TRUE(StepUntil([&] { return ProfileSuit() == "PlaceholderSuitGold"; })) << ProfileSuit();

    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([&] { return riders_->riderSuit().get() == gold.get(); }));
    EXPECT_EQ(Brolt::RiderMenu::instance()->riderData()->suitInfo().get(), gold.get());
    // Others see the look: the public record, which the race start's room record is made of.
    const nlohmann::ordered_json record = OwnPublicRecord();
    ASSERT_TRUE(record.contains("riderData")) << record.dump();
    // ordered_json keeps its keys in insertion order and compares them in that order, so the
    // record must hold exactly these two keys with suit before style.
    EXPECT_EQ(record["riderData"],
              (nlohmann::ordered_json{{"suit", "PlaceholderSuitGold"}, {"style", "PlaceholderSuitGoldStyle"}}))
        << record.dump();
}

// Another row's purchase while an unowned suit and style are previewed: neither becomes the
// profile's, so the next save sends only what the player owns and the server takes it.
TEST_F(RiderFlowTest, BuyingAnotherItemLeavesAnUnownedPreviewOutOfTheProfile) {
    const auto rookie = Suit("PlaceholderSuit");
    const auto gold = Suit("PlaceholderSuitGold");
    const auto goldStripes = Style("PlaceholderSuitGoldStripes");
    ASSERT_TRUE(rookie && gold && goldStripes);
    const uint64_t before = host_->requestsCount(kRoute);
    OnRiderFrame([&](Brolt::GUIViewRiderCustomization& view) {
        // Gives the profile an owned choice to save. Without a change there would be no request on
        // close, as the default suit test shows, and the count of before + 1 would not be reached.
        view.G_Equip();
        ASSERT_EQ(riders_->riderSuit().get(), rookie.get());
        // Gold is previewed through the view's own calls and not by a row click, suit first and
        // then one of its styles. From here on the preview and the profile differ.
        view.G_SelectSuit(gold);
        view.G_SelectStyle(goldStripes);
        EXPECT_EQ(view.currentStyleInfo().get(), goldStripes.get());

        // Racer from its own row; a paid style of Rookie, whose row is not listed while Gold
        // is previewed, through a price view of its own.
        const Engine::Ref<Brolt::IBuyable> racer(Suit("PlaceholderSuitRacer").get());
        const Engine::Ref<Brolt::IBuyable> stripes(Style("PlaceholderStripes").get());
        ASSERT_TRUE(racer && stripes);
        // Each case pairs a name for the failure trace with its way of buying. The lambdas capture
        // by reference, which holds because they run inside this same frame callback.
        const struct {
            const char* item;
            std::function<bool()> buy;
        } cases[] = {
            {"PlaceholderSuitRacer", [&] { return PressCoinsPrice(view, "Suits", racer); }},
            {"PlaceholderStripes",
             [&] {
                 Engine::SceneNode& node = Engine::SceneNode::Create("StripesPrice");
                 auto& price = node.AddComponent<Brolt::GUIItemViewBuyablePriceEntry>();
                 price.Show();
                 const Brolt::BuyableEntry* entry =
                     AppModules::GetInstance<Brolt::GamePurchases>()->GetBuyableEntry(stripes.get());
                 // With no entry or no price there is nothing to buy; false makes the ASSERT_TRUE
                 // in the loop fail under this case's trace.
                 if (entry == nullptr || entry->prices().empty()) return false;
                 // The standalone view is given the entry's first price, and Buy() then acts on
                 // that price without a row or a button.
                 price.SetItem(Engine::Any(entry->prices().front()));
                 return BoughtAfter(stripes, [&price] { price.Buy(); });
             }},
        };
        // The full set of checks follows each purchase, so a wrong change is pinned to the item
        // that caused it. Racer is owned after the first pass, yet Rookie stays the choice because
        // Racer was not the previewed suit.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.item);
            ASSERT_TRUE(c.buy());
            EXPECT_EQ(riders_->riderSuit().get(), rookie.get());
            EXPECT_EQ(riders_->GetSuitStyle(gold.get()).get(), Style("PlaceholderSuitGoldStyle").get());
            EXPECT_EQ(riders_->GetSuitStyle(rookie.get()).get(), Style("PlaceholderStyle").get());
            EXPECT_EQ(view.currentSuitInfo().get(), gold.get()) << "the preview stays";
            EXPECT_EQ(view.currentStyleInfo().get(), goldStripes.get());
        }
        // The two purchases together take 150 from the starting 500.
        EXPECT_EQ(Coins(), 350);
    });
    if (HasFatalFailure()) return;
    // Two purchases and an unowned preview still end in a single equip request, sent on close.
    ASSERT_TRUE(StepUntil([&] { return host_->requestsCount(kRoute) == before + 1; }));
    ASSERT_TRUE(StepUntil([&] { return ProfileSuit() == "PlaceholderSuit"; })) << "the server took the owned choice";
    ASSERT_TRUE(Reconnect());
    ASSERT_TRUE(StepUntil([&] { return riders_->riderSuit().get() == rookie.get(); }));
    // Checked again after the new login, so the style comes from the stored profile and shows that
    // the Stripes preview was not saved for Gold.
    EXPECT_EQ(riders_->GetSuitStyle(gold.get()).get(), Style("PlaceholderSuitGoldStyle").get());
}

}  // namespace RiderFlowTests

// The price and buying item views over the purchases module, the counters and a scripted
// game server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "binding/delegates/message_delegate.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counter_info.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/buyable_entry.h"
#include "economy/prices/payment_data.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "screens/gui_game.h"
#include "screens/views/economy/gui_item_view_buyable.h"
#include "screens/views/economy/gui_item_view_buyable_price_entry.h"
#include "screens/views/economy/gui_item_view_completable.h"
#include "screens/views/economy/gui_item_view_enableable.h"
#include "screens/views/economy/gui_item_view_payment_data.h"
#include "screens/views/economy/gui_item_view_priceable.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_cosmetics.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace PriceItemViewsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::AvatarInfo;
using Corvel::Brolt::BuyablePriceEntry;
using Corvel::Brolt::GameCounters;
using Corvel::Brolt::GameCurrencyInfo;
using Corvel::Brolt::GamePurchases;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GUIItemViewBuyable;
using Corvel::Brolt::GUIItemViewBuyablePriceEntry;
using Corvel::Brolt::GUIItemViewPaymentData;
using Corvel::Brolt::GUIItemViewPriceable;
using Corvel::Brolt::IBuyable;
using Corvel::Brolt::PaymentData;
using Corvel::Brolt::ServerProfileData;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// A completable item whose entry the test sets, and an item that can be switched off.
class TestEntry : public Corvel::Brolt::ICompletableEntry {
public:
    // Left public so a test can flip it while a view already holds the item; completed() reads it
    // on each call.
    bool done = false;
    // The entry does not point back to its item: the link runs one way, from TestCompletable to
    // the entry.
    const Corvel::Brolt::ICompletable* info() const override { return nullptr; }
    bool completed() const override { return done; }
};
class TestCompletable : public Corvel::DB::DBItem, public Corvel::Brolt::ICompletable {
public:
    // Shares ownership of the entry with the test, which keeps its own pointer to change the state
    // later.
    explicit TestCompletable(std::shared_ptr<TestEntry> entry)
        : Corvel::DB::DBItem("Quest"), entry_(std::move(entry)) {}
    // The qualified call matters: a plain name() here would call this override again without end.
    const std::string& name() const override { return Corvel::DB::DBItem::name(); }
    std::shared_ptr<Corvel::Brolt::ICompletableEntry> GetEntry() const override { return entry_; }

private:
    std::shared_ptr<TestEntry> entry_;
};
class TestSwitch : public Corvel::DB::DBItem, public Corvel::Brolt::IEnableable {
public:
    // The state is fixed at construction, so a test builds one item for each value it needs.
    explicit TestSwitch(bool on) : Corvel::DB::DBItem("Switch"), on_(on) {}
    bool enabled() const override { return on_; }

private:
    bool on_;
};

// Coins (converted from Gems) and Gems with their counters, the Hat of two prices and the
// free Cap, the purchases module under the module root and a scripted server.
class PriceItemViewsTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        // Server, modules, purchase events and screen state are static, so they are reset before
        // this test's scene nodes and listeners are created.
        GameServer::Reset();
        AppModules::Reset();
        GamePurchases::ResetEvents();
        Corvel::Brolt::GUIGame::ResetState();
        constexpr const char* kCurrency = "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt";
        constexpr const char* kCommand = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        constexpr const char* kAvatar = "Corvel.Brolt.AvatarInfo,Corvel.Brolt";
        WriteItem("Items/Coins", kCurrency, "Coins", R"({"absoluteRatio": 1, "convertResource": "Items/Gems"})");
        WriteItem("Items/Gems", kCurrency, "Gems", R"({"absoluteRatio": 0.01})");
        for (const char* name : {"Coins", "Gems"}) {
            Write(std::string("Items/") + name + "@Prefab.json",
                  std::string(R"([{"type": "Engine.SceneNode,Engine", "name": ")") + name +
                      R"(", "components": [{"type": "Corvel.Brolt.ScoreCounter,Corvel.Brolt"}]}])");
        }
        WriteItem("Items/Buy", kCommand, "Buy", R"({"commandName": "buyItem"})");
        // The order of the prices matters to the tests: index 0 is 300 Coins, which is also the
        // main price, and index 1 is 3 Gems.
        WriteItem(
            "Items/Hat", kAvatar, "Hat",
            R"({"prices": [{"count": 300, "gameResource": "Items/Coins"}, {"count": 3, "gameResource": "Items/Gems"}]})");
        // An empty price list is what makes the Cap free.
        WriteItem("Items/Cap", kAvatar, "Cap", R"({"prices": []})");
        std::string list = "[";
        // Serves as the guid number and as the "not the first" mark. It is 0 for Coins, so no
        // comma is written, and then becomes 1 for "g1"; Cap ends up as "g5".
        int32_t guid = 0;
        for (const char* name : {"Coins", "Gems", "Buy", "Hat", "Cap"}) {
            if (guid > 0) list += ",";
            list += std::string(R"({"name": ")") + name + R"(", "path": "Items/)" + name + R"(", "guid": "g)" +
                    std::to_string(++guid) + "\"}";
        }
        // Adds the closing bracket and writes the item list. Lookups by name further down rely on
        // it, so it has to come before them.
        WriteLoader(list + "]");

        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GamePurchases");
        // The node is placed under the module root before the component is added, so the module
        // already has its parent when it is created.
        node.transform().SetParent(&root.transform());
        purchases_ = &node.AddComponent<GamePurchases>();
        purchases_->buyItemCommand = Item<GameServerCommandInfo>("Buy");
        // Starts from an empty profile, so no item is marked as bought.
        purchases_->Reload(true, Profile("{}"));
        counters_ = &Engine::SceneNode::Create("Counters").AddComponent<GameCounters>();
        SetBalance(0, 0);
        // Writes each event as text into events_, the list that the message recorders also use, so
        // one comparison covers both what happened and in which order.
        GamePurchases::cantReleasePrice.Add([this](PaymentData price) {
            events_.push_back("cantReleasePrice " + std::to_string(price.count) + " " + price.gameResource->name());
        });
        GamePurchases::itemBuyFailed.Add(
            [this](Engine::Ref<IBuyable> item) { events_.push_back("itemBuyFailed " + item->name()); });
    }
    void TearDown() override {
        // The listeners capture this fixture, so they must be gone before it is destroyed.
        GamePurchases::ResetEvents();
        GameServer::Reset();
        AppModules::Reset();
        Corvel::Brolt::GUIGame::ResetState();
        ItemDataTest::TearDown();
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    // Wraps JSON text as the profile data the modules reload from, with "player" as the fixed
    // second argument.
    static ServerProfileData Profile(const std::string& json) {
        return ServerProfileData(Hash::FromString(json), "player");
    }
    // Replaces both balances at once: SetBalance(300, 0) reloads the counters from {"Coins@count":
    // 300, "Gems@count": 0}.
    void SetBalance(int32_t coins, int32_t gems) {
        counters_->Reload(true, Profile("{\"Coins@count\": " + std::to_string(coins) +
                                        ", \"Gems@count\": " + std::to_string(gems) + "}"));
    }
    template <typename T>
    static T& View() {
        // Each call makes a new node, so views from earlier calls stay in the scene beside it.
        T& view = Engine::SceneNode::Create("View").AddComponent<T>();
        view.Show();
        return view;
    }
    static PaymentData Price(int32_t count, const char* currency) {
        return PaymentData{count, Item<GameCurrencyInfo>(currency)};
    }
    // Each sent command as "<name> <data>" without its message id.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            // Works on a copy, because removing the message id from the original would change the
            // command the server has recorded.
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }
    // Counts entries that match in both type and full text. The log is not cleared between cases,
    // so a looping test has to subtract an earlier count.
    int32_t Logged(Engine::LogType type, const std::string& text) {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player.log().entries())
            count += entry.type == type && entry.message == text;
        return count;
    }
    // Two recorders whose items are cleared by the release messages, first `first`, then
    // `second`; each clear is written to `events_`.
    std::vector<Corvel::Delegates::MessageDelegate> RecordingMessages() {
        auto& first = Engine::SceneNode::Create("First").AddComponent<GUIItemViewPaymentData>();
        auto& second = Engine::SceneNode::Create("Second").AddComponent<GUIItemViewPaymentData>();
        // Clearing a recorder's item raises itemChanged, and that is how a release message becomes
        // visible in events_.
        first.itemChanged.Add([this] { events_.push_back("first"); });
        second.itemChanged.Add([this] { events_.push_back("second"); });
        // The method is bound by its name as a string, so renaming ClearItem would not be reported
        // here by the compiler.
        return {Corvel::Delegates::MessageDelegate::Create(Engine::Ref<GUIItemViewPaymentData>(&first), "ClearItem"),
                Corvel::Delegates::MessageDelegate::Create(Engine::Ref<GUIItemViewPaymentData>(&second), "ClearItem")};
    }

    // These three are raw pointers to components owned by their scene nodes and are valid only
    // while the nodes exist. One test destroys the purchases node and must not use purchases_
    // after that.
    ScriptedGameServer* server_ = nullptr;
    GamePurchases* purchases_ = nullptr;
    GameCounters* counters_ = nullptr;
    std::vector<std::string> events_;
};

TEST_F(PriceItemViewsTest, BuyableViewsReadPricesEntriesAndTheBoughtState) {
    struct Case {
        const char* item;
        bool free, bought;
        std::vector<std::string> entries;  // "<index> <count> <currency>"
    };
    // The free Cap counts as bought although no profile says so, and has no price entries. The Hat
    // is neither free nor bought and lists its prices in file order.
    const Case cases[] = {
        {"Cap", true, true, {}},
        {"Hat", false, false, {"0 300 Coins", "1 3 Gems"}},
    };
    GUIItemViewBuyable& view = View<GUIItemViewBuyable>();
    auto& entryView = View<GUIItemViewBuyablePriceEntry>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Item<AvatarInfo>(c.item))));
        EXPECT_EQ(view.isFree(), c.free);
        EXPECT_EQ(view.bought(), c.bought);
        // Even the free Cap has an entry, so callers get one with or without a price.
        ASSERT_NE(view.entry(), nullptr);
        const std::optional<PaymentData> main = view.mainPrice();
        // A main price must exist exactly when there are price entries; the Cap has neither.
        ASSERT_EQ(main.has_value(), !c.entries.empty());
        if (main) {
            // Only the Hat gets here. Its main price must be the first one, 300 Coins, and not the
            // 3 Gems with the smaller number.
            EXPECT_EQ(std::to_string(main->count) + " " + main->gameResource->name(), "300 Coins");
        }
        std::vector<std::string> entries;
        for (const BuyablePriceEntry& entry : view.priceEntries()) {
            // Each entry goes through a price view of its own kind, so index, amount and currency
            // are read as a screen would read them; the Hat's second becomes "1 3 Gems".
            entryView.SetItem(Engine::Any(entry));
            const std::optional<PaymentData> price = entryView.price();
            ASSERT_TRUE(price.has_value());
            // The cast turns the avatar pointer into a pointer to its IBuyable base, so both sides
            // are the same kind of address and can be compared for identity.
            EXPECT_EQ(entryView.buyable().get(), static_cast<IBuyable*>(Item<AvatarInfo>(c.item).get()));
            entries.push_back(std::to_string(entryView.index()) + " " + std::to_string(price->count) + " " +
                              price->gameResource->name());
        }
        EXPECT_EQ(entries, c.entries);
    }
    // Bought once the profile says so.
    view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Item<AvatarInfo>("Hat"))));
    // The item was set before this reload and is not set again, so the view has to ask for the
    // current state when bought() is called.
    purchases_->Reload(false, Profile(R"({"Hat@isBought": true})"));
    EXPECT_TRUE(view.bought());
}

TEST_F(PriceItemViewsTest, APriceEntryBuysWithItsOwnCurrencyAndTheServerDecides) {
    GUIItemViewBuyable& view = View<GUIItemViewBuyable>();
    view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Item<AvatarInfo>("Hat"))));
    auto& entryView = View<GUIItemViewBuyablePriceEntry>();
    // Index 1 is the price in Gems, chosen because it is not the main price: a view that used the
    // main price would send Coins.
    entryView.SetItem(Engine::Any(view.priceEntries().at(1)));
    ScriptedGameServer::Script script;
    // The answer is held back by one frame, so the purchase is still open when the sent command is
    // checked.
    script.answer = ScriptedGameServer::Answer::AfterFrames;
    script.frames = 1;
    script.reply = [](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(R"({"result": false})");
    };
    server_->ScriptCommand("buyItem", script);
    // A balance of 0 Gems is not tested here: the command goes out and the server refuses.
    entryView.Buy();
    // Checked before any frame has run: the command leaves within Buy() itself and names the item
    // and the currency but no amount.
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(buyItem {"item":"Hat","currency":"Gems"})"}));
    // Stops as soon as the purchase is over, and after five frames at the latest, so a purchase
    // that hangs fails the checks below instead of blocking the run.
    for (int i = 0; i < 5 && purchases_->itemBuying(); ++i) player.Step();
    // The refusal is reported once through the failure event. No "cantReleasePrice" appears beside
    // it, although the balance was 0 Gems.
    EXPECT_EQ(events_, (std::vector<std::string>{"itemBuyFailed Hat"}));
    EXPECT_FALSE(view.bought());
}

TEST_F(PriceItemViewsTest, APriceEntryOfAnEarlierModuleIsNeverFollowed) {
    GUIItemViewBuyable& view = View<GUIItemViewBuyable>();
    view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Item<AvatarInfo>("Hat"))));
    auto& entryView = View<GUIItemViewBuyablePriceEntry>();
    entryView.SetItem(Engine::Any(view.priceEntries().at(0)));
    // Makes sure the price could be read beforehand, so the empty answers below are due to the
    // module being gone.
    ASSERT_TRUE(entryView.price().has_value());
    // The module goes, and with it the entries the item points into.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&purchases_->sceneNode()));
    // The view still holds its item here, so it has to notice on its own that the entry behind it
    // no longer exists.
    EXPECT_FALSE(entryView.entry().has_value());
    EXPECT_FALSE(entryView.buyable());
    // No entry reads as -1, since 0 is a real index: the one this view had.
    EXPECT_EQ(entryView.index(), -1);
    // Buying with such an entry must do nothing at all: no crash and no command to the server.
    entryView.Buy();
    EXPECT_TRUE(server_->sent().empty());
}

TEST_F(PriceItemViewsTest, APriceThatCanBePaidReleasesAtOnceInMessageOrder) {
    struct Case {
        const char* label;
        bool priceable;
        int32_t count, balance;
        int32_t logs;
    };
    // The first case sits on the boundary: a balance of 300 pays a price of 300. The second pays 0
    // out of 0. The last number is the expected count of release log lines, which the payment data
    // view writes and the priceable view does not.
    const Case cases[] = {
        {"payment data, balance equal to the price", false, 300, 300, 1},
        {"priceable, price of 0", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The list is shared by the whole fixture, so the previous case's clears have to be
        // removed.
        events_.clear();
        SetBalance(c.balance, 0);
        // The log keeps the lines of earlier cases, so this count is subtracted at the end of the
        // case.
        const int32_t logsBefore = Logged(Engine::LogType::Log, "Release from GUIItemViewPaymentData");
        if (c.priceable) {
            // The price item lives on the stack of this block while the view refers to it, so it
            // must outlive the view.
            Corvel::Brolt::GamePriceInfo info;
            info.price_ = Price(c.count, "Coins");
            auto& view = View<GUIItemViewPriceable>();
            // Each case gets its own pair of recorders, so the expected list is one "first" and
            // one "second" in both.
            view.releaseMessages = RecordingMessages();
            view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(&info)));
            EXPECT_EQ(view.price(), c.count);
            EXPECT_TRUE(view.canBuy());
            view.G_Buy();
            // Destroys the view before the block ends and takes the price item with it; otherwise
            // the view would keep a reference to an object that is gone.
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&view.sceneNode()));
        } else {
            auto& view = View<GUIItemViewPaymentData>();
            view.releaseMessages = RecordingMessages();
            view.SetItem(Engine::Any(Price(c.count, "Coins")));
            EXPECT_EQ(view.priceAmount(), c.count);
            EXPECT_TRUE(view.canBuy());
            EXPECT_FALSE(view.isFree());
            view.G_Buy();
        }
        // Checked right after G_Buy with no frame stepped, so both messages must have been sent
        // inside the call, in the order of the vector.
        EXPECT_EQ(events_, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(Logged(Engine::LogType::Log, "Release from GUIItemViewPaymentData") - logsBefore, c.logs);
    }
}

TEST_F(PriceItemViewsTest, APriceThatCannotBePaidGoesToThePurchasesModuleAndReleasesNothing) {
    // One coin short of the price of 300, the other side of the boundary that the previous test
    // covers.
    SetBalance(299, 0);
    auto& view = View<GUIItemViewPaymentData>();
    // Recorders are attached so that a wrong release would show up as "first" and "second" in
    // events_.
    view.releaseMessages = RecordingMessages();
    view.SetItem(Engine::Any(Price(300, "Coins")));
    EXPECT_FALSE(view.canBuy());
    view.G_Buy();
    // Without the screen facade there is nowhere to convert: nothing is released.
    EXPECT_EQ(events_, (std::vector<std::string>{"cantReleasePrice 300 Coins"}));
    // Compared with 0 directly, without an earlier count, because this test releases nothing at
    // any point.
    EXPECT_EQ(Logged(Engine::LogType::Log, "Release from GUIItemViewPaymentData"), 0);
}

TEST_F(PriceItemViewsTest, CompletableAndEnableableViewsReadTheirItems) {
    auto entry = std::make_shared<TestEntry>();
    // A local object that the view refers to but does not own, unlike the entry, which the test
    // and the item share.
    TestCompletable quest(entry);
    auto& completable = View<Corvel::Brolt::GUIItemViewCompletable>();
    completable.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(&quest)));
    EXPECT_FALSE(completable.completed());
    // Flipped without setting the item again, so the view must read the entry each time and not
    // remember the first answer.
    entry->done = true;
    EXPECT_TRUE(completable.completed());
    // The view hands out the same entry object the test holds, compared by address.
    EXPECT_EQ(completable.entry().get(), entry.get());

    auto& enableable = View<Corvel::Brolt::GUIItemViewEnableable>();
    for (bool on : {true, false}) {
        // Lives for one pass of the loop only, first switched on and then switched off.
        TestSwitch item(on);
        enableable.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(&item)));
        EXPECT_EQ(enableable.itemEnabled(), on);
        // Makes the view let go of the item before the item is destroyed at the end of this pass.
        enableable.ClearItem();
    }
    // Something that cannot be switched reads as off.
    enableable.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Item<AvatarInfo>("Cap"))));
    EXPECT_FALSE(enableable.itemEnabled());
}

}  // namespace PriceItemViewsTests

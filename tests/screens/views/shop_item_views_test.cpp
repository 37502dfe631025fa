// The shop's category, offer and price views over the shop module and a scripted game server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/stores/registry.h"
#include "binding/binding_fixture.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/shop/game_shop.h"
#include "economy/shop/shop_item.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "engine/lang/date_time.h"
#include "engine/lang/format.h"
#include "engine/lang/time_span.h"
#include "screens/views/economy/gui_item_view_shop_category_info.h"
#include "screens/views/economy/gui_item_view_shop_item.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_items.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace ShopItemViewsTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GameShop;
using Corvel::Brolt::GUIItemViewShopCategoryInfo;
using Corvel::Brolt::GUIItemViewShopItem;
using Corvel::Brolt::GUIItemViewShopItemBikeBundle;
using Corvel::Brolt::GUIItemViewShopItemCurrency;
using Corvel::Brolt::GUIItemViewShopItemGameCase;
using Corvel::Brolt::GUIItemViewShopItemPrice;
using Corvel::Brolt::ServerItems;
using Corvel::Brolt::ShopCategoryInfo;
using Corvel::Brolt::ShopItem;
using Corvel::Brolt::ShopNewItems;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// Runs the shop's views over a real GameShop whose catalogue arrives as login JSON, with a
// scripted server recording the commands it is sent. A test feeds offers through Load, fetches
// them with Find, binds a view with SetItem and reads its properties, or checks a purchase through
// Sent. SetUp syncs the shared server timer to kNow and At writes end times relative to it, so the
// remaining seconds do not depend on the wall clock. The item files must be written before the
// first DBList lookup, which finds them by name.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Categories Cat1 and Cat2, the currency Gems, the case Box, the shop module with its buy
// command and the new-offer marks under a module item.
class ShopItemViewsTest : public TestSupport::ItemDataTest {
protected:
    // Clears static state first, since it outlives a single test, then writes the items and their
    // loader, and last builds the nodes, which look items up by the names in specs.
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Private::Registry::ResetState();
        player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
        // Makes kNow the server's present, so an offer with At(30) has 30 seconds left and one
        // with At(-5) has already ended.
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        ServerItems::Reset();
        struct Spec {
            const char* name;
            const char* type;
            const char* fields;
        };
        // The names are the link to the rest of the fixture: offer JSON refers to Cat1, Cat2, Gems
        // and Box, and GetItem is asked for ShopModule, Buy and the categories. Renaming a row
        // means renaming those uses too.
        const Spec specs[] = {
            {"Local", "Corvel.DB.DBStore,Corvel.Brolt", R"({"_isDefault": true})"},
            {"ShopModule", "Corvel.DB.App.AppModuleInfo,Corvel.Brolt", "{}"},
            {"Cat1", "Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt", "{}"},
            {"Cat2", "Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt", "{}"},
            {"Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "{}"},
            {"Box", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "{}"},
            {"Buy", "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt", R"({"commandName": "buyShopItem"})"},
        };
        // Builds the loader's JSON array by hand. The first row yields {"name": "Local", "path":
        // "Items/Local", "guid": "g1"}, and guid, still 0 at that point, suppresses the leading
        // comma; the seventh row gets g7.
        std::string loader = "[";
        int guid = 0;
        for (const Spec& spec : specs) {
            WriteItem(std::string("Items/") + spec.name, spec.type, spec.name, spec.fields);
            if (guid > 0) loader += ",";
            loader += std::string(R"({"name": ")") + spec.name + R"(", "path": "Items/)" + spec.name +
                      R"(", "guid": "g)" + std::to_string(++guid) + "\"}";
        }
        WriteLoader(loader + "]");
        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GameShop");
        node.transform().SetParent(&root.transform());
        shop_ = &node.AddComponent<GameShop>();
        // Game-price purchases go out through this command. Its commandName, buyShopItem, is the
        // word that starts the lines returned by Sent.
        shop_->buyShopItemWithGamePriceCommand = Corvel::DB::DBList::GetItem<GameServerCommandInfo>("Buy");
        Engine::SceneNode& marks = Engine::SceneNode::Create("ShopNewItems");
        marks.transform().SetParent(&root.transform());
        // The module item is put on the node before ShopNewItems is added, so it is already in
        // place when that component is created.
        marks.AddComponent<Corvel::DB::DBResource>().set_item(
            Corvel::DB::DBList::GetItem<Corvel::DB::DBItem>("ShopModule").get());
        newItems_ = &marks.AddComponent<ShopNewItems>();
    }
    // Drops the same four static states that SetUp cleared, the registry last, before the base
    // fixture is torn down, so none of them reaches the next test.
    void TearDown() override {
        ServerItems::Reset();
        GameServer::Reset();
        AppModules::Reset();
        Corvel::Private::Registry::ResetState();
        ItemDataTest::TearDown();
    }
    // Takes the bare array elements, separated by commas and without brackets, and wraps them in a
    // login result. Each call replaces the catalogue: offers left out of the new list are gone
    // from the shop.
    void Load(const std::string& items) {
        shop_->LoadLoginResult(*Hash::FromString(R"({"shopData": {"shopItems": [)" + items + "]}}"));
    }
    // Returns a JSON string with its quotes included, ready to follow "endAt": directly. At(30)
    // gives 03:04:35 on 2 January 2030, in the round-trip format; a negative number gives a time
    // in the past.
    static std::string At(int seconds) {
        return Engine::Format("\"{0}\"", (kNow + Engine::TimeSpan::FromSeconds(seconds)).ToString("o"));
    }
    // Splices extra in as raw JSON after the type, so it must start with a comma. Offer("b",
    // "Currency") alone gives {"itemId": "b", "itemType": "Currency"}: no category, no end and no
    // price.
    static std::string Offer(const char* id, const char* type, const std::string& extra = "") {
        return std::string(R"({"itemId": ")") + id + R"(", "itemType": ")" + type + "\"" + extra + "}";
    }
    // Scans the whole catalogue, not just the active offers, and returns null for an unknown id.
    // The result shares ownership, so a caller can hold an offer across a later Load.
    std::shared_ptr<ShopItem> Find(const std::string& id) const {
        for (const auto& item : shop_->shopItems) {
            if (item->id() == id) return item;
        }
        return nullptr;
    }
    // Puts the view on a fresh node at each call and shows it before any item is bound; callers
    // follow with SetItem. The component stays on its scene node, so the returned reference
    // outlives the call.
    template <typename T>
    static T& View() {
        T& view = Engine::SceneNode::Create("View").AddComponent<T>();
        view.Show();
        return view;
    }
    // Binds the category as a Ref to the general IDBItem interface inside the Any, so the
    // conversion from ShopCategoryInfo happens here and not in the view.
    GUIItemViewShopCategoryInfo& CategoryView(const char* name) {
        auto& view = View<GUIItemViewShopCategoryInfo>();
        view.SetItem(
            Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<ShopCategoryInfo>(name))));
        return view;
    }
    // Turns the recorded commands into comparable text such as buyShopItem {"itemId":"a"}. The
    // messageGuid is removed because a test cannot predict it, and it is removed from a copy so
    // the server's record stays as sent.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }
    // Maps a missing offer to "none", which lets a table state "no hot item" as an ordinary
    // expected string. No offer may therefore use that id.
    static std::string Id(const std::shared_ptr<ShopItem>& item) { return item ? item->id() : "none"; }

    // These pointers borrow components that sit on scene nodes; SetUp assigns them anew for each
    // test.
    ScriptedGameServer* server_ = nullptr;
    GameShop* shop_ = nullptr;
    ShopNewItems* newItems_ = nullptr;
};

// An offer without an end time counts as active but cannot be hot; among the timed ones still
// running in the category, the nearest end wins.
TEST_F(ShopItemViewsTest, TheHotItemIsTheTimedActiveItemEndingFirst) {
    struct Case {
        const char* what;
        std::string items;
        const char* hot;
        int count;
    };
    const std::string cat1 = R"(, "category": "Cat1")";
    // In the tie, e is listed first but has no end, so a wins over b by list order. In the fourth
    // case x ended 5 seconds ago and y, ending in 5 seconds, belongs to Cat2; both would beat a at
    // 90 seconds if they counted, so the result is a with a count of 1.
    const Case cases[] = {
        {"every item endless", Offer("a", "Currency", cat1) + "," + Offer("b", "Currency", cat1), "none", 2},
        {"60 s, then 30 s",
         Offer("a", "Currency", cat1 + ", \"endAt\": " + At(60)) + "," +
             Offer("b", "Currency", cat1 + ", \"endAt\": " + At(30)),
         "b", 2},
        {"a tie goes to the first",
         Offer("e", "Currency", cat1) + "," + Offer("a", "Currency", cat1 + ", \"endAt\": " + At(30)) + "," +
             Offer("b", "Currency", cat1 + ", \"endAt\": " + At(30)),
         "a", 3},
        {"ended and other categories pass",
         Offer("x", "Currency", cat1 + ", \"endAt\": " + At(-5)) + "," +
             Offer("y", "Currency", R"(, "category": "Cat2", "endAt": )" + At(5)) + "," +
             Offer("a", "Currency", cat1 + ", \"endAt\": " + At(90)),
         "a", 1},
        {"no active item", Offer("y", "Currency", R"(, "category": "Cat2")"), "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.items);
        auto& view = CategoryView("Cat1");
        EXPECT_EQ(view.info()->name(), "Cat1");
        EXPECT_EQ(view.shop().get(), shop_);
        EXPECT_EQ(Id(view.hotShopItem()), c.hot);
        EXPECT_EQ(view.hasHotShopItem(), std::string(c.hot) != "none");
        EXPECT_EQ(view.activeItemCount(), c.count);
        EXPECT_EQ(view.hasActiveItems(), c.count > 0);
        ASSERT_EQ(view.activeShopItems()->size(), static_cast<size_t>(c.count));
    }
}

TEST_F(ShopItemViewsTest, TheCategoryRedrawsOnEveryCatalogueChangeWhileEnabled) {
    Load(Offer("a", "Currency", R"(, "category": "Cat1", "endAt": )" + At(60)));
    // The receiver is given its source before SetActive, so the wiring is complete by the time the
    // node becomes active.
    Engine::SceneNode& node = BindingTest::PendingNode("Category");
    auto& view = node.AddComponent<GUIItemViewShopCategoryInfo>();
    auto& receiver = node.AddComponent<BindingTest::TestReceiver>();
    receiver.sources = {&view};
    receiver.updatesDisabled = true;
    node.SetActive(true);
    view.Show();
    view.SetItem(Engine::Any(Engine::Ref<Corvel::DB::IDBItem>(Corvel::DB::DBList::GetItem<ShopCategoryInfo>("Cat1"))));
    player.Step();
    EXPECT_EQ(Id(view.hotShopItem()), "a");
    // Taken after the step, so updates caused by binding the category are not mistaken for the
    // reaction to the next Load.
    const int before = receiver.updates;
    Load(Offer("a", "Currency", R"(, "category": "Cat1", "endAt": )" + At(60)) + "," +
         Offer("b", "Currency", R"(, "category": "Cat1", "endAt": )" + At(10)));
    // No player step lies between the Load and this check, so the update must come during the Load
    // itself. How many updates one reload causes is left open.
    EXPECT_GT(receiver.updates, before);
    // The hot item follows the change, without a refresh of the view.
    EXPECT_EQ(Id(view.hotShopItem()), "b");
    EXPECT_EQ(view.activeItemCount(), 2);
    view.set_enabled(false);
    // Read after disabling, so an update raised by the switch itself would not count. The
    // following Load changes the catalogue again, and the number must stay exactly the same.
    const int disabled = receiver.updates;
    Load(Offer("a", "Currency", R"(, "category": "Cat1")"));
    EXPECT_EQ(receiver.updates, disabled);
}

TEST_F(ShopItemViewsTest, AnOfferViewReadsItsItemBuysItAndHearsOnlyItsOwnPurchase) {
    Load(Offer("a", "BikeBundle",
               R"(, "category": "Cat1", "endAt": )" + At(100) +
                   R"(, "gamePriceData": {"gameResource": "Gems", "count": 10})") +
         "," + Offer("b", "BikeBundle", R"(, "category": "Cat1")"));
    const std::shared_ptr<ShopItem> a = Find("a");
    const std::shared_ptr<ShopItem> b = Find("b");
    ASSERT_TRUE(a && b);
    auto& view = View<GUIItemViewShopItem>();
    view.SetItem(Engine::Any(a));
    EXPECT_EQ(view.shopItem(), a);
    EXPECT_EQ(view.category()->name(), "Cat1");
    EXPECT_FALSE(view.previewItem());
    EXPECT_TRUE(view.isActiveItem());
    EXPECT_FLOAT_EQ(view.timeLeft(), 100.0f);
    // The view works out the time at each read: the end is 100 seconds after kNow and the clock
    // now stands at 40, leaving 60. SetUp syncs the timer back to kNow for the next test.
    Corvel::SyncTime::serverTimer().Sync(kNow + Engine::TimeSpan::FromSeconds(40));
    EXPECT_FLOAT_EQ(view.timeLeft(), 60.0f);
    ASSERT_NE(view.price(), nullptr);
    EXPECT_EQ(view.price()->gamePrice->count, 10);

    int heard = 0;
    view.purchased.Add([&heard] { ++heard; });
    // The event is static and shared by all offers, so the test raises it directly, without a
    // server answer. The view has to filter by its own item: b leaves the count at 0, a makes it
    // 1.
    GameShop::shopItemPurchased.Invoke(b);
    EXPECT_EQ(heard, 0);
    GameShop::shopItemPurchased.Invoke(a);
    EXPECT_EQ(heard, 1);
    // A disabled view stops listening, so the same event for its own item no longer raises the
    // count.
    view.set_enabled(false);
    GameShop::shopItemPurchased.Invoke(a);
    EXPECT_EQ(heard, 1);

    // The view is still disabled here, which silences its event but does not stop Buy. The events
    // raised above sent nothing, so this is the single command on record.
    view.Buy();
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(buyShopItem {"itemId":"a"})"}));

    // Bike bundles are special offers: new until viewed.
    ASSERT_TRUE(view.isNew());
    view.MarkAsViewed();
    EXPECT_FALSE(view.isNew());
    // The viewed mark belongs to the offer, not to the kind or the view: viewing a leaves b new.
    auto& other = View<GUIItemViewShopItem>();
    other.SetItem(Engine::Any(b));
    EXPECT_TRUE(other.isNew());
}

TEST_F(ShopItemViewsTest, PriceRowsTellStoreProductsFromGamePricesAndBuyTheirItem) {
    struct Case {
        const char* id;
        std::string price;
        bool iap;
        int gamePrice;  // -1: none
    };
    // Store data takes precedence. The offer "both" carries a price of 20 Gems, yet its row
    // reports a store product and no game price. With neither kind of data, "free" is not a store
    // product and has no game price either.
    const Case cases[] = {
        {"game", R"(, "gamePriceData": {"gameResource": "Gems", "count": 10})", false, 10},
        {"store", R"(, "iapData": {"productId": "p.1"})", true, -1},
        {"both", R"(, "iapData": {"productId": "p.2"}, "gamePriceData": {"gameResource": "Gems", "count": 20})", true,
         -1},
        {"free", "", false, -1},
    };
    std::string items;
    for (const Case& c : cases) items += (items.empty() ? "" : ",") + Offer(c.id, "Currency", c.price);
    Load(items);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto& offer = View<GUIItemViewShopItem>();
        offer.SetItem(Engine::Any(Find(c.id)));
        auto& row = View<GUIItemViewShopItemPrice>();
        // The row is bound to the price object, not to the offer, and has to find its way back to
        // the offer from there.
        row.SetItem(Engine::Any(offer.price()));
        EXPECT_EQ(row.shopItem(), Find(c.id));
        EXPECT_EQ(row.isIAP(), c.iap);
        EXPECT_EQ(row.gamePrice().has_value(), c.gamePrice >= 0);
        if (row.gamePrice()) {
            EXPECT_EQ(row.gamePrice()->count, c.gamePrice);
            EXPECT_EQ(row.gamePrice()->gameResource->name(), "Gems");
        }
    }
    auto& row = View<GUIItemViewShopItemPrice>();
    {
        auto& offer = View<GUIItemViewShopItem>();
        offer.SetItem(Engine::Any(Find("game")));
        row.SetItem(Engine::Any(offer.price()));
    }
    // The row keeps its item alive after the catalogue dropped it.
    Load(Offer("other", "Currency"));
    ASSERT_NE(row.shopItem(), nullptr);
    EXPECT_EQ(row.shopItem()->id(), "game");
    // Buying still works from the held offer: the command carries the id "game" although the
    // current catalogue lists just "other".
    row.Buy();
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(buyShopItem {"itemId":"game"})"}));
}

TEST_F(ShopItemViewsTest, KindViewsReadTheirKindAndThePackAndCaseViewsBuyNothing) {
    // The two reward entries of "pack" name the same currency on purpose: they must stay two
    // rewards, not merge into one of 8. Both "empty_pack" and "box" have a price of 5 Gems, so a
    // purchase that sends nothing cannot be put down to a missing price.
    Load(Offer("empty_pack", "Currency", R"(, "gamePriceData": {"gameResource": "Gems", "count": 5})") + "," +
         Offer("pack", "Currency", R"(, "rewards": [{"item": "Gems", "count": 7}, {"item": "Gems", "count": 1}])") +
         "," +
         Offer("box", "GameCase", R"(, "gameCase": "Box", "gamePriceData": {"gameResource": "Gems", "count": 5})") +
         "," + Offer("bundle", "BikeBundle", R"(, "titleTextKey": "Starter")") + "," +
         Offer("picture", "RemoteRewardBundle", R"(, "pictureUrl": "http://host/p.png")"));
    auto& empty = View<GUIItemViewShopItemCurrency>();
    empty.SetItem(Engine::Any(Find("empty_pack")));
    // With no rewards listed, the main reward is null and the list is empty, so users of
    // mainReward need a null check.
    EXPECT_EQ(empty.mainReward(), nullptr);
    EXPECT_TRUE(empty.rewards().empty());
    empty.Buy();
    auto& pack = View<GUIItemViewShopItemCurrency>();
    pack.SetItem(Engine::Any(Find("pack")));
    ASSERT_NE(pack.mainReward(), nullptr);
    EXPECT_EQ(pack.mainReward()->count(), 7);
    EXPECT_EQ(pack.rewards().size(), 2u);
    auto& box = View<GUIItemViewShopItemGameCase>();
    box.SetItem(Engine::Any(Find("box")));
    EXPECT_EQ(box.gameCase()->name(), "Box");
    box.Buy();
    // Covers both Buy calls above, on the pack view and on the case view, since nothing else in
    // this test sends a command.
    EXPECT_TRUE(Sent().empty());

    auto& bundle = View<GUIItemViewShopItemBikeBundle>();
    bundle.SetItem(Engine::Any(Find("bundle")));
    EXPECT_EQ(bundle.titleTextKey(), "Starter");
    // A bundle that names no rarity gives empty references for the rarity and its colour.
    EXPECT_FALSE(bundle.rarityInfo());
    EXPECT_FALSE(bundle.rarityColorInfo());
    auto& picture = View<Corvel::Brolt::Shop::GUIItemViewShopItemRemoteRewardBundle>();
    picture.SetItem(Engine::Any(Find("picture")));
    EXPECT_EQ(picture.pictureUrl(), "http://host/p.png");
    // A view given another kind reads none of its kind.
    bundle.SetItem(Engine::Any(Find("picture")));
    EXPECT_EQ(bundle.bundle(), nullptr);
    EXPECT_EQ(bundle.titleTextKey(), "");
    // The offer itself is still bound, so a null bundle here means an offer of another kind, not a
    // view without an item.
    EXPECT_EQ(bundle.shopItem(), Find("picture"));
}

}  // namespace ShopItemViewsTests

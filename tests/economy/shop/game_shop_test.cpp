/*
 * Drives a game shop in a small scene against a scripted server and a clock that the tests set by
 * hand. Catalogues enter as login or reload JSON, and the tests then watch the item lists, the
 * static events, the sent commands and the saved new-offer marks. Set-up order matters: static
 * state is reset first, then the item database is written, then the server, the module root and
 * its children are built, and the event handlers are attached last. Those events outlive a
 * fixture, so tear-down detaches the handlers before anything else.
 */
#include "economy/shop/game_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "app/stores/db_store.h"
#include "app/stores/registry.h"
#include "binding/binding_fixture.h"
#include "core/json/hash.h"
#include "core/security/sync_time.h"
#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "economy/rewards/rewards.h"
#include "economy/shop/gui_view_shop.h"
#include "economy/shop/shop_item.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/log_entry.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "engine/lang/format.h"
#include "engine/lang/time_span.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile_data.h"
#include "server/server_command.h"
#include "server/server_items.h"
#include "server/support/scripted_game_server.h"
#include "support/item_data_test.h"

namespace GameShopTests {

using Corvel::Brolt::AppModules;
using Corvel::Brolt::GameServer;
using Corvel::Brolt::GameServerCommandInfo;
using Corvel::Brolt::GameShop;
using Corvel::Brolt::ProfileReloadData;
using Corvel::Brolt::RemoteRewardBundleShopItemData;
using Corvel::Brolt::Rewards;
using Corvel::Brolt::ServerItem;
using Corvel::Brolt::ServerItems;
using Corvel::Brolt::ServerProfileData;
using Corvel::Brolt::ShopCategoryInfo;
using Corvel::Brolt::ShopItem;
using Corvel::Brolt::ShopItemBikeBundle;
using Corvel::Brolt::ShopItemCurrency;
using Corvel::Brolt::ShopItemGameCase;
using Corvel::Brolt::ShopItemParser;
using Corvel::Brolt::ShopNewItems;
using Corvel::Json::Hash;
using ServerTests::ScriptedGameServer;

// A fixed moment in UTC that the server clock is set to before each test. End times are written
// relative to it, so they do not depend on the day the tests run.
const Engine::DateTime kNow(2030, 1, 2, 3, 4, 5, Engine::DateTimeKind::Utc);

// Categories Cat1 and Cat2; rarities Common and Epic, with two Common part rewards (the first
// in registry order counts) and one Epic; the part type Frame; the case Box; the shop module
// with its two commands and the module item its new-offer marks are saved under.
class GameShopTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        Corvel::Private::Registry::ResetState();
        // Preferences go to a file under the test's own directory. The restart test depends on
        // this file outliving the in-memory stores.
        player.context().device().set_preferences(std::make_unique<Engine::PreferenceStore>(root_ / "prefs.db"));
        Corvel::SyncTime::serverTimer().Sync(kNow);
        GameServer::Reset();
        AppModules::Reset();
        ServerItems::Reset();
        struct Spec {
            const char* name;
            const char* type;
            const char* fields;
        };
        const char* rarity = "Corvel.Brolt.ItemRarityInfo,Corvel.Brolt";
        const char* part = "Corvel.Brolt.BikePartRewardInfo,Corvel.Brolt";
        const char* command = "Corvel.Brolt.GameServerCommandInfo,Corvel.Brolt";
        // The order of the rows is the registry order. CommonPart has to stay ahead of
        // CommonPartAgain, since the bundle test expects the first of the two to stand for Common.
        const Spec specs[] = {
            {"Local", "Corvel.DB.DBStore,Corvel.Brolt", R"({"_isDefault": true})"},
            {"ShopModule", "Corvel.DB.App.AppModuleInfo,Corvel.Brolt", "{}"},
            {"Cat1", "Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt", "{}"},
            {"Cat2", "Corvel.Brolt.ShopCategoryInfo,Corvel.Brolt", "{}"},
            {"Coins", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "{}"},
            {"Gems", "Corvel.Brolt.GameCurrencyInfo,Corvel.Brolt", "{}"},
            {"Box", "Corvel.Brolt.GameCaseInfo,Corvel.Brolt", "{}"},
            {"Frame", "Corvel.Brolt.BikePartType,Corvel.Brolt", "{}"},
            {"Common", rarity, R"({"index": 0})"},
            {"Epic", rarity, R"({"index": 2})"},
            {"CommonPart", part, R"({"rarityInfo": "Items/Common"})"},
            {"CommonPartAgain", part, R"({"rarityInfo": "Items/Common"})"},
            {"EpicPart", part, R"({"rarityInfo": "Items/Epic"})"},
            {"Buy", command, R"({"commandName": "buyShopItem"})"},
            {"Update", command, R"({"commandName": "updateShop"})"},
        };
        std::string loader = "[";
        int guid = 0;
        for (const Spec& spec : specs) {
            WriteItem(std::string("Items/") + spec.name, spec.type, spec.name, spec.fields);
            // The guid counter also tells the first row: it is still 0 there, so no comma is
            // written, and the increment below then gives that row "g1".
            if (guid > 0) loader += ",";
            loader += std::string(R"({"name": ")") + spec.name + R"(", "path": "Items/)" + spec.name +
                      R"(", "guid": "g)" + std::to_string(++guid) + "\"}";
        }
        WriteLoader(loader + "]");

        server_ = &Engine::SceneNode::Create("Server").AddComponent<ScriptedGameServer>();
        Engine::SceneNode& root = Engine::SceneNode::Create("AppModules");
        root.AddComponent<AppModules>();
        Engine::SceneNode& rewards = Engine::SceneNode::Create("Rewards");
        // The node is placed under the module root before its component is added, so the component
        // starts out already in its final place in the tree.
        rewards.transform().SetParent(&root.transform());
        rewards.AddComponent<Rewards>();
        Engine::SceneNode& node = Engine::SceneNode::Create("GameShop");
        node.transform().SetParent(&root.transform());
        shop_ = &node.AddComponent<GameShop>();
        // The commands are database items that carry the names "buyShopItem" and "updateShop".
        // Tests script the server's replies under those same names.
        shop_->buyShopItemWithGamePriceCommand = Item<GameServerCommandInfo>("Buy");
        shop_->updateShopCommand = Item<GameServerCommandInfo>("Update");
        // Has to come after the module root exists, because AddNewItems finds its parent through
        // AppModules::instance().
        newItems_ = &AddNewItems();
        // Attached at the end of set-up, so whatever the modules raise while being built is not
        // counted and each test starts from zero.
        changed_ = GameShop::shopItemsChanged.Add([this] { ++changes_; });
        purchased_ = GameShop::shopItemPurchased.Add(
            [this](const std::shared_ptr<ShopItem>& item) { purchases_.push_back(item ? item->id() : "none"); });
        removed_ = ServerItems::itemRemoved.Add(
            [this](const std::shared_ptr<ServerItem>& item) { removedIds_.push_back(item->id()); });
    }
    // The handlers capture this fixture, so leaving one attached would have a later event call
    // into a destroyed object.
    void TearDown() override {
        GameShop::shopItemsChanged.Remove(changed_);
        GameShop::shopItemPurchased.Remove(purchased_);
        ServerItems::itemRemoved.Remove(removed_);
        ServerItems::Reset();
        GameServer::Reset();
        AppModules::Reset();
        Corvel::Private::Registry::ResetState();
        ItemDataTest::TearDown();
    }
    template <typename T>
    static Engine::Ref<T> Item(const char* name) {
        return Corvel::DB::DBList::GetItem<T>(name);
    }
    // Builds the module that tracks new offers. The node gets its module item before the tracker
    // is added, as that item is what the marks are saved under. The restart test calls this a
    // second time to stand in for a new run.
    ShopNewItems& AddNewItems() {
        Engine::SceneNode& node = Engine::SceneNode::Create("ShopNewItems");
        node.transform().SetParent(&AppModules::instance()->sceneNode().transform());
        node.AddComponent<Corvel::DB::DBResource>().set_item(Item<Corvel::DB::DBItem>("ShopModule").get());
        return node.AddComponent<ShopNewItems>();
    }
    const Corvel::DB::IDBItem* ModuleItem() { return Item<Corvel::DB::DBItem>("ShopModule").get(); }
    // Returns "none" when there are no settings, which keeps that case apart from an empty
    // settings object.
    std::string Settings() {
        const auto settings = Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem());
        return settings ? settings->ToString() : "none";
    }
    // Replaces the catalogue as a login would. The argument is a comma-separated list of offers
    // without the surrounding brackets.
    void Load(const std::string& items) {
        shop_->LoadLoginResult(*Hash::FromString(R"({"shopData": {"shopItems": [)" + items + "]}}"));
    }
    // Returns the time already in quotes, ready to stand as a JSON value. At(2) is 03:04:07 on the
    // fixed day, and a negative number gives a time that has passed.
    static std::string At(int seconds) {
        return Engine::Format("\"{0}\"", (kNow + Engine::TimeSpan::FromSeconds(seconds)).ToString("o"));
    }
    // The extra text is put directly before the closing brace, so it must begin with its own
    // comma.
    static std::string Offer(const char* id, const char* type, const std::string& extra = "") {
        return std::string(R"({"itemId": ")") + id + R"(", "itemType": ")" + type + "\"" + extra + "}";
    }
    static std::vector<std::string> Ids(const std::vector<std::shared_ptr<ShopItem>>& items) {
        std::vector<std::string> ids;
        for (const auto& item : items) ids.push_back(item->id());
        return ids;
    }
    // Lists the sent commands as the name followed by the body. The body is copied before
    // "messageGuid" is removed, so the server's own record stays whole and the expected strings
    // need not contain a generated id.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const auto& command : server_->sent()) {
            auto body = std::make_shared<Hash>(*command->data);
            body->Remove("messageGuid");
            sent.push_back(command->commandName + " " + body->ToString());
        }
        return sent;
    }
    // Searches the whole catalogue, including expired and invisible items. Returns null for an
    // unknown id, so callers that dereference the result must have loaded that offer.
    std::shared_ptr<ShopItem> Find(const std::string& id) {
        for (const auto& item : shop_->shopItems) {
            if (item->id() == id) return item;
        }
        return nullptr;
    }

    // These three point to components that belong to their scene nodes. The fixture does not
    // delete them.
    ScriptedGameServer* server_ = nullptr;
    GameShop* shop_ = nullptr;
    ShopNewItems* newItems_ = nullptr;
    int changes_ = 0;
    std::vector<std::string> purchases_;
    std::vector<std::string> removedIds_;
    // Kept so that tear-down can remove exactly the handlers that set-up added.
    Engine::Event<>::Handler changed_;
    Engine::Event<const std::shared_ptr<ShopItem>&>::Handler purchased_;
    Engine::Event<const std::shared_ptr<ServerItem>&>::Handler removed_;
};

TEST_F(GameShopTest, TheItemTypeChoosesTheKindIgnoringCaseAndAnUnknownOneIsSkipped) {
    struct Case {
        const char* json;
        const char* kind;  // none: skipped with the warning
        const char* warned;
    };
    // Later lines pick rows 0, 3 and 6 by index, so new rows belong at the end. The last row shows
    // that a part of a known name, "Bundle" for "BikeBundle", is not enough to match.
    const Case cases[] = {
        {R"({"itemId": "a", "itemType": "bikebundle"})", "bundle", nullptr},
        {R"({"itemId": "a", "itemType": "BikeBundle"})", "bundle", nullptr},
        {R"({"itemId": "a", "itemType": "CURRENCY"})", "currency", nullptr},
        {R"({"itemId": "a", "itemType": "GameCase", "gameCase": "Box"})", "case", nullptr},
        {R"({"itemId": "a", "itemType": "remoteRewardBundle", "pictureUrl": "http://x/p.png"})", "picture", nullptr},
        {R"({"itemId": "a"})", nullptr, "Unknown shop item type: \"\""},
        {R"({"itemId": "a", "itemType": "Bundle"})", nullptr, "Unknown shop item type: \"Bundle\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::shared_ptr<ShopItem> item = ShopItemParser::ParseShopItem(Hash::FromString(c.json));
        // Turns the concrete class into a word that can be compared with the row. A class not
        // listed here gives "other", which matches no row and so fails.
        const std::string kind = !item                                                       ? "none"
                                 : dynamic_cast<ShopItemBikeBundle*>(item.get())             ? "bundle"
                                 : dynamic_cast<ShopItemCurrency*>(item.get())               ? "currency"
                                 : dynamic_cast<ShopItemGameCase*>(item.get())               ? "case"
                                 : dynamic_cast<RemoteRewardBundleShopItemData*>(item.get()) ? "picture"
                                                                                             : "other";
        EXPECT_EQ(kind, c.kind ? c.kind : "none");
        if (item) {
            EXPECT_EQ(item->id(), "a");
        }
        if (c.warned) {
            // An absolute count works because each warning text belongs to a single row. The
            // catalogue loaded after the loop logs the "Bundle" warning again, so this check has
            // to come before it.
            EXPECT_EQ(Count(Engine::LogType::Warning, c.warned), 1);
        }
    }
    const auto gameCase =
        std::dynamic_pointer_cast<ShopItemGameCase>(ShopItemParser::ParseShopItem(Hash::FromString(cases[3].json)));
    EXPECT_EQ(gameCase->gameCase.get(), Item<Corvel::Brolt::GameCaseInfo>("Box").get());
    // In a catalogue, the unknown kinds are left out.
    Load(std::string(cases[0].json) + "," + cases[6].json + R"(,{"itemId": "b", "itemType": "Currency"})");
    // Row 6 sat between "a" and "b". It is skipped without ending the load, so the offer after it
    // still arrives.
    EXPECT_EQ(Ids(shop_->shopItems), (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameShopTest, ItemsExpireInTheFrameTheirEndPassesEachWithItsOwnChange) {
    // The ends lie at -10, 1, 2, 2 and 5 seconds from the fixed time, and one offer has none. Two
    // offers share an end so that the test can tell one change per item from one change per frame.
    const std::string catalogue =
        Offer("endless", "Currency") + "," + Offer("past", "Currency", ", \"endAt\": " + At(-10)) + "," +
        Offer("a", "Currency", ", \"endAt\": " + At(2)) + "," + Offer("b", "Currency", ", \"endAt\": " + At(2)) + "," +
        Offer("later", "Currency", ", \"endAt\": " + At(5)) + "," +
        Offer("hidden", "Currency", R"(, "invisible": true, "endAt": )" + At(1));
    Load(catalogue);
    EXPECT_TRUE(Find("endless")->endless);
    EXPECT_FALSE(Find("a")->endless);
    EXPECT_FALSE(Find("hidden")->isActive());
    // The load, then the past item in the watch's first pass.
    EXPECT_EQ(changes_, 2);
    // Inactive items stay in the catalogue but leave this list: "past" has ended and "hidden" is
    // invisible.
    EXPECT_EQ(Ids(*shop_->activeShopItems()), (std::vector<std::string>{"endless", "a", "b", "later"}));
    player.Step();
    EXPECT_EQ(changes_, 2);
    // A second load restarts the one watch: the ends below are each told once.
    Load(catalogue);
    // Two more changes, as with the first load: one for the catalogue and one for "past", which
    // ends again.
    EXPECT_EQ(changes_, 4);

    Corvel::SyncTime::serverTimer().Sync(kNow + Engine::TimeSpan::FromSeconds(3));
    player.Step();
    // At 3 seconds both "a" and "b" have passed their end at 2, and each raises its own change
    // within the one step: 4 + 2 = 6. "hidden" ended at 1 and adds nothing.
    EXPECT_EQ(changes_, 6);
    EXPECT_EQ(Ids(*shop_->activeShopItems()), (std::vector<std::string>{"endless", "later"}));
    Corvel::SyncTime::serverTimer().Sync(kNow + Engine::TimeSpan::FromSeconds(100));
    player.Step();
    // Just "later" was left to end, so the count goes from 6 to 7.
    EXPECT_EQ(changes_, 7);
    EXPECT_EQ(Ids(*shop_->activeShopItems()), (std::vector<std::string>{"endless"}));
    // The endless and invisible items are never watched.
    for (int i = 0; i < 3; ++i) player.Step();
    EXPECT_EQ(changes_, 7);
    EXPECT_FALSE(Find("hidden")->isActive());
}

TEST_F(GameShopTest, CategoryListsAreMemoisedUntilTheCatalogueChanges) {
    Load(Offer("a", "Currency", R"(, "category": "Cat2")") + "," + Offer("b", "Currency", R"(, "category": "Cat1")") +
         "," + Offer("c", "Currency", R"(, "category": "Cat2")") + "," +
         Offer("d", "Currency", R"(, "category": "Nope")") + "," + Offer("e", "Currency") + "," +
         Offer("f", "Currency", R"(, "category": "Cat1", "invisible": true)"));
    // Categories come in the order their first active offer appears, so Cat2 leads because of "a".
    // The unknown category "Nope", the offer without a category and the invisible "f" add none.
    const auto categories = shop_->activeCategories();
    ASSERT_EQ(categories->size(), 2u);
    EXPECT_EQ((*categories)[0].get(), Item<ShopCategoryInfo>("Cat2").get());
    EXPECT_EQ((*categories)[1].get(), Item<ShopCategoryInfo>("Cat1").get());
    EXPECT_EQ(Ids(*shop_->GetActiveShopItems(Item<ShopCategoryInfo>("Cat2").get())),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Ids(*shop_->GetActiveShopItems(Item<ShopCategoryInfo>("Cat1").get())), (std::vector<std::string>{"b"}));
    // Asking for a null category gives an empty list, not the offers "d" and "e" that have no
    // known category.
    EXPECT_TRUE(shop_->GetActiveShopItems(nullptr)->empty());
    // Compares the list objects and not their content: a second read must return the same one.
    EXPECT_EQ(shop_->activeCategories(), categories);
    const auto cat1 = shop_->GetActiveShopItems(Item<ShopCategoryInfo>("Cat1").get());
    EXPECT_EQ(shop_->GetActiveShopItems(Item<ShopCategoryInfo>("Cat1").get()), cat1);
    // Clearing the memo from outside drops the lists the shop keeps for its reads too.
    shop_->queries.Clear();
    EXPECT_NE(shop_->activeCategories(), categories);
    EXPECT_EQ(shop_->activeCategories()->size(), 2u);
    const auto cat1Again = shop_->GetActiveShopItems(Item<ShopCategoryInfo>("Cat1").get());
    EXPECT_NE(cat1Again, cat1);
    EXPECT_EQ(Ids(*cat1Again), (std::vector<std::string>{"b"}));
    Load(Offer("b", "Currency", R"(, "category": "Cat2")"));
    // "b" has moved to Cat2, so the remembered Cat1 list holding it must be gone after the load,
    // and Cat1 is no longer among the active categories.
    EXPECT_TRUE(shop_->GetActiveShopItems(Item<ShopCategoryInfo>("Cat1").get())->empty());
    EXPECT_EQ(shop_->activeCategories()->size(), 1u);
}

TEST_F(GameShopTest, ABundleKeepsTheLaterPartOfASlotButDescribesEveryPart) {
    // Both parts are of type Frame and so compete for one slot of the bike.
    Load(Offer("bundle", "BikeBundle",
               R"(, "rarity": "Epic", "titleTextKey": "Title", "rewards": [{"item": "Coins", "count": 500}],
                  "bikeParts": [{"id": "p1", "partType": "Frame", "rarity": "Common"},
                                {"id": "p2", "partType": "Frame", "rarity": "Epic"}])"));
    const auto bundle = std::dynamic_pointer_cast<ShopItemBikeBundle>(Find("bundle"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->titleTextKey, "Title");
    EXPECT_EQ(bundle->rarity->name(), "Epic");
    ASSERT_EQ(bundle->bikeParts.size(), 2u);
    // The bundle keeps both parts in its own list, but the bike has one Frame slot, where "p2"
    // replaces "p1".
    ASSERT_EQ(bundle->bikeData->parts.size(), 1u);
    EXPECT_EQ(bundle->bikeData->parts[0]->id(), "p2");
    // The lines are made from the full part list, so the replaced Common part is still described.
    // Two part rewards exist for Common, and CommonPart is the one chosen.
    const auto& lines = bundle->rewardDescription->bikePartRarities;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].bikePartRewardInfo()->name(), "CommonPart");
    EXPECT_EQ(lines[0].count(), 1);
    EXPECT_EQ(lines[1].bikePartRewardInfo()->name(), "EpicPart");
    ASSERT_EQ(bundle->rewardDescription->items.size(), 1u);
    EXPECT_EQ(bundle->rewardDescription->items[0].rewardItem()->name(), "Coins");
    EXPECT_EQ(bundle->rewardDescription->items[0].maxCount(), 500);
    // Previews only: the parts are in no one's inventory.
    EXPECT_TRUE(ServerItems::GetItems<Corvel::Brolt::BikePartData>().empty());
}

TEST_F(GameShopTest, ItemsKeepTheirIdentityAcrossReloadsAndADroppedOneIsAnnounced) {
    Load(Offer("a", "Currency", R"(, "category": "Cat1")") + "," + Offer("b", "Currency"));
    const auto a = Find("a");
    ProfileReloadData reload(std::make_shared<ServerProfileData>(Hash::FromString("{}"), "player"));
    // This first change set has no shop section. The shop has to go on to the next one to find its
    // catalogue.
    reload.customChangesList.push_back(Hash::FromString(R"({"updatedBikeParts": []})"));
    reload.customChangesList.push_back(Hash::FromString(
        R"({"shopData": {"shopItems": [{"itemId": "c", "itemType": "Currency"},
                                       {"itemId": "a", "itemType": "Currency", "category": "Cat2"}]}})"));
    shop_->Reload(reload);
    EXPECT_EQ(Ids(shop_->shopItems), (std::vector<std::string>{"c", "a"}));
    // The shared pointer taken before the reload must still be the one in the catalogue. The item
    // is updated in place, so its category changes from Cat1 to Cat2 while code holding the item
    // keeps a valid view of it.
    EXPECT_EQ(Find("a"), a);
    EXPECT_EQ(a->category.get(), Item<ShopCategoryInfo>("Cat2").get());
    // Just "b" is announced as removed: "a" was kept and "c" is new.
    EXPECT_EQ(removedIds_, (std::vector<std::string>{"b"}));
    // A change set without a catalogue leaves it alone.
    const int before = changes_;
    ProfileReloadData other(std::make_shared<ServerProfileData>(Hash::FromString("{}"), "player"));
    other.customChangesList.push_back(Hash::FromString(R"({"updatedBikeParts": []})"));
    shop_->Reload(other);
    EXPECT_EQ(changes_, before);
    // A login without the section empties the catalogue.
    shop_->LoadLoginResult(*Hash::FromString("{}"));
    EXPECT_TRUE(shop_->shopItems.empty());
}

TEST_F(GameShopTest, NewOffersAreThoseFirstSeenNowOrStillNotViewed) {
    // The list is parsed inside a small object because the value wanted is a bare array. Get
    // returns a pointer to the value, and [0] dereferences it.
    Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem())
        ->SetValue("oldItems", Hash::FromString(R"({"l": ["A", "B"]})")->Get("l")[0]);
    Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem())
        ->SetValue("newItems", Hash::FromString(R"({"l": ["B"]})")->Get("l")[0]);
    // Makes the module read the two lists just written. Without it the load below would be judged
    // against the sets it already had in memory.
    Corvel::Brolt::App::reloadSettings.Invoke();
    Load(Offer("A", "BikeBundle") + "," + Offer("D", "Currency") + "," + Offer("B", "BikeBundle") + "," +
         Offer("C", "RemoteRewardBundle") + "," + Offer("E", "RemoteRewardBundle", R"(, "invisible": true)"));
    // "A" was seen and viewed, and "B" was seen but is still new. "C" is met for the first time,
    // so it joins both lists. "D" is a currency offer and "E" is invisible, and neither is
    // recorded.
    EXPECT_EQ(Settings(), R"({"oldItems":["A","B","C"],"newItems":["B","C"]})");
    EXPECT_FALSE(newItems_->IsNew(*Find("A")));
    EXPECT_TRUE(newItems_->IsNew(*Find("C")));

    std::vector<std::string> events;
    const auto handler = ShopNewItems::itemStateChanged.Add(
        [&events](const std::shared_ptr<ShopItem>& item) { events.push_back(item->id()); });
    // Not new: nothing saved (the marker stays) and nothing raised.
    Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem())->SetValue("marker", Engine::Any(std::string("kept")));
    // A plain string takes the place of the list. Saving the sets would overwrite it, so finding
    // it unchanged proves that nothing was written.
    Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem())->SetValue("newItems", Engine::Any(std::string("kept")));
    newItems_->MarkAsViewed(Find("A"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Corvel::DB::DBSettingsUtils::GetSettings(ModuleItem())->ToString(),
              R"({"oldItems":["A","B","C"],"newItems":"kept","marker":"kept"})");
    newItems_->MarkAsViewed(Find("B"));
    newItems_->MarkAsUnviewed(Find("A"));
    newItems_->MarkAsUnviewed(Find("A"));
    // The second call for "A" changes nothing and so raises no event: three calls give two
    // entries.
    EXPECT_EQ(events, (std::vector<std::string>{"B", "A"}));
    EXPECT_FALSE(newItems_->IsNew(*Find("B")));
    // An offer that leaves is forgotten; back later, it is new again.
    Load(Offer("A", "BikeBundle"));
    // "B" was marked as viewed earlier, yet leaving the catalogue for one load is enough to make
    // it count as first seen again.
    Load(Offer("A", "BikeBundle") + "," + Offer("B", "BikeBundle"));
    EXPECT_TRUE(newItems_->IsNew(*Find("B")));
    // The handler refers to the local events vector, so it must be removed before the test
    // returns.
    ShopNewItems::itemStateChanged.Remove(handler);
}

TEST_F(GameShopTest, TheNewOfferSetsSurviveARestart) {
    Corvel::Brolt::App::reloadSettings.Invoke();
    Load(Offer("A", "BikeBundle") + "," + Offer("B", "BikeBundle"));
    newItems_->MarkAsViewed(Find("A"));
    // Writes the marks to the device now. The reset below discards the stores in memory, and
    // unsaved marks would go with them.
    Corvel::DB::DBSettingsUtils::ForceSaveSettings(ModuleItem());
    // A new run: the stores and the module start afresh from the device.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&newItems_->sceneNode()));
    Corvel::Private::Registry::ResetState();
    ShopNewItems& again = AddNewItems();
    Corvel::Brolt::App::reloadSettings.Invoke();
    // "B" alone was still unviewed when the settings were saved. The shop itself was not rebuilt,
    // so Find still returns the offers loaded before.
    EXPECT_EQ(again.newItems.Count(), 1);
    EXPECT_TRUE(again.IsNew(*Find("B")));
    EXPECT_FALSE(again.IsNew(*Find("A")));
    EXPECT_EQ(again.currentItems.Count(), 2);
}

TEST_F(GameShopTest, BuyingSendsOnlyTheIdOfAGamePricedItem) {
    // Three price forms: game currency alone, a store product together with a game price, and no
    // price. The second one shows that the store product takes precedence over the game price.
    Load(Offer("game", "Currency", R"(, "gamePriceData": {"gameResource": "Gems", "count": 10})") + "," +
         Offer("store", "Currency",
               R"(, "iapData": {"productId": "p"}, "gamePriceData": {"gameResource": "Gems", "count": 10})") +
         "," + Offer("neither", "Currency"));
    EXPECT_EQ(Find("store")->price.iapData->productId, "p");
    EXPECT_EQ(Find("game")->price.gamePrice->count, 10);
    // The price refers back to its item by plain address, so it must not be used after the item is
    // gone.
    EXPECT_EQ(Find("game")->price.shopItem, Find("game").get());
    bool result = true;
    ScriptedGameServer::Script script;
    // Captures the flag by reference, so changing it below changes the next reply. The made-up
    // reward type logs a warning when the rewards are handled, which serves as a marker.
    script.reply = [&result](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(std::string(R"({"result": )") + (result ? "true" : "false") +
                                        R"(, "reward": {"rewardItems": [{"type": "Nothing"}]}})");
    };
    server_->ScriptCommand("buyShopItem", script);
    shop_->BuyShopItem(Find("store"));
    shop_->BuyShopItem(Find("neither"));
    EXPECT_EQ(Count(Engine::LogType::Warning, "No store for shop item \"store\""), 1);
    EXPECT_EQ(Count(Engine::LogType::Error, "Unknown price format for shop item \"neither\""), 1);
    // Neither purchase reaches the server: both stop at their log message.
    EXPECT_TRUE(Sent().empty());
    shop_->BuyShopItem(Find("game"));
    // The purchase runs over frames, so a step is needed before the reply takes effect. The flag
    // must not change until then.
    player.Step();
    result = false;
    shop_->BuyShopItem(Find("game"));
    player.Step();
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{R"(buyShopItem {"itemId":"game"})", R"(buyShopItem {"itemId":"game"})"}));
    // Two commands were sent, but the refused one announces no purchase.
    EXPECT_EQ(purchases_, (std::vector<std::string>{"game"}));
    // The reply's rewards go to the reward display after both; a failed one shows nothing.
    EXPECT_EQ(Count(Engine::LogType::Warning, "Unknown reward item type: \"Nothing\""), 1);
}

TEST_F(GameShopTest, TheUpdateReturnsTheRunningCommandAndTheCatalogueComesOnlyAsACustomChange) {
    Load(Offer("a", "Currency"));
    ScriptedGameServer::Script script;
    // The reply carries a catalogue with "b" on purpose, to show that the shop does not take it
    // from there.
    script.reply = [](const Corvel::Server::ServerCommand&) {
        return ScriptedGameServer::Json(
            R"({"result": true, "shopData": {"shopItems": [{"itemId": "b", "itemType": "Currency"}]}})");
    };
    server_->ScriptCommand("updateShop", script);
    const Engine::RoutineHandle running = shop_->UpdateShopData();
    EXPECT_TRUE(running);
    // Gives the command several frames to finish, so that the unchanged catalogue is a result and
    // not just a reply still on its way.
    for (int i = 0; i < 3; ++i) player.Step();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"updateShop {}"}));
    EXPECT_EQ(Ids(shop_->shopItems), (std::vector<std::string>{"a"}));
}

TEST_F(GameShopTest, TheShopViewFollowsTheCatalogueWhileEnabled) {
    Load(Offer("a", "Currency", R"(, "category": "Cat1")"));
    // The node stays inactive until its components and the receiver's sources are in place, so the
    // view starts with everything connected.
    Engine::SceneNode& node = BindingTest::PendingNode("ShopView");
    auto& view = node.AddComponent<Corvel::Brolt::GUIViewShop>();
    auto& receiver = node.AddComponent<BindingTest::TestReceiver>();
    receiver.sources = {&view};
    receiver.updatesDisabled = true;
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(view.shop().get(), shop_);
    EXPECT_EQ(view.activeShopItems(), shop_->activeShopItems());
    EXPECT_EQ(view.activeShopCategories()->size(), 1u);
    const int before = receiver.updates;
    Load(Offer("a", "Currency") + "," + Offer("b", "Currency"));
    // Asks for more updates and not for an exact number, since one load may notify the view more
    // than once.
    EXPECT_GT(receiver.updates, before);
    EXPECT_EQ(Ids(*view.activeShopItems()), (std::vector<std::string>{"a", "b"}));
    // The new offers have no category, so the view must drop the Cat1 it showed before.
    EXPECT_TRUE(view.activeShopCategories()->empty());
    view.set_enabled(false);
    const int disabled = receiver.updates;
    Load(Offer("a", "Currency"));
    // The shop goes on changing, but a disabled view passes nothing on to its receiver.
    EXPECT_EQ(receiver.updates, disabled);
}

}  // namespace GameShopTests

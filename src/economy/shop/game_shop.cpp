/*
 * Keeps the shop's offers up to date and answers which of them are on sale. Catalogue data comes
 * in through LoadLoginResult or Reload, and both end in LoadShopData, which fills the item
 * registry, copies its items to shopItems, drops the memo, raises shopItemsChanged and restarts
 * the expiry watch. Reads pass through two memo layers, the front one and then queries, so
 * ClearMemo must run before shopItemsChanged or handlers would read old lists. Purchases and
 * update requests go the other way, as server commands. A handler may destroy the module, hence
 * the tests of the Engine::Ref after calls that raise events.
 */
#include "economy/shop/game_shop.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/app_modules.h"
#include "core/jobs/behaviour_utils.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/rewards.h"
#include "economy/shop/gui_view_shop.h"
#include "economy/shop/shop_new_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

namespace {

// A missing key, or a value that GetIfShared does not give as a JsonList, reads as an empty list.
// The result refers into json or to the static empty list, so it must not be kept longer than
// json.
const Json::JsonList& ListOf(const Json::JsonObject& json, std::string_view key) {
    static const Json::JsonList empty;
    const Engine::Any* stored = json.Get(key);
    const Json::JsonList* list = stored ? stored->GetIfShared<Json::JsonList>() : nullptr;
    return list ? *list : empty;
}
// Deleted so that passing a temporary object does not compile: the returned reference could
// outlive the list it refers to.
const Json::JsonList& ListOf(const Json::JsonObject&& json, std::string_view key) = delete;

}  // namespace

// The memo's keys are numbers: a frame reads the lists several times, and a number's hash is
// cheaper than a text's. The whole-catalogue lists use the key 0 (each query function keeps
// its own entries), a category its instance id. Answers found are also kept in the front
// memo, which a frame's reads hit without a lookup.
GameShop::FrontMemo& GameShop::Front() {
    // The clear count ties this memo to the table, so a clear made directly on the public queries
    // drops it too. A front memo marked 3 that meets a count of 4 is emptied and marked 4.
    if (_front.clears != queries.clears()) {
        _front.clears = queries.clears();
        _front.activeShopItems.reset();
        _front.activeCategories.reset();
        _front.categoryItems.clear();
    }
    return _front;
}

void GameShop::ClearMemo() {
    queries.Clear();
    // The old lists go now, not at the next read.
    Front();
}

std::shared_ptr<const ShopItemList> GameShop::activeShopItems() {
    // Null means not asked since the last clear. A shop with nothing on sale keeps a non-null
    // empty list, so that answer is remembered as well.
    if (const auto& kept = Front().activeShopItems) return kept;
    auto answer = queries.Query(int32_t{0}, [this](int32_t) -> std::shared_ptr<const ShopItemList> {
        auto active = std::make_shared<ShopItemList>();
        for (const std::shared_ptr<ShopItem>& item : shopItems) {
            if (item->isActive()) active->push_back(item);
        }
        return active;
    });
    Front().activeShopItems = answer;
    return answer;
}

std::shared_ptr<const ShopCategoryList> GameShop::activeCategories() {
    if (const auto& kept = Front().activeCategories) return kept;
    // Built from the active items, so a category whose items have all ended is absent. Items with
    // the categories A, B, A and none give A, B.
    auto answer = queries.Query(int32_t{0}, [this](int32_t) -> std::shared_ptr<const ShopCategoryList> {
        auto categories = std::make_shared<ShopCategoryList>();
        for (const std::shared_ptr<ShopItem>& item : *activeShopItems()) {
            if (!item->category) continue;
            const bool seen = std::any_of(categories->begin(), categories->end(), [&item](const auto& category) {
                return category.get() == item->category.get();
            });
            if (!seen) categories->push_back(item->category);
        }
        return categories;
    });
    Front().activeCategories = answer;
    return answer;
}

std::shared_ptr<const ShopItemList> GameShop::GetActiveShopItems(const ShopCategoryInfo* category) {
    static const std::shared_ptr<const ShopItemList> none = std::make_shared<ShopItemList>();
    if (category == nullptr) return none;
    const int32_t id = category->GetInstanceID();
    // An id is added below only after this search has missed it, so it appears here at most once.
    for (const auto& [keptId, kept] : Front().categoryItems) {
        if (keptId == id) return kept;
    }
    auto answer = queries.Query(id, [this, category](int32_t) -> std::shared_ptr<const ShopItemList> {
        auto items = std::make_shared<ShopItemList>();
        for (const std::shared_ptr<ShopItem>& item : *activeShopItems()) {
            if (item->category.get() == category) items->push_back(item);
        }
        return items;
    });
    // A shop has a handful of categories; past that the table alone answers.
    constexpr size_t kFrontCategories = 16;
    // Front() is taken after the query, whose builder may itself write the front memo through
    // activeShopItems(). With 16 categories kept, a 17th still gets its answer from queries, at
    // the cost of a lookup, and finds no place here until the next clear.
    FrontMemo& front = Front();
    if (front.categoryItems.size() < kFrontCategories) front.categoryItems.emplace_back(id, answer);
    return answer;
}

// A login without "shopData" loads an empty object, so offers from an earlier session do not stay.
// Reload differs: a change set without "shopData" leaves the catalogue as it is.
void GameShop::LoadLoginResult(const Json::JsonObject& data) {
    Json::JsonObjectPtr shopData = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(data, "shopData");
    LoadShopData(shopData ? shopData : std::make_shared<Json::Hash>());
}

void GameShop::Reload(const ProfileReloadData& reloadData) {
    const Engine::Ref<GameShop> alive(this);
    // The caller's list: a handler below may change it.
    const std::vector<Json::HashPtr> customChanges = reloadData.customChangesList;
    // Two change sets that carry "shopData" mean two full loads and two shopItemsChanged events.
    for (const Json::HashPtr& changes : customChanges) {
        if (!changes) continue;
        const Json::JsonObjectPtr shopData = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(*changes, "shopData");
        if (!shopData) continue;
        LoadShopData(shopData);
        // A handler run by the load may have destroyed this module, and the next round would then
        // use a dead object.
        if (!alive) return;
    }
}

// The order of steps matters. The parser must be set before SetItems, which relies on it to
// identify and create the items; the memo is cleared once shopItems is replaced, and the watch is
// restarted last so that it sorts the new items.
void GameShop::LoadShopData(const Json::JsonObjectPtr& shopData) {
    const Engine::Ref<GameShop> alive(this);
    auto parser = std::make_shared<ServerItemParser<ShopItem>>();
    parser->customGetId = &ShopItemParser::GetShopItemId;
    parser->customCreateInstance = &ShopItemParser::CreateShopItemInstance;
    ServerItems::SetItemParser<ShopItem>(std::move(parser));
    // The registry announces what it adds and drops: the rows are held here.
    const Json::JsonList rows = shopData ? ListOf(*shopData, "shopItems") : Json::JsonList();
    ServerItems::SetItems<ShopItem>(rows);
    if (!alive) return;
    shopItems = ServerItems::GetItems<ShopItem>();
    ClearMemo();
    shopItemsChanged.Invoke();
    if (!alive) return;
    Utils::BehaviourUtils::RestartRoutine(*this, &GameShop::C_CheckActive);
}

Engine::Routine GameShop::C_CheckActive() {
    // Only the next item to end is tested, once a frame.
    const Engine::Ref<GameShop> alive(this);
    // Holds its own shared pointers across the yields, since a load or a handler can replace
    // shopItems while the routine is suspended.
    ShopItemList watched;
    for (const std::shared_ptr<ShopItem>& item : shopItems) {
        if (!item->endless && !item->invisible) watched.push_back(item);
    }
    std::stable_sort(watched.begin(), watched.end(),
                     [](const auto& a, const auto& b) { return a->endAt.Ticks() < b->endAt.Ticks(); });
    // With items ending at 10:00 and 12:00, the loop yields on the first until 10:00, announces
    // it, then yields on the second. The sort is what makes testing one item enough. An item
    // already over when the watch starts is announced without a yield, and two that end together
    // raise two events in a row.
    for (const std::shared_ptr<ShopItem>& item : watched) {
        while (item->isActive()) co_yield nullptr;
        // Time alone changed the answer of isActive(), not the catalogue, so nothing else would
        // drop the memo here.
        ClearMemo();
        shopItemsChanged.Invoke();
        if (!alive) co_return;
    }
}

// The store price is tested first, so an item with both prices counts as a store product and sends
// no command. A null item is ignored without a log line.
void GameShop::BuyShopItem(const std::shared_ptr<ShopItem>& shopItem) {
    if (!shopItem) return;
    if (shopItem->price.iapData) {
        Engine::Log::Warning(Engine::Format("No store for shop item \"{0}\"", shopItem->id()));
    } else if (shopItem->price.gamePrice) {
        BuyShopItemWithGamePrice(shopItem);
    } else {
        Engine::Log::Error(Engine::Format("Unknown price format for shop item \"{0}\"", shopItem->id()));
    }
}

// Returns an empty handle when nothing could be sent. The shop's own lists are not touched here,
// whatever the reply says.
Engine::RoutineHandle GameShop::BuyShopItemWithGamePrice(const std::shared_ptr<ShopItem>& shopItem) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !buyShopItemWithGamePriceCommand || !shopItem) {
        Engine::Log::Error(server == nullptr ? "No game server for the shop" : "No shop purchase command");
        return {};
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*buyShopItemWithGamePriceCommand);
    command->data->SetValue("itemId", Engine::Any(shopItem->id()));
    // Needs nothing of this module: the event is static, the rewards module is looked up.
    command->argumentedCallback = [shopItem](std::shared_ptr<Server::ServerCommand> finished) {
        // The callback shares ownership of shopItem, so the offer still exists for the event even
        // if a reload dropped it from the catalogue before the reply.
        if (!finished) return;
        // The event needs a true result flag, while the reward call below is made for either
        // result.
        if (ServerCommandUtils::GetResultFlag(*finished)) shopItemPurchased.Invoke(shopItem);
        if (Rewards* rewards = Rewards::instance()) rewards->ShowRewardDataFromCommand(finished);
    };
    return command->start();
}

// No callback is set on the command: the new catalogue reaches LoadShopData through Reload. The
// handle is empty without a server or a command.
Engine::RoutineHandle GameShop::UpdateShopData() {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !updateShopCommand) {
        Engine::Log::Error(server == nullptr ? "No game server for the shop" : "No shop update command");
        return {};
    }
    return server->CreateCommand(*updateShopCommand)->start();
}

void GameShop::DescribeType(Engine::Reflect::Module& module) {
    using T = GameShop;
    // The strings are the names reflection uses, so renaming a C++ member does not rename it
    // there.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GameShop")
        .Base<Engine::Behaviour>()
        .Field("buyShopItemWithGamePriceCommand", &T::buyShopItemWithGamePriceCommand)
        .Field("updateShopCommand", &T::updateShopCommand)
        .Method("UpdateShopData", &T::UpdateShopData)
        .Method("C_CheckActive", &T::C_CheckActive, Engine::Reflect::Private);
}

void RegisterShopTypes() {
    // A new kind of offer needs its DescribeType call in this list as well as a branch in
    // CreateShopItemInstance.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Shop", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        ShopCategoryInfo::DescribeType(brolt);
        ShopItem::DescribeType(brolt);
        ShopItemBikeBundle::DescribeType(brolt);
        ShopItemCurrency::DescribeType(brolt);
        ShopItemGameCase::DescribeType(brolt);
        RemoteRewardBundleShopItemData::DescribeType(brolt);
        GameShop::DescribeType(brolt);
        ShopNewItems::DescribeType(brolt);
        GUIViewShop::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt

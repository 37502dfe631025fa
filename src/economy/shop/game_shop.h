#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "economy/shop/shop_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/cached_queries.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

using ShopItemList = std::vector<std::shared_ptr<ShopItem>>;
using ShopCategoryList = std::vector<Engine::Ref<ShopCategoryInfo>>;

// The shop's catalogue as the game server sends it at login and in its "shopData" changes.
// The active lists are memoised until the catalogue changes or an item expires; the expiry
// watch tests only the next item to expire, once a frame. What is on sale, prices, limits
// and contents are the server's: a purchase only names the item.
class GameShop : public Engine::Behaviour, public ILoginResultLoader, public IProfileCustomLoader {
public:
    // The catalogue or the set of active items changed.
    static inline Engine::Event<> shopItemsChanged;
    // A game-currency purchase ended with a true result.
    static inline Engine::Event<const std::shared_ptr<ShopItem>&> shopItemPurchased;

    Engine::Ref<GameServerCommandInfo> buyShopItemWithGamePriceCommand;
    Engine::Ref<GameServerCommandInfo> updateShopCommand;
    // In server order.
    ShopItemList shopItems;
    CachedQueries queries;

    // The active items in list order; shared and read-only, replaced after a change.
    std::shared_ptr<const ShopItemList> activeShopItems();
    // The categories of the active items, without none and repeats, in first-seen order.
    std::shared_ptr<const ShopCategoryList> activeCategories();
    // The active items of the category, in list order; empty for none.
    std::shared_ptr<const ShopItemList> GetActiveShopItems(const ShopCategoryInfo* category);

    // The login's "shopData" (an empty catalogue without it).
    void LoadLoginResult(const Json::JsonObject& data) override;
    // Every "shopData" of the custom change sets, in order.
    void Reload(const ProfileReloadData& reloadData) override;

    // A store product logs "No store for shop item \"{0}\"" and sends nothing: no store
    // purchase path exists here.
    void BuyShopItem(const std::shared_ptr<ShopItem>& shopItem);
    Engine::RoutineHandle BuyShopItemWithGamePrice(const std::shared_ptr<ShopItem>& shopItem);
    // Asks for the catalogue; the answer comes only as a "shopData" custom change.
    Engine::RoutineHandle UpdateShopData();
    void LoadShopData(const Json::JsonObjectPtr& shopData);
    // The expiry watch LoadShopData restarts: each step tests only the next item to end and
    // raises shopItemsChanged once for every item that ended.
    Engine::Routine C_CheckActive();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // The memo's answers of the lists a frame reads, kept beside `queries` so that a read
    // costs no table lookup; stale, and dropped, once `queries` has been cleared since.
    struct FrontMemo {
        uint64_t clears = 0;
        std::shared_ptr<const ShopItemList> activeShopItems;
        std::shared_ptr<const ShopCategoryList> activeCategories;
        // By category instance id, in first-read order; the storage is kept across drops.
        std::vector<std::pair<int32_t, std::shared_ptr<const ShopItemList>>> categoryItems;
    };
    FrontMemo& Front();
    void ClearMemo();

    FrontMemo _front;
};

// Registers the shop's types (a second call does nothing).
void RegisterShopTypes();

}  // namespace Corvel::Brolt

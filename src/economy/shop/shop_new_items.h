#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/shop/shop_item.h"
#include "engine/core/behaviour.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The special offers the player has not looked at yet, kept in the module's local settings:
// an offer is new from the first catalogue that shows it until it is viewed, and forgotten
// once it leaves the shop.
class ShopNewItems : public Engine::Behaviour {
public:
    static inline Engine::Event<const std::shared_ptr<ShopItem>&> itemStateChanged;

    std::string currentItemsKey = "oldItems";
    std::string newItemsKey = "newItems";
    // Ids not viewed yet.
    Engine::HashSet<std::string> newItems;
    // Ids present at the last check.
    Engine::HashSet<std::string> currentItems;

    bool IsNew(const ShopItem& item) const { return newItems.Contains(item.id()); }
    // Saves and raises itemStateChanged only when the id was new.
    void MarkAsViewed(const std::shared_ptr<ShopItem>& item);
    // Saves and raises itemStateChanged only when the id was not new.
    void MarkAsUnviewed(const std::shared_ptr<ShopItem>& item);
    // The offers shown now: new are those first seen now or still not viewed; then saved.
    void SetCurrentItems(const std::vector<std::shared_ptr<IShopItemData>>& items);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadSettings();
    void SaveSettings();
    void OnShopItemsChanged();
};

}  // namespace Corvel::Brolt

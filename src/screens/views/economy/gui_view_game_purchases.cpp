/*
 * Feeds bound widgets with the busy state of the purchases module and marks the view as changed
 * whenever that state may have moved. OnShow takes the module, the getters ask it anew on each
 * read, and six static GamePurchases events lead to MarkAsChanged while the view is enabled. Only
 * the module reference is kept, so a redraw has no stale copy of the flag to correct.
 */
#include "screens/views/economy/gui_view_game_purchases.h"

#include "app/app_modules.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

// Reads false before the first OnShow and wherever no module exists, so such a view looks idle.
bool GUIViewGamePurchases::itemBuying() const {
    const GamePurchases* module = _purchases.get();
    return module != nullptr && module->itemBuying();
}

void GUIViewGamePurchases::OnShow() {
    // Screens shown outside the game (no module registry) have no purchases module.
    _purchases = Engine::Ref<GamePurchases>(AppModules::instance() != nullptr ? AppModules::GetInstance<GamePurchases>()
                                                                              : nullptr);
    // The base runs last so that anything it reads through the getters already sees the module
    // taken above.
    GUIViewDataSource::OnShow();
}

void GUIViewGamePurchases::OnEnable() {
    GUIViewDataSource::OnEnable();
    // The events are static members, so subscribing does not depend on _purchases and works before
    // OnShow has run.
    GamePurchases::startConvertGameResource.Add(this, &GUIViewGamePurchases::OnPurchasesChanged);
    GamePurchases::convertGameResourceFaield.Add(this, &GUIViewGamePurchases::OnPurchasesChanged);
    GamePurchases::convertGameResourceSucceed.Add(this, &GUIViewGamePurchases::OnPurchasesChanged);
    // The item events carry the item, hence the second handler; it ignores the argument.
    GamePurchases::startItemBuy.Add(this, &GUIViewGamePurchases::OnItemChanged);
    GamePurchases::itemBuyFailed.Add(this, &GUIViewGamePurchases::OnItemChanged);
    GamePurchases::itemBought.Add(this, &GUIViewGamePurchases::OnItemChanged);
}

void GUIViewGamePurchases::OnDisable() {
    // Must mirror OnEnable pair by pair: an event left out here would go on calling a disabled
    // view, and enabling again would add it once more.
    GamePurchases::startConvertGameResource.Remove(this, &GUIViewGamePurchases::OnPurchasesChanged);
    GamePurchases::convertGameResourceFaield.Remove(this, &GUIViewGamePurchases::OnPurchasesChanged);
    GamePurchases::convertGameResourceSucceed.Remove(this, &GUIViewGamePurchases::OnPurchasesChanged);
    GamePurchases::startItemBuy.Remove(this, &GUIViewGamePurchases::OnItemChanged);
    GamePurchases::itemBuyFailed.Remove(this, &GUIViewGamePurchases::OnItemChanged);
    GamePurchases::itemBought.Remove(this, &GUIViewGamePurchases::OnItemChanged);
    GUIViewDataSource::OnDisable();
}

void GUIViewGamePurchases::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIViewGamePurchases;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIViewGamePurchases")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("purchases", &View::purchases)
        .Property("itemBuying", &View::itemBuying)
        .Property("resourceConverting", &View::resourceConverting);
}

}  // namespace Corvel::Brolt

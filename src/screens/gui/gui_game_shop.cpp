// The facade's road to the shop: what a price the player cannot pay opens.
#include <memory>
#include <vector>

#include "economy/counters/game_counter_info.h"
#include "economy/prices/payment_data.h"
#include "economy/shop/shop_item.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_scroll_view.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/lists/gui_list_item_form.h"
#include "screens/gui_game.h"
#include "screens/views/economy/gui_item_view_shop_category_info.h"
#include "widgets/scroll/widget_utils.h"

namespace Corvel::Brolt {

namespace {

// Lets the warnings below name an item that may be absent: a null pointer prints as "null" instead
// of being dereferenced.
std::string NameOf(const DB::IDBItem* item) { return item != nullptr ? item->name() : std::string("null"); }

}  // namespace

// A currency with `convertResource` set goes to the conversion screen, and `release` goes with it.
// A price with no currency, or with one that cannot be converted, takes the shop road, which uses
// only the currency.
void GUIGame::ShowPriceData(const PaymentData& price, const std::function<void()>& release) {
    const GameCurrencyInfo* currency = price.gameResource.get();
    if (currency != nullptr && currency->convertResource) {
        ShowConvertGameResource(price, release, false);
        return;
    }
    ShowPurchases(price.gameResource);
}

// Entries are matched by object identity, not by name, and the first match wins, so a second entry
// for the same currency is never reached. A currency without an entry opens nothing and leaves a
// warning.
void GUIGame::ShowPurchases(const Engine::Ref<GameCurrencyInfo>& currency) {
    GUIGame* game = Require(_warnedOther);
    if (game == nullptr) return;
    for (const CurrencyShopData& entry : game->_shopCurrencies) {
        if (entry.currencyInfo.get() != currency.get()) continue;
        ShowShopProducts(entry.shopCategory);
        return;
    }
    Engine::Log::Warning(Engine::Format("No shop for currency: {0}", NameOf(currency.get())));
}

// A popup that is already Ready is not opened again but scrolled to the category, with `immediate`
// false. With no record, or a record in another state, the open request carries the category as
// its argument.
void GUIGame::ShowShopProducts(const Engine::Ref<ShopCategoryInfo>& category) {
    GUIGame* game = Require(_warnedOther);
    if (game == nullptr) return;
    const Engine::Ref<Forms::IGUIFormInfo> popup(game->_shopProductsPopup);
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(popup);
    if (record != nullptr && record->formState() == Forms::GUILayerFormState::Ready) {
        SetFocusOnShopProductGroup(category, false);
        return;
    }
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("item", Engine::Any(category));
    Forms::GUIFormManagerUtils::SimpleOpen(popup, false, std::move(args));
}

// Needs a live instance of the popup, so it warns and stops when the form manager finds none.
void GUIGame::SetFocusOnShopProductGroup(const Engine::Ref<ShopCategoryInfo>& category, bool immediate) {
    GUIGame* game = Require(_warnedOther);
    if (game == nullptr) return;
    const Engine::Ref<Forms::GUIForm> form =
        Forms::GUIFormManagerUtils::FindFormInstance(Engine::Ref<Forms::IGUIFormInfo>(game->_shopProductsPopup));
    if (!form) {
        Engine::Log::Warning("Popup not showed");
        return;
    }
    FocusOnListItem(form->sceneNode(), Engine::Ref<DB::IDBItem>(category), immediate);
}

// Works inward from the popup's node: the scroll view, then the category view beneath it, then the
// list item that holds that view. A missing link ends the call with its own warning and leaves the
// scroll position alone.
void GUIGame::FocusOnListItem(const Engine::SceneNode& root, const Engine::Ref<DB::IDBItem>& item, bool immediate) {
    Engine::WidgetScrollView* scrollView = root.GetComponentInChildren<Engine::WidgetScrollView>();
    if (scrollView == nullptr) {
        Engine::Log::Warning("Popup doesn't have scroll view");
        return;
    }
    GUIItemViewShopCategoryInfo* found = nullptr;
    for (GUIItemViewShopCategoryInfo* view :
         scrollView->sceneNode().GetComponentsInChildren<GUIItemViewShopCategoryInfo>()) {
        // Views that are inactive or disabled are passed over even when they hold the right item,
        // so the scroll never aims at something hidden.
        if (view->isActiveAndEnabled() && view->dbItem().get() == item.get()) {
            found = view;
            break;
        }
    }
    if (found == nullptr) {
        Engine::Log::Warning(Engine::Format("Popup doesn't have view for item {0}", NameOf(item.get())));
        return;
    }
    // The list item's position is needed here, because the view's own local position is relative
    // to its parent inside that item.
    const auto* listItem = found->sceneNode().GetComponentInParent<Forms::Lists::GUIListItemForm>();
    if (listItem == nullptr) {
        Engine::Log::Warning(Engine::Format("No list item for {0}", NameOf(item.get())));
        return;
    }
    // The sign is flipped because the content has to move against the item's position: an item at
    // local y -300 gives an offset of y 300.
    const Engine::Vector3 offset = -listItem->transform().localPosition();
    Widgets::WidgetUtils::SetPanelFocus(*scrollView, immediate, offset, scrollView->restrictWithinPanel(), true);
}

void GUIGame::CurrencyShopData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<CurrencyShopData>("Corvel.Brolt.GUIGame.CurrencyShopData")
        .Field("currencyInfo", &CurrencyShopData::currencyInfo)
        .Field("shopCategory", &CurrencyShopData::shopCategory);
}

}  // namespace Corvel::Brolt

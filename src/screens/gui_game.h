#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/i_app_module_post_initializer.h"
#include "economy/prices/payment_data.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/delegate.h"
#include "forms/gui_form_info.h"
#include "forms/gui_popup_info.h"
#include "forms/gui_view.h"
#include "forms/i_gui_layer.h"
#include "screens/gui/gui_message.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

struct PaymentData;
class GameCurrencyInfo;
class ShopCategoryInfo;

// The game's screen facade: the popups and sounds that widgets and game code ask for.
// Its node holds the screen layers, which it registers at post-initialisation; it shows the
// floating effect messages and redraws every open view when the profile changes. Without a
// facade every call does nothing and every query is false.
class GUIGame : public Engine::Behaviour, public IAppModulePostInitializer {
public:
    // Which shop category sells a currency.
    struct CurrencyShopData {
        Engine::Ref<GameCurrencyInfo> currencyInfo;
        Engine::Ref<ShopCategoryInfo> shopCategory;

        static void DescribeType(Engine::Reflect::Module& module);
    };
    struct EffectMessageData {
        std::string text;
        // Scaled game time when it was shown.
        float time = 0.0f;
        bool showed = false;

        static void DescribeType(Engine::Reflect::Module& module);
    };
    // A caller that floods the messages cannot grow the queue without end.
    static constexpr size_t kMaxEffectMessages = 32;

    // Set from scene data.
    Engine::Ref<Engine::AudioClip> defaultButtonClick;
    Engine::Ref<GUIPopupInfo> _helperPopupInfo;
    Engine::Ref<GUIPopupInfo> _confirmActionPopup;
    Engine::Ref<GUIPopupInfo> _warningMessagePopup;
    Engine::Ref<GUIPopupInfo> _commonLockItemsPopup;
    Engine::Ref<GUIPopupInfo> _convertGameResourcePopup;
    Engine::Ref<GUIMessage> _messageTemplate;
    Engine::Ref<GUIPopupInfo> _shopProductsPopup;
    std::vector<CurrencyShopData> _shopCurrencies;

    // The live facade, or none.
    static Engine::Ref<GUIGame> instance() { return _instance; }

    // The helper popup with "text".
    static void ShowHelper(const std::string& text);
    // The confirm-action popup with "action" (called when confirmed) and "text".
    static void ConfirmAction(std::function<void()> action, const std::string& message);
    // The warning popup with "text", through the popup button's path (an open one only
    // gets the new text).
    static void ShowWarning(const std::string& text);
    // The road for a price the player cannot pay: the conversion popup when its currency
    // converts from another, else the shop that sells it.
    static void ShowPriceData(const PaymentData& price, const std::function<void()>& release);
    // The shop-products popup at the category of `_shopCurrencies` that sells the currency;
    // "No shop for currency: {0}" (warning) and nothing opens without one.
    static void ShowPurchases(const Engine::Ref<GameCurrencyInfo>& currency);
    // Ready: scrolls to the category; otherwise opens (or passes an open one) "item".
    static void ShowShopProducts(const Engine::Ref<ShopCategoryInfo>& category);
    // "Popup not showed" (warning) while the shop-products popup has no live instance.
    static void SetFocusOnShopProductGroup(const Engine::Ref<ShopCategoryInfo>& category, bool immediate);
    // Scrolls the first active scroll view under `root` so that the list item showing `item`
    // (the same object) sits at the content pivot; warns and scrolls nothing when the view,
    // the item's view or its list item is missing.
    static void FocusOnListItem(const Engine::SceneNode& root, const Engine::Ref<DB::IDBItem>& item, bool immediate);

    // Forgets the live facade and the warnings given (tests).
    static void ResetState();

    // The lock popup with "item" (the locked target).
    static void ShowLockers(const Engine::Ref<DB::DBItem>& target);
    static void ShowActiveLocker(const Engine::Ref<DB::DBItem>& target) { ShowLockers(target); }
    // The currency-conversion popup with "price" and "accept".
    static void ShowConvertGameResource(const PaymentData& price, std::function<void()> acceptCallback, bool immediate);
    // Makes the popup's visibility follow `show`: opens one that is not Showing or Ready,
    // closes one that is; a Hiding popup is left alone.
    static void SetPopupState(const Engine::Ref<GUIPopupInfo>& popupInfo, bool show, bool immediate);
    static void SetPopupState(const Engine::Ref<GUIPopupInfo>& popupInfo, bool show) {
        SetPopupState(popupInfo, show, false);
    }
    // Showing or Ready.
    static bool IsPopupShowed(const Engine::Ref<GUIPopupInfo>& popupInfo);
    static bool IsPopupShowed(const Forms::GUIFormRecordPtr& record);
    // Any form of the layer registered for `layerInfo` is Showing or Ready.
    static bool IsLayerShowed(const Engine::Ref<Forms::IGUIFormLayerInfo>& layerInfo);
    // The helper, or anything else in the helper's layer, is on screen.
    static bool IsHelperShowed();
    // Queues a floating text; shown one by one, at least a second apart, on the game clock.
    static void ShowEffectMessage(const std::string& text);

    void PostInitialize() override;
    const std::vector<EffectMessageData>& effectMessages() const { return _effectMessages; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine C_UpdateMessage();
    // Refresh, then MarkAsChanged, of every active view under the node.
    void RefreshViews();
    void SpawnMessage(const std::string& text);

    // The live facade; without one, warns "No GUIGame" the first time `warned` is false.
    static GUIGame* Require(bool& warned);

    static inline Engine::Ref<GUIGame> _instance;
    static inline bool _warnedHelper = false;
    static inline bool _warnedConfirm = false;
    static inline bool _warnedWarning = false;
    static inline bool _warnedOther = false;

    std::vector<EffectMessageData> _effectMessages;
    // Reused by every profile refresh.
    std::vector<Engine::Ref<Forms::GUIView>> _viewsCache;
    std::vector<Forms::GUIView*> _viewsScratch;
    Engine::RoutineHandle _messageRoutine;
    Engine::Action<> _profileHandler;
    bool _warnedTooMany = false;
};

}  // namespace Corvel::Brolt

/*
 * Puts a view's release messages behind a price. G_Buy gives PayOrResolve the price and a
 * callback; the callback runs at once or is left with the purchases module, and leads to Release,
 * which runs the messages. PayOrResolve and RunReleaseMessages know nothing of this class, so
 * other price views can use them.
 */
#include "screens/views/economy/gui_item_view_payment_data.h"

#include <string>

#include "app/app_modules.h"
#include "binding/delegates/message_delegate_utils.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void PayOrResolve(const PaymentData& price, GUIItemView& view, void (*release)(GUIItemView&)) {
    // A payable price goes straight to the release; this function itself deducts nothing.
    if (PaymentDataUtils::CanBuy(price)) {
        release(view);
        return;
    }
    GamePurchases* purchases = AppModules::GetInstance<GamePurchases>();
    // Without the module a price that cannot be paid ends here, with no release.
    if (purchases == nullptr) return;
    // The release may come frames later, after a conversion: it holds the view's handle and
    // does nothing once the view is gone.
    purchases->CantReleasePrice(price, [held = Engine::Ref<GUIItemView>(&view), release] {
        if (GUIItemView* live = held.get()) release(*live);
    });
}

void RunReleaseMessages(const Engine::Object& owner, const std::vector<Delegates::MessageDelegate>& messages) {
    // A message may destroy the owner or change the list: run a copy, stop once it is gone.
    const Engine::Ref<const Engine::Object> self(&owner);
    std::vector<Delegates::MessageDelegate> copy = messages;
    for (Delegates::MessageDelegate& message : copy) {
        // Tested before each message: if the second of three destroys the owner, the third does
        // not run.
        if (self.get() == nullptr) return;
        Delegates::MessageDelegateUtils::Invoke(message);
    }
}

PaymentData GUIItemViewPaymentData::paymentData() const {
    // Kept in a local because GetIf points into it; the price is then returned by value.
    const Engine::Any held = item();
    const PaymentData* value = held.GetIf<PaymentData>();
    return value != nullptr ? *value : PaymentData();
}

void GUIItemViewPaymentData::G_Buy() {
    // The lambda captures nothing, so it converts to the plain function pointer PayOrResolve
    // takes. The static_cast holds because the view handed back is the `*this` passed here; keep
    // the two types matched.
    PayOrResolve(paymentData(), *this, [](GUIItemView& view) { static_cast<GUIItemViewPaymentData&>(view).Release(); });
}

void GUIItemViewPaymentData::Release() {
    Engine::Log::Info(Engine::Format("Release from {0}", std::string("GUIItemViewPaymentData")));
    RunReleaseMessages(*this, releaseMessages);
}

void GUIItemViewPaymentData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewPaymentData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewPaymentData")
        .Base<GUIItemView>()
        .Field("releaseMessages", &T::releaseMessages)
        .Property("paymentData", &T::paymentData)
        .Property("currency", &T::currency)
        .Property("priceAmount", &T::priceAmount)
        .Property("canBuy", &T::canBuy)
        .Property("isFree", &T::isFree)
        .Method("G_Buy", &T::G_Buy)
        .Method("Release", &T::Release);
}

}  // namespace Corvel::Brolt

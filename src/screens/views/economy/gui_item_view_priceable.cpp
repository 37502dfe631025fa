/*
 * Offers a data item's own price for purchase through the payment flow shared with
 * GUIItemViewPaymentData. G_Buy hands PayOrResolve the price read at that moment, and Release runs
 * the messages once it is called back.
 */
#include "screens/views/economy/gui_item_view_priceable.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/economy/gui_item_view_payment_data.h"

namespace Corvel::Brolt {

const IPriceable* GUIItemViewPriceable::priceable() const {
    // The handle is local, so the returned pointer is only borrowed: use it at once, as
    // paymentData does, and do not store it.
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return dynamic_cast<const IPriceable*>(item.get());
}

PaymentData GUIItemViewPriceable::paymentData() const {
    const IPriceable* held = priceable();
    return held != nullptr ? held->price() : PaymentData();
}

void GUIItemViewPriceable::G_Buy() {
    // The callback casts back to this class, so it must be passed together with `*this`.
    PayOrResolve(paymentData(), *this, [](GUIItemView& view) { static_cast<GUIItemViewPriceable&>(view).Release(); });
}

void GUIItemViewPriceable::Release() { RunReleaseMessages(*this, releaseMessages); }

void GUIItemViewPriceable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewPriceable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewPriceable")
        .Base<GUIDBItemView>()
        .Field("releaseMessages", &T::releaseMessages)
        .Property("paymentData", &T::paymentData)
        .Property("basePrice", &T::basePrice)
        .Property("price", &T::price)
        .Property("currency", &T::currency)
        .Property("canBuy", &T::canBuy)
        .Method("G_Buy", &T::G_Buy)
        .Method("Release", &T::Release);
}

}  // namespace Corvel::Brolt

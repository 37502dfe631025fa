#pragma once

#include <cstdint>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "economy/counters/game_counter_info.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A data item with one price; a data item that has none reads the empty price.
class GUIItemViewPriceable : public GUIDBItemView {
public:
    // Run in order when the price is paid.
    std::vector<Delegates::MessageDelegate> releaseMessages;

    PaymentData paymentData() const;
    int32_t basePrice() const { return paymentData().count; }
    int32_t price() const { return paymentData().count; }
    Engine::Ref<GameCurrencyInfo> currency() const { return paymentData().gameResource; }
    bool canBuy() const { return PaymentDataUtils::CanBuy(paymentData()); }

    void G_Buy();
    // Every release message, without a log line.
    void Release();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    const IPriceable* priceable() const;
};

}  // namespace Corvel::Brolt

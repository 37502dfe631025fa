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

// Pays a price or resolves its lack: a price the player can pay releases at once; otherwise
// the purchases module opens the conversion popup or the currency's shop, and the release
// runs later only when a conversion covers the lack and `view` still lives then.
void PayOrResolve(const PaymentData& price, GUIItemView& view, void (*release)(GUIItemView&));

// A price held by value: its amount, currency and whether it can be paid now.
class GUIItemViewPaymentData : public GUIItemView {
public:
    // Run in order when the price is paid.
    std::vector<Delegates::MessageDelegate> releaseMessages;

    // The empty price without an item.
    PaymentData paymentData() const;
    Engine::Ref<GameCurrencyInfo> currency() const { return paymentData().gameResource; }
    int32_t priceAmount() const { return paymentData().count; }
    bool canBuy() const { return PaymentDataUtils::CanBuy(paymentData()); }
    bool isFree() const { return paymentData().count <= 0; }

    void G_Buy();
    // Logs "Release from GUIItemViewPaymentData", then runs every release message.
    void Release();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs the messages in order, stopping when `owner` is destroyed by one of them.
void RunReleaseMessages(const Engine::Object& owner, const std::vector<Delegates::MessageDelegate>& messages);

}  // namespace Corvel::Brolt

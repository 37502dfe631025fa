#pragma once

#include <cstdint>
#include <memory>

#include "economy/counters/game_counter_info.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The conversion popup for a price the player cannot pay: how much of the price's currency
// is missing and what it costs in the currency that converts into it. Accept converts on
// the game server and then runs "accept" once nothing is missing; without enough of the
// paying currency it opens that currency's shop instead.
class GUIViewPurchaseGetMoreResoures : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;

    const PaymentData& priceData() const { return _price; }
    // The price's currency.
    Engine::Ref<GameCurrencyInfo> targetGameResourceInfo() const { return _price.gameResource; }
    // The currency that converts into it; none when it has none.
    Engine::Ref<GameCurrencyInfo> priceGameResourceInfo() const;
    // The missing amount: the price less the balance, at least 0.
    int32_t target() const;
    // The conversion's cost: the ceiling of the converted missing amount, saturated to the
    // int range; 0 for a result that is not a number.
    int32_t price() const;
    bool enoughForConvert() const;

    // The accept button.
    void G_Accept();
    // Closes the popup's form.
    void Close();
    // Once nothing is missing: logs the release, runs "accept" and closes.
    void CheckAccept();

    // True while an accepted conversion waits (tests).
    bool accepting() const { return _acceptRoutine.isRunning(); }
    // The "accept" argument the popup was opened with (tests).
    const std::shared_ptr<Forms::GUIFormArgCallback0>& acceptArgument() const { return _accept; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnHide() override;

private:
    Engine::Routine C_Accept();

    PaymentData _price;
    std::shared_ptr<Forms::GUIFormArgCallback0> _accept;
    Engine::RoutineHandle _acceptRoutine;
};

// A converted amount in whole units: its ceiling, saturated to the int range; 0 for a value
// that is not a number.
int32_t ConversionCost(float converted);

}  // namespace Corvel::Brolt

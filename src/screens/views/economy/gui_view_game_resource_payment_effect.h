#pragma once

#include "economy/prices/payment_data.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameCounterInfo;

// Moves a view to the shown point of a counter, keeping its own depth; "No target view"
// (warning) and no move without one. Both fly-to effect views share it.
void MoveToResourcePoint(Forms::GUIView& view, const GameCounterInfo* counter);

// The effect of a payment ("price"): the amount flies to where its currency is shown.
class GUIViewGameResourcePaymentEffect : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    const PaymentData& paymentData() const { return _paymentData; }
    int32_t count() const { return _paymentData.count; }

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    PaymentData _paymentData;
};

}  // namespace Corvel::Brolt

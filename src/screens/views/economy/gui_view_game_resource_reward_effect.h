#pragma once

#include "economy/economy_services.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The effect of a currency reward ("reward"): the amount flies to where its counter is shown.
class GUIViewGameResourceRewardEffect : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    const CurrencyRewardData& rewardData() const { return _rewardData; }
    int32_t count() const { return _rewardData.count; }

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    CurrencyRewardData _rewardData;
};

}  // namespace Corvel::Brolt

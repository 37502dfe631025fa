/*
 * Puts a currency reward's effect view over the place where its counter is shown. OnParams has to
 * store the reward before OnShow, which takes the currency from it to find the target.
 */
#include "screens/views/economy/gui_view_game_resource_reward_effect.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "screens/views/economy/gui_view_game_resource_payment_effect.h"

namespace Corvel::Brolt {

void GUIViewGameResourceRewardEffect::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // Cleared first, so missing arguments, a null "reward" or one of the wrong type all leave an
    // empty reward.
    _rewardData = {};
    if (argArray == nullptr) return;
    try {
        const Engine::Any reward = argArray->Get("reward");
        if (!reward.IsNull()) _rewardData = reward.As<CurrencyRewardData>();
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
    }
}

void GUIViewGameResourceRewardEffect::OnShow() {
    const Engine::Ref<GUIViewGameResourceRewardEffect> alive(this);
    // Without a target the view stays where it is and is still shown.
    MoveToResourcePoint(*this, _rewardData.gameResource.get());
    if (alive) GUIViewDataSource::OnShow();
}

void GUIViewGameResourceRewardEffect::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIViewGameResourceRewardEffect;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIViewGameResourceRewardEffect")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("rewardData", &View::rewardData)
        .Property("count", &View::count);
}

}  // namespace Corvel::Brolt

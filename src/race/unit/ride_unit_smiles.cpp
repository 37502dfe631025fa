/*
 * Counts and times the emotes of one racer unit. A shown emote passes through UseSmile, which
 * records it, raises the events and then starts a routine that takes it off display. The events
 * run foreign code in the middle of that work, so the order of the steps matters: the state is
 * written before the first event, and the clearing routine starts after the last one.
 */
#include "race/unit/ride_unit_smiles.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride_player_utils.h"
#include "race/ride_unit.h"
#include "race/smile_pack_info.h"

namespace Corvel::Brolt {

void RideUnitSmiles::Awake() { unit_ = Engine::Ref<RideUnit>(GetComponent<RideUnit>()); }

void RideUnitSmiles::UseSmile(const Engine::Ref<SmileInfo>& item) {
    if (!item) {
        Engine::Log::Warning("No smile", Engine::Ref<Engine::Object>(this));
        return;
    }
    if (currenUsages_ >= maxUsages) {
        Engine::Log::Warning("Not enough smiles", Engine::Ref<Engine::Object>(this));
        return;
    }
    ++currenUsages_;
    lastSmile = item;
    lastSmileUsageTime = Engine::Time::time();
    // Any handler may destroy this unit: every later step asks whether it still lives.
    const Engine::Ref<RideUnitSmiles> self(this);
    const RideUnit* owner = unit_.get();
    if (owner != nullptr && owner->ridePlayer() != nullptr && RidePlayerUtils::IsLocalPlayer(*owner->ridePlayer())) {
        localPlayerUsedSmile.Invoke();
        if (!self) return;
    }
    // Holds a reference of its own while the handlers run, whatever they do to the variable behind
    // item.
    const Engine::Ref<SmileInfo> shown = item;
    smileUsed.Invoke(shown);
    if (!self) return;
    unitUsedSmile.Invoke(self);
    if (!self) return;
    // With the earlier routine stopped, one clear follows a burst of emotes: with clearTime 5,
    // emotes at 10 and 12 clear once, at about 17.
    StopRoutine(clearRoutine_);
    clearRoutine_ = StartRoutine(C_ClearSmile());
}

Engine::Routine RideUnitSmiles::C_ClearSmile() {
    while (!Engine::Time::Reached(Engine::Time::time(), lastSmileUsageTime + clearTime)) co_yield nullptr;
    // Emptied before the event, so handlers that read lastSmileUsage find no emote.
    lastSmile = {};
    unitClearSmile.Invoke(Engine::Ref<RideUnitSmiles>(this));
}

void RideUnitSmiles::ResetStatics() {
    localPlayerUsedSmile.Clear();
    unitUsedSmile.Clear();
    unitClearSmile.Clear();
}

void RideUnitSmiles::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideUnitSmiles>(module, "Corvel.Brolt.RideUnitSmiles")
        .Base<Engine::Behaviour>()
        .Field("maxUsages", &RideUnitSmiles::maxUsages)
        .Field("clearTime", &RideUnitSmiles::clearTime)
        .Field("lastSmileUsageTime", &RideUnitSmiles::lastSmileUsageTime)
        .Property("lastSmileUsage", &RideUnitSmiles::lastSmileUsage)
        .Property("currenUsages", &RideUnitSmiles::currenUsages)
        .Method("UseSmile", &RideUnitSmiles::UseSmile);
}

}  // namespace Corvel::Brolt

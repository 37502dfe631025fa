#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RideUnit;
class SmileInfo;

// A racer unit's emotes: how many it may still show in this race, the one on display and
// when it clears. The race screens draw the bubble from the events; the bot drivers, the
// local racer's buttons and the remote replay show emotes through UseSmile.
class RideUnitSmiles : public Engine::Behaviour {
public:
    // The local racer showed an emote.
    static inline Engine::Event<> localPlayerUsedSmile;
    // This unit showed `item`.
    Engine::Event<const Engine::Ref<SmileInfo>&> smileUsed;
    // Some unit showed an emote, or its emote expired.
    static inline Engine::Event<const Engine::Ref<RideUnitSmiles>&> unitUsedSmile;
    static inline Engine::Event<const Engine::Ref<RideUnitSmiles>&> unitClearSmile;

    // Emotes allowed per unit life.
    int32_t maxUsages = 15;
    // Seconds an emote stays on display.
    float clearTime = 5.0f;
    // Scaled game time of the last emote.
    float lastSmileUsageTime = 0.0f;

    // The emote on display; none once it cleared.
    const Engine::Ref<SmileInfo>& lastSmileUsage() const { return lastSmile; }
    int32_t currenUsages() const { return currenUsages_; }
    // The unit on the same node, taken when the component wakes.
    RideUnit* unit() const { return unit_.get(); }

    // Shows `item`: refused with the warning "Not enough smiles" once maxUsages were shown,
    // and with "No smile" for no item (an emote name a peer sent that names none); neither
    // refusal counts or raises anything. The bubble clears clearTime seconds after the
    // last emote.
    void UseSmile(const Engine::Ref<SmileInfo>& item);

    // Tests: forget the static events' handlers.
    static void ResetStatics();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Routine C_ClearSmile();

    Engine::Ref<SmileInfo> lastSmile;
    int32_t currenUsages_ = 0;
    Engine::Ref<RideUnit> unit_;
    Engine::RoutineHandle clearRoutine_;
};

}  // namespace Corvel::Brolt

#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "race/unit/ride_player_perk.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class RideUnit;

// The perks of one racer unit, on the unit's own node: at creation one perk is cloned under
// it from each RidePlayerPerkInfo's template, in registry order. The race screens read the
// local racer's perks through it.
class RidePlayerPerks : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<RidePlayerPerk>> perks;

    RideUnit* rideUnit() const { return rideUnit_.get(); }

    // The first perk that is a T; none.
    template <typename T>
    T* GetPerk() const {
        for (const Engine::Ref<RidePlayerPerk>& perk : perks) {
            if (T* found = dynamic_cast<T*>(perk.get())) return found;
        }
        return nullptr;
    }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::Ref<RideUnit> rideUnit_;
};

}  // namespace Corvel::Brolt

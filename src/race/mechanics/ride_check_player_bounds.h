#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"
#include "engine/math/bounds.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;
class TrackItemBounds;

// Crashes a local racer whose bike has fallen below the track: below the bottom of the
// track's bounds, or below the bottom of the box of the piece it last passed. It checks
// once every `delay` seconds of game time from the race's start, with the track, the
// participants and the pieces' boxes taken on its first pass.
class RideCheckPlayerBounds : public Engine::Behaviour {
public:
    float delay = 1.0f;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRideStart();
    Engine::Routine C_Check();
    // True when the racer was out of bounds and the controller was told.
    bool CheckPlayer(const std::shared_ptr<IRidePlayer>& player);

    Engine::Bounds sceneBounds_;
    std::vector<std::shared_ptr<IRidePlayer>> players_;
    std::vector<Engine::Ref<TrackItemBounds>> pieceBounds_;
    Engine::Event<>::Handler onRideStart_;
};

}  // namespace Corvel::Brolt

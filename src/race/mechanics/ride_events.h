#pragma once

#include "engine/core/behaviour.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IPlayableInfo;

// Relays the race's pre-start, start and finish as events that carry the raced level
// (none when the race names none).
class RideEvents : public Engine::Behaviour {
public:
    static inline Engine::Event<const IPlayableInfo*> rideLevelPreStart;
    static inline Engine::Event<const IPlayableInfo*> rideLevelStart;
    static inline Engine::Event<const IPlayableInfo*> rideLevelFinish;

    // The running race's level; none without a race.
    static const IPlayableInfo* GetLevelInfo();

    // Tests: no subscribers.
    static void ResetStatics();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<>::Handler onPreStart_;
    Engine::Event<>::Handler onStart_;
    Engine::Event<>::Handler onFinish_;
};

}  // namespace Corvel::Brolt

#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The race loading screen's model. Until its player slots exist, showing and hiding only
// keep `_showed` and raise the events; matchmaking shows, hides and clears the first
// instance created, a flow step the one under the race controller.
class RideLoading : public Engine::Behaviour {
public:
    static inline Engine::Event<> rideLoadingShowed;
    static inline Engine::Event<> rideLoadingHided;

    bool _showed = false;

    // The first instance still alive, or none.
    static RideLoading* instance() { return _instance.get(); }
    // Forgets the instance and the events' handlers (tests).
    static void ResetState();

    void Show();
    void Hide();
    void Clear() {}

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<RideLoading> _instance;
};

}  // namespace Corvel::Brolt

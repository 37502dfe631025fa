#pragma once

#include <vector>

#include "economy/counters/game_counter_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class Transform;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Marks where a counter is shown on screen: the target that payment and reward effects
// fly to. A point counts while its view is shown.
class GUIViewGameResourcePoint : public Engine::Behaviour {
public:
    Engine::Ref<GameCounterInfo> gameResourceInfo;
    // None: the view's own transform.
    Engine::Ref<Engine::Transform> point;

    // The view's show and hide hooks: join and leave the shown points.
    void OnShow();
    void OnHide();

    // A shown point of that counter, or none.
    static Engine::Ref<GUIViewGameResourcePoint> GetPoint(const GameCounterInfo* info);
    static bool HasPoint(const GameCounterInfo* info) { return static_cast<bool>(GetPoint(info)); }

    // Forgets every shown point (tests; a new player context).
    static void Reset() { Shown().clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override { OnHide(); }

private:
    static std::vector<Engine::Ref<GUIViewGameResourcePoint>>& Shown();
};

// The registration block of the resource points (a second call does nothing).
void RegisterResourcePointTypes();

}  // namespace Corvel::Brolt

#pragma once

#include <vector>

#include "economy/counters/game_counter_info.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine {
class Transform;
}
namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Marks where a counter is shown on screen: the target that payment and reward effects
// fly to. A point counts while its view is shown; the shown points keep the order they were
// shown in, and the one shown last answers for its counter.
class GUIViewGameResourcePoint : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<GameCounterInfo> gameResourceInfo;
    // None: the view's own transform.
    Engine::Ref<Engine::Transform> point;

    // The shown point of that counter whose `point` is set, shown last; none without one.
    static Engine::Ref<GUIViewGameResourcePoint> GetPoint(const GameCounterInfo* info);
    static bool HasPoint(const GameCounterInfo* info) { return static_cast<bool>(GetPoint(info)); }

    // Forgets every shown point (tests; a new player context).
    static void Reset() { Shown().clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    // Join and leave the shown points, then redraw.
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override { Leave(); }

private:
    void Leave();
    static std::vector<Engine::Ref<GUIViewGameResourcePoint>>& Shown();
};

// The registration block of the resource points (a second call does nothing).
void RegisterResourcePointTypes();

}  // namespace Corvel::Brolt

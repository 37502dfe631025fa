#pragma once

#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/i_gui_layer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

// The root of the screen hierarchy and the process-wide registry from a layer info (by
// identity) to its layer. At its creation a manager registers the layers on active nodes at
// or below it; when destroyed it removes what it registered and entries whose layer is
// gone, so the layers of a root that stays (the game's GUI module) stay registered.
class GUIFormManager : public Engine::Behaviour {
public:
    using Entry = std::pair<Engine::Ref<IGUIFormLayerInfo>, Engine::Ref<IGUILayer>>;

    // Refuses a second layer for the same info with the error "Duplicate layer {0}"; an
    // entry whose layer is gone is replaced without one.
    static bool AddLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo, const Engine::Ref<IGUILayer>& layer);
    static bool RemoveLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo);
    // None when nothing is registered for the info, or the layer is gone.
    static Engine::Ref<IGUILayer> GetLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo);
    // Every registered layer that is still there, in registration order.
    static std::vector<Engine::Ref<IGUILayer>> layers();

    // Empties the registry (tests; a new player context).
    static void Reset() { Registry().clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static std::vector<Entry>& Registry();

    // What this manager's scan registered.
    std::vector<Entry> _added;
};

}  // namespace Corvel::Forms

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
// identity) to its layer. Destroying any manager empties the whole registry.
class GUIFormManager : public Engine::Behaviour {
public:
    using Entry = std::pair<Engine::Ref<IGUIFormLayerInfo>, Engine::Ref<IGUILayer>>;

    // Refuses a second layer for the same info with the error "Duplicate layer {0}".
    static bool AddLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo, const Engine::Ref<IGUILayer>& layer);
    static bool RemoveLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo);
    // None when nothing is registered for the info, or the layer is gone.
    static Engine::Ref<IGUILayer> GetLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo);
    // Every registered layer, in registration order.
    static std::vector<Engine::Ref<IGUILayer>> layers();

    // Empties the registry (tests; a new player context).
    static void Reset() { Registry().clear(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDestroy() override { Reset(); }

private:
    static std::vector<Entry>& Registry();
};

}  // namespace Corvel::Forms

#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/widgets/widget_panel.h"
#include "widgets/gui_local_context_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Marks a screen whose instance the scene-layer handler is told about.
class GUIFormSceneLayer : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Stops what lies behind a full-screen background while that screen is shown: a shown
// screen whose nested form is one of `backgrounds` adds the depth of the widget panel
// above that nested form as a scene layer, which switches off the 3D cameras below it,
// and the widget panels of the screens it governs are enabled exactly when their depth
// reaches the current layer.
//
// AddGO and RemoveGO come in pairs for one instance node (screen data binds them to the
// screen's show and hide). Each AddGO notes on its node the layer it added, or none, and
// the matching RemoveGO (the oldest unmatched one of that node) removes exactly that. A
// found layer is kept per form item; a none answer is worked out again at the next AddGO,
// since a background whose nested form a binding sets later resolves only then.
class GUISceneLayerHandler : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<GUILocalContextInfo>> backgrounds;

    // Nothing for a missing node.
    void AddGO(const Engine::Ref<DB::IDBItem>& item, const Engine::Ref<Engine::SceneNode>& node);
    void RemoveGO(const Engine::Ref<DB::IDBItem>& item, const Engine::Ref<Engine::SceneNode>& node);
    // The panel's depth reaches the current scene layer.
    static bool CanShowPanel(const Engine::WidgetPanel& panel);
    std::optional<int32_t> GetItemLayer(const Engine::Ref<DB::IDBItem>& item, Engine::SceneNode& node);
    // The depth of the nearest panel above the first background view under the node that
    // has one; none without.
    std::optional<int32_t> CheckBackground(Engine::SceneNode& node) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLayerChanged();

    // Keyed by identity; looked up, never enumerated.
    std::unordered_map<const DB::IDBItem*, int32_t> _guiLayers;
    std::vector<Engine::Ref<Engine::WidgetPanel>> _uiPanels;
    // Per instance node (by instance id), the layers of its unmatched AddGO calls, oldest first.
    std::unordered_map<int32_t, std::deque<std::optional<int32_t>>> addedLayers_;
};

// Registers the two components (and the forms and widgets they stand on).
void RegisterSceneLayerHandlerTypes();

}  // namespace Corvel::Brolt

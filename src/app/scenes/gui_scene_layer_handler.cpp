/*
 * Keeps the widget panels of shown screens and the layers those screens add in step with
 * SceneLayerManager. AddGO sets and lists a screen's panels, then asks GetItemLayer, which falls
 * back on CheckBackground, for a layer to add; RemoveGO releases the panels and takes the noted
 * layer away again. A layer change comes back through OnLayerChanged, which sets the listed panels
 * anew.
 */
#include "app/scenes/gui_scene_layer_handler.h"

#include <algorithm>

#include "app/scenes/scene_layer_manager.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/reference/gui_view_form_reference.h"
#include "widgets/effects/gui_independent_effects.h"

namespace Corvel::Brolt {

// Equality counts as shown: with current layer 10 a panel at depth 10 is enabled and one at 9 is
// not, so a background's panel stays on when its own depth is the current layer.
bool GUISceneLayerHandler::CanShowPanel(const Engine::WidgetPanel& panel) {
    return panel.depth() >= SceneLayerManager::currentLayer();
}

void GUISceneLayerHandler::OnEnable() { SceneLayerManager::changed.Add(this, &GUISceneLayerHandler::OnLayerChanged); }

void GUISceneLayerHandler::OnDisable() {
    SceneLayerManager::changed.Remove(this, &GUISceneLayerHandler::OnLayerChanged);
}

void GUISceneLayerHandler::OnLayerChanged() {
    // A copy: enabling a panel may run code that adds or removes screens.
    const std::vector<Engine::Ref<Engine::WidgetPanel>> panels = _uiPanels;
    for (const Engine::Ref<Engine::WidgetPanel>& panel : panels) {
        // The list holds references, so a panel destroyed since it was added, even earlier in this
        // loop, is passed over.
        if (Engine::WidgetPanel* live = panel.get()) live->set_enabled(CanShowPanel(*live));
    }
}

void GUISceneLayerHandler::AddGO(const Engine::Ref<DB::IDBItem>& item, const Engine::Ref<Engine::SceneNode>& instance) {
    if (!instance) return;
    Engine::SceneNode& node = *instance;
    for (Engine::WidgetPanel* panel : node.GetComponentsInChildren<Engine::WidgetPanel>(true)) {
        panel->set_enabled(CanShowPanel(*panel));
        _uiPanels.emplace_back(panel);
    }
    // Enabling a panel may run code that destroys the instance, so it is tested again before the
    // node is used further.
    if (!instance) return;
    const std::optional<int32_t> layer = GetItemLayer(item, node);
    // An empty answer is noted too, so that adds and removals stay paired: after adds that noted
    // none and then 5, the first RemoveGO removes no layer and the second removes 5.
    addedLayers_[node.GetInstanceID()].push_back(layer);
    if (layer.has_value()) SceneLayerManager::AddLayer(*layer);
}

void GUISceneLayerHandler::RemoveGO(const Engine::Ref<DB::IDBItem>& item,
                                    const Engine::Ref<Engine::SceneNode>& instance) {
    (void)item;
    if (!instance) return;
    Engine::SceneNode& node = *instance;
    const int32_t id = node.GetInstanceID();
    for (Engine::WidgetPanel* panel : node.GetComponentsInChildren<Engine::WidgetPanel>(true)) {
        // A released panel is no longer governed by the layers, so it must not stay switched off
        // by an earlier one.
        panel->set_enabled(true);
        const auto found =
            std::find_if(_uiPanels.begin(), _uiPanels.end(),
                         [panel](const Engine::Ref<Engine::WidgetPanel>& p) { return p.get() == panel; });
        // Erases a single entry, since a node added twice lists its panels twice.
        if (found != _uiPanels.end()) _uiPanels.erase(found);
    }
    // Panels destroyed meanwhile go too.
    std::erase_if(_uiPanels, [](const Engine::Ref<Engine::WidgetPanel>& p) { return !p; });
    const auto added = addedLayers_.find(id);
    if (added == addedLayers_.end() || added->second.empty()) return;
    const std::optional<int32_t> layer = added->second.front();
    added->second.pop_front();
    // The queue is settled before RemoveLayer, so whatever that call sets off finds this removal
    // already booked.
    if (added->second.empty()) addedLayers_.erase(added);
    if (layer.has_value()) SceneLayerManager::RemoveLayer(*layer);
}

std::optional<int32_t> GUISceneLayerHandler::GetItemLayer(const Engine::Ref<DB::IDBItem>& item,
                                                          Engine::SceneNode& node) {
    const DB::IDBItem* key = item.get();
    if (key != nullptr) {
        const auto found = _guiLayers.find(key);
        if (found != _guiLayers.end()) return found->second;
    }
    const std::optional<int32_t> layer = CheckBackground(node);
    // A null item has no identity to store under, so its layer is worked out at each call.
    if (layer.has_value() && key != nullptr) _guiLayers.emplace(key, *layer);
    return layer;
}

std::optional<int32_t> GUISceneLayerHandler::CheckBackground(Engine::SceneNode& node) const {
    for (Forms::FormReference::GUIViewFormReference* view :
         node.GetComponentsInChildren<Forms::FormReference::GUIViewFormReference>(false)) {
        const Engine::Ref<Forms::IGUIFormInfo> info = view->currentGUIFormInfo();
        if (!info) continue;
        const bool background =
            std::any_of(backgrounds.begin(), backgrounds.end(), [&info](const Engine::Ref<GUILocalContextInfo>& b) {
                // Both sides are cast to their common base, so the test is for the same item
                // object, not for equal contents; an empty background entry matches nothing.
                return b && static_cast<const DB::IDBItem*>(b.get()) == static_cast<const DB::IDBItem*>(info.get());
            });
        if (!background) continue;
        // A background view with no panel above it does not end the search; the next view is
        // tried.
        if (auto* panel = view->sceneNode().GetComponentInParent<Engine::WidgetPanel>()) return panel->depth();
    }
    return std::nullopt;
}

void GUIFormSceneLayer::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIFormSceneLayer>(module, "Corvel.Brolt.GUIFormSceneLayer").Base<Engine::Behaviour>();
}

void GUISceneLayerHandler::DescribeType(Engine::Reflect::Module& module) {
    using T = GUISceneLayerHandler;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUISceneLayerHandler")
        .Base<Engine::Behaviour>()
        .Field("backgrounds", &T::backgrounds)
        .Method("AddGO", &T::AddGO)
        .Method("RemoveGO", &T::RemoveGO);
}

void RegisterSceneLayerHandlerTypes() {
    RegisterIndependentEffectTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.SceneLayerHandler", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        GUIFormSceneLayer::DescribeType(brolt);
        GUISceneLayerHandler::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt

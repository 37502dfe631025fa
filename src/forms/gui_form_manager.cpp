#include "forms/gui_form_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "forms/gui_base_layer.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms {

namespace {

auto FindEntry(std::vector<GUIFormManager::Entry>& registry, const IGUIFormLayerInfo* info) {
    return std::find_if(registry.begin(), registry.end(),
                        [info](const GUIFormManager::Entry& entry) { return entry.first.get() == info; });
}

}  // namespace

std::vector<GUIFormManager::Entry>& GUIFormManager::Registry() {
    static std::vector<Entry> registry;
    return registry;
}

bool GUIFormManager::AddLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo, const Engine::Ref<IGUILayer>& layer) {
    std::vector<Entry>& registry = Registry();
    if (!layerInfo) return false;
    if (auto found = FindEntry(registry, layerInfo.get()); found != registry.end()) {
        if (!found->second) {
            // A layer that went with its scene: a new scene's layer for the same info.
            found->second = layer;
            return true;
        }
        const Engine::Ref<IGUIFormLayerInfo> own = layer ? layer->layerInfo() : Engine::Ref<IGUIFormLayerInfo>();
        Engine::Log::Error(Engine::Format("Duplicate layer {0}", own ? own->name() : std::string()));
        return false;
    }
    registry.emplace_back(layerInfo, layer);
    return true;
}

bool GUIFormManager::RemoveLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo) {
    std::vector<Entry>& registry = Registry();
    auto found = FindEntry(registry, layerInfo.get());
    if (!layerInfo || found == registry.end()) return false;
    registry.erase(found);
    return true;
}

Engine::Ref<IGUILayer> GUIFormManager::GetLayer(const Engine::Ref<IGUIFormLayerInfo>& layerInfo) {
    if (!layerInfo) return {};
    std::vector<Entry>& registry = Registry();
    auto found = FindEntry(registry, layerInfo.get());
    return found == registry.end() || !found->second ? Engine::Ref<IGUILayer>() : found->second;
}

std::vector<Engine::Ref<IGUILayer>> GUIFormManager::layers() {
    std::vector<Engine::Ref<IGUILayer>> result;
    for (const Entry& entry : Registry()) {
        if (entry.second) result.push_back(entry.second);
    }
    return result;
}

void GUIFormManager::Awake() {
    std::vector<GUIBaseLayer*> found;
    sceneNode().GetComponentsInChildren<GUIBaseLayer>(false, found);
    for (GUIBaseLayer* layer : found) {
        const Engine::Ref<IGUIFormLayerInfo> info = layer->layerInfo();
        if (!info) {
            Engine::Log::Error(Engine::Format("Empty layer at {0}", Utils::TransformUtils::GetPath(layer->transform())),
                               Engine::Ref<Engine::Object>(layer));
            continue;
        }
        const Engine::Ref<IGUILayer> entry(layer);
        if (AddLayer(info, entry)) _added.emplace_back(info, entry);
    }
}

void GUIFormManager::OnDestroy() {
    std::vector<Entry>& registry = Registry();
    std::erase_if(registry, [this](const Entry& entry) {
        if (!entry.second) return true;
        return std::any_of(_added.begin(), _added.end(), [&entry](const Entry& own) {
            return own.first.get() == entry.first.get() && own.second.get() == entry.second.get();
        });
    });
    _added.clear();
}

}  // namespace Corvel::Forms

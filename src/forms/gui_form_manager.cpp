#include "forms/gui_form_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/lang/format.h"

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
    if (FindEntry(registry, layerInfo.get()) != registry.end()) {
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
    return found == registry.end() ? Engine::Ref<IGUILayer>() : found->second;
}

std::vector<Engine::Ref<IGUILayer>> GUIFormManager::layers() {
    std::vector<Engine::Ref<IGUILayer>> result;
    for (const Entry& entry : Registry()) result.push_back(entry.second);
    return result;
}

}  // namespace Corvel::Forms

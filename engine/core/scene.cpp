/*
 * Answers queries on a scene handle by looking it up afresh in the current player's scene
 * registry, so a handle holds no pointer that could dangle.
 */
#include "engine/core/scene.h"

#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"

namespace Engine {

namespace {

// Null for handle 0, which a default-constructed Scene holds, and when no player is current.
const SceneRegistry::SceneData* Data(int32_t handle) {
    PlayerContext* context = PlayerContext::Current();
    return context != nullptr && handle != 0 ? context->scenes().Find(handle) : nullptr;
}

}  // namespace

bool Scene::IsValid() const { return Data(handle_) != nullptr; }

std::string Scene::name() const {
    const auto* data = Data(handle_);
    return data != nullptr ? data->name : std::string();
}

int32_t Scene::rootCount() const {
    const auto* data = Data(handle_);
    return data != nullptr ? static_cast<int32_t>(data->roots.size()) : 0;
}

// Clears first, so an invalid scene leaves the vector empty; the pointers are borrowed, not owned.
void Scene::GetRootNodes(std::vector<SceneNode*>& result) const {
    result.clear();
    if (const auto* data = Data(handle_)) {
        for (const auto& root : data->roots) {
            result.push_back(root.get());
        }
    }
}

std::vector<SceneNode*> Scene::GetRootNodes() const {
    std::vector<SceneNode*> result;
    GetRootNodes(result);
    return result;
}

}  // namespace Engine

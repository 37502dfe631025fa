/*
 * Hands out scenes as rising integer handles and turns a handle back into its data through a
 * linear search. The registry owns the scene data and gives callers plain Scene values, so a
 * handle whose scene was removed simply fails to resolve. Loaded scenes, the kept scene and the
 * templates are stored apart, and Find and Roots differ in what they make of handle 0.
 */
#include "engine/core/scene_registry.h"

#include <algorithm>

#include "engine/core/scene_node.h"

namespace Engine {

// Member initialisers have run by now, so this first scene gets handle 1.
SceneRegistry::SceneRegistry() { active_ = CreateScene("Untitled").handle(); }

SceneRegistry::~SceneRegistry() = default;

Scene SceneRegistry::CreateScene(std::string name) {
    auto data = std::make_unique<SceneData>();
    data->handle = nextHandle_++;
    data->name = std::move(name);
    const Scene scene(data->handle);
    scenes_.push_back(std::move(data));
    return scene;
}

bool SceneRegistry::SetActiveScene(Scene scene) {
    SceneData* data = Find(scene.handle());
    // The kept scene resolves through Find like a loaded one, so it is refused here by name.
    if (data == nullptr || data == kept_.get()) {
        return false;
    }
    const Scene previous(active_);
    if (previous == scene) {
        return true;
    }
    active_ = scene.handle();
    // active_ is already updated, so a listener that asks for activeScene() gets the new scene.
    activeSceneChanged.Invoke(previous, scene);
    return true;
}

std::vector<Scene> SceneRegistry::loadedScenes() const {
    std::vector<Scene> result;
    result.reserve(scenes_.size());
    for (const auto& s : scenes_) {
        result.emplace_back(s->handle);
    }
    return result;
}

Scene SceneRegistry::loadedSceneAt(size_t index) const { return Scene(scenes_.at(index)->handle); }

Scene SceneRegistry::keptScene() {
    if (kept_ == nullptr) {
        kept_ = std::make_unique<SceneData>();
        kept_->handle = nextHandle_++;
        kept_->name = kKeptSceneName;
    }
    return Scene(kept_->handle);
}

SceneRegistry::SceneData* SceneRegistry::Find(int32_t handle) {
    return const_cast<SceneData*>(static_cast<const SceneRegistry*>(this)->Find(handle));
}

const SceneRegistry::SceneData* SceneRegistry::Find(int32_t handle) const {
    if (handle == 0) {
        return nullptr;
    }
    if (kept_ != nullptr && kept_->handle == handle) {
        return kept_.get();
    }
    for (const auto& s : scenes_) {
        if (s->handle == handle) {
            return s.get();
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<SceneNode>>* SceneRegistry::Roots(int32_t handle) {
    if (handle == 0) {
        return &templates_;
    }
    SceneData* data = Find(handle);
    return data != nullptr ? &data->roots : nullptr;
}

std::unique_ptr<SceneRegistry::SceneData> SceneRegistry::Remove(int32_t handle) {
    if (kept_ != nullptr && kept_->handle == handle) {
        // The move leaves kept_ null, so a later keptScene() builds a fresh scene under a new
        // handle.
        return std::move(kept_);
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->handle == handle; });
    if (it == scenes_.end()) {
        return nullptr;
    }
    std::unique_ptr<SceneData> data = std::move(*it);
    scenes_.erase(it);
    if (active_ == handle) {
        // With scenes 1, 2 and 3 and 1 active, removing 1 makes 2 active; removing the last one
        // leaves 0.
        active_ = scenes_.empty() ? 0 : scenes_.front()->handle;
    }
    return data;
}

}  // namespace Engine

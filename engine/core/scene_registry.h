#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/lang/event.h"

namespace Engine {

class SceneNode;

// The scenes of one player and the nodes they own. Every live node tree belongs to one
// scene; nodes kept across loads live in a scene of their own; templates are inert trees
// that belong to no scene (handle 0), never active and never found by scene searches.
class SceneRegistry {
public:
    struct SceneData {
        int32_t handle = 0;
        std::string name;
        std::vector<std::unique_ptr<SceneNode>> roots;
    };

    static constexpr const char* kKeptSceneName = "DontDestroyOnLoad";

    SceneRegistry();
    ~SceneRegistry();

    Scene CreateScene(std::string name);
    Scene activeScene() const { return Scene(active_); }
    // False when the scene is not loaded.
    bool SetActiveScene(Scene scene);
    // The loaded scenes in load order, the kept-across-loads scene not among them.
    std::vector<Scene> loadedScenes() const;
    // Count and indexed access without building the list (scene walks ask per scene).
    size_t loadedSceneCount() const { return scenes_.size(); }
    Scene loadedSceneAt(size_t index) const;
    Scene keptScene();
    bool hasKeptScene() const { return kept_ != nullptr; }

    SceneData* Find(int32_t handle);
    const SceneData* Find(int32_t handle) const;
    // The list that owns the roots of `handle`; the templates' list for 0.
    std::vector<std::unique_ptr<SceneNode>>* Roots(int32_t handle);
    // Takes a scene out of the registry (its nodes are the caller's to destroy).
    std::unique_ptr<SceneData> Remove(int32_t handle);

    // Raised with the old and the new active scene.
    Event<Scene, Scene> activeSceneChanged;

private:
    std::vector<std::unique_ptr<SceneData>> scenes_;
    std::unique_ptr<SceneData> kept_;
    std::vector<std::unique_ptr<SceneNode>> templates_;
    int32_t active_ = 0;
    int32_t nextHandle_ = 1;
};

}  // namespace Engine

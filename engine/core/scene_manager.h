#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"

namespace Engine {

class SceneLoadOperation;

// The scenes of the current player. New nodes go to the active scene. The scene that
// holds the nodes kept across loads is not among the loaded scenes listed here, but
// searches include it; templates are in no scene and never found.
class SceneManager {
public:
    SceneManager() = delete;

    static Scene GetActiveScene();
    // False (nothing changes) when the scene is not loaded or is the kept-across-loads scene.
    static bool SetActiveScene(Scene scene);
    static Scene CreateScene(std::string name);
    static int32_t sceneCount();
    // ArgumentOutOfRangeException outside 0 to sceneCount() - 1.
    static Scene GetSceneAt(int32_t index);
    // The first loaded scene of that name; an invalid scene when none.
    static Scene GetSceneByName(std::string_view name);
    static std::vector<Scene> GetLoadedScenes();
    // The scene of the nodes kept across loads (made when first needed).
    static Scene GetKeptScene();
    // Destroys the scene's nodes at once (with their callbacks) and unloads it. The last
    // loaded scene and the kept scene cannot be unloaded (false).
    static bool UnloadScene(Scene scene);
    // Raised with the old and the new active scene.
    static Event<Scene, Scene>& activeSceneChanged();
    // Loads the scene stored under that name in data ("Scenes/<name>") in single mode,
    // over the next frames (see ResourceStore::LoadSceneAsync).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

    // Every component of type T (exact, base or interface) on the nodes of the loaded
    // scenes, the kept scene last, depth-first in order; active nodes only unless asked.
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false);

private:
    static std::vector<Scene> SearchedScenes();
};

template <typename T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> result;
    std::vector<T*> part;
    for (const Scene& scene : SearchedScenes()) {
        for (SceneNode* root : scene.GetRootNodes()) {
            root->GetComponentsInChildren<T>(includeInactive, part);
            result.insert(result.end(), part.begin(), part.end());
        }
    }
    return result;
}

template <typename T>
T* SceneManager::FindObjectOfType(bool includeInactive) {
    for (const Scene& scene : SearchedScenes()) {
        for (SceneNode* root : scene.GetRootNodes()) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace Engine

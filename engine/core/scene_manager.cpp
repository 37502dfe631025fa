/*
 * Static scene calls are passed to the scene registry of the current player, looked up afresh on
 * each call, so nothing is stored here. Loading goes to that player's resource store instead.
 * Unloading does the most work: it destroys the roots, removes the scene from the registry and
 * then reports a change of active scene.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/player_context.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/lang/errors.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/scene_load_operation.h"

namespace Engine {

namespace {

SceneRegistry& Scenes() { return PlayerContext::Require().scenes(); }

}  // namespace

Scene SceneManager::GetActiveScene() { return Scenes().activeScene(); }
bool SceneManager::SetActiveScene(Scene scene) { return Scenes().SetActiveScene(scene); }
Scene SceneManager::CreateScene(std::string name) { return Scenes().CreateScene(std::move(name)); }
int32_t SceneManager::sceneCount() { return static_cast<int32_t>(Scenes().loadedSceneCount()); }

Scene SceneManager::GetSceneAt(int32_t index) {
    const SceneRegistry& scenes = Scenes();
    if (index < 0 || static_cast<size_t>(index) >= scenes.loadedSceneCount()) {
        throw ArgumentOutOfRangeException("index");
    }
    return scenes.loadedSceneAt(static_cast<size_t>(index));
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    for (const Scene& scene : Scenes().loadedScenes()) {
        if (scene.name() == name) {
            return scene;
        }
    }
    return Scene();
}

std::vector<Scene> SceneManager::GetLoadedScenes() { return Scenes().loadedScenes(); }
Scene SceneManager::GetKeptScene() { return Scenes().keptScene(); }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return Scenes().activeSceneChanged; }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return PlayerContext::Require().resources().LoadSceneAsync(name);
}

std::vector<Scene> SceneManager::SearchedScenes() {
    SceneRegistry& scenes = Scenes();
    std::vector<Scene> result = scenes.loadedScenes();
    // Asked first because keptScene() makes the scene when there is none, and a mere search should
    // not create it.
    if (scenes.hasKeptScene()) {
        result.push_back(scenes.keptScene());
    }
    return result;
}

bool SceneManager::UnloadScene(Scene scene) {
    SceneRegistry& scenes = Scenes();
    if (!scene.IsValid() || (scenes.hasKeptScene() && scene == scenes.keptScene()) ||
        scenes.loadedScenes().size() <= 1) {
        return false;
    }
    auto* roots = scenes.Roots(scene.handle());
    // The list is read anew on each turn, since destroying a node runs callbacks that may change
    // it. Roots A, B, C go as C, B, A. After the call `last` is only compared as an address, never
    // followed.
    while (!roots->empty()) {
        SceneNode* last = roots->back().get();
        SceneRuntime::DestroyNode(*last);
        if (!roots->empty() && roots->back().get() == last) {
            return false;  // already being destroyed further up the stack: leave the scene be
        }
    }
    // Read after the callbacks have run but before Remove, so the event below reports just a
    // switch made by the removal itself.
    const Scene previous = scenes.activeScene();
    scenes.Remove(scene.handle());
    if (!(scenes.activeScene() == previous)) {
        scenes.activeSceneChanged.Invoke(previous, scenes.activeScene());
    }
    return true;
}

}  // namespace Engine

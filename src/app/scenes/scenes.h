#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/scene_info.h"
#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"

namespace Engine {
class SceneNode;
}
namespace Corvel::Json {
class Hash;
}

namespace Corvel {

enum class SceneState : int32_t { PreLoading = 0, Loading = 1, PostLoading = 2, Ready = 3 };

// The one scene loader of the game. A load is one routine on the loader, accepted only
// while the state is Ready, so loads never overlap. A scene is either a real engine scene
// or a template scene, cloned into the host scene `_templateScene`, which then stays
// loaded. The back stack holds one element per stacked scene visited, bottom first, each
// with a JSON object whose child "scene" is that scene's own saved state.
//
// Events of a load, in order: SceneSaveData (forward load away from a stacked scene; a
// restore load replaces the stack, so it saves nothing), SceneHide, SceneParams (only with arguments), SceneLoadData
// (back or restore load into a stacked scene), SceneShow, SceneReady. A load whose engine scene fails ends with an
// error, the state back to Ready and the stack as it was; it never reports ready.
class Scenes : public Engine::Behaviour, public IDebuggable {
public:
    static constexpr float LoadSceneMaxProgress = 0.6f;
    static constexpr float SceneObjectsMaxProgress = 0.2f;
    static constexpr float ResourceClearMaxProgress = 0.2f;

    class StackElementData {
    public:
        Engine::Ref<SceneInfo> info;
        std::shared_ptr<Json::Hash> data;
    };
    using StackElement = std::shared_ptr<StackElementData>;

    // One per load. An empty routine (not open) means none was given.
    class SceneLoadingData {
    public:
        Engine::Ref<SceneInfo> info;
        Engine::Routine preHide;
        Engine::Routine preShow;
        Engine::Routine preReady;
        std::vector<Engine::Any> args;
        bool isBack = false;
        bool restore = false;
    };

    static inline Engine::Event<> SceneHide;
    static inline Engine::Event<> SceneShow;
    static inline Engine::Event<> SceneReady;
    static inline Engine::Event<const std::vector<Engine::Any>&> SceneParams;
    static inline Engine::Event<const std::shared_ptr<Json::Hash>&> SceneLoadData;
    static inline Engine::Event<const std::shared_ptr<Json::Hash>&> SceneSaveData;

    // Editor data. All switches off when not set.
    DebugSettings _debugSettings;
    Engine::Ref<SceneInfo> _mainScene;
    Engine::Ref<SceneInfo> _templateScene;

    static Scenes* instance() { return _instance.get(); }

    DebugSettings debugSettings() const override { return _debugSettings; }
    const Engine::Ref<SceneInfo>& mainScene() const { return _mainScene; }
    const Engine::Ref<SceneInfo>& currentScene() const { return _currentSceneInfo; }
    SceneState state() const { return _sceneState; }
    bool sceneLoading() const { return _sceneState != SceneState::Ready; }
    float loadingProgress() const { return _loadingProgress; }
    const std::vector<StackElement>& stackElements() const { return _stackElements; }
    // The clone of the current template scene, or none.
    const Engine::Ref<Engine::SceneNode>& currentSceneTemplate() const { return _currentSceneTemplate; }

    // Forward loads; none when refused.
    Engine::RoutineHandle LoadScene(const Engine::Ref<SceneInfo>& sceneInfo);
    Engine::RoutineHandle LoadScene(const Engine::Ref<SceneInfo>& sceneInfo, Engine::Routine preHide,
                                    Engine::Routine preShow, Engine::Routine preReady,
                                    std::vector<Engine::Any> args = {});
    // A back load to prevScene(); the error "No prev scene" and none without one.
    Engine::RoutineHandle LoadPrevScene();
    Engine::RoutineHandle LoadPrevScene(Engine::Routine preHide, Engine::Routine preShow, Engine::Routine preReady);
    Engine::RoutineHandle StartLoadScene(const Engine::Ref<SceneInfo>& sceneInfo, Engine::Routine preHide,
                                         Engine::Routine preShow, Engine::Routine preReady, bool isBack, bool restore,
                                         std::vector<Engine::Any> args);

    Engine::Ref<SceneInfo> prevScene() const;
    bool PushElement(const Engine::Ref<SceneInfo>& info);
    bool PushElement(const Engine::Ref<SceneInfo>& info, StackElement& element);
    StackElement PopElement(bool remove);

    void SaveCurrentSceneState();
    void LoadCurrentSceneState();

    // Clears `data`, then writes {"<index>": {"sceneInfo": name, "sceneData": object}}
    // bottom first.
    void SaveStack(Json::Hash& data) const;
    // Replaces the stack with the saved one and restores its top scene. Refused (logged,
    // stack unchanged) while loading, for an empty object, a key that is not a number, an
    // unknown scene or an entry that is not an object.
    Engine::RoutineHandle LoadStack(const Json::Hash& data);

    void UpdateLoadingPercent(float sceneProgress, float clearProgress, bool needClearAssets);

    // Forgets the registered loader (tests; a new player context).
    static void Reset() { _instance = {}; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    bool IsStacked() const { return _currentSceneInfo && _currentSceneInfo->stack; }
    // The top element checked against the current scene; none (with the error) when out of step.
    StackElement CheckedTop();
    Engine::Routine C_LoadScene(std::shared_ptr<SceneLoadingData> loading);
    Engine::Routine C_LoadStack(std::vector<StackElement> elements);

    static inline Engine::Ref<Scenes> _instance;

    SceneState _sceneState = SceneState::Ready;
    Engine::Ref<SceneInfo> _currentSceneInfo;
    Engine::Ref<Engine::SceneNode> _currentSceneTemplate;
    float _loadingProgress = 0.0f;
    std::vector<StackElement> _stackElements;
};

// The root component of a scene: the node "SceneRuntime" for objects made at run time in
// this scene (recreated on each SceneHide) and the time-sliced scene initialisation.
class SceneObject : public Engine::Behaviour {
public:
    static constexpr float InitializeFrameTime = 0.025f;

    static SceneObject* instance() { return _instance.get(); }
    float loadingPercent() const { return _loadingPercent; }

    // Under the current scene object's "SceneRuntime", or at the root without one.
    static void AttachToScene(Engine::Transform& t);
    Engine::RoutineHandle StartInitialization();

    static void Reset() { _instance = {}; }
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSceneHide();
    void RecreateRuntime();
    Engine::Routine C_Initialization();

    static inline Engine::Ref<SceneObject> _instance;
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Transform> _runtimeRoot;
    float _loadingPercent = 0.0f;
};

// A component of a scene that the scene object initialises, in ascending priority.
class ISceneInitializable {
public:
    virtual ~ISceneInitializable() = default;
    virtual int32_t priority() const = 0;
    virtual Engine::Routine C_Initialization() = 0;
};

// Keeps its node across scene loads.
class MarkAsPersistentNode : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel

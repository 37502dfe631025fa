#pragma once

#include <optional>
#include <vector>

#include "app/db/db_item.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"

namespace Engine {
class Camera;
}  // namespace Engine

namespace Corvel::Brolt {

class SubSceneObject;

// A switchable part of a loaded scene. Its state is none until the first switch or its
// first frame (which applies `_activeByDefault`); every change raises `activeChanged`,
// which the sub-scene's components follow.
class SubScene : public Engine::Behaviour {
public:
    bool _activeByDefault = true;
    Engine::Event<> activeChanged;

    bool active() const { return _active.value_or(_activeByDefault); }
    // Nothing happens when the state already has this value.
    void SetActive(bool active);
    void Activate() { SetActive(true); }
    void Deactivate() { SetActive(false); }
    // Raises `activeChanged` without a change, so components apply the state again.
    void RefreshComponents();
    std::optional<bool> activeState() const { return _active; }

    // Every sub-scene that exists, in creation order.
    static const std::vector<SubScene*>& scenes() { return _activeScenes; }
    // Makes `activeScene` the only active sub-scene; none deactivates all.
    static void SetActiveSubScene(const Engine::Ref<SubScene>& activeScene);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline std::vector<SubScene*> _activeScenes;

    std::vector<Engine::Ref<SubSceneObject>> _objects;
    std::optional<bool> _active;
};

// A scene object whose components the sub-scene components can find: it collects the
// components of its own node when it is created (later ones are not seen).
class SubSceneObject : public Engine::Behaviour {
public:
    template <typename T>
    std::vector<T*> GetObjectComponents() const;
    template <typename T>
    T* GetObjectComponent() const;

    const std::vector<Engine::Ref<Engine::Component>>& components() const { return _components; }
    // Every scene object that exists.
    static const Engine::HashSet<SubSceneObject*>& sceneObjectst() { return _sceneObjectst; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::HashSet<SubSceneObject*> _sceneObjectst;

    std::vector<Engine::Ref<Engine::Component>> _components;
};

// A component that follows the nearest sub-scene on its node or above it. Enabling it
// does not apply the state; the sub-scene's next switch or refresh does.
class SubSceneComponent : public Engine::Behaviour {
public:
    const Engine::Ref<SubScene>& scene() const { return _scene; }

    virtual void Init() {}
    virtual void SetActive(bool active) = 0;

    // The components of type T of the scene objects that belong to this component's
    // sub-scene (their nearest sub-scene is it), read when enumerated.
    template <typename T>
    Engine::Enumerable<T*> GetObjectComponents() const;
    // The same over the scene objects that belong to no sub-scene.
    template <typename T>
    Engine::Enumerable<T*> GetGlobalObjectComponents() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Engine::Ref<SubScene> _scene;

private:
    // The objects whose nearest sub-scene has this instance id (0: none), as handles
    // taken when the enumeration starts.
    static std::vector<Engine::Ref<SubSceneObject>> ObjectsOf(int32_t sceneId);
    template <typename T>
    static Engine::Generator<T*> WalkComponents(int32_t sceneId);

    Engine::Event<>::Handler _listener;
};

class SubSceneComponentCameras : public SubSceneComponent {
public:
    void SetActive(bool active) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class SubSceneComponentGlobalCameras : public SubSceneComponent {
public:
    void Init() override;
    void SetActive(bool active) override;
    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<Engine::Camera> _camera;
};

class SubSceneComponentSceneNodes : public SubSceneComponent {
public:
    std::vector<Engine::Ref<Engine::SceneNode>> sceneNodes;

    void SetActive(bool active) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

class SubSceneComponentMessages : public SubSceneComponent {
public:
    std::vector<Delegates::MessageDelegate> enableMessages;
    std::vector<Delegates::MessageDelegate> disableMessages;

    void SetActive(bool active) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// The data item kind of sub-scenes.
class SubSceneInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

template <typename T>
std::vector<T*> SubSceneObject::GetObjectComponents() const {
    std::vector<T*> result;
    for (const Engine::Ref<Engine::Component>& component : _components) {
        if (T* match = dynamic_cast<T*>(component.get())) result.push_back(match);
    }
    return result;
}

template <typename T>
T* SubSceneObject::GetObjectComponent() const {
    for (const Engine::Ref<Engine::Component>& component : _components) {
        if (T* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
}

// The objects are taken as handles when the walk starts, so objects made or destroyed
// while a caller consumes the sequence never disturb it; a destroyed one is skipped.
template <typename T>
Engine::Generator<T*> SubSceneComponent::WalkComponents(int32_t sceneId) {
    for (const Engine::Ref<SubSceneObject>& object : ObjectsOf(sceneId)) {
        if (!object) continue;
        const std::vector<Engine::Ref<Engine::Component>> components = object->components();
        for (const Engine::Ref<Engine::Component>& component : components) {
            if (T* match = dynamic_cast<T*>(component.get())) co_yield match;
        }
    }
}

template <typename T>
Engine::Enumerable<T*> SubSceneComponent::GetObjectComponents() const {
    return Engine::Enumerable<T*>::FromGenerator(&SubSceneComponent::WalkComponents<T>, _scene.instanceId());
}

template <typename T>
Engine::Enumerable<T*> SubSceneComponent::GetGlobalObjectComponents() const {
    return Engine::Enumerable<T*>::FromGenerator(&SubSceneComponent::WalkComponents<T>, 0);
}

}  // namespace Corvel::Brolt

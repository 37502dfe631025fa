#pragma once

#include <functional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The module registry: one on the module root, which survives scene loads. Every feature
// module lives under it and is found by type. Only found modules are cached: a type asked for
// before its module exists is searched again on the next look-up, so it does not stay missing
// for the whole run.
class AppModules : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);

    // The registered registry, or none.
    static AppModules* instance() { return _instance.get(); }

    // The module component of type T under the registry's root, or none. Without a registry
    // it warns "No instance" and searches the loaded scenes (nothing cached then).
    template <typename T>
    static T* GetInstance() {
        static_assert(std::is_base_of_v<Engine::Component, T>, "GetInstance takes a component type");
        if (_instance.get() == nullptr) {
            WarnNoInstance();
            return Engine::SceneManager::FindObjectOfType<T>();
        }
        return dynamic_cast<T*>(Find(typeid(T), [](const Engine::SceneNode& root) -> Engine::Component* {
            return root.GetComponentInChildren<T>();
        }));
    }

    // The module component implementing the interface T, or none; none without a registry.
    template <typename T>
    static T* GetInterfaceInstance() {
        if constexpr (!std::is_abstract_v<T> || std::is_base_of_v<Engine::Component, T>) {
            throw Engine::ArgumentException("Wrong type");
        } else {
            if (_instance.get() == nullptr) return nullptr;
            Engine::Component* found = Find(typeid(T), [](const Engine::SceneNode& root) -> Engine::Component* {
                return dynamic_cast<Engine::Component*>(root.GetComponentInChildren<T>());
            });
            return dynamic_cast<T*>(found);
        }
    }

    // Forgets the registry and its cache (tests; a new player context).
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Search = Engine::Component* (*)(const Engine::SceneNode& root);
    static Engine::Component* Find(std::type_index type, Search search);
    static void WarnNoInstance();

    static inline Engine::Ref<AppModules> _instance;
    static inline std::unordered_map<std::type_index, Engine::Ref<Engine::Component>> _instanceCache;
};

}  // namespace Corvel::Brolt

#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/errors.h"

namespace Corvel::Brolt {

// Singleton checks: the first instance of a kind is accepted; a later duplicate
// deactivates and destroys its own scene node.
class GameExtraUtils {
public:
    GameExtraUtils() = delete;

    // `instance` is the caller's stored instance, updated in place; a destroyed one counts
    // as none.
    template <typename T>
    static bool CheckInstance(T* script, Engine::Ref<T>& instance) {
        if (script == nullptr) throw Engine::ArgumentNullException("script");
        if (!Accepts(script, instance.get())) return false;
        instance = Engine::Ref<T>(script);
        return true;
    }
    // As CheckInstance; an accepted instance at the scene root survives scene loads.
    template <typename T>
    static bool CheckGlobalInstance(T* script, Engine::Ref<T>& instance) {
        if (!CheckInstance(script, instance)) return false;
        Engine::SceneNode& node = script->sceneNode();
        if (node.transform().parent() == nullptr)
            Engine::Object::DontDestroyOnLoad(Engine::Ref<Engine::SceneNode>(&node));
        return true;
    }
    // The test against `instance`; `init` stores the accepted script for the caller.
    template <typename T>
    static bool CheckInstance(T* script, const Engine::Ref<T>& instance, const std::function<void(T*)>& init) {
        if (script == nullptr) throw Engine::ArgumentNullException("script");
        if (!init) throw Engine::ArgumentNullException("init");
        if (!Accepts(script, instance.get())) return false;
        init(script);
        return true;
    }

private:
    template <typename T>
    static bool Accepts(T* script, T* current) {
        if (current == script) return false;
        if (current != nullptr) {
            Engine::SceneNode& node = script->sceneNode();
            node.SetActive(false);
            Engine::Object::Destroy(Engine::Ref<Engine::SceneNode>(&node));
            return false;
        }
        return true;
    }
};

}  // namespace Corvel::Brolt

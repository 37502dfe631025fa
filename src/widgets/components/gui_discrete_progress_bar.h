#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A progress bar of discrete pips: under a child "elements" it makes `now` copies of the
// active template and then up to `max` copies of the inactive one, element i at i × the
// delta. The counts may come from server data: at most kMaxElements are made in all.
class GUIDiscreteProgressBar : public Engine::Behaviour {
public:
    static constexpr int32_t kMaxElements = 1000;

    // Set from scene data; either template may be none, leaving its places empty.
    Engine::Ref<Engine::SceneNode> _activeElementTemplate;
    Engine::Ref<Engine::SceneNode> _inactiveElementTemplate;
    float _deltaX = 100.0f;
    float _deltaY = 0.0f;
    // Run time: the node holding the elements.
    Engine::Ref<Engine::Transform> _root;

    // Replaces every element. A negative count makes none.
    void UpdateProgress(int32_t now, int32_t max);
    Engine::Vector3 GetElementPosition(int32_t index) const;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void MakeElement(const Engine::SceneNode& original, int32_t index);
};

}  // namespace Corvel::Brolt

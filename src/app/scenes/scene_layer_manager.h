#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/lang/hash_set.h"

namespace Corvel::Brolt {

class SceneLayerComponent;

// The current scene layer: the largest of the layer values added (a value may be added
// several times and is removed one occurrence at a time), int.MinValue with none.
// Registered layer components are told at once when it changes.
class SceneLayerManager {
public:
    SceneLayerManager() = delete;

    static inline Engine::Event<> changed;

    static void AddLayer(int32_t layer);
    // Removes one occurrence; nothing happens when the value is not there.
    static void RemoveLayer(int32_t layer);
    // Registers the component and checks it against the current layer at once.
    static void AddComponent(SceneLayerComponent& component);
    static void RemoveComponent(SceneLayerComponent& component);
    static int32_t currentLayer() { return _currentLayer; }
    static const std::vector<int32_t>& layers() { return _layers; }
    // Empties the class-level state (tests start from no layers); `changed` keeps its
    // listeners, which belong to their own components.
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    static void UpdateSettings();

    // Every component registered while enabled (it leaves when disabled, so none here is
    // dead); a check walks handles taken first.
    static inline Engine::HashSet<SceneLayerComponent*> _components;
    static inline int32_t _currentLayer = std::numeric_limits<int32_t>::min();
    static inline std::vector<int32_t> _layers;
};

// A component that is active only while its depth reaches the current scene layer. It
// takes part while enabled.
class SceneLayerComponent : public Engine::Behaviour {
public:
    int32_t depth = 0;

    virtual void CheckLayer(int32_t layer);
    virtual void ChangeComponentActive(bool active) = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Enables or disables the camera on its own node.
class SceneLayerComponentCamera : public SceneLayerComponent {
public:
    void ChangeComponentActive(bool active) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt

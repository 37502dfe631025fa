#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"

namespace Engine {
class SceneNode;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel {

class PlacementPanel;

// One layout rule of a placement panel: it moves or resizes one node from measurements of
// others, when its panel runs.
class PlacementElement : public Engine::Behaviour {
public:
    // Set from scene data.
    int32_t priority = 0;
    bool editor = false;

    Engine::Ref<PlacementPanel> _rootPanel;

    void SetPanel(PlacementPanel* panel);
    void MarkAsChanged();

    // Looks up and caches what the rule needs.
    virtual void FindComponents() = 0;
    // Applies the rule once.
    virtual void UpdatePlacement() = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    PlacementElement() = default;
};

// Runs a nested panel as one step of its own panel.
class PlacementChildPanel : public PlacementElement {
public:
    // Set from scene data: find the nested panel again before every run.
    bool dynamicChild = false;

    Engine::Ref<PlacementPanel> _child;

    void FindComponents() override;
    void UpdatePlacement() override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    // A panel found on the element's own panel's node would run itself: warned once.
    bool _warnedRecursion = false;
};

// Owns the placement elements on its node and below it, up to the next panel, and runs
// them in priority order once at the end of any frame in which something asked for it.
class PlacementPanel : public Engine::Behaviour {
public:
    Engine::Event<> updated;
    // Set from scene data: the panel exists for editing tools only.
    bool editor = false;

    std::vector<Engine::Ref<PlacementElement>> _elements;
    bool _markedAsChanged = false;

    const std::vector<Engine::Ref<PlacementElement>>& elements() const { return _elements; }

    void FindComponents();
    void MarkAsChanged();
    void UpdatePlacement();
    // Whether the nearest panel on the node or above it (disabled ones included) is this one.
    bool IsParent(const Engine::SceneNode& node) const;
    // True while UpdatePlacement runs.
    bool running() const { return _running; }

    // Every enabled panel, at once when `immediate`, else at the end of the frame.
    static void UpdateAll(bool immediate);
    // The enabled panels, in the order they were enabled.
    static const std::vector<Engine::Ref<PlacementPanel>>& panels() { return _panels; }
    // Forgets the class-wide set (tests).
    static void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEndOfFrame();

    static inline std::vector<Engine::Ref<PlacementPanel>> _panels;
    bool _running = false;
    Engine::RoutineHandle _wait;
};

}  // namespace Corvel

#pragma once

#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

class SceneNode;

// Deferred destruction: requests made during a frame are carried out at its end, timed
// ones at the end of the first frame whose game time has reached their time. Until then
// the objects live on as before.
//
// Nodes under construction: a creating call that hands back a reference after game code
// ran (AddComponent<T> returning the component after its Awake and OnEnable, Instantiate
// returning the clone after its Awake) holds its node here while that code runs. An
// immediate destruction of such a node, of one of its ancestors or of a component on it
// asked for meanwhile is carried out at the end of the frame instead, as a deferred one,
// so the reference the creating call returns stays valid (see Object::DestroyImmediate).
class DestroyQueue {
public:
    void Request(Object& object, double atTime);
    // Carries out the requests that are due at game time `now`, including those made by
    // the destruction callbacks themselves.
    void RunDue(double now);
    size_t pendingCount() const { return pending_.size() + timed_.size(); }

    // Whether destroying `object` now would free a node under construction or a
    // component on one.
    bool IsUnderConstruction(const Object& object) const;

    // Holds `node` under construction for its lifetime.
    class ConstructionScope {
    public:
        explicit ConstructionScope(SceneNode& node);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        DestroyQueue& queue_;
    };

private:
    std::vector<Ref<Object>> pending_;
    std::vector<std::pair<double, Ref<Object>>> timed_;
    std::vector<Ref<SceneNode>> constructing_;
};

}  // namespace Engine

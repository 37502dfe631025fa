#pragma once

#include "engine/core/scene_node.h"

namespace Corvel::Utils {

class HierarchyUtils {
public:
    HierarchyUtils() = delete;

    // Calls OnHierarchyChanged on every IHierarchyChangeHandler component of the node and
    // its descendants, those under inactive nodes too, in the engine's order for such a
    // search. They are gathered first, into a pooled list; one destroyed by an earlier
    // call is skipped.
    static void SendHierarchyChange(Engine::SceneNode& go);
};

}  // namespace Corvel::Utils

#pragma once

#include "engine/core/scene_node.h"

namespace Corvel::Pooling {

class PoolUtils {
public:
    PoolUtils() = delete;

    // Gives a pooled node back to its pool, deactivated (true); a node without a pool is
    // destroyed at the end of the frame (false).
    static bool Recycle(Engine::SceneNode& instance);
};

}  // namespace Corvel::Pooling

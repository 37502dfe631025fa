#pragma once

#include <functional>
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace Engine {

class SceneNode;
class Transform;

// Where a clone goes and what runs before it wakes.
//   no parent, no pose    the root of the active scene, at the original's world pose
//   position and rotation at that world pose (under `parent` when one is given)
//   parent                under it, with the original's local pose, or its world pose
//                         when worldPositionStays
// The clone keeps the original's local scale in every case but worldPositionStays.
struct CloneOptions {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    // Runs on the clone's root once it is in place, before any Awake of the clone.
    std::function<void(SceneNode&)> beforeAwake;
};

}  // namespace Engine

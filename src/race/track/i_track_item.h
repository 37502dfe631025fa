#pragma once

#include <string>

#include "engine/math/vector3.h"

namespace Engine {
class SceneNode;
class Transform;
}  // namespace Engine

namespace Corvel::Brolt {

// A description of a track piece: the name level strings use for it and its length.
class ITrackItemInfo {
public:
    virtual ~ITrackItemInfo() = default;
    virtual std::string itemName() const = 0;
    // Along z, in world units.
    virtual float length() const = 0;
};

// A placed track piece: a node whose stretch of track runs from `deltaStart` to `deltaEnd`,
// both in the node's local space.
class ITrackItem : public virtual ITrackItemInfo {
public:
    virtual Engine::Vector3 deltaStart() const = 0;
    virtual Engine::Vector3 deltaEnd() const = 0;
    virtual Engine::Transform& transform() const = 0;
    virtual Engine::SceneNode& sceneNode() const = 0;
};

}  // namespace Corvel::Brolt

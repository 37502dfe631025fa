#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "race/track/i_track_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The component every kind of track piece derives from: the node's own transform and node,
// and the node's name as the piece's name unless a kind says otherwise.
class TrackItemBase : public Engine::Behaviour, public virtual ITrackItem {
public:
    Engine::Transform& transform() const override { return Engine::Component::transform(); }
    Engine::SceneNode& sceneNode() const override { return Engine::Component::sceneNode(); }
    std::string itemName() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    TrackItemBase() = default;
};

// A piece whose two points are authored on it.
class TrackItemCustom : public TrackItemBase {
public:
    Engine::Vector3 startPoint;
    Engine::Vector3 endPoint;
    // The name level strings use; the node's name when empty.
    std::string customItemName;

    Engine::Vector3 deltaStart() const override { return startPoint; }
    Engine::Vector3 deltaEnd() const override { return endPoint; }
    // The z distance between the points, whichever comes first.
    float length() const override;
    std::string itemName() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt

#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/dictionary.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// The attachment points of an assembled bike by node name.
using BikePoints = Engine::Dictionary<std::string, Engine::Ref<Engine::Transform>>;

// A setup step authored on a bike or a part template, run once per build after the part
// models are on their points, in ascending `priority`. Steps flagged `physics` run only on
// bikes built with physics.
class BikeConstructorComponent : public Engine::Behaviour {
public:
    int32_t priority = 0;
    bool physics = false;

    // `root` is the bike's node; `points` stays valid for the call only.
    virtual void Init(Engine::Transform& root, const BikePoints& points) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A step that acts on one point, found by `targetName`.
class BikeConstructorComponentSimple : public BikeConstructorComponent {
public:
    std::string targetName;
    // Silences the missing-point error.
    bool ignoreError = false;

    void Init(Engine::Transform& root, const BikePoints& points) override;
    virtual void Init(Engine::Transform& root, Engine::Transform& target) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The point takes this node's world position and rotation and its local scale.
class BikeConstructorComponentPoint : public BikeConstructorComponentSimple {
public:
    using BikeConstructorComponentSimple::Init;
    void Init(Engine::Transform& root, Engine::Transform& target) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Sizes the point's capsule collider from a cap at `top` and one at `bottom`, then places
// the point as BikeConstructorComponentPoint does.
class BikeConstructorComponentCapsuleCollider : public BikeConstructorComponentSimple {
public:
    float radius = 0;
    Engine::Vector3 top;
    Engine::Vector3 bottom;

    using BikeConstructorComponentSimple::Init;
    void Init(Engine::Transform& root, Engine::Transform& target) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Binds a LookAt on this node to the point, turning about the bike's own axes.
class BikeConstructorComponentLookAt : public BikeConstructorComponentSimple {
public:
    using BikeConstructorComponentSimple::Init;
    void Init(Engine::Transform& root, Engine::Transform& target) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Binds a ScaleTo on this node to the point, stretching along `direction` from the length
// this node has along it now.
class BikeConstructorComponentScaleTo : public BikeConstructorComponentSimple {
public:
    Engine::Vector3 direction = Engine::Vector3::forward;

    using BikeConstructorComponentSimple::Init;
    void Init(Engine::Transform& root, Engine::Transform& target) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Points the PointVisualSync authored on this node at the point and enables it.
class BikeConstructorComponentVisualSync : public BikeConstructorComponentSimple {
public:
    using BikeConstructorComponentSimple::Init;
    void Init(Engine::Transform& root, Engine::Transform& target) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Anchors the joint on the point `jointPointName` against the point `connectedBodyName`
// (this node when no point has that name).
class BikeConstructorComponentJoint : public BikeConstructorComponent {
public:
    std::string jointPointName;
    std::string connectedBodyName;

    void Init(Engine::Transform& root, const BikePoints& points) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt

#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

// The small behaviours that keep parts of an assembled bike attached to the points they
// track: bound by the constructor components or authored on part templates.
namespace Corvel::Brolt {

// Turns its node towards `point`, the up direction being `normal` in `relativeTo`'s axes
// (world axes without it). Every frame while `point` is set.
class LookAt : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> relativeTo;
    Engine::Ref<Engine::Transform> point;
    Engine::Vector3 normal = Engine::Vector3::right;

    void ForceUpdate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Stretches its node along `direction` so that its length reaches `point`: the world
// distance, taken out of `relativeTo`'s mean world scale and divided by `baseScale`, the
// length the node had. A zero base (or a distance that is not finite) leaves the scale as
// it is, with one warning, so no infinite or NaN scale reaches what hangs below.
class ScaleTo : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> point;
    Engine::Ref<Engine::Transform> relativeTo;
    Engine::Vector3 direction = Engine::Vector3::forward;
    float baseScale = 1;

    void ForceUpdate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;

private:
    bool _warned = false;
};

// Keeps its node at `point`'s world position plus `delta`. Every frame while `point` is set.
class MoveTo : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> point;
    Engine::Vector3 delta;

    void ForceUpdate();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
};

// Each physics step copies its node's world position and rotation (as chosen) to `target`;
// disables itself once `target` is gone.
class PointVisualSync : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> target;
    bool syncPosition = false;
    bool syncRotation = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void FixedUpdate() override;
};

// Authoring aids of part templates: with no editor they only carry their fields, and
// remove themselves when they start.
class BikeModelPointFollower : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> source;
    Engine::Vector3 positionMask = Engine::Vector3::one;
    Engine::Vector3 anglesMask = Engine::Vector3::one;
    Engine::Vector3 deltaPosition;
    Engine::Vector3 deltaAngles;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

class BikePointMirror : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> source;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
};

}  // namespace Corvel::Brolt

#pragma once

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Effects {

// Each of these poses its own transform (taken at initialisation) between two values,
// unclamped: a curve that overshoots carries the pose past the end.

class GUIEffectMoving : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Engine::Vector3 _startLocalPosition;
    Engine::Vector3 _endLocalPosition;
    Engine::Ref<Engine::Transform> _transform;

    const Engine::Vector3& startLocalPosition() const { return _startLocalPosition; }
    void set_startLocalPosition(const Engine::Vector3& value) { _startLocalPosition = value; }
    const Engine::Vector3& endLocalPosition() const { return _endLocalPosition; }
    void set_endLocalPosition(const Engine::Vector3& value) { _endLocalPosition = value; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

// Euler degrees, blended per component (so 0 to 360 turns a full circle).
class GUIEffectRotating : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Engine::Vector3 _startLocalAngles;
    Engine::Vector3 _endLocalAngles;
    Engine::Ref<Engine::Transform> _transform;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

class GUIEffectScaling : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Engine::Vector3 _startLocalScale = Engine::Vector3::zero;
    Engine::Vector3 _endLocalScale = Engine::Vector3::one;
    Engine::Ref<Engine::Transform> _transform;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

// Blends its transform's world position, local scale and world rotation between two other
// transforms, clamped to the two ends; it cannot initialise without both.
class GUIEffectTransformLerp : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Engine::Ref<Engine::Transform> _from;
    Engine::Ref<Engine::Transform> _to;
    Engine::Ref<Engine::Transform> _transform;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;
};

// Moves the anchored position of its own rectangle transform; nothing on a plain one.
class GUIEffectUIMoving : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    Engine::Vector2 _startAnchorPosition;
    Engine::Vector2 _endAnchorPosition;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void SetNormalizedTime(float time) override;
};

}  // namespace Corvel::Effects

#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "forms/effects/gui_effect_base.h"

namespace Corvel::Effects {

// Composites drive children that may be composites again. An authored cycle (a composite
// reached again while it is posing or measuring) logs one error naming the composite and
// stops there instead of recursing without end.

// Poses its children at its own time.
class GUIEffectGroup : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    std::vector<Engine::Ref<GUIEffect>> _effects;
    // Gather the children once, at initialisation: every effect on this node and on the
    // active nodes below it, this group excluded.
    bool _getFromChildren = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;

private:
    bool posing_ = false;
};

// Plays each element over its own window [start, end] of the mix's time.
class GUIEffectMix : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    struct ElementData {
        Engine::Ref<GUIEffectBase> effect;
        Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        float start = 0.0f;
        float end = 1.0f;
    };

    std::vector<ElementData> _effects;

    // The element's local time at the mix's time `p`, before its curve: 1 as soon as p
    // reaches `start` when the window is empty.
    static float GetEffectTime(const ElementData& element, float p);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void SetNormalizedTime(float time) override;

private:
    bool posing_ = false;
};

// Plays its children one after another, each over its default time; the queue's own
// length stays its default time (ResetDefaultTime makes it the children's total).
class GUIEffectQueue : public GUIEffect {
public:
    using GUIEffect::SetNormalizedTime;

    std::vector<Engine::Ref<GUIEffect>> _effects;
    // Summed once, at initialisation.
    int32_t _totalMilliseconds = 0;

    void ResetDefaultTime();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Initialize() override;
    void SetNormalizedTime(float time) override;

private:
    int32_t TotalMilliseconds() const;

    bool posing_ = false;
};

// Plays its elements one after another, each over its own length; its length is their
// sum, so sequences nest.
class GUIEffectSequence : public GUIEffectBase {
public:
    struct ElementData {
        Engine::Ref<GUIEffectBase> effect;
    };

    std::vector<ElementData> _elements;

    using GUIEffectBase::SetNormalizedTime;

    // The sum of the elements' lengths in whole milliseconds; 0 for a cycle.
    int32_t GetLengthMS() const;
    float length() const override { return EffectPlayerUtils::MillisecondsToSeconds(GetLengthMS()); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void SetNormalizedTime(float time) override;

private:
    mutable bool measuring_ = false;
    bool posing_ = false;
};

}  // namespace Corvel::Effects

/*
 * Spreads one effect's time over several children: all at once, in windows, or one after another.
 * A composite receives a time already bent by its own curve, works out each child's local time and
 * passes it to the child's three-argument SetNormalizedTime, which clamps it, applies the child's
 * curve and may enter another composite. The two one-after-another composites count in whole
 * milliseconds, taking each child's length off the elapsed time as they walk the list. Each pose
 * holds a CycleGuard on the composite's own flag.
 */
#include "forms/effects/gui_effect_composites.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"

namespace Corvel::Effects {

namespace {

// Holds a composite's busy flag for one call; a second entry while it is held is a cycle.
// Only the first cycle met below the outermost composite call is logged, so a cycle that
// is met again by the same call (a sequence measures and poses its children) logs once.
class CycleGuard {
public:
    // If A holds B and B holds A, A and B enter at depths 1 and 2, and the second entry into A is
    // refused and logged. When the outer A leaves, the depth is 0 and the log is armed again for
    // the next pose.
    CycleGuard(bool& busy, const Engine::Object& owner) : busy_(busy) {
        if (busy_) {
            if (!reported_) Engine::Log::Error("Effect cycle through " + owner.name());
            reported_ = true;
            return;
        }
        busy_ = true;
        entered_ = true;
        ++depth_;
    }
    ~CycleGuard() {
        // A refused guard must not clear the flag, which still belongs to the outer call.
        if (!entered_) return;
        busy_ = false;
        if (--depth_ == 0) reported_ = false;
    }
    CycleGuard(const CycleGuard&) = delete;
    CycleGuard& operator=(const CycleGuard&) = delete;

    bool entered() const { return entered_; }

private:
    // Effects are posed on the main thread only.
    static inline int32_t depth_ = 0;
    static inline bool reported_ = false;

    bool& busy_;
    bool entered_ = false;
};

// A negative default time counts as 0, so no child can move the queue's time backwards.
int32_t ChildMilliseconds(float seconds) { return std::max(0, EffectPlayerUtils::SecondsToMilliseconds(seconds)); }

// The time of a child of `lengthMs` that starts `elapsedMs` into its queue's time.
float ChildTime(int64_t elapsedMs, int32_t lengthMs) {
    // Avoids dividing by zero: a child without length is posed at 0, even once its turn has
    // passed. For the others the clamp gives 0 before their turn and 1 after it.
    if (lengthMs == 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(elapsedMs) / lengthMs), 0.0f, 1.0f);
}

int64_t Elapsed(int64_t totalMs, float time) {
    // Worked out in double, as a float cannot hold every millisecond count of a long total. 999 ms
    // at 0.5 gives 499.
    return static_cast<int64_t>(std::floor(static_cast<double>(totalMs) * time));
}

}  // namespace

bool GUIEffectGroup::Initialize() {
    if (_getFromChildren) {
        _effects.clear();
        std::vector<GUIEffect*> found;
        sceneNode().GetComponentsInChildren<GUIEffect>(false, found);
        for (GUIEffect* effect : found) {
            // Gathering the group itself would make it its own child, which the guard would report
            // as a cycle.
            if (effect != this) _effects.emplace_back(effect);
        }
    }
    return true;
}

void GUIEffectGroup::SetNormalizedTime(float time) {
    CycleGuard guard(posing_, *this);
    if (!guard.entered()) return;
    // By index and by handle: a child's pose may change the list or destroy a child.
    for (size_t i = 0; i < _effects.size(); ++i) {
        Engine::Ref<GUIEffect> child = _effects[i];
        if (child) child->SetNormalizedTime(true, time, false);
    }
}

float GUIEffectMix::GetEffectTime(const ElementData& element, float p) {
    // The order decides the edge cases: a time before the start gives 0 even for an empty window,
    // and the division is reached only with a positive width. A window of 0.2 to 0.6 at 0.3 gives
    // 0.25.
    if (p < element.start) return 0.0f;
    if (p > element.end || element.end - element.start <= 0.0f) return 1.0f;
    return (p - element.start) / (element.end - element.start);
}

void GUIEffectMix::SetNormalizedTime(float time) {
    CycleGuard guard(posing_, *this);
    if (!guard.entered()) return;
    for (size_t i = 0; i < _effects.size(); ++i) {
        // Copied, since the pose may change the list and move the element while it is in use.
        const ElementData element = _effects[i];
        if (element.effect) {
            // Two curves apply in turn: the element's here, then the child's own, with a clamp to
            // 0 to 1 between them.
            element.effect->SetNormalizedTime(true, element.curve.Evaluate(GetEffectTime(element, time)), false);
        }
    }
}

int32_t GUIEffectQueue::TotalMilliseconds() const {
    int64_t total = 0;
    for (const auto& child : _effects) {
        if (child) total += ChildMilliseconds(child->defaultTime());
    }
    // The sum is kept in 64 bits because a few very long children can pass the 32-bit limit.
    return static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

bool GUIEffectQueue::Initialize() {
    _totalMilliseconds = TotalMilliseconds();
    return true;
}

// Changes only the reported length; the total used for posing stays as it was at initialisation.
void GUIEffectQueue::ResetDefaultTime() {
    _defaultTime = EffectPlayerUtils::MillisecondsToSeconds(TotalMilliseconds());
}

void GUIEffectQueue::SetNormalizedTime(float time) {
    CycleGuard guard(posing_, *this);
    if (!guard.entered() || _effects.empty()) return;
    // With children of 250 and 750 ms, time 0.5 gives 500 ms: the first child gets 500/250,
    // clamped to 1, and the second 250/750, about 0.33.
    int64_t elapsed = Elapsed(_totalMilliseconds, time);
    for (size_t i = 0; i < _effects.size(); ++i) {
        Engine::Ref<GUIEffect> child = _effects[i];
        if (!child) continue;
        // Read before the pose, which may destroy the child or change its default time.
        const int32_t ms = ChildMilliseconds(child->defaultTime());
        child->SetNormalizedTime(true, ChildTime(elapsed, ms), false);
        elapsed -= ms;
    }
}

int32_t GUIEffectSequence::GetLengthMS() const {
    // Uses a flag of its own, because a pose measures the sequence while it already holds the
    // posing flag. In a cycle the inner call adds 0 and the outer one still sums its other
    // elements.
    CycleGuard guard(measuring_, *this);
    if (!guard.entered()) return 0;
    int64_t total = 0;
    for (const auto& element : _elements) {
        if (element.effect) total += EffectPlayerUtils::SecondsToMilliseconds(element.effect->length());
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void GUIEffectSequence::SetNormalizedTime(float time) {
    CycleGuard guard(posing_, *this);
    if (!guard.entered()) return;
    // Measured again at each pose, unlike the queue's total, so changed child lengths count at
    // once.
    int64_t elapsed = Elapsed(GetLengthMS(), time);
    for (size_t i = 0; i < _elements.size(); ++i) {
        Engine::Ref<GUIEffectBase> child = _elements[i].effect;
        if (!child) continue;
        // The same conversion as in GetLengthMS, so that rounding in the walk matches rounding in
        // the total.
        const int32_t ms = EffectPlayerUtils::SecondsToMilliseconds(child->length());
        // Unlike the queue's, these lengths can be negative, and dividing by one would flip the
        // sign of the child's time.
        child->SetNormalizedTime(true, ms <= 0 ? 0.0f : ChildTime(elapsed, ms), false);
        elapsed -= ms;
    }
}

void GUIEffectGroup::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectGroup;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectGroup")
        .Base<GUIEffect>()
        .Field("_effects", &T::_effects, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_getFromChildren", &T::_getFromChildren, Engine::Reflect::Private | Engine::Reflect::Stored);
}

void GUIEffectMix::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectMix;
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectMix")
        .Base<GUIEffect>()
        .Field("_effects", &T::_effects, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Method("GetEffectTime", &T::GetEffectTime);
    module.Struct<ElementData>("Corvel.Effects.GUIEffectMix+ElementData")
        .Field("effect", &ElementData::effect)
        .Field("curve", &ElementData::curve)
        .Field("start", &ElementData::start)
        .Field("end", &ElementData::end);
}

void GUIEffectQueue::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectQueue;
    // The total is registered without Stored, as initialisation computes it from the children.
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectQueue")
        .Base<GUIEffect>()
        .Field("_effects", &T::_effects, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Field("_totalMilliseconds", &T::_totalMilliseconds, Engine::Reflect::Private)
        .Method("ResetDefaultTime", &T::ResetDefaultTime);
}

void GUIEffectSequence::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectSequence;
    // The base here is GUIEffectBase, so a sequence has no default time. A mix or another sequence
    // can hold it, but a group or queue cannot, as their lists take GUIEffect.
    Engine::ComponentClass<T>(module, "Corvel.Effects.GUIEffectSequence")
        .Base<GUIEffectBase>()
        .Field("_elements", &T::_elements, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Method("GetLengthMS", &T::GetLengthMS);
    module.Struct<ElementData>("Corvel.Effects.GUIEffectSequence+ElementData").Field("effect", &ElementData::effect);
}

}  // namespace Corvel::Effects

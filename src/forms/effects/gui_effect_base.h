#pragma once

#include <algorithm>
#include <cstdint>

#include "core/jobs/update_mode.h"
#include "core/jobs/update_mode_utils.h"
#include "engine/core/behaviour.h"
#include "engine/core/yield.h"
#include "engine/math/animation_curve.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Effects {

// Anything posed at a normalised time: players, managers, sliders and composite effects
// all drive effects through these three values.
class IScriptableEffect {
public:
    virtual ~IScriptableEffect() = default;
    // Seconds.
    virtual float length() const = 0;
    virtual float normalizedTime() const = 0;
    virtual void set_normalizedTime(float value) = 0;
};

// An effect component. The stored time is the raw time in the forward frame; the pose
// gets the curved time. Initialisation runs at the first time set and again after each
// failure.
class GUIEffectBase : public Engine::Behaviour, public IScriptableEffect {
public:
    Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float _normalizedTime = 0.0f;
    bool _initialized = false;

    float normalizedTime() const override { return _normalizedTime; }
    void set_normalizedTime(float value) override { SetNormalizedTime(true, value, false); }
    float progress() const { return _normalizedTime; }
    void set_progress(float value) { SetNormalizedTime(true, value, false); }

    // Clamps unless `free`, turns a backward time into the forward frame (1 − time),
    // stores it and poses at its curved value; nothing while the effect cannot initialise.
    // Inline: every pose of every player comes through here.
    void SetNormalizedTime(bool forward, float time, bool free) {
        if (!CheckInitialization()) return;
        if (!free) time = std::clamp(time, 0.0f, 1.0f);
        if (!forward) time = 1.0f - time;
        _normalizedTime = time;
        SetNormalizedTime(GetCurveNormalizedTime(time));
    }
    float GetCurveNormalizedTime(float time) const { return curve.Evaluate(time); }
    // True once Initialize has succeeded; each failed try warns "Not initialized".
    bool CheckInitialization() { return _initialized || TryInitialize(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual bool Initialize() { return true; }
    // Out of line: it runs until the first success.
    bool TryInitialize();
    // Poses the effect at the curved time.
    virtual void SetNormalizedTime(float time) = 0;
};

// An effect of a fixed length, its default time.
class GUIEffect : public GUIEffectBase {
public:
    float _defaultTime = 0.25f;

    using GUIEffectBase::SetNormalizedTime;

    float defaultTime() const { return _defaultTime; }
    void set_defaultTime(float value) { _defaultTime = value; }
    float length() const override { return _defaultTime; }
    float progressUnclamped() const { return _normalizedTime; }
    void set_progressUnclamped(float value) { SetNormalizedTime(true, value, true); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The update modes of the framework's player, by step.
enum class EffectPlayerUpdateMode : int32_t { EveryFrame = 0, AfterFrame = 1, PhysicsStep = 2 };

// Time conversions and the frame timing of the players.
class EffectPlayerUtils {
public:
    EffectPlayerUtils() = delete;

    // floor(s × 1000), saturated at the 32-bit bounds; 0 for NaN.
    static int32_t SecondsToMilliseconds(float seconds);
    static float MillisecondsToSeconds(int32_t milliseconds) { return static_cast<float>(milliseconds) * 0.001f; }
    // The frame clock for EveryFrame and AfterFrame, the physics-step clock for
    // PhysicsStep; 0 for any other value.
    static float GetTimer(EffectPlayerUpdateMode mode, bool unscaled) {
        UpdateMode m{};
        return ToUpdateMode(mode, m) ? UpdateModeUtils::GetTimer(m, unscaled) : 0.0f;
    }
    static float GetDeltaTime(EffectPlayerUpdateMode mode, bool unscaled);
    // The wait that ends one step: the next physics step, the end of the frame, or the
    // next frame.
    static Engine::Yield SkipFrame(EffectPlayerUpdateMode mode);

private:
    // The update mode of the same step; false for a value outside the enumeration.
    static bool ToUpdateMode(EffectPlayerUpdateMode mode, UpdateMode& result) {
        switch (mode) {
            case EffectPlayerUpdateMode::EveryFrame:
                result = UpdateMode::Frame;
                return true;
            case EffectPlayerUpdateMode::AfterFrame:
                result = UpdateMode::LateFrame;
                return true;
            case EffectPlayerUpdateMode::PhysicsStep:
                result = UpdateMode::FixedStep;
                return true;
        }
        return false;
    }
};

class ScriptableEffectUtils {
public:
    ScriptableEffectUtils() = delete;

    static float GetEffectTime(bool forward, float time) { return forward ? time : 1.0f - time; }
    static void SetNormalizedTime(IScriptableEffect& effect, bool forward, float time) {
        effect.set_normalizedTime(GetEffectTime(forward, time));
    }
};

}  // namespace Corvel::Effects

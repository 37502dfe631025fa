#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "engine/math/wrap_mode.h"
#include "forms/effects/gui_effect_base.h"
#include "forms/gui_form.h"

namespace Corvel::Forms::Effects {

// Plays the effect on its node once over a time. Unlike the effect player, the progress
// follows the clock exactly: a long frame makes the effect jump.
class GUIEffectManager : public Engine::Behaviour {
public:
    // Raised at the end of a timed play (not for a jump).
    Engine::Event<> finished;
    // Step once per physics step instead of once per frame.
    bool animatePhysics = false;
    bool _useTimeScale = false;
    bool _playing = false;
    bool _isInited = false;

    // Looked up on first use (Init runs then); null when the node has none or it is gone.
    Corvel::Effects::IScriptableEffect* effect() {
        if (!_isInited) FindEffect();
        return effectComponent_ ? effect_ : nullptr;
    }
    bool playing() const { return _playing; }
    // The game clock with `_useTimeScale`, else the unscaled one.
    float timer() const;

    Engine::RoutineHandle PlayEffect(bool forward);
    // Stops a running play; a time of 0 or less jumps to the end in the play direction
    // and returns none.
    Engine::RoutineHandle PlayEffect(bool forward, float time);
    void StopEffect();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Once, right after the effect is found.
    virtual void Init() {}

private:
    // Out of line: the lookup runs once, every step asks.
    void FindEffect();
    Engine::Routine C_Play(bool forward, float time);

    Engine::Ref<Engine::Component> effectComponent_;
    Corvel::Effects::IScriptableEffect* effect_ = nullptr;
};

// A form's usual appearance: the show plays the effect forward to 1, the hide backward to
// 0, and the form waits until no play runs. A hide during a show plays back from where
// the show stands.
class GUIFormEffect : public GUIEffectManager, public IFormAppearance {
public:
    bool _showEffect = true;
    float _showTime = 0.25f;
    bool _hideEffect = true;
    float _hideTime = 0.25f;

    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return !_playing; }
    void Show(bool immediate) override { Play(_showEffect, immediate, true, _showTime); }
    void Hide(bool immediate) override { Play(_hideEffect, immediate, false, _hideTime); }
    Engine::RoutineHandle Show() { return Play(_showEffect, false, true, _showTime); }
    Engine::RoutineHandle Hide() { return Play(_hideEffect, false, false, _hideTime); }
    void ShowImmediate() { Play(_showEffect, true, true, _showTime); }
    void HideImmediate() { Play(_hideEffect, true, false, _hideTime); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Puts the effect at its hidden end, so a form touched for the first time starts hidden.
    void Init() override;

private:
    // With `enabled` false the pose stays and the appearance is ready at once. A play that
    // is immediate, has no time, or finds the component inactive jumps to the end.
    Engine::RoutineHandle Play(bool enabled, bool immediate, bool forward, float time);
};

}  // namespace Corvel::Forms::Effects

namespace Corvel {

// Plays its effect by itself when its node becomes active: once, looping or back and
// forth, by `wrapMode`.
class GUIAutoPlayEffect : public Forms::Effects::GUIEffectManager {
public:
    bool playOnStart = true;
    Engine::WrapMode wrapMode = Engine::WrapMode::PingPong;
    bool _started = false;

    void Play() { PlayWithDirection(true); }
    void PlayInverse() { PlayWithDirection(false); }
    // Stops what ran (clearing the playing flag, so a new loop's first pass does not stop
    // the loop) and plays by the wrap mode; another mode warns and plays nothing.
    void PlayWithDirection(bool forward);
    void Stop();
    void SetStart();
    void SetEnd();
    void Reset();
    void Restart();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    // The enable before the first frame is left to Start.
    void OnEnable() override;
    void OnDisable() override { Stop(); }
};

}  // namespace Corvel

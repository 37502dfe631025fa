#include "forms/effects/gui_effect_manager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/routine_state.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/reflect/module.h"
#include "forms/effects/effect_player_core.h"
#include "forms/effects/global_play_pass.h"

namespace Corvel {

namespace {

using Corvel::Effects::IScriptableEffect;
using Corvel::Effects::ScriptableEffectUtils;

std::string WrapModeName(Engine::WrapMode mode) {
    switch (mode) {
        case Engine::WrapMode::Default:
            return "Default";
        case Engine::WrapMode::Once:
            return "Once";
        case Engine::WrapMode::Loop:
            return "Loop";
        case Engine::WrapMode::PingPong:
            return "PingPong";
        case Engine::WrapMode::ClampForever:
            return "ClampForever";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

}  // namespace

namespace Forms::Effects {

namespace {

// The timed plays of the managers of one player context that step every frame. One routine
// steps them all from a dense list of what a step needs, instead of each play's routine
// being resumed every frame: each play's routine waits on a signal of its own (so its
// handle, its stop and its owner's routine count stay a routine's) while the pass poses
// it, and is woken in the frame where it would have gone on by itself: to end (the frame
// after it reached 1), when its effect is gone, when its pose threw (it rethrows, failing
// as before), or when it must wait for the physics step instead.
//
// A pose calls into the effect, which may stop, start or destroy any manager (the one
// being posed included): the list is walked by index, each entry is copied out before its
// step, a play that leaves (its routine stopped, its frame dropped) only clears its entry,
// and the entries are packed after the pass. A manager is only touched while its entry is
// still set: destroying it stops its routines first, which clears the entry.
class ManagerPlayPass {
public:
    // A waiting play's side, kept in its routine's frame.
    struct Play {
        enum class Outcome { Ended, NoEffect, PhysicsStep, Threw };

        Play() = default;
        Play(const Play&) = delete;
        Play& operator=(const Play&) = delete;
        ~Play() { Leave(); }

        // Joins the pass of the manager's context; the handle to wait on until woken. The
        // play's first step in the pass comes in the next frame.
        Engine::RoutineHandle Join(GUIEffectManager& manager, bool forward, float time, float from, float t0,
                                   float progress);
        void Leave() {
            if (index < 0) return;
            if (std::shared_ptr<ManagerPlayPass> live = pass.lock()) live->Remove(index);
            index = -1;
        }

        std::weak_ptr<ManagerPlayPass> pass;
        int32_t index = -1;  // the entry; -1 when not in the pass
        std::shared_ptr<Engine::RoutineState> signal;
        Outcome outcome = Outcome::Ended;
        float progress = 0.0f;
        std::exception_ptr error;
    };

    explicit ManagerPlayPass(Engine::RoutineScheduler& scheduler) : scheduler_(scheduler) {}

    // The context's pass, made (and its routine started) on first use; it lives as long as
    // its routine, which ends at a pass that finds no play left, or with the context's
    // routines.
    static std::shared_ptr<ManagerPlayPass> For(Engine::PlayerContext& context);

    void Remove(int32_t index) {
        if (index >= 0 && static_cast<size_t>(index) < entries_.size()) {
            entries_[static_cast<size_t>(index)].play = nullptr;
            removed_ = true;
        }
    }

private:
    struct Entry {
        GUIEffectManager* manager;
        Play* play;  // null once left
        float t0;
        float time;
        float from;
        float progress;
        int32_t frame;  // the frame it joined in
        bool forward;
    };

    static Engine::Routine C_Run(std::shared_ptr<ManagerPlayPass> pass);
    // False once no play is left.
    bool Step();
    // Takes the play out and resumes its routine at once.
    void Wake(size_t index, Play::Outcome outcome);

    Engine::RoutineScheduler& scheduler_;
    std::vector<Entry> entries_;
    bool removed_ = false;  // an entry was cleared since the last packing
};

std::shared_ptr<ManagerPlayPass> ManagerPlayPass::For(Engine::PlayerContext& context) {
    static std::vector<std::pair<const Engine::PlayerContext*, std::weak_ptr<ManagerPlayPass>>> known;
    return Corvel::Effects::ContextPass(
        known, context, [&context] { return std::make_shared<ManagerPlayPass>(context.routines()); }, &C_Run);
}

Engine::RoutineHandle ManagerPlayPass::Play::Join(GUIEffectManager& manager, bool forward, float time, float from,
                                                  float t0, float progress) {
    Leave();
    std::shared_ptr<ManagerPlayPass> live = For(manager.sceneNode().context());
    live->entries_.push_back({&manager, this, t0, time, from, progress, Engine::Time::frameCount(), forward});
    pass = live;
    index = static_cast<int32_t>(live->entries_.size() - 1);
    error = nullptr;
    // A routine state that no scheduler runs: started, it finishes at once (it has no
    // body), which resumes its waiter as a finished routine does.
    signal = std::make_shared<Engine::RoutineState>();
    return Engine::RoutineHandle(signal);
}

Engine::Routine ManagerPlayPass::C_Run(std::shared_ptr<ManagerPlayPass> pass) {
    do {
        co_yield nullptr;
    } while (pass->Step());
}

void ManagerPlayPass::Wake(size_t index, Play::Outcome outcome) {
    Entry& entry = entries_[index];
    Play* play = entry.play;
    entry.play = nullptr;
    removed_ = true;
    play->index = -1;
    play->outcome = outcome;
    play->progress = entry.progress;
    // The play may end (and its frame, the signal's owner, go) while it resumes.
    const std::shared_ptr<Engine::RoutineState> signal = play->signal;
    scheduler_.Start(signal);
}

bool ManagerPlayPass::Step() {
    const int32_t frame = Engine::Time::frameCount();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry entry = entries_[i];
        if (entry.play == nullptr || entry.frame == frame) continue;
        // One step of the play's loop, as its routine would take it.
        if (entry.progress >= 1.0f) {
            Wake(i, Play::Outcome::Ended);
            continue;
        }
        GUIEffectManager& manager = *entry.manager;
        try {
            const float p = std::clamp((manager.timer() - entry.t0) / entry.time + entry.from, 0.0f, 1.0f);
            IScriptableEffect* played = manager.effect();
            if (played == nullptr) {
                Wake(i, Play::Outcome::NoEffect);
                continue;
            }
            ScriptableEffectUtils::SetNormalizedTime(*played, entry.forward, p);
            // Stopped, replaced or destroyed during the pose: the manager is not touched again.
            if (entries_[i].play != entry.play) continue;
            entries_[i].progress = p;
            if (manager.animatePhysics) Wake(i, Play::Outcome::PhysicsStep);
        } catch (...) {
            // Dropped, as a routine's would be, when the play was stopped during the pose.
            if (entries_[i].play != entry.play) continue;
            entry.play->error = std::current_exception();
            Wake(i, Play::Outcome::Threw);
        }
    }
    // Most frames end no play: the list is packed only when one left.
    if (!removed_) return !entries_.empty();
    removed_ = false;
    return Corvel::Effects::PackPlayEntries(entries_, &Entry::play,
                                            [](Play& play, int32_t place) { play.index = place; });
}

}  // namespace

void GUIEffectManager::FindEffect() {
    _isInited = true;
    effect_ = Engine::Behaviour::sceneNode().GetComponent<IScriptableEffect>();
    effectComponent_ = dynamic_cast<Engine::Component*>(effect_);
    Init();
}

float GUIEffectManager::timer() const { return _useTimeScale ? Engine::Time::time() : Engine::Time::unscaledTime(); }

Engine::RoutineHandle GUIEffectManager::PlayEffect(bool forward) {
    IScriptableEffect* played = effect();
    return played != nullptr ? PlayEffect(forward, played->length()) : Engine::RoutineHandle();
}

Engine::RoutineHandle GUIEffectManager::PlayEffect(bool forward, float time) {
    StopEffect();
    if (time > 0.0f) return StartRoutine(C_Play(forward, time));
    if (IScriptableEffect* played = effect()) ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    return {};
}

void GUIEffectManager::StopEffect() {
    if (!_playing) return;
    StopAllRoutines();
    _playing = false;
}

// Setting a time calls into the effect, which may destroy this component: the handle is
// checked after every such call.
Engine::Routine GUIEffectManager::C_Play(bool forward, float time) {
    Engine::Ref<GUIEffectManager> self(this);
    _playing = true;
    IScriptableEffect* played = effect();
    if (played == nullptr) {
        _playing = false;
        co_return;
    }
    const float start = ScriptableEffectUtils::GetEffectTime(forward, played->normalizedTime());
    float p = start;
    const float t0 = timer();
    ManagerPlayPass::Play shared;
    while (p < 1.0f) {
        p = std::clamp((timer() - t0) / time + start, 0.0f, 1.0f);
        played = effect();
        if (played == nullptr) co_return;
        ScriptableEffectUtils::SetNormalizedTime(*played, forward, p);
        if (!self) co_return;
        if (!animatePhysics) {
            // The frame steps of this loop are taken by the shared pass until it wakes us.
            co_yield shared.Join(*this, forward, time, start, t0, p);
            if (shared.outcome == ManagerPlayPass::Play::Outcome::Threw) std::rethrow_exception(shared.error);
            if (shared.outcome == ManagerPlayPass::Play::Outcome::NoEffect) co_return;
            p = shared.progress;
            if (shared.outcome == ManagerPlayPass::Play::Outcome::Ended) continue;
            // Set to step with physics during the pass's pose: wait for it from here.
        }
        co_yield Engine::WaitForFixedUpdate();
    }
    played = effect();
    if (played == nullptr) co_return;
    ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    if (!self) co_return;
    _playing = false;
    finished.Invoke();
}

void GUIFormEffect::Init() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(0.0f);
}

Engine::RoutineHandle GUIFormEffect::Play(bool enabled, bool immediate, bool forward, float time) {
    // The first touch puts the effect at its hidden end, whether or not this play moves it.
    IScriptableEffect* played = effect();
    StopEffect();
    if (!enabled) return {};
    if (!immediate && time > 0.0f && isActiveAndEnabled()) return PlayEffect(forward, time);
    if (played != nullptr) ScriptableEffectUtils::SetNormalizedTime(*played, forward, 1.0f);
    return {};
}

void GUIEffectManager::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIEffectManager;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Effects.GUIEffectManager")
        .Base<Engine::Behaviour>()
        .Event("finished", &T::finished)
        .Field("animatePhysics", &T::animatePhysics)
        .Field("_useTimeScale", &T::_useTimeScale, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("playing", &T::playing)
        .Property("timer", &T::timer)
        .Method("StopEffect", &T::StopEffect);
}

void GUIFormEffect::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIFormEffect;
    constexpr auto kEditor = Engine::Reflect::Private | Engine::Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Effects.GUIFormEffect")
        .Base<GUIEffectManager>()
        .Interface<IFormAppearance>()
        .Field("_showEffect", &T::_showEffect, kEditor)
        .Field("_showTime", &T::_showTime, kEditor)
        .Field("_hideEffect", &T::_hideEffect, kEditor)
        .Field("_hideTime", &T::_hideTime, kEditor)
        .Method("ShowImmediate", &T::ShowImmediate)
        .Method("HideImmediate", &T::HideImmediate);
}

}  // namespace Forms::Effects

void GUIAutoPlayEffect::Start() {
    Engine::Ref<GUIAutoPlayEffect> self(this);
    if (playOnStart) PlayWithDirection(true);
    if (self) _started = true;
}

void GUIAutoPlayEffect::OnEnable() {
    if (_started && playOnStart) PlayWithDirection(true);
}

void GUIAutoPlayEffect::PlayWithDirection(bool forward) {
    StopAllRoutines();
    _playing = false;
    switch (wrapMode) {
        case Engine::WrapMode::Default:
        case Engine::WrapMode::Once:
            PlayEffect(forward);
            return;
        case Engine::WrapMode::Loop:
            StartRoutine(Corvel::Effects::EffectPasses::Loop(*this, forward));
            return;
        case Engine::WrapMode::PingPong:
            StartRoutine(Corvel::Effects::EffectPasses::PingPong(*this, forward));
            return;
        case Engine::WrapMode::ClampForever:
            break;
    }
    Engine::Log::Warning("Unknown play mode: " + WrapModeName(wrapMode), Engine::Ref<Engine::Object>(this));
}

void GUIAutoPlayEffect::Stop() {
    StopAllRoutines();
    _playing = false;
}

void GUIAutoPlayEffect::SetStart() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(0.0f);
}

void GUIAutoPlayEffect::SetEnd() {
    if (IScriptableEffect* played = effect()) played->set_normalizedTime(1.0f);
}

void GUIAutoPlayEffect::Reset() {
    Stop();
    SetStart();
}

void GUIAutoPlayEffect::Restart() {
    Engine::Ref<GUIAutoPlayEffect> self(this);
    Reset();
    if (self) PlayWithDirection(true);
}

void GUIAutoPlayEffect::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIAutoPlayEffect;
    Engine::ComponentClass<T>(module, "Corvel.GUIAutoPlayEffect")
        .Base<Forms::Effects::GUIEffectManager>()
        .Field("playOnStart", &T::playOnStart)
        .Field("wrapMode", &T::wrapMode)
        .Field("_started", &T::_started, Engine::Reflect::Private)
        .Method("Play", &T::Play)
        .Method("PlayInverse", &T::PlayInverse)
        .Method("PlayWithDirection", &T::PlayWithDirection)
        .Method("Stop", &T::Stop)
        .Method("SetStart", &T::SetStart)
        .Method("SetEnd", &T::SetEnd)
        .Method("Reset", &T::Reset)
        .Method("Restart", &T::Restart);
}

}  // namespace Corvel

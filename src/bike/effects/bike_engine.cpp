/*
 * Mixes a bike's engine sound from looping sources that play all the time, so a change of sound is
 * mostly a change of volume. Start creates the sources silent; each Update reads the last input
 * and the rear wheel, moves a small state machine between Forsage, Rev and Idle, and eases the
 * volumes toward the targets the state has set. A routine varies the idle pitch on the side.
 */
#include "bike/effects/bike_engine.h"

#include <algorithm>

#include "app/audio/sfx.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "bike/dynamics/i_bike_wheel.h"
#include "bike/effects/bike_mute.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/lang/format.h"
#include "engine/math/mathf.h"
#include "engine/reflect/module.h"
#include "race/ride_player_utils.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

namespace {

void SetVolume(const Engine::Ref<Engine::AudioSource>& source, float volume) {
    if (Engine::AudioSource* s = source.get()) s->set_volume(volume);
}

// Eases the source's volume toward `target` by the fraction k.
void Ease(const Engine::Ref<Engine::AudioSource>& source, float target, float k) {
    if (Engine::AudioSource* s = source.get()) s->set_volume(s->volume() + (target - s->volume()) * k);
}

}  // namespace

// The volume is 0 before Play, so a new source is not heard until Update raises it.
Engine::AudioSource& BikeEngine::CreateSource(const Engine::Ref<Engine::AudioClip>& clip) {
    Engine::AudioSource& source = sceneNode().AddComponent<Engine::AudioSource>();
    source.set_clip(clip);
    source.set_loop(true);
    source.set_volume(0.0f);
    source.set_maxDistance(maxDistance());
    source.set_spatialBlend(1.0f);
    source.Play();
    return source;
}

void BikeEngine::Start() {
    // Under a BikeMute the component removes itself before it has made any source. The return is
    // needed because the object is destroyed at once.
    if (GetComponentInParent<BikeMute>() != nullptr) {
        Engine::Object::DestroyImmediate(this);
        return;
    }
    if (const RideUnit* unit = GetComponentInParent<RideUnit>(); unit != nullptr && unit->ridePlayer()) {
        _isLocal = RidePlayerUtils::IsLocalPlayer(*unit->ridePlayer());
    }
    _dynamic = GetComponentInParent<IBikeDynamic>();
    _idle = &CreateSource(_idleClip);
    _gear = &CreateSource(_gearClip);
    _forsage = &CreateSource(_forsageClip);
    // Begins with the forsage clip; EnterRev swaps in a random rev clip, if there are any.
    _rev = &CreateSource(_forsageClip);
    _idleVolume = 0.0f;
    StartRoutine(&BikeEngine::C_RandomPunch);
}

// Picks a new pitch offset every 1 to 4 seconds; Update adds it to the idle pitch, which so stays
// between 0.7 and 0.9.
Engine::Routine BikeEngine::C_RandomPunch() {
    while (true) {
        _randomPunch = Engine::Random::Range(-0.1f, 0.1f);
        co_yield Engine::Yield::Seconds(Engine::Random::Range(1.0f, 4.0f));
    }
}

// Sets the target volumes even without a source. The rev volume jumps straight to max() instead of
// easing in, and Update then lets it sink toward 0.7 of that.
void BikeEngine::EnterRev(Engine::AudioSource* rev) {
    _state = State::Rev;
    _forsageVolume = 0.0f;
    _idleVolume = 0.0f;
    _revVolume = max();
    if (rev == nullptr) return;
    rev->set_volume(max());
    if (!_revClips.empty()) {
        rev->set_clip(_revClips[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(_revClips.size())))]);
    } else if (!_missingRevClipsReported) {
        // Templates must name at least one; the current clip plays instead.
        _missingRevClipsReported = true;
        Engine::Log::Error(
            Engine::Format("BikeEngine on \"{0}\" has no rev clips: the rev source replays its current clip",
                           sceneNode().name()),
            Engine::Ref<Engine::Object>(this));
    }
    rev->set_time(0.0f);
    rev->Play();
}

void BikeEngine::Update() {
    // Volumes drop at once and the state stands still. The targets are kept, so after unmuting the
    // sound eases back from 0.
    if (Sfx::mute()) {
        SetVolume(_idle, 0.0f);
        SetVolume(_gear, 0.0f);
        SetVolume(_forsage, 0.0f);
        SetVolume(_rev, 0.0f);
        return;
    }
    const IBikeDynamic* dynamic = _dynamic.get();
    // With no bike physics to read, the idle sound plays alone at full volume, without easing.
    if (dynamic == nullptr) {
        SetVolume(_idle, max());
        SetVolume(_gear, 0.0f);
        SetVolume(_forsage, 0.0f);
        SetVolume(_rev, 0.0f);
        return;
    }
    const float throttle = dynamic->lastInput().torque;
    // A missing rear wheel counts as airborne since the start of the game.
    const IBikeWheel* rear = dynamic->rearWheel();
    const bool grounded = rear != nullptr && rear->isGrounded();
    // The forsage pitch below follows this: 0 gives 0.6, 1000 gives 0.8, and from 2000 on it stays
    // at 1.
    const float rpm = rear != nullptr ? rear->rpm() : 0.0f;
    const float lastCollisionTime = rear != nullptr ? rear->lastCollisionTime() : 0.0f;

    switch (_state) {
        case State::Forsage:
            // Throttle must pass 0.9 to enter Forsage but fall below 0.1 to leave it, so values
            // between do not make the sound flicker. The 0.05 s of grace bridges short hops: after
            // a contact at 12.00 s, the state leaves only past 12.05.
            if (throttle < 0.1f || Engine::Time::time() - lastCollisionTime > 0.05f) EnterRev(_rev.get());
            break;
        case State::Rev:
            if (throttle > 0.9f && grounded) {
                _state = State::Forsage;
                _idleVolume = 0.0f;
                _revVolume = 0.0f;
                _forsageVolume = max();
            } else if (const Engine::AudioSource* rev = _rev.get()) {
                const float length = rev->clip().get() != nullptr ? rev->clip()->length() : 0.0f;
                // The source loops, so the state has to leave just before the clip wraps: a 2 s
                // clip ends the rev after 1.9 s. With no clip the length is 0 and Idle follows on
                // the next check.
                if (rev->time() > length - 0.1f) {
                    _state = State::Idle;
                    _forsageVolume = 0.0f;
                    _revVolume = 0.0f;
                    _idleVolume = max();
                }
            }
            break;
        case State::Idle:
            if (throttle > 0.9f && grounded) {
                _state = State::Forsage;
                _forsageVolume = max();
                _idleVolume = 0.0f;
                _revVolume = 0.0f;
                // Rewound only when coming from Idle; from Rev the loop goes on from where it is.
                if (Engine::AudioSource* forsage = _forsage.get()) forsage->set_time(0.0f);
            }
            break;
    }

    // No lower bound: a wheel turning backwards drops the pitch below 0.6.
    if (Engine::AudioSource* forsage = _forsage.get()) forsage->set_pitch(std::min(rpm / 1000.0f * 0.2f + 0.6f, 1.0f));
    if (Engine::AudioSource* idle = _idle.get()) idle->set_pitch(0.8f + _randomPunch);

    // A frame of 1/60 s closes about a sixth of the gap. The clamp makes frames of 0.1 s or more
    // land on the target; without it, 0.25 s would give 2.5 and overshoot.
    const float k = Engine::Mathf::Clamp01(Engine::Time::deltaTime() * 10.0f);
    Ease(_idle, _idleVolume, k);
    Ease(_rev, _revVolume * 0.7f, k);
    Ease(_forsage, _forsageVolume, k);
}

void BikeEngine::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<BikeEngine>(module, "Corvel.Brolt.BikeEngine")
        .Base<Engine::Behaviour>()
        .Field("torque", &BikeEngine::torque)
        .Field("_idleClip", &BikeEngine::_idleClip, Reflect::Private | Reflect::Stored)
        .Field("_gearClip", &BikeEngine::_gearClip, Reflect::Private | Reflect::Stored)
        .Field("_forsageClip", &BikeEngine::_forsageClip, Reflect::Private | Reflect::Stored)
        .Field("_revClips", &BikeEngine::_revClips, Reflect::Private | Reflect::Stored)
        .Method("C_RandomPunch", &BikeEngine::C_RandomPunch, Reflect::Private);
    module.Enum<State>("Corvel.Brolt.BikeEngine+State")
        .Value("Forsage", State::Forsage)
        .Value("Rev", State::Rev)
        .Value("Idle", State::Idle);
}

}  // namespace Corvel::Brolt

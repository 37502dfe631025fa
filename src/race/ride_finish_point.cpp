/*
 * Passes racers at full progress to Ride::RidePlayerFinished and plays the finish effects once the
 * race reports the local racer. Both halves hang on static events of Ride: rideStart starts the
 * detector coroutine, localPlayerFinished triggers particles and sounds. The detector marks nobody
 * finished itself; it reads the state flags again on each pass and ends when no unfinished racer
 * is left.
 */
#include "race/ride_finish_point.h"

#include <memory>
#include <span>

#include "app/audio/sfx.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"

namespace Corvel::Brolt {

void RideFinishPoint::Awake() {
    _transform = Engine::Ref<Engine::Transform>(&transform());
    for (const Engine::Ref<Engine::ParticleSystem>& effect : explodes) {
        if (Engine::ParticleSystem* live = effect.get()) live->Stop();
    }
    if (Engine::Collider* collider = GetComponent<Engine::Collider>()) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(collider));
    }
}

void RideFinishPoint::OnEnable() {
    // The events are static and the handlers capture `this`, so OnDisable has to remove them
    // before the component goes away.
    _onRideStart = Ride::rideStart.Add([this] { OnRideStart(); });
    _onLocalPlayerFinished =
        Ride::localPlayerFinished.Add([this](const RidePlayerStateData& state) { OnLocalPlayerFinished(state); });
}

void RideFinishPoint::OnDisable() {
    Ride::rideStart.Remove(_onRideStart);
    Ride::localPlayerFinished.Remove(_onLocalPlayerFinished);
    _onRideStart = {};
    _onLocalPlayerFinished = {};
}

float RideFinishPoint::positionZ() const {
    const Engine::Transform* t = _transform.get();
    // The cached reference is empty before Awake, in which case the node's own transform answers.
    return (t != nullptr ? *t : transform()).position().z;
}

void RideFinishPoint::OnRideStart() {
    // A second start replaces the running detector, so two of them never scan the same racers.
    if (_detector) StopRoutine(_detector);
    _detector = StartRoutine(C_Detect());
}

// Allocation-free: the participants are read by position each pass, and each is held by
// a copy of its pointer while the controller's finish test (which may do anything) runs.
Engine::Routine RideFinishPoint::C_Detect() {
    const Engine::Ref<RideFinishPoint> self(this);
    for (;;) {
        Ride* ride = Ride::instance();
        if (ride == nullptr) co_return;
        const Engine::Ref<Ride> race(ride);
        bool unfinished = false;
        // `race` and the bound are tested on each step because the finish test below may destroy
        // the race or change its list.
        for (size_t i = 0; race && i < race->players().size(); ++i) {
            const Ride::PlayerPtr player = race->players()[i];
            if (player == nullptr || player->stateData().finished) continue;
            // Set before the progress test: a crashed racer, or one at 0.98, still needs another
            // pass.
            unfinished = true;
            if (player->stateData().dead || player->stateData().rideProgress < 1.0f) continue;
            race->RidePlayerFinished(player);
            // The finish test may have destroyed this component as well.
            if (!self) co_return;
        }
        if (!unfinished) co_return;
        co_yield nullptr;
    }
}

void RideFinishPoint::OnLocalPlayerFinished(const RidePlayerStateData& state) {
    (void)state;
    for (const Engine::Ref<Engine::ParticleSystem>& effect : explodes) {
        if (Engine::ParticleSystem* live = effect.get()) live->Play();
    }
    const Engine::Vector3 at = transform().position();
    SfxQueue::PlayClipAtPoint(std::span<const Engine::Ref<Engine::AudioClip>>(clips), at);
    SfxQueue::PlayClipAtPoint(std::span<const Engine::Ref<Engine::AudioClip>>(finishClips), at);
}

void RideFinishPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideFinishPoint>(module, "Corvel.Brolt.RideFinishPoint")
        .Base<Engine::Behaviour>()
        .Field("clips", &RideFinishPoint::clips)
        .Field("explodes", &RideFinishPoint::explodes)
        .Field("finishClips", &RideFinishPoint::finishClips);
}

}  // namespace Corvel::Brolt

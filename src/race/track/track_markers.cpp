/*
 * Handles what the track's markers do at run time: a respawn point strips itself down to a layer
 * marker when it wakes, and the start line gives its world z and fires its effects on first
 * contact. Awake silences those effects and OnTriggerEnter plays them, with one flag between them
 * keeping it to a single run. The DescribeType methods register the types and the fields that
 * carry their scene data.
 */
#include "race/track/track_markers.h"

#include <span>

#include "app/audio/sfx.h"
#include "bike/layer.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/reflect/module.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

void RideSpawnPoint::Awake() {
    Utils::SceneNodeUtils::SetLayerInHierarchy(sceneNode(), Layer::SpawnPoint);
    if (Engine::Collider* collider = GetComponent<Engine::Collider>()) {
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(collider));
    }
}

void RideStartPoint::Awake() {
    _transform = Engine::Ref<Engine::Transform>(&transform());
    // Effects set to play from the outset are silenced here, so nothing bursts before the trigger
    // is touched. Entries whose system is gone are skipped.
    for (const Engine::Ref<Engine::ParticleSystem>& effect : explodes) {
        if (Engine::ParticleSystem* live = effect.get()) live->Stop();
    }
}

float RideStartPoint::positionZ() const {
    const Engine::Transform* t = _transform.get();
    // Before Awake has filled the cache, or once the cached reference is dead, the live transform
    // answers instead.
    return (t != nullptr ? *t : transform()).position().z;
}

void RideStartPoint::OnTriggerEnter(Engine::Collider& other) {
    (void)other;
    if (isPassing_) return;
    // Set before anything plays, and nothing in this class clears it, so a bike's second collider
    // returns above.
    isPassing_ = true;
    for (const Engine::Ref<Engine::ParticleSystem>& effect : explodes) {
        if (Engine::ParticleSystem* live = effect.get()) live->Play();
    }
    SfxQueue::PlayClipAtPoint(std::span<const Engine::Ref<Engine::AudioClip>>(clips), transform().position());
}

void RideSpawnPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideSpawnPoint>(module, "Corvel.Brolt.RideSpawnPoint").Base<Engine::Behaviour>();
}

void RideStartPoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideStartPoint>(module, "Corvel.Brolt.RideStartPoint")
        .Base<Engine::Behaviour>()
        .Field("clips", &RideStartPoint::clips)
        .Field("explodes", &RideStartPoint::explodes);
}

void TrackStart::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackStart>(module, "Corvel.Brolt.TrackStart")
        .Base<Engine::Behaviour>()
        .Field("playersSpawnPoint", &TrackStart::playersSpawnPoint)
        .Field("rideStartPoint", &TrackStart::rideStartPoint)
        .Field("cameraStartPoint", &TrackStart::cameraStartPoint);
}

}  // namespace Corvel::Brolt

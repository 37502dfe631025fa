/*
 * Filters new physics contacts by speed and passes the strong ones to the sound queue at this
 * node's position.
 */
#include "bike/effects/sound_hit.h"

#include "app/audio/sfx.h"
#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void SoundHit::OnCollisionEnter(const Engine::Collision& collision) {
    // Compares squares to avoid a square root: a minimum of 3 needs a squared speed above 9. With
    // a minimum of 0, a contact without relative motion still stays silent.
    if (collision.relativeVelocity().sqrMagnitude() <= _minVelocity * _minVelocity) return;
    // The queue plays nothing while effects are muted or without clips.
    SfxQueue::PlayClipAtPoint(_sounds, transform().position());
}

void SoundHit::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<SoundHit>(module, "Corvel.Brolt.SoundHit")
        .Base<Engine::Behaviour>()
        .Field("_minVelocity", &SoundHit::_minVelocity, Reflect::Private | Reflect::Stored)
        .Field("_sounds", &SoundHit::_sounds, Reflect::Private | Reflect::Stored);
}

}  // namespace Corvel::Brolt

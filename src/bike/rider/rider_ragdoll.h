#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class Rider;
class RiderSfx;
class SfxGroup;

// Prepares a ragdoll template for repeated crashes: records each body part's rest pose,
// gives the parts' colliders one physic material and marks them with a RiderBone. Disabling
// an initialised ragdoll cuts its joint links; enabling it puts every part back in the
// recorded pose and then links the joints again, so they are rebuilt at that pose.
class RiderRagdoll : public Engine::Behaviour {
public:
    // What Initialize recorded of one body part.
    class BodyPartData {
    public:
        Engine::Ref<Engine::Rigidbody> body;
        Engine::Ref<Engine::Transform> transform;
        // Local pose at initialisation.
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        // The part's character joint (none without one) and its connected body then.
        Engine::Ref<Engine::CharacterJoint> joint;
        Engine::Ref<Engine::Rigidbody> connectedBody;
    };

    Engine::Ref<SfxGroup> hitsSfx;

    Rider* rider() const { return _rider.get(); }
    void set_rider(Rider* value) { _rider = Engine::Ref<Rider>(value); }
    const std::vector<BodyPartData>& parts() const { return _parts; }
    bool initialized() const { return _initialized; }
    bool isCrying() const { return _isCrying; }

    // Records every active body of the subtree in scene-tree order; runs once per ragdoll
    // (later calls do nothing, so no part is recorded or marked twice).
    void Initialize();
    // A part's contact begin: hits faster than 2 m/s (relative) play a hit sound at the other
    // node and make the rider cry out; faster than 4 m/s also puff dust at the first point.
    // Nothing for a node on the rider layer.
    void OnBoneCollision(const Engine::Collision& contact);
    // Starts C_CryAndWait unless a cry is in progress.
    void StartCry();
    Engine::Routine C_CryAndWait();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    enum class Missing : uint8_t { Voice = 1, Dust = 2, HitSounds = 4 };
    // False, warning once per piece, when a piece the ragdoll needs is not set.
    bool Has(bool present, Missing piece, const char* what);

    Engine::Ref<Engine::PhysicMaterial> _material;
    Engine::Ref<Engine::ParticleSystem> _dust;
    bool _isCrying = false;
    std::vector<BodyPartData> _parts;
    bool _initialized = false;
    Engine::Ref<RiderSfx> _riderSfx;
    Engine::Ref<Rider> _rider;
    uint8_t _warned = 0;  // Missing pieces already warned about
};

// Marks a ragdoll's body part and hands its contact begins to the ragdoll.
class RiderBone : public Engine::Behaviour {
public:
    Engine::Ref<RiderRagdoll> ragdoll;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Corvel::Brolt

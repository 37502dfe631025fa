/*
 * Turns a node's rigid bodies into a ragdoll that can be disabled and enabled again, and answers
 * hard hits with a sound, a cry and dust. Initialize walks the bodies once and fills `_parts`;
 * until then OnDisable and OnEnable leave the joints alone, and afterwards they unlink and relink
 * from those records. The RiderBone components added on the way forward their contact begins to
 * OnBoneCollision, which may start the cry routine. `_isCrying` is shared by StartCry, the routine
 * and OnEnable, and keeps cries from overlapping.
 */
#include "bike/rider/rider_ragdoll.h"

#include <string>

#include "bike/layer.h"
#include "bike/rider/rider.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/physics/collider.h"
#include "engine/reflect/module.h"
#include "race/rider_sfx.h"
#include "race/sfx_group.h"

namespace Corvel::Brolt {

namespace {

// The pause after the voice is free before the next cry may start, in game seconds.
constexpr float kCryPause = 0.3f;
// Squared relative speeds: above 2 m/s a hit is heard, above 4 m/s it also raises dust.
constexpr float kHitSpeedSquared = 4.0f;
constexpr float kDustSpeedSquared = 16.0f;

}  // namespace

void RiderRagdoll::Awake() {
    // Stopped here so that the puffs come from the Emit call in OnBoneCollision.
    if (Engine::ParticleSystem* dust = _dust.get()) dust->Stop();
    _riderSfx = GetComponent<RiderSfx>();
    _rider = GetComponent<Rider>();
}

void RiderRagdoll::Start() {
    // Initialize is public and may have run before Start, in which case the parts are already
    // recorded.
    if (!_initialized) Initialize();
}

void RiderRagdoll::OnEnable() {
    if (_initialized) {
        // The whole pose first: a joint takes its frames from both bodies' poses when it is
        // linked, so linking one before its neighbour is back would build it bent.
        for (const BodyPartData& part : _parts) {
            if (Engine::Transform* transform = part.transform.get()) {
                transform->set_localPosition(part.position);
                transform->set_localRotation(part.rotation);
            }
        }
        for (const BodyPartData& part : _parts) {
            if (Engine::CharacterJoint* joint = part.joint.get()) joint->set_connectedBody(part.connectedBody);
        }
    }
    // Clears a flag left set by a cry that did not run to its end; with it still set, StartCry
    // would start nothing.
    _isCrying = false;
}

void RiderRagdoll::OnDisable() {
    if (!_initialized) return;
    for (const BodyPartData& part : _parts) {
        // Only the joint is unlinked: `part.connectedBody` keeps the neighbour, and OnEnable needs
        // it to link the joint again.
        if (Engine::CharacterJoint* joint = part.joint.get()) joint->set_connectedBody({});
    }
}

void RiderRagdoll::Initialize() {
    if (_initialized) return;
    for (Engine::Rigidbody* body : sceneNode().GetComponentsInChildren<Engine::Rigidbody>(false)) {
        Engine::SceneNode& node = body->sceneNode();
        // A body without a collider on its own node gets neither material nor marker, but is still
        // recorded below so that its pose is restored.
        if (Engine::Collider* collider = node.GetComponent<Engine::Collider>()) {
            collider->set_sharedMaterial(_material);
            node.AddComponent<RiderBone>().ragdoll = Engine::Ref<RiderRagdoll>(this);
        }
        BodyPartData part;
        part.body = Engine::Ref<Engine::Rigidbody>(body);
        part.transform = Engine::Ref<Engine::Transform>(&node.transform());
        // Local values, so the restored pose follows the parent node wherever the ragdoll has been
        // moved since.
        part.position = node.transform().localPosition();
        part.rotation = node.transform().localRotation();
        if (Engine::CharacterJoint* joint = node.GetComponent<Engine::CharacterJoint>()) {
            part.joint = Engine::Ref<Engine::CharacterJoint>(joint);
            part.connectedBody = joint->connectedBody();
        }
        _parts.push_back(std::move(part));
    }
    _initialized = true;
}

bool RiderRagdoll::Has(bool present, Missing piece, const char* what) {
    if (present) return true;
    // Each piece owns one bit of `_warned`. Missing dust turns 0 into 2, and a later call finds 2
    // & 2 set and stays silent; missing hit sounds then make it 6.
    const auto bit = static_cast<uint8_t>(piece);
    if ((_warned & bit) == 0) {
        _warned = static_cast<uint8_t>(_warned | bit);
        Engine::Log::Warning(std::string("The ragdoll has no ") + what, Engine::Ref<Engine::Object>(this));
    }
    return false;
}

void RiderRagdoll::OnBoneCollision(const Engine::Collision& contact) {
    const Engine::SceneNode* other = contact.sceneNode().get();
    // A contact whose node is gone passes this test: it can still cause a cry and dust, but no hit
    // sound, which needs that node's position.
    if (other != nullptr && other->layer() == Layer::Rider) return;
    const float speedSquared = contact.relativeVelocity().sqrMagnitude();
    // Compared squared, which spares a root. At exactly 2 m/s the value is 4 and the hit is
    // ignored; 3 m/s gives 9, enough for sound and cry but below the 16 needed for dust.
    if (speedSquared <= kHitSpeedSquared) return;
    Engine::Ref<RiderRagdoll> self(this);
    // Has is asked first, so a missing sound group is reported even when the other node is gone.
    if (Has(static_cast<bool>(hitsSfx), Missing::HitSounds, "hit sounds") && other != nullptr) {
        hitsSfx->PlayRandomAtPoint(other->transform().position());
    }
    StartCry();
    // The members are used again below, so the method stops if the ragdoll did not outlive the
    // calls above.
    if (!self) return;
    // The contact count is tested before GetContact(0), and Has comes last so that missing dust is
    // reported only for a hit that would have raised some.
    if (speedSquared > kDustSpeedSquared && contact.contactCount() > 0 &&
        Has(static_cast<bool>(_dust), Missing::Dust, "dust")) {
        _dust->transform().set_position(contact.GetContact(0).point);
        _dust->Emit(1);
    }
}

void RiderRagdoll::StartCry() {
    if (!_isCrying) StartRoutine(&RiderRagdoll::C_CryAndWait);
}

Engine::Routine RiderRagdoll::C_CryAndWait() {
    // Tested again although StartCry did so, because the routine is public and registered by name
    // and can be started without it.
    if (_isCrying || !Has(static_cast<bool>(_riderSfx), Missing::Voice, "rider voice")) co_return;
    // Set before the voice is used and before the first yield, so that a hit arriving meanwhile
    // starts no second cry.
    _isCrying = true;
    _riderSfx->Cry();
    while (_riderSfx && !_riderSfx->headAudioReadyToPlay()) co_yield nullptr;
    // The loop above also ends when the voice component disappears, so the flag is cleared below
    // in that case too.
    co_yield Engine::WaitForSeconds(kCryPause);
    _isCrying = false;
}

void RiderRagdoll::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    // The fields registered are the three references this class never assigns itself; recorded
    // parts and flags are runtime state and stay out.
    Engine::ComponentClass<RiderRagdoll>(module, "Corvel.Brolt.RiderRagdoll")
        .Base<Engine::Behaviour>()
        .Field("hitsSfx", &RiderRagdoll::hitsSfx)
        .Field("_material", &RiderRagdoll::_material, Reflect::Private | Reflect::Stored)
        .Field("_dust", &RiderRagdoll::_dust, Reflect::Private | Reflect::Stored)
        .Method("Initialize", &RiderRagdoll::Initialize)
        .Method("StartCry", &RiderRagdoll::StartCry)
        .Method("C_CryAndWait", &RiderRagdoll::C_CryAndWait);
}

void RiderBone::OnCollisionEnter(const Engine::Collision& collision) {
    // A part whose ragdoll is gone drops the contact.
    if (RiderRagdoll* owner = ragdoll.get()) owner->OnBoneCollision(collision);
}

void RiderBone::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RiderBone>(module, "Corvel.Brolt.RiderBone")
        .Base<Engine::Behaviour>()
        .Field("ragdoll", &RiderBone::ragdoll);
}

}  // namespace Corvel::Brolt

/*
 * Holds two small behaviours: one trails another transform at a fixed offset, the other draws a
 * body's velocity. Each is set up in Awake and tests its reference again on every use, so a
 * missing target or body is tolerated.
 */
#include "services/devtools/rig/rig_follow.h"

#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/module.h"
#include "services/devtools/rig/moto_dynamics_custom.h"

namespace Corvel::MotoPhysics {

void HardFollow::Awake() {
    if (const Engine::Transform* followed = _transformToFollow.get()) {
        // Without a target here, `offset_` keeps its default, and a target assigned later is
        // followed with that.
        offset_ = transform().position() - followed->position();
    }
}

void HardFollow::LateUpdate() {
    if (const Engine::Transform* followed = _transformToFollow.get()) {
        // With the node at (0, 5, -10) and the target at (0, 1, 0), the offset is (0, 4, -10); a
        // target moved to (3, 1, 0) puts the node at (3, 5, -10). The target's rotation plays no
        // part.
        transform().set_position(followed->position() + offset_);
    }
}

void PrintRigidbodySpeed::Awake() { body_ = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>()); }

void PrintRigidbodySpeed::OnGUI() {
    const Engine::Vector3 velocity = body_ ? body_->velocity() : Engine::Vector3();
    Engine::DebugGui::Label(rect, velocity.ToString(), MotoDynamicsCustom::LabelStyle());
}

void HardFollow::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<HardFollow>(module, "Corvel.MotoPhysics.HardFollow")
        .Base<Engine::Behaviour>()
        .Field("_transformToFollow", &HardFollow::_transformToFollow,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

void PrintRigidbodySpeed::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<PrintRigidbodySpeed>(module, "Corvel.MotoPhysics.PrintRigidbodySpeed")
        .Base<Engine::Behaviour>()
        .Field("rect", &PrintRigidbodySpeed::rect);
}

}  // namespace Corvel::MotoPhysics

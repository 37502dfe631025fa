#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class IRidePlayer;
class Ride;

// Sits on a bike collider that counts for crash damage. Each physics step its collider
// touches something other than a bike it raises `crashed`, and, when the bike is the live
// bike of the local player in a running race, first `contact` with the contact and the
// power of the hardest-counting handler among the touching colliders.
class CrashHandler : public Engine::Behaviour {
public:
    // What `contact` hands over: one scratch record reused for every raise (a steady stream
    // of contacts allocates nothing). It is valid only inside the raise: a subscriber that
    // keeps it copies it.
    class ContactData {
    public:
        Engine::Ref<CrashHandler> handler;
        // The participant whose bike was hit.
        std::shared_ptr<IRidePlayer> player;
        // The engine's contact as the raising handler received it.
        Engine::Collision coll;
        float power = 0.0f;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // Handed as a handle: an earlier subscriber may have destroyed the handler.
    static inline Engine::Event<const Engine::Ref<CrashHandler>&> crashed;
    static inline Engine::Event<const ContactData&> contact;

    // How much this collider's hits count.
    float power = 1.0f;

    // The other node of the last contact, and the collider on this side of each of its points.
    const Engine::Ref<Engine::SceneNode>& lastContact() const { return _contact; }
    const std::vector<Engine::Ref<Engine::Collider>>& contactColliders() const { return _contactColliders; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnCollisionStay(const Engine::Collision& collision) override;

private:
    // The first participant of the race that is alive, local and whose bike node holds this
    // handler strictly below it; none when there is no such participant.
    std::shared_ptr<IRidePlayer> FindPlayer(const Ride& ride) const;
    // The largest power among the handlers on the colliders of the last contact (the first
    // of equal ones), else this handler's own.
    float ContactPower() const;

    Engine::Ref<Engine::SceneNode> _contact;
    std::vector<Engine::Ref<Engine::Collider>> _contactColliders;
};

}  // namespace Corvel::Brolt

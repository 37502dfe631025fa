#include "bike/crash_handler.h"

#include "bike/assembly/bike_constructor.h"
#include "bike/layer.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "race/ride_unit.h"

namespace Corvel::Brolt {

namespace {

// The one record every `contact` raise fills. It lives apart from every handler, so a
// subscriber that destroys the raising handler (or the whole bike) frees nothing in use,
// and copy-assigning into it reuses the point storage of the earlier raises.
CrashHandler::ContactData& Scratch() {
    static CrashHandler::ContactData data;
    return data;
}

}  // namespace

void CrashHandler::OnCollisionStay(const Engine::Collision& collision) {
    const Engine::SceneNode* other = collision.sceneNode().get();
    if (other != nullptr && other->layer() == Layer::Bike) return;
    _contact = collision.sceneNode();
    _contactColliders.clear();
    for (const Engine::ContactPoint& point : collision.contacts()) _contactColliders.push_back(point.thisCollider);

    // A subscriber may destroy this handler, its bike or the race.
    const Engine::Ref<CrashHandler> self(this);
    if (const Ride* ride = Ride::instance()) {
        if (std::shared_ptr<IRidePlayer> player = FindPlayer(*ride)) {
            ContactData& data = Scratch();
            data.handler = self;
            data.player = std::move(player);
            data.coll = collision;
            data.power = ContactPower();
            contact.Invoke(data);
            // Nothing outlives the raise through the scratch record but its storage.
            data.handler = {};
            data.player.reset();
            if (!self) return;
        }
    }
    crashed.Invoke(self);
}

std::shared_ptr<IRidePlayer> CrashHandler::FindPlayer(const Ride& ride) const {
    const Engine::Transform& own = transform();
    for (const std::shared_ptr<IRidePlayer>& player : ride.players()) {
        if (player == nullptr || player->stateData().dead || !player->isLocal()) continue;
        const RideUnit* unit = player->unit();
        const BikeConstructor* bike = unit != nullptr ? unit->bike() : nullptr;
        if (bike == nullptr || &bike->transform() == &own) continue;
        if (own.IsChildOf(bike->transform())) return player;
    }
    return nullptr;
}

float CrashHandler::ContactPower() const {
    const CrashHandler* strongest = nullptr;
    for (const Engine::Ref<Engine::Collider>& collider : _contactColliders) {
        const Engine::Collider* c = collider.get();
        const CrashHandler* handler = c != nullptr ? c->GetComponent<CrashHandler>() : nullptr;
        if (handler != nullptr && (strongest == nullptr || handler->power > strongest->power)) strongest = handler;
    }
    return strongest != nullptr ? strongest->power : power;
}

void CrashHandler::ContactData::DescribeType(Engine::Reflect::Module& module) {
    module.Class<ContactData>("Corvel.Brolt.CrashHandler+ContactData")
        .Field("handler", &ContactData::handler)
        .Field("coll", &ContactData::coll)
        .Field("power", &ContactData::power);
}

void CrashHandler::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<CrashHandler>(module, "Corvel.Brolt.CrashHandler")
        .Base<Engine::Behaviour>()
        .Event("crashed", &CrashHandler::crashed)
        .Event("contact", &CrashHandler::contact)
        .Field("power", &CrashHandler::power)
        .Field("_contact", &CrashHandler::_contact, Reflect::Private)
        .Field("_contactColliders", &CrashHandler::_contactColliders, Reflect::Private);
}

}  // namespace Corvel::Brolt

/*
 * Sets up a race on a node of its own and fills it with participants, each with a new unit node.
 */
#include "bike/support/fake_race.h"

#include "bike/assembly/bike_constructor.h"

namespace BikeTests {

FakeRace& FakeRace::Begin() { return Engine::SceneNode::Create("Race").AddComponent<FakeRace>(); }

std::shared_ptr<FakeRidePlayer> FakeRace::Add(bool local, Engine::SceneNode* bike) {
    auto player = std::make_shared<FakeRidePlayer>();
    player->local = local;
    auto& unit = Engine::SceneNode::Create("Unit").AddComponent<Corvel::Brolt::RideUnit>();
    if (bike != nullptr) {
        // An existing constructor is reused and a plain node gets one added, so any node can serve
        // as a bike. With a null bike the unit's bike is never set.
        auto* constructor = bike->GetComponent<Corvel::Brolt::BikeConstructor>();
        unit.set_bike(constructor != nullptr ? constructor : &bike->AddComponent<Corvel::Brolt::BikeConstructor>());
    }
    player->unit_ = Engine::Ref<Corvel::Brolt::RideUnit>(&unit);
    players_.push_back(player);
    return player;
}

}  // namespace BikeTests

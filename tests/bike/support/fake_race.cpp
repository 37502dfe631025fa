#include "bike/support/fake_race.h"

namespace BikeTests {

FakeRace& FakeRace::Begin() { return Engine::SceneNode::Create("Race").AddComponent<FakeRace>(); }

std::shared_ptr<FakeRidePlayer> FakeRace::Add(bool local, Engine::SceneNode* bike) {
    auto player = std::make_shared<FakeRidePlayer>();
    player->local = local;
    auto& unit = Engine::SceneNode::Create("Unit").AddComponent<Corvel::Brolt::RideUnit>();
    unit.bike = Engine::Ref<Engine::SceneNode>(bike);
    player->unit_ = Engine::Ref<Corvel::Brolt::RideUnit>(&unit);
    players_.push_back(player);
    return player;
}

}  // namespace BikeTests

/*
 * Runs bikes on a track loaded from the source tree's game data. UseGameData does the whole
 * preparation and is static, so a test that makes a second player can prepare it the same way. It
 * must run before LoadTrack or LoadControllerBike, which load by paths relative to the data root.
 */
#include "bike/support/dynamics_track.h"

#include <cstdlib>

#include "bike/bike_data.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/dynamics/i_bike_dynamic.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resources.h"
#include "utility/reflection/corvel_types.h"

namespace BikeTests {

std::filesystem::path DynamicsTrackTest::DataRoot() {
    const char* source = std::getenv("CORVEL_SOURCE_DIR");
    // Without the variable the root is ./data, so the tests then depend on the working directory.
    return std::filesystem::path(source != nullptr ? source : ".") / "data";
}

void DynamicsTrackTest::UseGameData(Engine::TestPlayer& player) {
    Corvel::RegisterCorvelTypes();
    player.context().resources().set_dataRoot(DataRoot());
    // This state is static and shared by all players, so preparing a second player resets it for
    // the first one too.
    Corvel::Brolt::BikeDynamicNitro::Reset();
    Corvel::Brolt::BikeUtils::Reset();
}

void DynamicsTrackTest::SetUp() { UseGameData(player); }

void DynamicsTrackTest::TearDown() {
    Corvel::Brolt::BikeDynamicNitro::Reset();
    Corvel::Brolt::BikeUtils::Reset();
}

Engine::SceneNode& DynamicsTrackTest::LoadTrack() {
    const Engine::Ref<Engine::SceneNode> track = Engine::Resources::Load<Engine::SceneNode>("Tracks/Test/TestTrack");
    return Engine::Object::Instantiate(*track.operator->());
}

Engine::SceneNode& DynamicsTrackTest::LoadControllerBike(const Engine::Vector3& position) {
    const Engine::Ref<Engine::SceneNode> bike = Engine::Resources::Load<Engine::SceneNode>("Bikes/Test/ControllerBike");
    Engine::SceneNode& clone = Engine::Object::Instantiate(*bike.operator->(), position, Engine::Quaternion::identity);
    // Stats are calculated before the clone is returned, so they are in place before the test's
    // first step. A clone without an IBikeDynamic is returned as it is.
    if (auto* dynamic = clone.GetComponent<Corvel::Brolt::IBikeDynamic>())
        dynamic->CalculateStats(Corvel::Brolt::BikeData());
    return clone;
}

void DynamicsTrackTest::Steps(Engine::TestPlayer& player, int32_t steps) { player.Frames(steps, kStep); }

}  // namespace BikeTests

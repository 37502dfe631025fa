/*
 * Drops a rider's body onto a slab and checks when its warning appears, then checks how it is
 * destroyed. The contact test builds a new player and scene for each case, and steps physics apart
 * from frames, so that the contact can be told from the end of the frame. The ride's statics
 * outlive a player, so they are reset around each test and again for each case.
 */
#include "bike/bike_rider_body.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bike/layer.h"
#include "bike/single/bike_dynamic.h"
#include "bike/support/fake_race.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "utility/reflection/corvel_types.h"

namespace BikeRiderBodyTests {

using namespace Corvel::Brolt;
using Engine::SceneNode;

class BikeRiderBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        Ride::ResetStatics();
    }
    void TearDown() override { Ride::ResetStatics(); }

    int32_t Warnings() const {
        int32_t count = 0;
        for (const Engine::LogEntry& entry : player->log().entries()) {
            count += entry.type == Engine::LogType::Warning && entry.message == "Update method" ? 1 : 0;
        }
        return count;
    }

    // Made by the tests and not by SetUp, because the contact test needs a new one for each case.
    std::unique_ptr<Engine::TestPlayer> player;
};

// The rider's body under a bike, dropped onto a slab: it writes its warning at the end of the
// frame of the contact begin, only in a race, with a bike above it, for a non-bike slab.
TEST_F(BikeRiderBodyTest, AContactBeginWarnsAtTheEndOfThatFrameDuringARace) {
    struct Case {
        const char* name;
        bool race;
        bool bike;
        int32_t slabLayer;
        bool warned;
    };
    for (const Case& c :
         {Case{"in a race", true, true, 0, true}, Case{"outside a race", false, true, 0, false},
          Case{"against a bike", true, true, Layer::Bike, false}, Case{"without a bike", true, false, 0, false}}) {
        SCOPED_TRACE(c.name);
        // The old player goes first: assignment alone would build the new one while the old one
        // still lives.
        player.reset();
        player = std::make_unique<Engine::TestPlayer>();
        Ride::ResetStatics();
        if (c.race) BikeTests::FakeRace::Begin();

        SceneNode& slab = SceneNode::Create("Ground");
        slab.set_layer(c.slabLayer);
        slab.transform().set_position({0, -0.5f, 0});
        slab.AddComponent<Engine::BoxCollider>().set_size({40, 1, 40});
        SceneNode& bike = SceneNode::Create("Bike");
        bike.set_layer(Layer::Bike);
        // The rider's sphere of radius 0.3 starts with its lowest point 0.05 above the slab's top
        // at y 0, so the contact begins during the fall and not at the start.
        bike.transform().set_position({0, 0.35f, 0});
        bike.AddComponent<Engine::Rigidbody>();
        if (c.bike) bike.AddComponent<BikeDynamic>();
        SceneNode& rider = SceneNode::Create("RiderBody");
        rider.set_layer(Layer::Rider);
        rider.transform().SetParent(&bike.transform(), false);
        rider.AddComponent<Engine::SphereCollider>().set_radius(0.3f);
        BikeRiderBody& body = rider.AddComponent<BikeRiderBody>();
        player->Step(0.0f);
        EXPECT_EQ(body.dynamic() != nullptr, c.bike);

        // The contact begins within these steps, run outside a frame: no frame has ended since.
        for (int32_t step = 0; step < 10; ++step) Engine::PhysicsWorld::Of(player->context()).Step();
        EXPECT_EQ(Warnings(), 0);
        // Here the slab's layer alone decides whether a routine starts; without a race or a bike
        // one still starts, but ends without a warning.
        EXPECT_EQ(body.runningRoutineCount(), c.slabLayer == Layer::Bike ? 0 : 1);
        player->Step(0.0f);
        EXPECT_EQ(Warnings(), c.warned ? 1 : 0);
        EXPECT_EQ(body.runningRoutineCount(), 0);
    }
}

TEST_F(BikeRiderBodyTest, DieDestroysItsNodeAtTheEndOfTheFrame) {
    player = std::make_unique<Engine::TestPlayer>();
    SceneNode& node = SceneNode::Create("RiderBody");
    BikeRiderBody& body = node.AddComponent<BikeRiderBody>();
    // The reference reads false once its node is destroyed, so it shows that Die leaves the node
    // alive until the frame ends.
    const Engine::Ref<SceneNode> alive(&node);
    body.Die();
    EXPECT_TRUE(alive);
    player->Step();
    EXPECT_FALSE(alive);
}

}  // namespace BikeRiderBodyTests

// The racer unit with the placeholder rider of the game data: the rider joined to the bike,
// and the ragdoll swapped in at a crash, built afresh or parked and reused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_data.h"
#include "bike/bike_items.h"
#include "bike/bike_part_data.h"
#include "bike/bike_utils.h"
#include "bike/dynamics/bike_dynamic_nitro.h"
#include "bike/layer.h"
#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "bike/rider/rider_ragdoll.h"
#include "bike/support/dynamics_track.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/resources/resources.h"
#include "race/ride_unit.h"
#include "race/support/race_test_support.h"

namespace RideUnitRiderTests {

using Corvel::Brolt::Rider;
using Corvel::Brolt::RiderRagdoll;
using Corvel::Brolt::RideUnit;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

// Shared setup for a racer unit whose rider and bike come from the game data. Unit() gives a unit
// that holds its records but has no bike yet: each test calls RecreateUnit() itself, or runs a
// preload routine instead.
class RideUnitRiderTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        BikeTests::DynamicsTrackTest::UseGameData(player);
        Corvel::DB::DBList::Clear();
        // Gravity is a global setting. At zero, bodies are not pulled down while player.Step()
        // runs a frame.
        Engine::Physics::set_gravity(Vector3::zero);
    }
    void TearDown() override {
        // These resets are calls on the types, not on objects of this fixture, so what they hold
        // would otherwise outlast the test. They run before the base class tears down.
        Corvel::Brolt::BikeDynamicNitro::Reset();
        Corvel::Brolt::BikeUtils::Reset();
        RaceTest::TearDown();
    }
    // The node is inactive while the component is added and filled in, so cache and bikeTemplate
    // are already set when SetActive(true) wakes it. Init then hands over a bike record without
    // parts and the placeholder look.
    RideUnit& Unit(bool cache) {
        SceneNode& node = SceneNode::Create("Unit");
        node.SetActive(false);
        RideUnit& unit = node.AddComponent<RideUnit>();
        unit.cache = cache;
        unit.bikeTemplate = Engine::Resources::Load<SceneNode>("Bikes/Test/RaceBike");
        node.SetActive(true);
        unit.set_ridePlayer(Player("me", Corvel::Brolt::RidePlayerType::LocalPlayer));
        unit.Init(std::make_shared<Corvel::Brolt::BikeData>(), Look());
        return unit;
    }
    // Each call wraps the database items in a new RiderData, so a second Init gets a record object
    // of its own.
    static std::shared_ptr<Corvel::Brolt::RiderData> Look() {
        return std::make_shared<Corvel::Brolt::RiderData>(
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitInfo>("PlaceholderSuit"),
            Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderSuitStyleInfo>("PlaceholderStyle"));
    }
};

TEST_F(RideUnitRiderTest, TheRiderIsJoinedToTheBikeWithAZeroLocalPose) {
    RideUnit& unit = Unit(false);
    unit.RecreateUnit();
    ASSERT_NE(unit.bike(), nullptr);
    ASSERT_NE(unit.rider(), nullptr);
    // Compares addresses: the parent must be the transform of the bike itself, not of the unit or
    // a node in between. With a zero local pose the rider then stands exactly where the bike does.
    EXPECT_EQ(unit.rider()->transform().parent(), &unit.bike()->transform());
    EXPECT_EQ(unit.rider()->transform().localPosition(), Vector3::zero);
    EXPECT_EQ(unit.rider()->transform().localRotation(), Engine::Quaternion::identity);
    EXPECT_TRUE(unit.rider()->sceneNode().activeSelf());
    EXPECT_EQ(Count(Engine::LogType::Error, "Wrong rider data!!!"), 0);
}

// Both modes run through the same steps: build, crash, rebuild, crash again, then new records.
// Without cache the rider is gone after a crash and the first ragdoll is destroyed; with it both
// are kept, and the second crash brings back the same ragdoll.
TEST_F(RideUnitRiderTest, ACrashSwapsInTheRagdollFreshOrParkedAsCacheSays) {
    for (const bool cache : {false, true}) {
        SCOPED_TRACE(cache);
        RideUnit& unit = Unit(cache);
        int32_t crashes = 0;
        unit.unitCrashed.Add([&] { ++crashes; });
        unit.RecreateUnit();
        // Off the origin, so a ragdoll left at its default place would fail the position check
        // below.
        unit.bike()->transform().set_position(Vector3(0, 3, 40));
        // Has to be read before Crash(), since rider() is null afterwards when cache is false.
        const Vector3 riderAt = unit.rider()->transform().position();
        unit.Crash();
        EXPECT_EQ(crashes, 1);
        ASSERT_NE(unit.riderRagdoll(), nullptr);
        // A Ref rather than a raw pointer, so that IsDestroyed() can still be asked once the
        // object is gone.
        const Ref<RiderRagdoll> first(unit.riderRagdoll());
        EXPECT_EQ(first->transform().position(), riderAt);
        EXPECT_TRUE(first->sceneNode().activeSelf());
        // With cache the rider survives the crash for reuse; without it the unit holds none.
        EXPECT_EQ(unit.rider() != nullptr, cache);

        const Ref<Corvel::Brolt::BikeConstructor> oldBike(unit.bike());
        unit.RecreateUnit();
        // Runs a frame before destruction is checked, so an object whose removal is put off to the
        // end of the frame counts as destroyed.
        player.Step();
        EXPECT_NE(unit.bike(), oldBike.get());
        EXPECT_TRUE(oldBike.IsDestroyed());
        ASSERT_NE(unit.rider(), nullptr);
        // Differs from the first crash at (0, 3, 40), so a reused ragdoll still in its old pose
        // cannot match riderThen.
        unit.bike()->transform().set_position(Vector3(0, 2, 90));
        const Vector3 riderThen = unit.rider()->transform().position();
        unit.Crash();
        ASSERT_NE(unit.riderRagdoll(), nullptr);
        if (cache) {
            // The parked ragdoll, re-posed.
            EXPECT_EQ(unit.riderRagdoll(), first.get());
            EXPECT_EQ(unit.riderRagdoll()->transform().position(), riderThen);
        } else {
            EXPECT_TRUE(first.IsDestroyed());
        }
        // New records drop the parked parts whatever cache says.
        const Ref<RiderRagdoll> parked(unit.riderRagdoll());
        // The unit is still in its crashed state here. Init alone has to drop both rider and
        // ragdoll, with no RecreateUnit() in between.
        unit.Init(std::make_shared<Corvel::Brolt::BikeData>(), Look());
        player.Step();
        EXPECT_TRUE(parked.IsDestroyed());
        EXPECT_EQ(unit.riderRagdoll(), nullptr);
        EXPECT_EQ(unit.rider(), nullptr);
    }
}

// No bike is built. The first MoveNext makes the ragdoll, the second the rider, and the third
// reports the end; both objects wait inactive.
TEST_F(RideUnitRiderTest, TheObjectPreloadWithCacheParksRagdollThenRider) {
    RideUnit& unit = Unit(true);
    Engine::Routine objects = unit.C_PrepareObjectsCache();
    ASSERT_TRUE(objects.MoveNext());
    ASSERT_NE(unit.riderRagdoll(), nullptr);
    EXPECT_EQ(unit.rider(), nullptr);
    EXPECT_FALSE(unit.riderRagdoll()->sceneNode().activeSelf());
    ASSERT_TRUE(objects.MoveNext());
    ASSERT_NE(unit.rider(), nullptr);
    EXPECT_FALSE(unit.rider()->sceneNode().activeSelf());
    EXPECT_FALSE(objects.MoveNext());
    // The asset pre-load holds the rider and ragdoll templates and the style's texture.
    Engine::Routine assets = unit.C_PrepareAssetsCache();
    int32_t frames = 0;
    while (assets.MoveNext()) ++frames;
    // The routine yields once per asset. The bike record has no parts, so only the three rider
    // assets count.
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(unit.cacheAssets.size(), 3u);
    for (const auto& asset : unit.cacheAssets) EXPECT_TRUE(asset);
}

// Builds the expected list by hand in the order the routine must follow: each part's template,
// then the materials of its models, and last the rider, the ragdoll and the suit.
TEST_F(RideUnitRiderTest, TheAssetPreloadListsPartTemplatesTheirMaterialsAndTheRidersAssets) {
    auto bike = std::make_shared<Corvel::Brolt::BikeData>();
    std::vector<Engine::Ref<Engine::Object>> expected;
    for (const char* part : {"Frame", "Swingarm"}) {
        auto data = std::make_shared<Corvel::Brolt::BikePartData>();
        // The names come out as FixtureFrameModel and FixtureSwingarmModel.
        data->partInfo =
            Corvel::DB::DBList::GetItem<Corvel::Brolt::BikePartInfo>(std::string("Fixture") + part + "Model");
        bike->parts.push_back(data);
        const Ref<SceneNode> partTemplate = Corvel::DB::DBUtils::LoadTemplate(data->partInfo.get());
        expected.emplace_back(partTemplate.get());
        for (const auto* model : partTemplate->GetComponentsInChildren<Corvel::Brolt::BikePartModel>(false)) {
            // Only material 0 of a model is expected, and a model without materials adds nothing.
            if (!model->materials.empty()) expected.emplace_back(model->LoadMaterial(0).get());
        }
    }
    const Ref<Corvel::Brolt::RiderInfo> rider =
        Corvel::DB::DBList::GetItem<Corvel::Brolt::RiderInfo>("PlaceholderRider");
    expected.emplace_back(Corvel::DB::DBUtils::Load<SceneNode>(rider.get(), "Rider").get());
    expected.emplace_back(Corvel::DB::DBUtils::Load<SceneNode>(rider.get(), "Ragdoll").get());
    expected.emplace_back(Engine::Resources::Load<Engine::Object>("Riders/Placeholder/Suit").get());
    // Two part templates and three rider assets make 5, so more than 5 proves that at least one
    // material is in the list. Without this check the material case could pass untested.
    ASSERT_GT(expected.size(), 2u + 3u);  // the models bring materials

    RideUnit& unit = Unit(false);
    // Unit() has already called Init with a bike without parts; this second call replaces that
    // record with the two-part one.
    unit.Init(bike, Look());
    Engine::Routine assets = unit.C_PrepareAssetsCache();
    size_t frames = 0;
    while (assets.MoveNext()) ++frames;
    EXPECT_EQ(frames, expected.size());
    ASSERT_EQ(unit.cacheAssets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(unit.cacheAssets[i]);
        // Compares addresses, so the order counts and loading an asset twice has to give the same
        // object.
        EXPECT_EQ(unit.cacheAssets[i].get(), expected[i].get());
    }
}

TEST_F(RideUnitRiderTest, GetPlayerFindsTheRacerByItsUnitsRider) {
    RaceTests::TestRide& ride = MakeRide("");
    auto me = Player("me", Corvel::Brolt::RidePlayerType::LocalPlayer);
    RideUnit& unit = Unit(false);
    me->set_unit(&unit);
    // The other player comes first, so a lookup that merely returned the first participant would
    // fail.
    ride.participants = {Player("other"), me};
    ride.CreateUnits();
    // Set again after CreateUnits(), so the lookup works on this unit whatever that call assigned.
    me->set_unit(&unit);
    unit.RecreateUnit();
    ASSERT_NE(unit.rider(), nullptr);
    EXPECT_EQ(ride.GetPlayer(unit.rider()), me);
    EXPECT_EQ(ride.GetPlayer<RaceTests::TestRidePlayer>(unit.rider()), me);
}

}  // namespace RideUnitRiderTests
